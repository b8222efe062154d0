#include "platform/widgets/LineGuard.h"

#include <QLineEdit>
#include <QSignalBlocker>

LineGuard::LineGuard(QLineEdit *edit, int maxTyped, bool refuseControl, const QString &refusedChars)
    : QValidator(edit), edit_(edit), max_(maxTyped > 0 ? maxTyped : 0), control_(refuseControl),
      refused_(refusedChars), last_(edit ? edit->text() : QString()) {
  if (edit)
    connect(edit, &QLineEdit::textChanged, this, &LineGuard::textChanged);
}

LineGuard *LineGuard::install(QLineEdit *edit, int maxTyped, bool refuseControl, const QString &refusedChars) {
  if (!edit)
    return nullptr;
  if (auto *old = qobject_cast<LineGuard *>(const_cast<QValidator *>(edit->validator())))
    old->deleteLater();
  auto *g = new LineGuard(edit, maxTyped, refuseControl, refusedChars);
  edit->setValidator(g);
  return g;
}

int LineGuard::refusedCount(const QString &text) const {
  int n = 0;
  for (QChar c : text)
    if ((control_ && c.category() == QChar::Other_Control) || refused_.contains(c))
      ++n;
  return n;
}

QValidator::State LineGuard::validate(QString &input, int &) const {
  // The text held right now (asked by hasAcceptableInput and the like) and
  // whatever the program puts in while the guard is resetting are fine.
  if (force_ || input == last_)
    return Acceptable;
  const bool addsBreaker = (control_ || !refused_.isEmpty()) && refusedCount(input) > refusedCount(last_);
  const bool tooLong = max_ > 0 && input.size() > max_ && input.size() > last_.size();
  lastRefused_ = addsBreaker || tooLong;
  return lastRefused_ ? Invalid : Acceptable;
}

void LineGuard::textChanged(const QString &text) {
  const bool programSetRefusedText = lastRefused_ && text != last_;
  lastRefused_ = false;
  last_ = text;
  if (!programSetRefusedText || !edit_)
    return;
  // The program put in a text that typing could not have produced (setText is
  // not refused). QLineEdit now counts its input as invalid and would let the
  // next keystroke through unchecked: take the text again as valid, quietly.
  QLineEdit *e = edit_;
  const int cursor = e->cursorPosition();
  const bool modified = e->isModified();
  force_ = true;
  {
    const QSignalBlocker block(e);
    e->setText(text + QChar(u'\x01'));
    e->setText(text);
  }
  force_ = false;
  e->setCursorPosition(cursor);
  e->setModified(modified);
}
