// The main window: start-up order and settings, caption and frame, the
// navigation tree and its clicks, shut-down, and the whole-file framing.
#include "ShellFakes.h"
#include "support/ScriptedDialogs.h"

#include "model/Ini.h"
#include "model/Lang.h"
#include "model/QtLanguage.h"
#include "model/Shared.h"
#include "shell/ConfigPage.h"
#include "shell/Main.h"
#include "shell/NavTree.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// The icon the start-up loads lives next to the program; the language file in
// the working folder. Both are given to the test program here.
void ensureIcon() {
  // Does nothing when the icon is already there, so the file is written once and later tests reuse
  // it.
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvane.ico"));
  if (QFile::exists(path))
    return;
  // A plain blue 16x16 picture is enough, as the start-up only needs an icon file to load.
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::blue);
  QSaveFile f(path);
  // QSaveFile writes to a temporary file and puts it in place only on commit, so an image that
  // fails to encode leaves no half-written icon behind.
  if (f.open(QIODevice::WriteOnly) && img.save(&f, "ICO"))
    f.commit();
  else {
    // Reached when the file cannot be opened or Qt cannot write the ICO format. The first attempt
    // is dropped and four plain bytes are stored instead, so that a file of that name exists all
    // the same.
    f.cancelWriting();
    QSaveFile raw(path);
    if (raw.open(QIODevice::WriteOnly)) {
      raw.write("icon");
      raw.commit();
    }
  }
}

// Writes a small language table: one text per line, with its Spanish, English and German forms in
// braces, which are languages 1, 2 and 3. The bytes are Latin-1 (\xf1 is the n with tilde), not
// UTF-8. The last line has an empty German group. Tests that look for "Timers" or "8 (Mains
// failure)" depend on these lines.
void writeLang(const QString &dir) {
  QFile f(QDir(dir).filePath(QStringLiteral("Lang.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{Espa\xf1ol}{English}{Deutsch}\r\n"
          "{Temporizadores}{Timers}{Zeitgeber}\r\n"
          "{8 (Fallo red)}{8 (Mains failure)}{8 (Netzausfall)}\r\n"
          "{No es un archivo de configuracion valido}{Not a valid configuration file}{}\r\n");
}

// Fixture that gives each test its own working folder, settings folder and language file, and
// builds the main window only when the test calls start(). Settings and scripted answers must
// therefore be in place before that call.
class ShellTest : public ::testing::Test {
protected:
  // The working folder is changed before the language is reset, because the language file is
  // looked for there. The old folder is kept for TearDown.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    oldCwd = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    setSettingsFolder(tmp.filePath(QStringLiteral("settings")));
    ensureIcon();
    writeLang(tmp.path());
    resetAppState();
    resetLang();
  }
  // The window goes before the page swap, since it still uses the swapped pages while it closes
  // down. The working folder is put back here, before the member tmp deletes the temporary one.
  void TearDown() override {
    main.reset();
    swap.reset();
    resetLang();
    resetAppState();
    QDir::setCurrent(oldCwd);
    setSettingsFolder(testSettingsFolder());
  }

  // Adds or overwrites the given keys and leaves others as they are, so a test that needs a key to
  // be absent must clear the settings first. The values reach the store at the latest when s is
  // destroyed at the end of the function, before start() reads them.
  void setSettings(const QMap<QString, QString> &values) {
    QSettings s(QStringLiteral("Corvane"), QStringLiteral("Pellik Ostrel"));
    s.beginGroup(QStringLiteral("Pellik Ostrel"));
    for (auto it = values.begin(); it != values.end(); ++it)
      s.setValue(it.key(), it.value());
  }
  // Reads the raw text, including a leading blank, because the blank is what tells the shut-down
  // form " 2" from the first-run form "2". A missing key gives an empty string.
  QString setting(const QString &key) {
    QSettings s(QStringLiteral("Corvane"), QStringLiteral("Pellik Ostrel"));
    return s.value(QStringLiteral("Pellik Ostrel/") + key).toString();
  }
  // Swaps the registered pages for recording fakes, except those named in keepReal, and only then
  // builds the window, which creates its pages as it starts. A test that starts twice must reset
  // main and then swap in between: assigning to swap builds the new object before it destroys the
  // old one.
  Main &start(const QStringList &keepReal = {}) {
    swap = std::make_unique<PageSwap>(keepReal);
    main = std::make_unique<Main>();
    main->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    return *main;
  }
  // Gives null for a page that has not been built and for a real page kept through keepReal.
  FakePage *fake(const QString &name) {
    return dynamic_cast<FakePage *>(PageRegistry::instance().existing(name));
  }
  // Asks for existing pages only, so looking does not build any. isVisible() also needs every
  // parent to be visible, so a page inside a hidden frame does not count. The result follows the
  // order of allPageNames(), not the order of showing.
  QStringList visiblePages() {
    QStringList v;
    for (const QString &n : allPageNames())
      if (auto *w = PageRegistry::instance().existing(n))
        if (static_cast<QWidget *>(w->object())->isVisible())
          v << n;
    return v;
  }

  QTemporaryDir tmp;
  QString oldCwd;
  std::unique_ptr<PageSwap> swap;
  std::unique_ptr<Main> main;
};

} // namespace

