// The program: the main window is its start-up; the current folder is the
// working folder, where "Lang.txt" lives.
#include "link/Comms.h"
#include "platform/widgets/QtDialogs.h"
#include "shell/Main.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication a(argc, argv);
  QtDialogs realDialogs;
  setDialogs(&realDialogs);
  Main::setLinkRelease([] {
    if (comms().LocalCom().PortOpen())
      comms().LocalCom().setPortOpen(false);
  });
  int rc = 0;
  {
    auto *w = new Main;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    rc = a.exec();
  }
  setDialogs(nullptr);
  return rc;
}
