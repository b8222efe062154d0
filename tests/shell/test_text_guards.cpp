// The field helpers: numeric colouring, the unit-text typing guard, the
// label binding, and the forms of the Qt dialog seam.
#include "support/ScriptedDialogs.h"

#include "platform/widgets/QtDialogs.h"
#include "shell/CheckText.h"
#include "shell/TextGuards.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Drives line edits, a label and the dialogs built by QtDialogs much as a user would, with key
// clicks, pastes and mouse clicks, and compares what the widgets then hold. The guard cases keep
// typing and pasting, which are filtered, apart from text set by the program, which is left whole.
// The dialog cases fill a request, build a dialog from it and find its controls by object name, so
// those names are part of what is tested. A request is reused for the next dialog, so fields set
// earlier carry over.
TEST(CheckTextTest, PaintsRedOrTheNormalBackgroundAndLeavesTheText) {
  QLineEdit box;
  // Taken from the application's palette, not from the box, so red painted by a check cannot slip
  // into the expected value.
  const QColor normal = QApplication::palette(&box).color(QPalette::Base);
  struct Case {
    const char *text;
    const char *kind;
    bool ok;
  };
  // The kind must match exactly: "12" passes as "int" but not as "Int" or "". One box serves all
  // rows, so "1.5" refused as "int" and then accepted as "float" also shows the red being taken
  // back.
  const Case cases[] = {{"12", "int", true},     {"-3", "int", true},     {"1.5", "int", false},
                        {"1.5", "float", true},  {"1,5", "float", false}, {"", "int", false},
                        {"12a", "float", false}, {"12", "Int", false},    {"12", "", false}};
  for (const Case &c : cases) {
    box.setText(QString::fromLatin1(c.text));
    EXPECT_EQ(CheckText(&box, QString::fromLatin1(c.kind)), c.ok) << c.text << " " << c.kind;
    EXPECT_EQ(box.palette().color(QPalette::Base), c.ok ? normal : QColor(255, 0, 0)) << c.text;
    // The verdict stays on the box, for the upload's check of the pages.
    EXPECT_EQ(IsRefused(&box), !c.ok) << c.text;
    EXPECT_EQ(box.text().toStdString(), c.text);
  }
  // The box still holds "12", so the verdict here follows the flag passed in, not the text.
  PaintCheck(&box, false);
  EXPECT_TRUE(IsRefused(&box));
  PaintCheck(&box, true);
  EXPECT_FALSE(IsRefused(&box));
}

TEST(UnitTextGuard, RefusesCommaControlCharactersAndTypingPastTheLimit) {
  QLineEdit e;
  guardUnitText(&e, 5);
  e.show();
  e.setFocus();
  QTest::keyClicks(&e, QStringLiteral("ab,c"));
  EXPECT_EQ(e.text().toStdString(), "abc");
  // Three of the five places are taken, so "d" and "e" fit and "f" and "g" are dropped.
  QTest::keyClicks(&e, QStringLiteral("defg"));
  EXPECT_EQ(e.text().toStdString(), "abcde");
  // Pasting a tab or a comma is refused as a whole.
  e.clear();
  QApplication::clipboard()->setText(QStringLiteral("x\ty"));
  e.paste();
  EXPECT_EQ(e.text().toStdString(), "");
  QApplication::clipboard()->setText(QStringLiteral("x,y"));
  e.paste();
  EXPECT_EQ(e.text().toStdString(), "");
  // An accepted paste proves that the clipboard works here, so the two empty results above come
  // from the guard.
  QApplication::clipboard()->setText(QStringLiteral("xy"));
  e.paste();
  EXPECT_EQ(e.text().toStdString(), "xy");
}

TEST(UnitTextGuard, ProgramTextIsNeverCutAndTheUserCanStillShortenIt) {
  QLineEdit e;
  guardUnitText(&e, 4);
  e.show();
  e.setFocus();
  QString editingFinished;
  QObject::connect(&e, &QLineEdit::editingFinished, [&] { editingFinished = e.text(); });
  // Twelve characters with four commas break both rules of the guard at once, yet must stay whole.
  e.setText(QStringLiteral("a,b,c,d,long")); // as read from a file
  EXPECT_EQ(e.text().toStdString(), "a,b,c,d,long");
  // The first keystroke after it is checked like any other.
  e.end(false);
  // Both keys are refused for different reasons: the comma as a character, the "x" because the
  // text is already past the limit of 4.
  QTest::keyClicks(&e, QStringLiteral(",x"));
  EXPECT_EQ(e.text().toStdString(), "a,b,c,d,long");
  // The result has 11 characters and still holds commas, so an edit that shortens the text must
  // pass even when what remains breaks the rules.
  QTest::keyClick(&e, Qt::Key_Backspace);
  EXPECT_EQ(e.text().toStdString(), "a,b,c,d,lon");
  // QLineEdit emits editingFinished on Return only when its input is acceptable, so the guard must
  // not make such a text count as invalid.
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(editingFinished.toStdString(), "a,b,c,d,lon");
  // 32767 is the QLineEdit default. A limit set through maxLength would also cut text given to
  // setText.
  EXPECT_EQ(e.maxLength(), 32767) << "no maxLength";
}

