#include "shell/NumberBox.h"

#include "model/NumberText.h"
#include "model/Shared.h"
#include "shell/CheckText.h"

#include <QLineEdit>
#include <QVariant>

namespace {

// The text last loaded, kept on the box itself so that every page has it
// without a copy of its own.
constexpr char kLoaded[] = "ostrelLoadedText";

template <typename T, typename Convert> bool take(const QLineEdit *box, T &field, Convert convert) {
  // A box its page's check refused keeps the value held (read as a number
  // it would become its leading digits, or 0).
  if (!numberEdited(box) || IsRefused(box))
    return false;
  const auto v = convert(box->text());
  if (!v)
    return false;
  field = *v;
  return true;
}

} // namespace

void showNumberText(QLineEdit *box, const QString &text) {
  box->setText(text);
  box->setProperty(kLoaded, text);
}

void showNumber(QLineEdit *box, float v, NumberForm form) {
  showNumberText(box, form == NumberForm::StrNum ? StrNumExact(v) : SingleToStrExact(v));
}

void showWhole(QLineEdit *box, qint64 v, NumberForm form) {
  showNumberText(box, form == NumberForm::StrNum ? StrNum(v) : QString::number(v));
}

bool numberEdited(const QLineEdit *box) {
  const QVariant loaded = box->property(kLoaded);
  return !loaded.isValid() || box->text() != loaded.toString();
}

bool takeNumber(const QLineEdit *box, float &field) { return take(box, field, TextToSingle); }
bool takeNumber(const QLineEdit *box, qint16 &field) { return take(box, field, TextToInt16); }
bool takeNumber(const QLineEdit *box, qint32 &field) { return take(box, field, TextToInt32); }
