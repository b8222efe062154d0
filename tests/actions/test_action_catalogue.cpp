/*
 * Checks the action catalogue by itself and then the editor dialog on top of it. The editor runs
 * modally inside EditActions, so a test first queues a script under the name "ActEdit", then makes
 * the call, and the script works the buttons while the dialog is open. Lists have nine entries, of
 * which the editor fills eight, packed to the front with zeros behind. The expected rows and texts
 * are the Spanish source ones, in catalogue order.
 */
#include "ActEditScript.h"

#include <set>

// The expected set is 39 + 8 + 12 + 21 = 80 codes. Equal size, strictly rising codes and
// membership of each one together prove that the catalogue is exactly this set, without
// duplicates.
TEST(ActionCatalogue, HoldsTheEightyCodesInOrderWithTheirTexts) {
  std::set<int> expected;
  for (int c = 1; c <= 39; ++c)
    expected.insert(c);
  for (int c : {42, 43, 48, 50, 51, 52, 79, 80})
    expected.insert(c);
  for (int c = 57; c <= 68; ++c)
    expected.insert(c);
  for (int c = 89; c <= 109; ++c)
    expected.insert(c);
  ASSERT_EQ(expected.size(), size_t(ActionCatalogue::Count));

  int previous = 0;
  for (int i = 0; i < ActionCatalogue::Count; ++i) {
    const int code = ActionCatalogue::entries()[i].code;
    EXPECT_GT(code, previous);
    EXPECT_TRUE(expected.count(code)) << code;
    previous = code;
  }
  // Runs past both ends and through the gaps, so codes such as 0, 40 and 110 must be refused as
  // well.
  for (int code = -5; code <= 120; ++code)
    EXPECT_EQ(ActionCatalogue::contains(code), expected.count(code) == 1) << code;

  resetLang(); // no language file: the Spanish source texts
  const std::pair<int, const char *> texts[] = {
      {1, "1 - Ejecutar macro 0"},          {39, "39 - Ejecutar macro 38"},
      {42, "42 - Sincronizar reloj"},       {57, "57 - Registrar contador 0"},
      {65, "65 - Registrar caudal 0 y 1"},  {93, "93 - Leer canal matematico 3"},
      {97, "97 - Registrar canal matematico 3"}, {101, "101 - Registrar sonda 3"},
      {109, "109 - Registrar entrada digital 7"}, {44, ""}, {0, ""}, {-1, ""}};
  for (const auto &[code, text] : texts)
    EXPECT_EQ(ActionCatalogue::text(code).toStdString(), text);
  EXPECT_EQ(ActionCatalogue::codeOf("109 - Registrar entrada digital 7"), 109);
}

class ActEditTest : public PageTest {
protected:
  // Hands `in` to the editor, lets `drive` work on it and returns the list.
  ActionList run(ActionList in, std::function<int(QDialog &)> drive) {
    // Queued before EditActions, which does not return until the dialog closes; what `drive`
    // returns stands in for the dialog's result.
    scripted().expectExec("ActEdit", [drive](QObject *o) { return drive(*qobject_cast<QDialog *>(o)); });
    ActionList list = in;
    EditActions(list);
    return list;
  }
  static QStringList shown(QDialog &d) {
    QStringList l;
    auto *dev = d.findChild<QListWidget *>("DeviceList");
    for (int i = 0; i < dev->count(); ++i)
      l << dev->item(i)->text();
    return l;
  }
  static int ok(QDialog &d) {
    d.findChild<QPushButton *>("OKButton")->click();
    return d.result();
  }
  static int cancel(QDialog &d) {
    d.findChild<QPushButton *>("CancelButton")->click();
    return d.result();
  }
};

