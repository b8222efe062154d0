#include "ActEditScript.h"

#include "actions/Macros.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class MacrosTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    m = &make<Macros>();
  }
  void add(const QString &command, const QString &name = {}, const char *button = "AddBut") {
    child<QLineEdit>(*m, "MacroName")->setText(name);
    child<QLineEdit>(*m, "MacroCommand")->setText(command);
    child<QPushButton>(*m, button)->click();
  }
  void select(int number) { child<QComboBox>(*m, "MacroNum")->setCurrentIndex(number); }
  QStringList pool() const {
    QStringList l;
    auto *p = m->findChild<QListWidget *>("MacroPool");
    for (int i = 0; i < p->count(); ++i)
      l << p->item(i)->text();
    return l;
  }
  QString gauge() const { return m->findChild<QLabel *>("FreeMem")->text(); }

  Macros *m = nullptr;
};

TEST_F(MacrosTest, LinesAreBuiltInTheUnitsSyntaxAndTheNumberMovesOn) {
  add(""); // an empty command adds nothing and says nothing
  add("", {}, "AddEqBut");
  EXPECT_TRUE(pool().isEmpty());

  add("OUT0=1", "Riego");
  add("OUT1=0");
  select(15);
  add("DI0&DI1", {}, "AddEqBut");
  select(39);
  add("X");
  select(20);
  scripted().expectMessage("Debe seleccionar un numero de ecuacion menor a 16");
  add("DI2", {}, "AddEqBut");
  EXPECT_EQ(child<QLineEdit>(*m, "MacroCommand")->text(), "DI2"); // the typed text stays
  select(3);
  scripted().expectMessage("El campo nombre se descartara");
  add("DI3", "ignored", "AddEqBut");

  EXPECT_EQ(pool(), (QStringList{"MACRO0={OUT0=1,NAME=Riego}", "MACRO1={OUT1=0}", "F15={DI0&DI1}", "MACRO39={X}", "F3={DI3}"}));
  EXPECT_EQ(child<QComboBox>(*m, "MacroNum")->currentIndex(), 4);
  // Every add stores the list at once.
  EXPECT_EQ(app().MacroLines[3], "MACRO39={X}");
  EXPECT_EQ(app().MacroLines[5], "");
  EXPECT_TRUE(child<QLineEdit>(*m, "MacroName")->text().isEmpty());
}

TEST_F(MacrosTest, TextsInsideTheBracesRefuseTheClosingBraceAndControlCharacters) {
  // The command's items are separated by ","; the name is one word.
  const std::pair<const char *, const char *> cases[] = {{"MacroCommand", "A,BC"}, {"MacroName", "ABC"}};
  for (const auto &[name, typed] : cases) {
    auto *box = child<QLineEdit>(*m, name);
    box->setFocus();
    QTest::keyClicks(box, "A,B}\tC");
    EXPECT_EQ(box->text(), typed) << name;
  }
  child<QPushButton>(*m, "AddBut")->click();
  EXPECT_EQ(pool(), QStringList{"MACRO0={A,BC,NAME=ABC}"});
}

TEST_F(MacrosTest, TheGaugeFillsAndTheListRefusesA57thLine) {
  EXPECT_EQ(gauge(), "Memoria restante 1024");
  add("ABC");
  EXPECT_EQ(gauge(), "Memoria restante 1012");
  for (int i = 1; i < 56; ++i)
    add(QString(20, 'x'));
  // MACRO1..MACRO9 of 29 characters, then 46 lines of 30 (the number stays
  // at 39): the gauge goes below zero and only informs.
  EXPECT_EQ(m->freeMemory(), 1024 - 12 - 9 * 29 - 46 * 30);
  EXPECT_EQ(gauge(), "Memoria restante" + QString::number(m->freeMemory()));
  scripted().expectMessage("No se pueden añadir mas de 56 lineas");
  add("ONE MORE");
  EXPECT_EQ(pool().size(), 56);
  EXPECT_EQ(app().MacroLines[55], "MACRO39={xxxxxxxxxxxxxxxxxxxx}");

  // A very long list shows the lowest 16-bit value, not a wrapped one.
  for (int i = 0; i < 56; ++i)
    app().MacroLines[i] = QString(1000, 'y');
  m->LoadData();
  EXPECT_EQ(m->freeMemory(), -32768);
}

