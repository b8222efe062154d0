#include "platform/widgets/DigitBox.h"

#include <QPainter>

DigitBox::DigitBox(QWidget *parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("DigitBox"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DigitBox::setDigitDisplay(const QString &text) {
  if (text == text_)
    return;
  text_ = text;
  setAccessibleDescription(text);
  update();
  emit digitDisplayChanged(text);
}

void DigitBox::setDigitPlaceHolders(int places) {
  places_ = qMax(1, places);
  updateGeometry();
  update();
}

void DigitBox::setDigitFormat(DigitFormat format) {
  format_ = format;
  update();
}

QSize DigitBox::sizeHint() const { return QSize(places_ * 16 + 8, 30); }

void DigitBox::paintEvent(QPaintEvent *) {
  // Plain rendering for now; the segment drawing replaces it.
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(QColor(0, 255, 0));
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  f.setPixelSize(height() - 8);
  p.setFont(f);
  p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text_.right(places_));
}