// ---- Start-up -----------------------------------------------------------------

TEST_F(ShellTest, FirstRunAsksTheLanguageBeforeAnyPageAndStoresPlainDigits) {
  bool pagesExisted = false;
  // The answer is queued before start() because the question is asked inside it. The callback runs
  // at the moment the dialog would open, which is when the absence of pages has to be checked.
  scripted().expectChoice(QStringLiteral("Lang"), [&](const ChoiceRequest &) {
    for (const QString &n : allPageNames())
      pagesExisted = pagesExisted || PageRegistry::instance().existing(n);
    return 1; // "English": language 2
  });
  start();
  EXPECT_FALSE(pagesExisted);
  EXPECT_EQ(setting("ComPort").toStdString(), "1");
  EXPECT_EQ(setting("Idioma").toStdString(), "2");
  EXPECT_EQ(lang().LangSel, 2);
  // The tree comes up in the chosen language at once.
  auto items = main->Tree()->findItems(QStringLiteral("Timers"), Qt::MatchExactly | Qt::MatchRecursive);
  EXPECT_EQ(items.size(), 1);
}

TEST_F(ShellTest, LaterStartsReadTheStoredLanguageAndAskNothing) {
  // One start with the given stored values. An empty string means that the key is not written at
  // all, not that it is stored empty.
  struct Case {
    const char *idioma;
    const char *comPort;
    bool asks;
    int langSel;
  };
  const Case cases[] = {
      {" 3", " 5", false, 3},   // the shut-down form with its blank
      {"2", "1", false, 2},     // the first-run form
      {"  7xyz", "1", false, 7}, // leading number taken
      {"abc", "1", false, 0},   // no number: 0
      {"99999", "1", false, 0}, // out of range: the language in force stays
      {" 3", "", true, 2},      // only ComPort missing: asked again
      {"", " 4", true, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.idioma) + "|" + c.comPort);
    // setSettings only adds keys, so without this a key left by the previous case would hide the
    // missing one that this case is about.
    QSettings(QStringLiteral("Corvane"), QStringLiteral("Pellik Ostrel")).clear();
    QMap<QString, QString> m;
    if (*c.idioma)
      m[QStringLiteral("Idioma")] = QString::fromLatin1(c.idioma);
    if (*c.comPort)
      m[QStringLiteral("ComPort")] = QString::fromLatin1(c.comPort);
    setSettings(m);
    // Returns the language to its initial state, so that the "99999" case, which changes nothing,
    // is seen to end at 0 and not at the language of the case before.
    resetLang();
    // Entry 1 of the choice is language 2. It wins over a stored value: with " 3" and no ComPort
    // the result is 2, not 3.
    if (c.asks)
      scripted().expectChoice(QStringLiteral("Lang"), 1);
    start();
    EXPECT_EQ(lang().LangSel, c.langSel);
    if (c.asks) {
      EXPECT_EQ(setting("ComPort").toStdString(), "1");
      EXPECT_EQ(setting("Idioma").toStdString(), "2");
    }
    // Checked in every round, so that a question that was never asked is reported under its own
    // case.
    scripted().verifyConsumed();
    main.reset();
    swap.reset();
  }
}

// Qt's own texts (its dialogs' buttons) start in the stored language.
TEST_F(ShellTest, StartPutsQtsOwnTextsInTheStoredLanguage) {
  // Spanish comes a second time after English to show that a later start replaces the translation
  // in force and does not merely add the first one.
  const std::pair<const char *, const char *> cases[] = {{" 1", "Cancelar"}, {" 2", "Cancel"}, {" 1", "Cancelar"}};
  for (const auto &[idioma, cancel] : cases) {
    SCOPED_TRACE(idioma);
    setSettings({{QStringLiteral("Idioma"), QLatin1String(idioma)}, {QStringLiteral("ComPort"), QStringLiteral(" 1")}});
    resetLang();
    start();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QLatin1String(cancel));
    main.reset();
    swap.reset();
  }
  // Qt's translations belong to the application object, which outlives this test, and the last
  // case left them in Spanish. They are put back to English for the tests that follow.
  lang().LangSel = 2;
  applyQtLanguage();
}

