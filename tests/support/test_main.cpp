// Common main of every test program: a QApplication on the offscreen platform
// and the scripted dialog seam, so that no test can block on a real dialog.
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication a(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScriptedDialogs::Listener);
  return RUN_ALL_TESTS();
}
