// A typing guard for a QLineEdit: refuses user edits that add a refused
// character (control characters and a chosen set, such as "," for texts that
// go into a unit line) or that grow the text past a typing limit.
// It compares each edit with the text held before it, so text that the program
// sets is never cut or refused, and the user can still shorten such a text.
// Used instead of QLineEdit::setMaxLength, which would truncate program text.
#pragma once

#include <QPointer>
#include <QValidator>

class QLineEdit;

class LineGuard final : public QValidator {
  Q_OBJECT
public:
  // `maxTyped` 0 = no typing limit. `refuseControl`: control characters
  // cannot be typed or pasted, nor any character of `refusedChars`.
  LineGuard(QLineEdit *edit, int maxTyped, bool refuseControl, const QString &refusedChars);

  State validate(QString &input, int &pos) const override;

  int maxTyped() const { return max_; }

  // Installs a guard on `edit` (replacing any validator) and returns it.
  static LineGuard *install(QLineEdit *edit, int maxTyped, bool refuseControl, const QString &refusedChars);
  // `refuseLineBreakers`: "," and control characters are refused.
  static LineGuard *install(QLineEdit *edit, int maxTyped, bool refuseLineBreakers) {
    return install(edit, maxTyped, refuseLineBreakers, refuseLineBreakers ? QStringLiteral(",") : QString());
  }

private:
  void textChanged(const QString &text);
  int refusedCount(const QString &text) const;

  QPointer<QLineEdit> edit_;
  int max_ = 0;
  bool control_ = false;
  QString refused_;
  QString last_;
  bool force_ = false;
  mutable bool lastRefused_ = false;
};
