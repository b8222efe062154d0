// Every page and tool window as the program shows it: inside the main
// window's client area, in Spanish and in English, grabbed with its frame to
// shots/<suite>/<name>-<es|en>.png beside the test program. Each must fit the
// client area whole, at the main window's fixed size (a page taller than that
// scrolls inside itself), and be tidy (support/PageShots.h): no caption cut,
// no control outside its parent, with the widest values a unit reports. The
// windows come from the page registry, so pages and tools added later are
// checked without touching this test.
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/Main.h"
#include "support/PageShots.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Parameter: the language, 1 (Spanish, the built-in texts) or 2 (English).
class PageFit : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    const QDir programDir(QCoreApplication::applicationDirPath());
    // The start-up reads the icon beside the program and the language file in
    // the working folder: the build's own, one folder up.
    const QString build = programDir.absoluteFilePath(QStringLiteral(".."));
    if (!QFile::exists(programDir.filePath(QStringLiteral("corvane.ico"))))
      QFile::copy(build + QStringLiteral("/corvane.ico"), programDir.filePath(QStringLiteral("corvane.ico")));
    ASSERT_TRUE(QFile::copy(build + QStringLiteral("/Lang.txt"), dir.filePath(QStringLiteral("Lang.txt"))));
    QDir::setCurrent(dir.path());
    setSettingsFolder(dir.filePath(QStringLiteral("settings")));
    resetAppState();
    resetLang();
    storeStartSettings(QString::number(GetParam()), QStringLiteral("1"));
    main = std::make_unique<Main>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_EQ(lang().LangSel, GetParam());
    ASSERT_TRUE(GetParam() == 1 || lang().loaded()) << "no language file: English would be Spanish";
  }
  void TearDown() override {
    main.reset();
    PageRegistry::instance().destroyAll();
    resetLang();
    resetAppState();
    QDir::setCurrent(previous);
    setSettingsFolder(testSettingsFolder());
  }

  QTemporaryDir dir;
  QString previous;
  std::unique_ptr<Main> main;
};

TEST_P(PageFit, EveryWindowFitsTheClientArea) {
  const QString language = GetParam() > 1 ? QStringLiteral("en") : QStringLiteral("es");
  const QString shots = shotsFolder();
  QWidget *client = main->clientArea()->viewport();
  const QRect area = client->rect();
  ASSERT_EQ(area.size(), Main::ClientSize);
  PageRegistry &reg = PageRegistry::instance();
  const QStringList names = PageRegistry::registeredNames();
  ASSERT_FALSE(names.isEmpty());
  // The widest device information a unit reports.
  AppState &a = app();
  a.FirmVersion = 9999;
  a.SerialNum = QStringLiteral("OS0012345");
  a.VBat = 14.25f;
  a.RSSI = 99;
  a.LogSize = 9999999;
  a.LogUse = 9999999;
  for (const QString &name : names) {
    PageWindow *w = reg.window(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    w->showPage();
    w->LoadText();
    QApplication::processEvents();
    auto *page = qobject_cast<QWidget *>(w->object());
    ASSERT_NE(page, nullptr) << name.toStdString();
    auto *frame = qobject_cast<QMdiSubWindow *>(page->parentWidget());
    ASSERT_NE(frame, nullptr) << name.toStdString() << ": not framed in the client area";
    EXPECT_TRUE(frame->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, name, language)));

    const QRect shown = QRect(frame->mapTo(client, QPoint(0, 0)), frame->size());
    EXPECT_TRUE(area.contains(shown)) << name.toStdString() << " (" << language.toStdString() << "): frame "
                                      << shown.width() << "x" << shown.height() << " at " << shown.x() << ","
                                      << shown.y() << " in a client area of " << area.width() << "x"
                                      << area.height();
    // The page itself is not squeezed below what its layout needs.
    const QSize need = page->minimumSizeHint();
    EXPECT_TRUE(page->width() >= need.width() && page->height() >= need.height())
        << name.toStdString() << " (" << language.toStdString() << "): " << page->width() << "x" << page->height()
        << " shown, " << need.width() << "x" << need.height() << " needed";
    const QStringList untidy = tidinessProblems(page);
    EXPECT_TRUE(untidy.isEmpty()) << name.toStdString() << " (" << language.toStdString()
                                  << "): " << untidy.join("; ").toStdString();
    w->hidePage();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PageFit, ::testing::Values(1, 2));

} // namespace
