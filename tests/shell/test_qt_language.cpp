// Qt's own texts (its message boxes' and file dialogs' buttons) follow the
// language the user chose: Spanish loads Qt's Spanish translation, English
// and a language Qt has no file for leave Qt's English.
#include "model/Lang.h"
#include "model/Model.h"
#include "model/QtLanguage.h"
#include "platform/core/Ansi.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QtLanguage : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    resetAppState();
    resetLang();
    setEditionValues(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("..")));
    QDir::setCurrent(dir.path());
    QFile f(QStringLiteral("Lang.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(StringToAnsi(QStringLiteral("{Español}{English}{Esperanto}\r\n{Salir}{Exit}{Eliri}\r\n")));
    f.close();
    ASSERT_TRUE(lang().Init());
  }
  void TearDown() override {
    // Qt's English again for the tests that follow.
    lang().LangSel = 2;
    applyQtLanguage();
    resetLang();
    resetAppState();
    QDir::setCurrent(previous);
  }
  static QString cancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }
  static QString yesButton() {
    QDialogButtonBox box(QDialogButtonBox::Yes);
    return box.button(QDialogButtonBox::Yes)->text();
  }

  QTemporaryDir dir;
  QString previous;
};

TEST(QtLanguageCode, FromTheLanguageFilesNames) {
  struct Case {
    qint16 sel;
    const char *name;
    const char *code;
  } const cases[] = {
      {0, "", "es"},          {1, "Español", "es"},    {2, "English", "en"}, {2, " english ", "en"},
      {3, "Deutsch", "de"},   {3, "French", "fr"},     {3, "Français", "fr"}, {4, "Klingonisch", ""},
      {5, "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qtLanguageCode(c.sel, QString::fromUtf8(c.name)), QLatin1String(c.code)) << c.name;
}

TEST_F(QtLanguage, QtTextsFollowTheChosenLanguage) {
  ASSERT_TRUE(QFile::exists(qtTranslationFile(QStringLiteral("es"))))
      << "Qt's Spanish translation " << qtTranslationFile(QStringLiteral("es")).toStdString()
      << " is missing: install the package qt6-translations-l10n (scripts/deps.sh does)";
  lang().LangSel = 1;
  EXPECT_EQ(applyQtLanguage(), "es");
  EXPECT_EQ(cancel(), "Cancelar");
  EXPECT_EQ(yesButton(), "&Sí");

  // Chosen again from the language dialog: English, then Spanish again.
  scripted().expectChoice("Lang", 1);
  lang().AskUser();
  EXPECT_EQ(lang().LangSel, 2);
  EXPECT_EQ(cancel(), "Cancel");
  EXPECT_EQ(yesButton(), "&Yes");
  scripted().expectChoice("Lang", 0);
  lang().AskUser();
  EXPECT_EQ(cancel(), "Cancelar");

  // Cancelled: the language in force stays, and so do Qt's texts.
  scripted().expectChoice("Lang", -1);
  lang().AskUser();
  EXPECT_EQ(cancel(), "Cancelar");

  // A language Qt has no translation for is no error: Qt's English.
  scripted().expectChoice("Lang", 2);
  lang().AskUser();
  EXPECT_EQ(lang().LangSel, 3);
  EXPECT_EQ(cancel(), "Cancel");
  EXPECT_TRUE(scripted().allConsumed());
}

} // namespace