TEST_F(ActEditTest, ConfirmingWritesTheShownCodesAndCancellingKeepsTheBuffer) {
  // Codes outside the catalogue are not shown; confirming drops them and
  // closes the gaps, cancelling hands the list back untouched.
  const ActionList mixed{44, 2, 0, 7, 200, -3, 0, 109, 0};
  // From the mixed list 44, 200 and -3 are no catalogue codes and the zeros are gaps, which leaves
  // 2, 7 and 109 in their old order.
  QStringList seen;
  EXPECT_EQ(run(mixed, [&](QDialog &d) { seen = shown(d); return ok(d); }),
            (ActionList{2, 7, 109, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(seen, (QStringList{"2 - Ejecutar macro 1", "7 - Ejecutar macro 6", "109 - Registrar entrada digital 7"}));
  EXPECT_EQ(run(mixed, cancel), mixed);

  EXPECT_EQ(run(ActionList{5, 0, 7, 0, 0, 0, 0, 0, 0}, ok), (ActionList{5, 7, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run(ActionList{}, ok), ActionList{});
}

TEST_F(ActEditTest, AddAndDeleteEditTheListInOrder) {
  // Selects by code, so the steps below do not depend on row numbers; the plus makes the lambda a
  // plain function pointer.
  auto *refRow = +[](QDialog &d, int code) {
    auto *ref = d.findChild<QListWidget *>("RefList");
    for (int i = 0; i < ref->count(); ++i)
      if (ActionCatalogue::codeOf(ref->item(i)->text()) == code)
        ref->setCurrentRow(i);
  };
  const ActionList out = run(ActionList{80, 0, 0, 0, 0, 0, 0, 0, 0}, [&](QDialog &d) {
    auto *add = d.findChild<QPushButton *>("AddButton");
    auto *del = d.findChild<QPushButton *>("DelButton");
    auto *dev = d.findChild<QListWidget *>("DeviceList");
    // Nothing selected: neither button does anything.
    add->click();
    del->click();
    EXPECT_EQ(dev->count(), 1);
    refRow(d, 42);
    add->click();
    add->click(); // the same action twice
    refRow(d, 98);
    add->click();
    // The list is now 80, 42, 42, 98, and row 0 is the action it began with.
    dev->setCurrentRow(0);
    del->click(); // removes 80
    return ok(d);
  });
  EXPECT_EQ(out, (ActionList{42, 42, 98, 0, 0, 0, 0, 0, 0}));
}

// The dialog and the message are queued in the order they appear: the message comes up during the
// click on AddButton, while the editor is open. The refused action must leave the list as it was.
TEST_F(ActEditTest, ANinthActionIsRefusedWithTheLimitMessage) {
  const ActionList full{1, 2, 3, 4, 5, 6, 7, 8, 0};
  scripted().expectExec("ActEdit", [](QObject *o) {
    auto &d = *qobject_cast<QDialog *>(o);
    d.findChild<QListWidget *>("RefList")->setCurrentRow(20);
    d.findChild<QPushButton *>("AddButton")->click();
    EXPECT_EQ(shown(d).size(), 8);
    return ok(d);
  });
  scripted().expectMessage("No se pueden añadir mas de 8 acciones");
  ActionList out = full;
  EditActions(out);
  EXPECT_EQ(out, full);
  EXPECT_EQ(scripted().seenTitles.value(0), QString(edition::ProductName));
}

// The eighth action still goes in, with no message.
TEST_F(ActEditTest, AnEighthActionIsTaken) {
  const ActionList out = run(ActionList{1, 2, 3, 4, 5, 6, 7, 0, 0}, [](QDialog &d) {
    d.findChild<QListWidget *>("RefList")->setCurrentRow(20);
    d.findChild<QPushButton *>("AddButton")->click();
    EXPECT_EQ(shown(d).size(), 8);
    return ok(d);
  });
  EXPECT_NE(out[7], 0);
  EXPECT_EQ(out[8], 0);
}

TEST_F(ActEditTest, BufferEntryEightIsNeverTouched) {
  // The value 1234 marks the ninth entry, so any write beyond the eight used ones shows, even
  // though `run` edits a list of its own.
  app().ActionBuffer[8] = 1234;
  run(ActionList{1, 0, 0, 0, 0, 0, 0, 0, 0}, ok);
  EXPECT_EQ(app().ActionBuffer[8], 1234);
}
