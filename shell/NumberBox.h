// Number boxes: how a page shows a number of the model in a text box and
// takes it back.
//
// A box shows its value in a text that reads back as the very same value
// (SingleToStrExact / StrNumExact for floats, all digits for whole numbers),
// and the page takes the number back from the box only when its text was
// edited since the box was last loaded. So leaving a page, or coming back to
// it, changes nothing in the model, whatever the value: a float that seven
// digits cannot hold (123456.79), one beyond the plain decimal form (1E+30).
//
//   void Page::doLoadData() { showNumber(Ratio, app().Ratio); }
//   void Page::doStoreData() { takeNumber(Ratio, app().Ratio); }
#pragma once

#include <QString>
#include <QtGlobal>

class QLineEdit;

// The form of the text: SingleToStr's plain decimal ("0.5", "12"), or
// StrNum's with its blank (" .5", " 12") where the page shows numbers so.
enum class NumberForm { Plain, StrNum };

// Sets the box's text to `v` and remembers it as loaded.
void showNumber(QLineEdit *box, float v, NumberForm form = NumberForm::Plain);
void showWhole(QLineEdit *box, qint64 v, NumberForm form = NumberForm::Plain);
// A text the page worked out itself (a value shown scaled).
void showNumberText(QLineEdit *box, const QString &text);

// Whether the box's text differs from what was last loaded into it (a box
// never loaded counts as edited).
bool numberEdited(const QLineEdit *box);

// When the box was edited and its page's check did not refuse it, the number read from its text (the leading
// number, Val) goes into `field`, unless it does not fit there (the field
// keeps its value). Returns whether `field` was written.
bool takeNumber(const QLineEdit *box, float &field);
bool takeNumber(const QLineEdit *box, qint16 &field);
bool takeNumber(const QLineEdit *box, qint32 &field);
