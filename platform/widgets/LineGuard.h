// A typing guard for a QLineEdit: refuses user edits that add a "," or a
// control character (when asked) or that grow the text past a typing limit.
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
  // `maxTyped` 0 = no typing limit. `refuseLineBreakers`: "," and control
  // characters cannot be typed or pasted.
  LineGuard(QLineEdit *edit, int maxTyped, bool refuseLineBreakers);

  State validate(QString &input, int &pos) const override;

  int maxTyped() const { return max_; }
  bool refusesLineBreakers() const { return unit_; }

  // Installs a guard on `edit` (replacing any validator) and returns it.
  static LineGuard *install(QLineEdit *edit, int maxTyped, bool refuseLineBreakers);

private:
  void textChanged(const QString &text);
  static int breakers(const QString &text);

  QPointer<QLineEdit> edit_;
  int max_ = 0;
  bool unit_ = false;
  QString last_;
  bool force_ = false;
  mutable bool lastRefused_ = false;
};