TEST_F(ShellTest, CancelledFirstRunStoresZero) {
  // An answer of -1 stands for a cancelled dialog. The start goes on with language 0 and stores
  // it.
  scripted().expectChoice(QStringLiteral("Lang"), -1);
  start();
  EXPECT_EQ(lang().LangSel, 0);
  EXPECT_EQ(setting("Idioma").toStdString(), "0");
}

TEST_F(ShellTest, CaptionFrameAndPagesClearedThenHiddenInOrder) {
  setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 1")}, {QStringLiteral("ComPort"), QStringLiteral(" 1")}});
  start();
  EXPECT_EQ(main->windowTitle().toStdString(), "Corvane Pellik Ostrel v4.2");
  EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
  // Equal minimum and maximum sizes mean that the user cannot resize the window.
  EXPECT_EQ(main->minimumSize(), main->maximumSize());
  EXPECT_FALSE(app().ReadingConf);
  EXPECT_EQ(app().ProductKey.toStdString(), "PELLIK_OSTREL");

  // The log must show two full passes in the Clear order, first every Clear and then every hide,
  // and not a clear and hide page by page. The terminal is hidden last, on its own, and gets no
  // Clear.
  QStringList expected;
  for (const QString &n : PageRegistry::order(PageOrder::Clear))
    expected << QStringLiteral("Clear:") + n;
  for (const QString &n : PageRegistry::order(PageOrder::Clear))
    expected << QStringLiteral("hide:") + n;
  expected << QStringLiteral("hide:Terminal");
  EXPECT_EQ(fakeLog().join(' ').toStdString(), expected.join(' ').toStdString());
  EXPECT_TRUE(visiblePages().isEmpty());
  // A page gets its frame when first shown, not before.
  EXPECT_EQ(fake(QStringLiteral("General"))->parentWidget(), nullptr);
  EXPECT_TRUE(main->clientArea()->subWindowList().isEmpty());
  // Every page is a child window of the client area without border or title
  // bar: no buttons that could minimise, maximise or close it.
  main->NodeClick(QStringLiteral("General"));
  // Showing a page for the first time wraps it in a sub-window, which becomes its parent. That is
  // why the parent was null just before the click.
  auto *sub = qobject_cast<QMdiSubWindow *>(fake(QStringLiteral("General"))->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(main->clientArea()->subWindowList(), QList<QMdiSubWindow *>{sub});
  EXPECT_EQ(sub->mdiArea(), main->clientArea());
  EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
  for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                              Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
    EXPECT_FALSE(sub->windowFlags() & hint) << hint;
  // No frame around the page either.
  EXPECT_EQ(sub->contentsMargins(), QMargins());
  // expandedTo takes the larger value in each direction: a hint of 300x200 and a minimum hint of
  // 250x220 would give 300x220.
  EXPECT_EQ(sub->minimumSize(), sub->widget()->sizeHint().expandedTo(sub->widget()->minimumSizeHint()));
}

TEST_F(ShellTest, SettingNumberRule) {
  // Leading blanks and tabs are skipped, the number at the start is taken and the rest ignored.
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text without a number counts
  // as 0.
  const std::pair<const char *, int> cases[] = {{" 3", 3}, {"3", 3}, {"\t 12x", 12}, {"-2", -2}, {"2.5", 2},
                                                {"3.5", 4}, {"x3", 0}, {"", 0}, {" ", 0}, {".5", 0}};
  // -999 takes the place of an empty result, so that "no value" cannot pass for an expected 0.
  for (const auto &[text, value] : cases)
    EXPECT_EQ(SettingNumber(QString::fromLatin1(text)).value_or(-999), value) << text;
  // A number out of range gives no value at all, unlike text without a number, which gives 0. The
  // start-up relies on the difference: "99999" leaves the language as it is.
  EXPECT_FALSE(SettingNumber(QStringLiteral("40000")).has_value());
}

// ---- Shut-down ------------------------------------------------------------------

TEST_F(ShellTest, CloseStoresLanguageInShutDownFormAndDestroysPages) {
  setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 3")}, {QStringLiteral("ComPort"), QStringLiteral(" 7")}});
  start();
  // Changed after the start, so the check below proves that closing stores the language in force
  // and not the 3 that was read.
  lang().LangSel = 2;
  main->close();
  EXPECT_EQ(setting("Idioma").toStdString(), " 2");
  // No port selected (the stand-in general page has none): the value stays.
  EXPECT_EQ(setting("ComPort").toStdString(), " 7");
  // main still exists here, so it is the closing itself that destroys the pages, not the
  // destructor of the window.
  for (const QString &n : allPageNames())
    EXPECT_EQ(PageRegistry::instance().existing(n), nullptr) << n.toStdString();
}

TEST_F(ShellTest, CloseStoresTheSelectedPortWithoutCom) {
  ASSERT_TRUE(PageRegistry::instance().isRegistered(QStringLiteral("General")));
  setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 1")}, {QStringLiteral("ComPort"), QStringLiteral("1")}});
  // Only the general page is real, because the port is read from its list; the others stay fakes.
  start({QStringLiteral("General")});
  auto *general = static_cast<QWidget *>(PageRegistry::instance().existing(QStringLiteral("General"))->object());
  // The page builds its controls when first needed, as when the user opens it.
  if (auto *page = dynamic_cast<ConfigPage *>(general))
    page->ensureUi();
  auto *puerto = general->findChild<QComboBox *>(QStringLiteral("Puerto"));
  ASSERT_NE(puerto, nullptr);
  // The added entry is selected by its position at the end of the list, whatever real ports the
  // machine offers. "COM 123" must be stored as " 123", with the leading blank of the shut-down
  // form.
  puerto->addItem(QStringLiteral("COM 123"));
  puerto->setCurrentIndex(puerto->count() - 1);
  main->close();
  EXPECT_EQ(setting("ComPort").toStdString(), " 123");
}

// ---- Navigation -------------------------------------------------------------

TEST_F(ShellTest, TreeOfThisEdition) {
  setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 2")}, {QStringLiteral("ComPort"), QStringLiteral(" 1")}});
  start();
  QTreeWidget *tree = main->Tree();
  QStringList keys;
  QHash<QString, QTreeWidgetItem *> byKey;
  // Walks the whole tree, root included. byKey keeps only the last node for a repeated key, so
  // uniqueness is tested on the keys list instead.
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    const QString k = (*it)->data(0, NavKeyRole).toString();
    keys << k;
    byKey[k] = *it;
  }
  EXPECT_EQ(keys.size(), 75);
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 75) << "keys are unique";
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem *root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0).toStdString(), "Pellik Ostrel");
  EXPECT_TRUE(root->isExpanded());
  QStringList top;
  for (int i = 0; i < root->childCount(); ++i)
    top << root->child(i)->data(0, NavKeyRole).toString();
  EXPECT_EQ(top.join(',').toStdString(),
            "General,Timer,E_OneWire,E_Digital,Caudal,E_Math,Flags,Aut_Voz,GPRS,Macros,T_Real,Firmware,Terminal");
  // The label comes from the line "8 (Fallo red)" of the test's language file; its neighbour 7 has
  // a bare number.
  EXPECT_EQ(byKey[QStringLiteral("E_Digital_8")]->text(0).toStdString(), "8 (Mains failure)");
  EXPECT_EQ(byKey[QStringLiteral("E_Digital_7")]->text(0).toStdString(), "7");
  EXPECT_EQ(byKey[QStringLiteral("CTimer12_15")]->text(0).toStdString(), "12-15");
  EXPECT_EQ(byKey[QStringLiteral("Timer")]->text(0).toStdString(), "Timers");
  EXPECT_EQ(byKey[QStringLiteral("Caudal")]->childCount(), 8);
  EXPECT_EQ(byKey[QStringLiteral("E_OneWire")]->childCount(), 4);
  EXPECT_EQ(byKey[QStringLiteral("Flags")]->childCount(), 16);
  // These nodes are left out of the tree, although navTarget still knows their keys, as the
  // dispatch table below shows.
  EXPECT_FALSE(byKey.contains(QStringLiteral("E_Analog")));
  EXPECT_FALSE(byKey.contains(QStringLiteral("MODBUS")));
  EXPECT_FALSE(byKey[QStringLiteral("Timer")]->isExpanded());
}