TEST(BindLabelTest, BuddyAndAccessibleName) {
  // The mnemonic mark and the colon belong to the caption only; the accessible name is expected
  // without them.
  QLabel label(QStringLiteral("&Nombre:"));
  QLineEdit e;
  bindLabel(&label, &e);
  EXPECT_EQ(label.buddy(), &e);
  EXPECT_EQ(e.accessibleName().toStdString(), "Nombre");
}

TEST(QtDialogForms, LanguageDialog) {
  ChoiceRequest r;
  r.name = QStringLiteral("Lang");
  r.items = QStringList{QStringLiteral("Espanol"), QStringLiteral("English"), QStringLiteral("Deutsch")};
  r.current = 0;
  std::unique_ptr<QDialog> d(QtDialogs::buildChoice(r));
  // Showing the dialog runs its layout, which the width and position comparisons below depend on.
  d->show();
  EXPECT_EQ(d->windowTitle().toStdString(), "Select Language");
  auto *combo = d->findChild<QComboBox *>(QStringLiteral("ComboLang"));
  auto *ok = d->findChild<QPushButton *>(QStringLiteral("CommandOk"));
  auto *cancel = d->findChild<QPushButton *>(QStringLiteral("CommandCancel"));
  ASSERT_TRUE(combo && ok && cancel);
  EXPECT_EQ(ok->text().toStdString(), "OK");
  EXPECT_EQ(cancel->text().toStdString(), "Cancel");
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(combo->width(), ok->width());
  EXPECT_EQ(ok->width(), cancel->width());
  EXPECT_LT(combo->y(), ok->y());
  EXPECT_LT(ok->y(), cancel->y());
  // An empty list (no language file) still opens and closes.
  r.items.clear();
  // The request still asks for entry 0, which an empty list does not have, so the combo box must
  // report -1, no selection.
  std::unique_ptr<QDialog> empty(QtDialogs::buildChoice(r));
  EXPECT_EQ(empty->findChild<QComboBox *>(QStringLiteral("ComboLang"))->currentIndex(), -1);
}

TEST(QtDialogForms, PromptMasksAndLimitsTypingOnly) {
  PromptRequest r;
  r.name = QStringLiteral("PWForm");
  r.label = QStringLiteral("Clave");
  r.masked = true;
  r.maxLength = 4;
  // Six characters against a limit of 4: the initial text must arrive whole, and only the typing
  // further down is held to four.
  r.initial = QStringLiteral("123456");
  std::unique_ptr<QDialog> d(QtDialogs::buildPrompt(r));
  d->show();
  auto *e = d->findChild<QLineEdit *>(QStringLiteral("Text"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->echoMode(), QLineEdit::Password);
  EXPECT_EQ(e->text().toStdString(), "123456");
  EXPECT_EQ(e->accessibleName().toStdString(), "Clave");
  e->clear();
  e->setFocus();
  QTest::keyClicks(e, QStringLiteral("abcdef"));
  EXPECT_EQ(e->text().toStdString(), "abcd");
  EXPECT_EQ(d->objectName().toStdString(), "PWForm");

  // A code that goes to the unit: "," and control characters are refused.
  r.unitText = true;
  r.initial.clear();
  std::unique_ptr<QDialog> unit(QtDialogs::buildPrompt(r));
  unit->show();
  auto *u = unit->findChild<QLineEdit *>(QStringLiteral("Text"));
  u->setFocus();
  // The limit of 4 still applies, but "123" is within it, so the missing comma and tab are due to
  // unitText alone.
  QTest::keyClicks(u, QStringLiteral("1,2\t3"));
  EXPECT_EQ(u->text().toStdString(), "123");

  // A form with its own control names and captions.
  r.labelName = QStringLiteral("Label1");
  r.fieldName = QStringLiteral("PWText");
  r.okName = QStringLiteral("Aceptar");
  r.cancelName = QStringLiteral("Cancelar");
  r.okText = QStringLiteral("Accept");
  r.cancelText = QStringLiteral("Quit");
  std::unique_ptr<QDialog> own(QtDialogs::buildPrompt(r));
  own->show();
  auto *label = own->findChild<QLabel *>(QStringLiteral("Label1"));
  auto *field = own->findChild<QLineEdit *>(QStringLiteral("PWText"));
  auto *ok = own->findChild<QPushButton *>(QStringLiteral("Aceptar"));
  auto *cancel = own->findChild<QPushButton *>(QStringLiteral("Cancelar"));
  ASSERT_TRUE(label && field && ok && cancel);
  EXPECT_EQ(label->buddy(), field);
  EXPECT_EQ(ok->text().toStdString(), "Accept");
  EXPECT_EQ(cancel->text().toStdString(), "Quit");
  // A new dialog's result is Rejected, so Accepted proves that the renamed button is still wired
  // to accept, here with an empty field.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(own->result(), QDialog::Accepted);
}

TEST(QtDialogForms, FileFiltersListFilesWithoutADot) {
  // In a Qt filter "*.*" asks for a dot in the name, so it becomes "*", also beside another
  // pattern as in "*.hex *.*". An entry without a pattern passes unchanged.
  const QStringList filters = QtDialogs::nameFilters(
      QStringLiteral("Archivo de configuracion VDK (*.vdk);;Todos los ficheros (*.*);;Hex (*.hex *.*);;Plain"));
  EXPECT_EQ(filters.join(QStringLiteral(" | ")).toStdString(),
            "Archivo de configuracion VDK (*.vdk) | Todos los ficheros (*) | Hex (*.hex *) | Plain");
}