TEST_F(MacrosTest, DeleteSaveAndRestore) {
  add("A");
  add("B");
  add("C");
  auto *list = child<QListWidget>(*m, "MacroPool");
  child<QPushButton>(*m, "DelBut")->click(); // nothing selected: nothing removed
  EXPECT_EQ(pool().size(), 3);
  list->setCurrentRow(1);
  child<QPushButton>(*m, "DelBut")->click();
  save({m});
  QStringList expected{"LINE( 0)=MACRO0={A}", "LINE( 1)=MACRO2={C}"};
  for (int i = 2; i <= 55; ++i)
    expected << QString("LINE( %1)=").arg(i);
  EXPECT_TRUE(savedSectionIs("MACROS", expected));

  const QString file = app().ConfFile;
  resetAppState();
  app().ConfFile = file;
  ASSERT_TRUE(restore(*m));
  EXPECT_EQ(pool(), (QStringList{"MACRO0={A}", "MACRO2={C}"}));
  EXPECT_EQ(app().MacroLines[1], "MACRO2={C}");
}

TEST_F(MacrosTest, ALongLineComesBackWholeFromTheFile) {
  // 300 characters: a cut would drop the closing brace, and the upload would
  // send the line so.
  const QString command = QString(278, 'c') + "=1";
  add(command, "Riego");
  const QString line = "MACRO0={" + command + ",NAME=Riego}";
  ASSERT_EQ(line.size(), 300);
  save({m});
  const QString file = app().ConfFile;
  resetAppState();
  app().ConfFile = file;
  ASSERT_TRUE(restore(*m));
  EXPECT_EQ(app().MacroLines[0], line);
  EXPECT_EQ(pool(), QStringList{line});
}

TEST_F(MacrosTest, ClearResetsOnlyTheControlsAndShowingReloads) {
  add("A", "N");
  select(10);
  m->Clear();
  EXPECT_TRUE(pool().isEmpty());
  EXPECT_EQ(child<QComboBox>(*m, "MacroNum")->currentIndex(), 0);
  EXPECT_EQ(app().MacroLines[0], "MACRO0={A,NAME=N}");
  // Leaving the page must not store the emptied list over the lines.
  m->hide();
  EXPECT_EQ(app().MacroLines[0], "MACRO0={A,NAME=N}");
  m->show();
  EXPECT_EQ(pool(), QStringList{"MACRO0={A,NAME=N}"});
  add("B");
  EXPECT_EQ(app().MacroLines[1], "MACRO0={B}");
}

TEST_F(MacrosTest, RestoreReadsEveryEntry) {
  app().MacroLines[50] = "old";
  writeFile("[MACROS]\r\nLINE( 0)=MACRO5={OUT0=1}\r\nLINE( 1)=F2={DI0}\r\nLINE( 3)=MACRO6={X}\r\n");
  ASSERT_TRUE(restore(*m));
  EXPECT_EQ(app().MacroLines[0], "MACRO5={OUT0=1}");
  EXPECT_EQ(app().MacroLines[2], "");
  EXPECT_EQ(app().MacroLines[50], "");
  EXPECT_EQ(pool(), (QStringList{"MACRO5={OUT0=1}", "F2={DI0}", "MACRO6={X}"}));
  EXPECT_EQ(gauge(), "Memoria restante 991");
  // The list closes the gap at the next store.
  m->hide();
  EXPECT_EQ(app().MacroLines[2], "MACRO6={X}");
}