// Keys must match exactly, in case and in digits: "e_digital_1" and "E_Digital_01" lead nowhere. A
// timer key names a range and gives its first number, so "CTimer8_11" opens CTimer at 8. Numbers
// past the end are refused: "E_Digital_8" is valid and "E_Digital_9" is not. Bare group keys show
// nothing, except "MODBUS", which has a page of its own.
TEST(NavTarget, DispatchTable) {
  struct Case {
    const char *key;
    const char *page; // nullptr: shows nothing
    int index;        // -1: only shown
  };
  const Case cases[] = {
      {"E_Digital_8", "E_Digital", 8}, {"E_Digital_0", "E_Digital", 0}, {"E_Digital_9", nullptr, 0},
      {"CTimer8_11", "CTimer", 8},     {"LTimer12_15", "LTimer", 12},   {"WTimer0_3", "WTimer", 0},
      {"MTimer4_7", "MTimer", 4},      {"Caudal_7", "Caudal", 7},       {"Caudal_8", nullptr, 0},
      {"E_OneWire_3", "E_OneWire", 3}, {"E_Analog_3", "E_Analog", 3},   {"E_Math_3", "E_Math", 3},
      {"Flag_15", "Flags", 15},        {"Flag_16", nullptr, 0},         {"MODBUS_31", "E_MODBUS", 31},
      {"MODBUS", "CONF_MODBUS", 0},    {"E_Aux_2", "E_Aux", 2},         {"General", "General", 0},
      {"Grupos", "Grupos", 0},         {"Aut_Voz", "Aut_Voz", 0},       {"GPRS", "GPRS", 0},
      {"Macros", "Macros", -1},        {"T_Real", "T_Real_Orlan", -1},  {"Firmware", "Firm", -1},
      {"Terminal", "Terminal", -1},    {"PCAT", "Pavetra", -1},         {"TEST", "TestOstrel", -1},
      {"Orlan", nullptr, 0},           {"Timer", nullptr, 0},           {"CTimer", nullptr, 0},
      {"E_Digital", nullptr, 0},       {"e_digital_1", nullptr, 0},     {"E_Digital_01", nullptr, 0},
      {"general", nullptr, 0},         {"", nullptr, 0},
  };
  for (const Case &c : cases) {
    const auto t = navTarget(QString::fromLatin1(c.key));
    if (!c.page) {
      EXPECT_FALSE(t.has_value()) << c.key;
      continue;
    }
    // Stops the test here, because the lines below read the value and must not do so when there is
    // none.
    ASSERT_TRUE(t.has_value()) << c.key;
    EXPECT_EQ(t->page.toStdString(), c.page) << c.key;
    // A missing index becomes -1, which differs from index 0: the first page is only shown, the
    // second is first told to change to 0.
    EXPECT_EQ(t->index.has_value() ? int(*t->index) : -1, c.index) << c.key;
  }
}

