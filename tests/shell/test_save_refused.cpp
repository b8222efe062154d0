// A configuration saved from the toolbar while fields are refused on their
// pages (painted red): the file is written all the same, with each such
// field's last accepted value, and the program then says which fields those
// are, in the language in force. A save with no refused field says nothing.
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "shell/Main.h"
#include "support/ScriptedDialogs.h"
#include "support/ShippedLang.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

class SaveRefused : public ShippedLangTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ShippedLangTest::SetUp());
    setSettingsFolder(dir.filePath(QStringLiteral("settings")));
  }
  void TearDown() override {
    main.reset();
    setSettingsFolder(testSettingsFolder());
    ShippedLangTest::TearDown();
  }

  QWidget *pageWidget(const char *name) {
    PageWindow *w = PageRegistry::instance().existing(QLatin1String(name));
    return w ? qobject_cast<QWidget *>(w->object()) : nullptr;
  }
  QLineEdit *box(const char *page, const char *name) {
    QWidget *p = pageWidget(page);
    return p ? p->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
  }
  static void type(QLineEdit *edit, const QString &text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // The toolbar's "Guardar" to `file`, with the message that follows, if any.
  void save(const QString &file, const QString &message = {}) {
    scripted().expectFile(file, true);
    if (!message.isEmpty())
      scripted().expectMessage(message);
    pageWidget("General")->findChild<QAction *>(QStringLiteral("Guardar"))->trigger();
  }

  std::unique_ptr<Main> main;
};

TEST_F(SaveRefused, TheSaveKeepsTheLastAcceptedValuesAndSaysWhichFields) {
  storeStartSettings(QStringLiteral(" 1"), QStringLiteral(" 1"));
  main = std::make_unique<Main>();
  main->show();

  // Accepted values first, then refused texts over them.
  main->NodeClick(QStringLiteral("CTimer0_3"));
  QLineEdit *period = box("CTimer", "Period_0");
  ASSERT_NE(period, nullptr);
  pageWidget("CTimer")->findChild<QCheckBox *>(QStringLiteral("TimerHabil_0"))->click();
  type(period, QStringLiteral("30"));
  main->NodeClick(QStringLiteral("General"));
  QLineEdit *resend = box("General", "RENVT");
  ASSERT_NE(resend, nullptr);
  type(resend, QStringLiteral("7"));
  save(dir.filePath(QStringLiteral("clean.vdk"))); // nothing refused: nothing more is said
  EXPECT_TRUE(scripted().allConsumed());
  EXPECT_TRUE(scripted().seenMessages.isEmpty());

  type(resend, QStringLiteral("zz9"));
  main->NodeClick(QStringLiteral("CTimer0_3"));
  type(period, QStringLiteral("abc"));
  main->NodeClick(QStringLiteral("General"));
  // Each language in turn; the timer page is not shown again after the
  // change, and still speaks the new one.
  const struct {
    qint16 language;
    const char *message;
  } rows[] = {
      {1, "Se guardo el archivo de configuracion, pero estos campos tienen un valor no valido (marcado en rojo): "
          "el archivo guarda su ultimo valor aceptado.\n"
          "Temporizadores / Ciclicos, 0, Periodo (Seg.): abc\n"
          "General, Tiempo reenvios: zz9"},
      {2, "The configuration file was saved, but these fields hold a value that is not valid (marked in red): "
          "the file holds their last accepted value.\n"
          "Timers / Cyclic, 0, Period (Sec.): abc\n"
          "General, Resend time: zz9"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.language);
    lang().LangSel = row.language;
    const QString file = dir.filePath(QStringLiteral("refused-%1.vdk").arg(row.language));
    save(file, QStringLiteral("\n"));
    ASSERT_EQ(scripted().seenMessages.size(), 1);
    EXPECT_EQ(scripted().seenMessages.first(), QString::fromLatin1(row.message));
    EXPECT_EQ(ReadIni(QStringLiteral("CTIMER 0"), QStringLiteral("PERIOD"), file).trimmed(), "30");
    EXPECT_EQ(ReadIni(QStringLiteral("GENERAL"), QStringLiteral("RENVT"), file).trimmed(), "7");
    // The rest of the file is there, as in the save before.
    EXPECT_EQ(ReadIni(QStringLiteral("General"), QStringLiteral("VERSION"), file), app().ProductKey);
    scripted().seenMessages.clear();
  }
}

} // namespace
