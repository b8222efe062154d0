// Common main of every test program: a QApplication on the offscreen
// platform, the run's own settings folder and empty port map (no real serial
// device is reachable), the scripted dialog seam, so that no test can block
// on a real dialog, and the guard against state one test leaves to the next.
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication a(argc, argv);
  if (!installTestEnvironment())
    return 1;
  auto &listeners = ::testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new ScriptedDialogs::Listener);
  listeners.Append(new StateGuard);
  return RUN_ALL_TESTS();
}