TEST_F(ShellTest, ClickHidesEveryPageThenChangesIndexAndShowsAtTopLeft) {
  setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 1")}, {QStringLiteral("ComPort"), QStringLiteral(" 1")}});
  start();
  // Drops the clears and hides of the start-up, so that the log holds this click alone.
  fakeLog().clear();
  main->NodeClick(QStringLiteral("E_Digital_8"));
  QStringList expected;
  // Every page is hidden, whether or not it was visible. ChangeIndex comes before show, so the
  // page never appears with the contents of its former index.
  for (const QString &n : PageRegistry::order(PageOrder::Hide))
    expected << QStringLiteral("hide:") + n;
  expected << QStringLiteral("ChangeIndex:E_Digital:8") << QStringLiteral("show:E_Digital");
  EXPECT_EQ(fakeLog().join(' ').toStdString(), expected.join(' ').toStdString());
  EXPECT_EQ(visiblePages(), QStringList{QStringLiteral("E_Digital")});
  auto *sub = qobject_cast<QMdiSubWindow *>(fake(QStringLiteral("E_Digital"))->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->pos(), QPoint(0, 0));
  EXPECT_EQ(main->clientArea()->activeSubWindow(), sub);
  // The focus stays in the tree although a page was just activated, so the arrow keys go on moving
  // through the nodes.
  EXPECT_EQ(QApplication::focusWidget(), main->Tree());

  // Leaving the page stores what it shows; the macro page is only shown.
  FakePage *digital = fake(QStringLiteral("E_Digital"));
  // Changes only the control on the page. The model must receive the text when the next click
  // hides the page.
  digital->edit()->setText(QStringLiteral("edited"));
  fakeLog().clear();
  main->NodeClick(QStringLiteral("Macros"));
  EXPECT_EQ(FakePage::field(QStringLiteral("E_Digital")).toStdString(), "edited");
  EXPECT_FALSE(fakeLog().join(' ').contains(QStringLiteral("ChangeIndex")));
  EXPECT_EQ(visiblePages(), QStringList{QStringLiteral("Macros")});

  // A group node leaves the client area empty.
  main->NodeClick(QStringLiteral("Timer"));
  EXPECT_TRUE(visiblePages().isEmpty());
}

