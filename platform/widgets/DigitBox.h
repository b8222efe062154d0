// A seven-segment digit display: a row of `DigitPlaceHolders` digit places
// showing the text `DigitDisplay` (digits, blank, "-", "."), readable at a
// glance. Each page fixes its places and format in its design and at run time
// sets only the displayed text.
//
// The text is laid out right-aligned. A decimal point with no digit before it
// gets a 0 (" .5" shows "0.5"). A text longer than the places first loses its
// leading blanks, then a number loses decimals (rounded); when even that does
// not fit, every place shows "-" rather than a cut number that looks
// measured. The whole text is always in the tool tip and the accessible
// description (whose change tells assistive tools of a new value); the
// caption is the page's to give (bindLabel). Letters that have a
// seven-segment form are drawn with it, any other character as a glyph of the
// widget's font.
#pragma once

#include <QWidget>

class DigitBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString DigitDisplay READ digitDisplay WRITE setDigitDisplay NOTIFY digitDisplayChanged)
  Q_PROPERTY(int DigitPlaceHolders READ digitPlaceHolders WRITE setDigitPlaceHolders)
  Q_PROPERTY(DigitFormat DigitFormat READ digitFormat WRITE setDigitFormat)
public:
  // dgGeneral: the text as it comes, right-aligned in its places, a "." in a
  // place of its own; dgDecimal: the decimal point drawn inside the place of
  // the digit before it.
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

  // What the places show, one entry per place from the left: the character
  // drawn (blank for an unlit place) followed by "." when its decimal point
  // is lit. " 1.5" in 5 decimal places gives {" ", " ", " ", "1.", "5"}.
  QStringList shownPlaces() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  void digitDisplayChanged(const QString &text);

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  struct Place {
    QChar c = QLatin1Char(' ');
    bool dot = false;
  };
  QList<Place> layout() const;
  void relayout();

  QString text_ = QStringLiteral("0");
  int places_ = 8;
  DigitFormat format_ = dgGeneral;
  QList<Place> shown_;
};
