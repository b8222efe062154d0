// An IPv4 address entry: four octet fields shown as three digits each, no
// wildcard. The pages use its address text (`LongAddress`) and its octets.
#pragma once

#include <QWidget>
#include <array>

class QLineEdit;

class IPBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString LongAddress READ longAddress WRITE setLongAddress NOTIFY addressChanged)
public:
  explicit IPBox(QWidget *parent = nullptr);

  // "080.058.001.200": every octet as three digits, joined by "."; the empty
  // text while any octet is empty.
  QString longAddress() const;
  // Parts separated by "." go into the octets from the first; once no "." is
  // left the last part fills every remaining octet ("0" shows 000.000.000.000).
  // The empty text leaves the control as it is. A text the octets cannot show
  // as it is (more than four parts, a part that is not one to three digits)
  // leaves every octet empty, not a tidy address of its own, and is kept
  // whole as the address until the user types; values above 255 are shown as
  // given (typing refuses them), so nothing from a file is silently changed.
  void setLongAddress(const QString &text);
  // Whether the octets show the address (false while a text they cannot show
  // is kept).
  bool showsAddress() const { return unshown_.isEmpty(); }

  // Octet 0..3 as a number; -1 while it is empty.
  int octet(int index) const;
  void setOctet(int index, int value);

  // The octet fields (for labels and accessibility).
  QLineEdit *field(int index) const { return fields_[index]; }

signals:
  void addressChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  std::array<QLineEdit *, 4> fields_{};
  // An address set by the program that the octets cannot show (a part that
  // is not one to three digits); given back unchanged until the user types.
  QString unshown_;
  bool setFieldText(int index, const QString &part);
  // Sets the kept text (empty: none) and tells of a change.
  void keepUnshown(const QString &text);
};