TEST_F(ShellTest, ClickThroughTheTreeAndNoClicksWhileDisabled) {
  setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 1")}, {QStringLiteral("ComPort"), QStringLiteral(" 1")}});
  start();
  QTreeWidget *tree = main->Tree();
  QTreeWidgetItem *general = tree->findItems(QStringLiteral("General"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(general, nullptr);
  const QRect r = tree->visualItemRect(general);
  // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
  // tree itself.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(visiblePages(), QStringList{QStringLiteral("General")});

  // Empties the client area first, so that a page opened by a blocked click would be noticed.
  main->NodeClick(QStringLiteral("Timer"));
  setNavigationEnabled(false);
  fakeLog().clear();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
  main->NodeClick(QStringLiteral("General"));
  // While navigation is off, neither a mouse click nor a direct NodeClick does anything, not even
  // hiding the pages.
  EXPECT_TRUE(fakeLog().isEmpty());
  EXPECT_TRUE(visiblePages().isEmpty());
  setNavigationEnabled(true);
  main->NodeClick(QStringLiteral("General"));
  EXPECT_EQ(visiblePages(), QStringList{QStringLiteral("General")});
}

// ---- Configuration files ----------------------------------------------------

class ConfFileTest : public ShellTest {
protected:
  // Starts the window with both settings stored, so no language question appears, and gives every
  // page the known value "old <name>". The values go into the model first and LoadData then copies
  // them to the controls. The log is cleared last, so tests see only their own calls.
  void SetUp() override {
    ShellTest::SetUp();
    setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 1")}, {QStringLiteral("ComPort"), QStringLiteral(" 1")}});
    start();
    for (const QString &n : PageRegistry::order(PageOrder::Files))
      FakePage::field(n) = QStringLiteral("old ") + n;
    PageRegistry::instance().forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.LoadData(); });
    fakeLog().clear();
  }
  QString path(const QString &name) { return tmp.filePath(name); }
  // Gives an empty array for anything that cannot be opened, such as a missing file or a folder,
  // so contents can be compared before and after without a special case.
  static QByteArray read(const QString &p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ConfFileTest, SaveWritesTheMarkerFirstThenEveryPageInOrder) {
  app().ConfFile = path(QStringLiteral("a.vdk"));
  fake(QStringLiteral("GPRS"))->edit()->setText(QStringLiteral("typed")); // stored before the write
  ASSERT_TRUE(main->SaveConf());
  QStringList expected;
  for (const QString &n : PageRegistry::order(PageOrder::Files))
    expected << QStringLiteral("SaveConf:") + n;
  EXPECT_EQ(fakeLog().join(' ').toStdString(), expected.join(' ').toStdString());
  const QByteArray text = read(app().ConfFile);
  EXPECT_TRUE(text.startsWith("[General]")) << text.left(40).toStdString();
  // Read with other capitals than the file's "[General]", so section names are matched without
  // regard to case.
  EXPECT_EQ(ReadIni(QStringLiteral("GENERAL"), QStringLiteral("version"), app().ConfFile).toStdString(), "PELLIK_OSTREL");
  EXPECT_EQ(ReadIni(QStringLiteral("GPRS"), QStringLiteral("V"), app().ConfFile).toStdString(), "typed");
  // No override cursor may be left once the save is over. The failing paths are checked for the
  // same.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ConfFileTest, SaveKeepsSectionsOfOtherPages) {
  app().ConfFile = path(QStringLiteral("b.vdk"));
  // The arguments are value, section, key and file. The section exists before the save, which must
  // therefore update the file and not start a new one.
  WriteIni(QStringLiteral("7"), QStringLiteral("PVT"), QStringLiteral("OFF"), app().ConfFile);
  ASSERT_TRUE(main->SaveConf());
  EXPECT_EQ(ReadIni(QStringLiteral("PVT"), QStringLiteral("OFF"), app().ConfFile).toStdString(), "7");
}

TEST_F(ConfFileTest, SaveThatCannotBeWrittenTellsAndLeavesTheOldFile) {
  // The parent folders do not exist, and saving must report this and not create them.
  app().ConfFile = path(QStringLiteral("missing/folder/c.vdk"));
  scripted().expectMessage(QStringLiteral("No se pudo guardar el archivo de configuracion"));
  EXPECT_FALSE(main->SaveConf());
  EXPECT_FALSE(QFile::exists(app().ConfFile));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Places that refuse the file, for root as well: a read-only file (its own
  // write bit holds for root too; its folder is read-only for everyone else),
  // a folder where the file should be, and a folder that takes no new file.
  const QString ro = path(QStringLiteral("ro"));
  QDir().mkpath(ro);
  const QString readOnly = path(QStringLiteral("ro/d.vdk"));
  {
    QFile f(readOnly);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nVERSION=PELLIK_OSTREL\r\nKEEP=1\r\n");
  }
  const QString folder = path(QStringLiteral("folder.vdk"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
  QFile::setPermissions(readOnly, QFile::ReadOwner);
  for (const QString &target : {readOnly, folder, QStringLiteral("/proc/ostrel-test.vdk")}) {
    app().ConfFile = target;
    // For the folder and the /proc path this is empty, as neither can be read; for the read-only
    // file it is the full text, which must survive the failed save.
    const QByteArray before = read(target);
    scripted().expectMessage(QStringLiteral("No se pudo guardar el archivo de configuracion"));
    EXPECT_FALSE(main->SaveConf()) << target.toStdString();
    EXPECT_EQ(read(target), before) << target.toStdString();
  }
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/ostrel-test.vdk")));
  // Hidden files are listed too, so a temporary file left by the failed save would show up.
  EXPECT_EQ(QDir(ro).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("d.vdk")});
  // Gives the folder its write permission back, without which the temporary directory could not be
  // emptied at the end.
  QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ConfFileTest, WrongMarkerIsRefusedAndNothingRestored) {
  // A marker in the wrong case, an empty file and, for nullptr, no file at all. All three get the
  // same message.
  const char *files[] = {"[General]\r\nVERSION=pellik_ostrel\r\n[GPRS]\r\nV=new\r\n", "", nullptr};
  for (const char *content : files) {
    app().ConfFile = path(QStringLiteral("e.vdk"));
    QFile::remove(app().ConfFile);
    if (content) {
      QFile f(app().ConfFile);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    scripted().expectMessage(QStringLiteral("No es un archivo de configuracion valido"));
    EXPECT_FALSE(main->RestoreConf());
    // The marker is checked before any page is called, so a refused file leaves both the model and
    // the controls as they were.
    EXPECT_TRUE(fakeLog().isEmpty()) << fakeLog().join(' ').toStdString();
    EXPECT_EQ(FakePage::field(QStringLiteral("GPRS")).toStdString(), "old GPRS");
    EXPECT_EQ(scripted().seenTitles.value(0).toStdString(), "Pellik Ostrel");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // value(0) reads the first title, so without this the later cases would be checked against the
    // title of the first.
    scripted().seenTitles.clear();
  }
}

TEST_F(ConfFileTest, OpenRestoresEveryPageInOrder) {
  app().ConfFile = path(QStringLiteral("f.vdk"));
  ASSERT_TRUE(main->SaveConf());
  // The file now says "new <name>" while the model and the pages still say "old <name>", so each
  // value shows where it came from. Every fake keeps its text under key V of a section named after
  // it in capitals.
  for (const QString &n : PageRegistry::order(PageOrder::Files))
    WriteIni(QStringLiteral("new ") + n, n.toUpper(), QStringLiteral("V"), app().ConfFile);
  fakeLog().clear();
  ASSERT_TRUE(main->RestoreConf());
  QStringList restores;
  // Other calls may be logged between the restores, so only these are compared. "RestoreConf:" has
  // 12 characters, and mid(12) leaves the page name.
  for (const QString &l : fakeLog())
    if (l.startsWith(QStringLiteral("RestoreConf:")))
      restores << l.mid(12);
  EXPECT_EQ(restores, PageRegistry::order(PageOrder::Files));
  EXPECT_EQ(fake(QStringLiteral("CTimer"))->edit()->text().toStdString(), "new CTimer");
  EXPECT_EQ(FakePage::field(QStringLiteral("E_OneWire")).toStdString(), "new E_OneWire");
}

TEST_F(ConfFileTest, OpenIsAllOrNothing) {
  app().ConfFile = path(QStringLiteral("g.vdk"));
  ASSERT_TRUE(main->SaveConf());
  for (const QString &n : PageRegistry::order(PageOrder::Files))
    WriteIni(QStringLiteral("new ") + n, n.toUpper(), QStringLiteral("V"), app().ConfFile);
  // The failure comes when earlier pages have already taken their new values, so the test covers
  // undoing them and not just stopping.
  fakeRestoreFails().insert(QStringLiteral("Flags")); // after General and GPRS
  fakeLog().clear();
  scripted().expectMessage(QStringLiteral("FLAGS / V"));
  EXPECT_FALSE(main->RestoreConf());
  EXPECT_TRUE(scripted().seenMessages.value(0).contains(QStringLiteral("Flags")));
  EXPECT_FALSE(fakeLog().contains(QStringLiteral("RestoreConf:E_Math"))) << "stops at the failing page";
  for (const QString &n : PageRegistry::order(PageOrder::Files)) {
    // Both sides are checked: the model is back to its old value, and the control has been
    // reloaded from it.
    EXPECT_EQ(FakePage::field(n), QStringLiteral("old ") + n) << n.toStdString();
    EXPECT_EQ(fake(n)->edit()->text(), QStringLiteral("old ") + n) << "page shows the model: " << n.toStdString();
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// With the real pages: a whole file opens without a word; a file cut short,
// or one without some sections, opens all the same and the user is told which
// sections were missing.
TEST_F(ShellTest, AnIncompleteFileIsOpenedAndTheUserIsTold) {
  setSettings({{QStringLiteral("Idioma"), QStringLiteral(" 1")}, {QStringLiteral("ComPort"), QStringLiteral(" 1")}});
  // Naming every page as kept leaves no fakes, so this test runs on what the real pages write and
  // read.
  start(allPageNames());
  app().ConfFile = tmp.filePath(QStringLiteral("whole.vdk"));
  ASSERT_TRUE(main->SaveConf());
  ASSERT_TRUE(main->RestoreConf()); // no dialog expected
  QFile f(app().ConfFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray whole = f.readAll();
  f.close();
  // Guards the cuts below, which make sense only if the pages really wrote their sections.
  ASSERT_GT(whole.size(), 2000);
  auto writeAs = [&](const QByteArray &bytes) {
    QFile out(app().ConfFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  };

  // Cut in the middle of a line, after the general section.
  qsizetype cut = whole.indexOf("[", whole.indexOf("VERSION"));
  ASSERT_GT(cut, 0);
  // Starts from the heading of the section after the general one. With its line ending at byte
  // 100, cut becomes 102, so the file keeps the line break and one character of the next line and
  // ends without a line break.
  cut = whole.indexOf('\n', cut) + 2; // the first characters of the next key
  writeAs(whole.left(cut));
  scripted().expectMessage(QStringLiteral("El archivo termina a mitad de una linea: esta cortado."));
  EXPECT_TRUE(main->RestoreConf());
  const QString told = scripted().seenMessages.value(0);
  // Missing numbered sections are told as one range, "CTIMER 0-15", and not one by one.
  for (const char *part : {"Estas secciones faltaban en el archivo", "CTIMER 0-15", "GPRS", "LTIMER 0-15"})
    EXPECT_TRUE(told.contains(QLatin1String(part))) << part << " in: " << told.toStdString();
  // The general section lies before the cut and is whole, so it must not be listed.
  EXPECT_FALSE(told.contains(QStringLiteral("General"), Qt::CaseInsensitive)) << told.toStdString();

  // Whole lines, one section left out: only that one is named.
  const qsizetype gprs = whole.indexOf("[GPRS]");
  ASSERT_GE(gprs, 0);
  const qsizetype next = whole.indexOf("\n[", gprs);
  // next is the line break before the following heading, so mid(next + 1) starts at its bracket.
  // If GPRS is the last section, next is -1 and nothing follows.
  writeAs(whole.left(gprs) + (next < 0 ? QByteArray() : whole.mid(next + 1)));
  // Removes the first message, so that value(0) below is the one for this file.
  scripted().seenMessages.clear();
  scripted().expectMessage(QStringLiteral("Estas secciones faltaban en el archivo"));
  EXPECT_TRUE(main->RestoreConf());
  // The list follows the colon and ends with the message, so this ending proves that GPRS is the
  // only section named.
  EXPECT_TRUE(scripted().seenMessages.value(0).endsWith(QStringLiteral(":\nGPRS")))
      << scripted().seenMessages.value(0).toStdString();
}
