// The program's start as its own main() does it, in a process of its own,
// for the start-up benchmark. The benchmark points the per-user settings and
// the port map at a folder of its own (XDG_CONFIG_HOME, OSTREL_PORT_MAP) and
// starts it in a working folder holding the shipped language file; the fixed
// device ranges are off, so no real serial device is opened. Prints "shown"
// at the main window's first paint and ends.
#include "ShownProbe.h"

#include "model/Dialogs.h"
#include "platform/core/CommPort.h"
#include "platform/widgets/QtDialogs.h"
#include "shell/Main.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication a(argc, argv);
  CommPort::setDefaultDevices(false);
  QtDialogs realDialogs;
  setDialogs(&realDialogs);
  auto *w = new Main;
  w->setAttribute(Qt::WA_DeleteOnClose);
  new ShownProbe(w);
  w->show();
  const int rc = a.exec();
  setDialogs(nullptr);
  return rc;
}
