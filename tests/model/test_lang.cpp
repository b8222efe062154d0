// The language service: loading Lang.txt, the group walk, the lookup with its
// append-and-save rule, the full and unwritable file, and the language choice.
#include "model/Lang.h"
#include "model/Model.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LangTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString oldCwd;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    resetAppState();
    resetLang();
    app().IconPath = dir.filePath("corvane.ico");
    write("corvane.ico", QByteArray("\0\0\1\0", 4));
  }
  void TearDown() override {
    QFile::setPermissions(dir.filePath("Lang.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir::setCurrent(oldCwd);
    resetLang();
    resetAppState();
  }

  void write(const QString &name, const QByteArray &bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray langBytes() const {
    QFile f(dir.filePath("Lang.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static QByteArray lines(int n) {
    QByteArray b = "{Espa\xf1ol}{English}\r\n";
    for (int i = 1; i < n; ++i)
      b += "{texto " + QByteArray::number(i) + "}{text " + QByteArray::number(i) + "}\r\n";
    return b;
  }
};

const QByteArray Base = "{Espa\xf1ol}{English}\r\n{Aceptar}{OK}\r\n{Salir}{}\r\n{Ca\xf1" "a}{Cane}\r\n";

TEST_F(LangTest, TranslatesWithTheSelectedGroup) {
  write("Lang.txt", Base);
  ASSERT_TRUE(lang().Init());
  EXPECT_EQ(lang().lineCount(), 4);
  lang().LangSel = 2;
  EXPECT_EQ(T("Aceptar"), "OK");
  EXPECT_EQ(T("Salir"), "Salir"); // empty translation: the source text
  EXPECT_EQ(T(QString::fromUtf8("Caña")), "Cane");
  EXPECT_EQ(T(QString::fromUtf8("Español")), "English"); // line 0 takes part
  EXPECT_EQ(lang().LangSel, 2);
  lang().LangSel = 3; // a group the line does not have
  EXPECT_EQ(T("Aceptar"), "Aceptar");
  EXPECT_EQ(langBytes(), Base);
}

TEST_F(LangTest, NewTextsAreAppendedAndFoundInTheNextRun) {
  write("Lang.txt", Base);
  ASSERT_TRUE(lang().Init());
  lang().LangSel = 2;
  EXPECT_EQ(T("Nuevo texto"), "Nuevo texto");
  EXPECT_EQ(T("aceptar"), "aceptar");    // case counts
  EXPECT_EQ(T("Aceptar "), "Aceptar ");  // so does a trailing blank
  EXPECT_EQ(T(""), "");                  // matches the empty line after the table
  EXPECT_EQ(T("Nuevo texto"), "Nuevo texto");
  const QByteArray expected = Base + "{Nuevo texto}\r\n{aceptar}\r\n{Aceptar }\r\n";
  EXPECT_EQ(langBytes(), expected);

  resetLang();
  ASSERT_TRUE(lang().Init());
  lang().LangSel = 2;
  EXPECT_EQ(T("Nuevo texto"), "Nuevo texto");
  EXPECT_EQ(T("Aceptar"), "OK");
  EXPECT_EQ(langBytes(), expected);
}

TEST_F(LangTest, SelectionOneNeverWritesSelectionZeroStillCollects) {
  write("Lang.txt", Base);
  ASSERT_TRUE(lang().Init());
  lang().LangSel = 1;
  EXPECT_EQ(T("Aceptar"), "Aceptar");
  EXPECT_EQ(T("Otro"), "Otro");
  EXPECT_EQ(langBytes(), Base);
  lang().LangSel = 0;
  EXPECT_EQ(T("Aceptar"), "Aceptar");
  EXPECT_EQ(T("Otro"), "Otro");
  EXPECT_EQ(langBytes(), Base + "{Otro}\r\n");
}

TEST_F(LangTest, TextsThatCannotStandInALineAreNotCollected) {
  write("Lang.txt", Base);
  ASSERT_TRUE(lang().Init());
  lang().LangSel = 2;
  for (const char *t : {"dos\r\nlineas", "una\nmas", "con {llave}", "cierre}"})
    EXPECT_EQ(T(t), t);
  EXPECT_EQ(langBytes(), Base);
}

TEST_F(LangTest, ServiceStaysOffWithoutIconOrFile) {
  // No Init at all.
  EXPECT_EQ(T("Aceptar"), "Aceptar");
  // No file.
  EXPECT_FALSE(lang().Init());
  lang().LangSel = 2;
  EXPECT_EQ(T("Aceptar"), "Aceptar");
  EXPECT_FALSE(QFile::exists(dir.filePath("Lang.txt")));
  // No icon: the file is not even read.
  write("Lang.txt", Base);
  resetLang();
  app().IconPath = dir.filePath("missing.ico");
  EXPECT_FALSE(lang().Init());
  EXPECT_EQ(lang().lineCount(), 0);
  // An empty icon file does not load either.
  write("empty.ico", "");
  app().IconPath = dir.filePath("empty.ico");
  EXPECT_FALSE(lang().Init());
  lang().LangSel = 2;
  EXPECT_EQ(T("Aceptar"), "Aceptar");
  EXPECT_EQ(langBytes(), Base);
}

TEST_F(LangTest, AFullTableLoadsOneLineMoreDoesNot) {
  constexpr int Full = Lang::MaxLines;
  const QByteArray lastSource = "texto " + QByteArray::number(Full - 1);
  write("Lang.txt", lines(Full + 1));
  EXPECT_FALSE(lang().Init());
  EXPECT_FALSE(lang().loaded());
  lang().LangSel = 2;
  EXPECT_EQ(T("texto 5"), "texto 5");
  EXPECT_EQ(T("nuevo"), "nuevo");
  EXPECT_EQ(langBytes(), lines(Full + 1));

  write("Lang.txt", lines(Full));
  resetLang();
  ASSERT_TRUE(lang().Init());
  EXPECT_EQ(lang().lineCount(), Full);
  lang().LangSel = 2;
  EXPECT_EQ(T(lastSource), "text " + QByteArray::number(Full - 1));
  // A full table takes no new line and writes nothing.
  EXPECT_EQ(T("nuevo"), "nuevo");
  EXPECT_EQ(T(""), "");
  EXPECT_EQ(lang().lineCount(), Full);
  EXPECT_EQ(langBytes(), lines(Full));

  // The last line needs no line end; an empty file is an empty table.
  write("Lang.txt", lines(Full).chopped(2));
  resetLang();
  EXPECT_TRUE(lang().Init());
  EXPECT_EQ(lang().lineCount(), Full);
  write("Lang.txt", "");
  resetLang();
  EXPECT_TRUE(lang().Init());
  EXPECT_EQ(lang().lineCount(), 0);
}

TEST_F(LangTest, UnwritableFileKeepsTheNewLineInMemory) {
  write("Lang.txt", Base);
  ASSERT_TRUE(lang().Init());
  QFile::setPermissions(dir.filePath("Lang.txt"), QFileDevice::ReadOwner);
  lang().LangSel = 2;
  EXPECT_EQ(T("Nuevo"), "Nuevo");
  EXPECT_EQ(lang().lineCount(), 5);
  EXPECT_EQ(T("Nuevo"), "Nuevo"); // found now, not appended again
  EXPECT_EQ(lang().lineCount(), 5);
  EXPECT_EQ(langBytes(), Base);
  // Once the file can be written, the next new text saves both.
  QFile::setPermissions(dir.filePath("Lang.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(T("Otro"), "Otro");
  EXPECT_EQ(langBytes(), Base + "{Nuevo}\r\n{Otro}\r\n");
}

TEST_F(LangTest, GroupWalk) {
  write("Lang.txt", "{a}{b}{c}\r\nx{a}y{b}z\r\n{open\r\n\r\nno groups\r\n{}{b}\r\n}{a}\r\n{a}{}{c}");
  ASSERT_TRUE(lang().Init());
  const struct {
    int pos, index;
    const char *text;
  } cases[] = {
      {1, 0, "a"}, {3, 0, "c"},    {4, 0, ""}, {0, 0, ""}, {-1, 0, ""}, {2, 1, "b"}, {3, 1, ""},
      {1, 2, "open"}, {2, 2, ""},  {1, 3, ""}, {1, 4, ""}, {1, 5, ""},  {2, 5, "b"}, {1, 6, "a"},
      {3, 7, "c"}, {2, 7, ""},     {1, 8, ""}, {1, Lang::MaxLines - 1, ""}, {1, Lang::MaxLines, ""}, {1, -1, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(lang().GetString(qint16(c.pos), qint16(c.index)), c.text) << c.pos << "," << c.index;
  EXPECT_EQ(lang().GetLangName(2), "b");
  EXPECT_EQ(lang().GetLangName(0), "");
}

TEST_F(LangTest, LanguageChoiceCountsOnlyNamedLanguages) {
  write("Lang.txt", "{Espa\xf1ol}{English}{}{Deutsch}\r\n");
  ASSERT_TRUE(lang().Init());
  scripted().expectChoice("Lang", 2);
  lang().AskUser();
  ASSERT_EQ(scripted().choices.size(), 1u);
  const ChoiceRequest &seen = scripted().choices[0];
  EXPECT_EQ(seen.title, "Select Language");
  EXPECT_EQ(seen.items, (QStringList{QString::fromUtf8("Español"), "English", "Deutsch"}));
  EXPECT_EQ(seen.current, 0);
  EXPECT_EQ(seen.iconPath, app().IconPath);
  EXPECT_EQ(lang().LangSel, 3); // the list position, not the group of "Deutsch"

  scripted().expectChoice("Lang", -1);
  lang().AskUser();
  EXPECT_EQ(lang().LangSel, 3); // cancel keeps it
  scripted().expectChoice("Lang", 0);
  lang().AskUser();
  EXPECT_EQ(lang().LangSel, 1);
}

// The dialog offers the language in use (its list position is the language
// number); one the list does not reach offers the first. Cancel keeps it.
TEST_F(LangTest, LanguageChoiceOffersTheLanguageInUse) {
  write("Lang.txt", "{Espa\xf1ol}{English}{Deutsch}\r\n");
  ASSERT_TRUE(lang().Init());
  const struct {
    qint16 inUse;
    int offered;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, 0}, {4, 0}, {-1, 0}};
  for (const auto &c : cases) {
    lang().LangSel = c.inUse;
    scripted().expectChoice("Lang", -1);
    lang().AskUser();
    ASSERT_FALSE(scripted().choices.empty());
    EXPECT_EQ(scripted().choices.back().current, c.offered) << c.inUse;
    EXPECT_EQ(lang().LangSel, c.inUse);
  }
}

TEST_F(LangTest, LanguageChoiceWithoutNamesOpensAndCloses) {
  scripted().expectChoice("Lang", 0); // OK on an empty list
  lang().LangSel = 2;
  lang().AskUser(); // no file at all
  ASSERT_EQ(scripted().choices.size(), 1u);
  EXPECT_TRUE(scripted().choices[0].items.isEmpty());
  EXPECT_EQ(scripted().choices[0].current, -1);
  EXPECT_EQ(lang().LangSel, 2);
}

} // namespace
