// A seven-segment digit display: a row of `DigitPlaceHolders` digit places
// showing the text `DigitDisplay` (digits, blank, "-", "."), readable at a
// glance. Each page fixes its places and format in its design and at run time
// sets only the displayed text.
#pragma once

#include <QWidget>

class DigitBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString DigitDisplay READ digitDisplay WRITE setDigitDisplay NOTIFY digitDisplayChanged)
  Q_PROPERTY(int DigitPlaceHolders READ digitPlaceHolders WRITE setDigitPlaceHolders)
public:
  // dgGeneral: the text as it comes, right-aligned in its places;
  // dgDecimal: the decimal point drawn inside the place of the digit before it.
  enum DigitFormat { dgGeneral = 0, dgDecimal = 1 };
  Q_ENUM(DigitFormat)

  explicit DigitBox(QWidget *parent = nullptr);

  // "0" until the page first sets it.
  QString digitDisplay() const { return text_; }
  void setDigitDisplay(const QString &text);

  int digitPlaceHolders() const { return places_; }
  void setDigitPlaceHolders(int places);

  DigitFormat digitFormat() const { return format_; }
  void setDigitFormat(DigitFormat format);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  void digitDisplayChanged(const QString &text);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_ = QStringLiteral("0");
  int places_ = 8;
  DigitFormat format_ = dgGeneral;
};
