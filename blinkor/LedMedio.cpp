/*
 * Draws a small round lamp from nine numbered pictures, of which one size group is used at a time:
 * 1 to 5 medium, 6 to 9 large. The setters and the show event turn colour, size and blink option
 * into shown flags for the pictures, then changed() updates the accessible text and asks for a
 * repaint. While the timer runs, its tick swaps the lit picture with the grey one of the same
 * size. Properties read from a store are only kept in the fields; showEvent() turns them into
 * pictures and timer state.
 */
#include "LedMedio.h"

#include <QPainter>
#include <QTimer>

namespace {

// Both sizes follow from 15 twips to a pixel (96 dpi): 330 / 15 = 22 and 450 / 15 = 30.
constexpr int MediumPx = 22; // 330 twips
constexpr int LargePx = 30;  // 450 twips

// Image1 to Image9: size and lamp face.
struct Picture {
  int px;
  QRgb face;
};
constexpr Picture Pictures[9] = {
    {MediumPx, qRgb(187, 187, 187)}, {MediumPx, qRgb(0, 255, 0)}, {MediumPx, qRgb(255, 0, 0)},
    {MediumPx, qRgb(0, 0, 255)},     {MediumPx, qRgb(223, 223, 0)}, {LargePx, qRgb(192, 192, 192)},
    {LargePx, qRgb(64, 255, 64)},    {LargePx, qRgb(255, 0, 0)},  {LargePx, qRgb(29, 66, 255)},
};
// Drawing order: each picture above those before it.
constexpr int Stack[9] = {6, 1, 2, 3, 4, 5, 7, 8, 9};

// One picture: a round lamp in a sunken bevel with a grey surround and a white
// highlight arc in the upper left; the middle of the face is the face colour.
void drawLamp(QPainter &p, const Picture &pic) {
  const double s = pic.px;
  // The half-pixel offset keeps the antialiased circle within the widget: a 22 px lamp gets a
  // circle 21 wide.
  const QRectF outer(0.5, 0.5, s - 1, s - 1);
  // Sunken: shadow above left, light below right.
  QLinearGradient bevel(outer.topLeft(), outer.bottomRight());
  bevel.setColorAt(0, QColor(96, 96, 96));
  bevel.setColorAt(1, QColor(255, 255, 255));
  p.setPen(Qt::NoPen);
  p.setBrush(bevel);
  p.drawEllipse(outer);
  const double ring = s >= LargePx ? 2.0 : 1.5;
  p.setBrush(QColor(160, 160, 160));
  p.drawEllipse(outer.adjusted(ring, ring, -ring, -ring));
  // For the medium lamp the ring is 1.5, so the face is inset by 3.5 on both sides and is 21 - 7 =
  // 14 wide; for the large one it is 29 - 9 = 20.
  const QRectF face = outer.adjusted(2 * ring + 0.5, 2 * ring + 0.5, -2 * ring - 0.5, -2 * ring - 0.5);
  const QColor faceColour = QColor::fromRgb(pic.face);
  p.setBrush(faceColour);
  p.setPen(QPen(faceColour.darker(140), 1.0));
  p.drawEllipse(face);
  // The highlight, well away from the middle of the face.
  const double inset = face.width() * 0.2;
  QPen shine(QColor(255, 255, 255, 230), s >= LargePx ? 2.0 : 1.5, Qt::SolidLine, Qt::RoundCap);
  p.setPen(shine);
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so this
  // runs from 100 to 165 degrees.
  p.drawArc(face.adjusted(inset, inset, -inset, -inset), 100 * 16, 65 * 16);
}

} // namespace

// The timer is set up here but not started; that is left to setOpzioni(). As a child of the widget
// it is deleted with it.
LedMedio::LedMedio(QWidget *parent) : QWidget(parent), timer1_(new QTimer(this)) {
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &LedMedio::Timer1_Timer);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(QStringLiteral("LED"));
}

LedMedio::~LedMedio() = default;

// Picture numbers start at 1; a number outside 1 to 9 gives an invalid QColor.
QColor LedMedio::faceColour(int image) {
  return image >= 1 && image <= 9 ? QColor::fromRgb(Pictures[image - 1].face) : QColor();
}

QSize LedMedio::sizeHint() const {
  if (dimensione_ == Grande)
    return QSize(LargePx, LargePx);
  if (dimensione_ == Medio)
    return QSize(MediumPx, MediumPx);
  return size();
}

// The number is not range-checked: callers pass 1 or 6, the grey picture of the size wanted.
void LedMedio::sizeTo(int image) {
  const int px = Pictures[image - 1].px;
  setFixedSize(px, px);
}

void LedMedio::changed() {
  // The picture shown speaks for the lamp to assistive tools; a blinking lamp
  // is told by its lit colour once, not anew at every blink.
  static const char *const names[9] = {"off", "green", "red", "blue", "yellow", "off", "green", "red", "blue"};
  QString said;
  // Searches from the top of the drawing order down, so the picture named is the one the user sees
  // uppermost.
  for (int i = 9; i >= 1 && said.isEmpty(); --i)
    if (isShown(Stack[i - 1]))
      said = QLatin1String(names[Stack[i - 1] - 1]);
  if (timer1_->isActive() && coloreLampeggio_ >= 1 && coloreLampeggio_ <= 4)
    said = QLatin1String(names[coloreLampeggio_]) + QStringLiteral(", blinking");
  // Set only when it changes: each setting tells assistive tools anew.
  if (!said.isEmpty() && said != accessibleDescription())
    setAccessibleDescription(said);
  update();
}

// Shows the picture for the colour in the current size and notes the blink colour, which is the
// colour less one. Colour 3 shows picture 3 when medium or 3 + 5 = 8 when large, and blinks as 2.
// A colour the size has no picture for, such as Giallo when large, leaves pictures and blink
// colour as they were, yet is stored and signalled.
void LedMedio::setColore(qint32 New_Colore) {
  colore_ = New_Colore;
  if (dimensione_ == Medio) {
    sizeTo(1);
    if (New_Colore == Spento) {
      showPicture(1, true);
      for (int i = 2; i <= 5; ++i)
        showPicture(i, false);
      // Zero makes the timer's tick return without touching the pictures, so an unlit lamp stays
      // grey even with blinking on.
      coloreLampeggio_ = 0;
    } else if (New_Colore >= Verde && New_Colore <= Giallo) {
      for (int i = 1; i <= 5; ++i)
        showPicture(i, i == New_Colore);
      coloreLampeggio_ = New_Colore - 1;
    }
  } else if (dimensione_ == Grande) {
    sizeTo(6);
    if (New_Colore == Spento) {
      showPicture(6, true);
      for (int i = 7; i <= 9; ++i)
        showPicture(i, false);
      coloreLampeggio_ = 0;
    } else if (New_Colore >= Verde && New_Colore <= Blu) {
      for (int i = 6; i <= 9; ++i)
        showPicture(i, i == New_Colore + 5);
      coloreLampeggio_ = New_Colore - 1;
    }
  }
  changed();
  emit ColoreChanged(New_Colore);
}

// A timer already running is not started again, as that would restart its interval and put off the
// next blink. Values other than the two options leave the timer as it is.
void LedMedio::setOpzioni(qint32 New_Opzioni) {
  opzioni_ = New_Opzioni;
  if (New_Opzioni == Normale)
    timer1_->stop();
  else if (New_Opzioni == Lampeggiante && !timer1_->isActive())
    timer1_->start();
  changed();
  emit OpzioniChanged(New_Opzioni);
}

// Hides the other size's pictures and shows the grey one of the new size, whatever the colour; the
// colour comes back with setColore(), the next show or, when blinking, a tick.
void LedMedio::setDimensione(qint32 New_Dimensione) {
  dimensione_ = New_Dimensione;
  if (New_Dimensione == Medio) {
    sizeTo(1);
    for (int i = 6; i <= 9; ++i)
      showPicture(i, false);
    showPicture(1, true);
    changed();
  } else if (New_Dimensione == Grande) {
    sizeTo(6);
    for (int i = 1; i <= 5; ++i)
      showPicture(i, false);
    showPicture(6, true);
    changed();
  }
  emit DimensioneChanged(New_Dimensione);
}

// Rebuilds timer, pictures and blink colour from the three stored properties, which is how values
// from ReadProperties() take effect. It goes through setOpzioni(), so OpzioniChanged is emitted at
// every show.
void LedMedio::showEvent(QShowEvent *event) {
  setOpzioni(opzioni_);
  // Cleared first because the branches below only switch pictures on.
  visible_.fill(false);
  if (dimensione_ == Medio) {
    sizeTo(1);
    if (colore_ == Spento) {
      // As setting it does: a colour read from the store must not bring back
      // the blink of the colour shown before.
      showPicture(1, true);
      coloreLampeggio_ = 0;
    } else if (colore_ >= Verde && colore_ <= Giallo) {
      showPicture(colore_, true);
      coloreLampeggio_ = colore_ - 1;
    }
  } else if (dimensione_ == Grande) {
    sizeTo(6);
    if (colore_ == Spento) {
      showPicture(6, true);
      coloreLampeggio_ = 0;
    } else if (colore_ >= Verde && colore_ <= Blu) {
      showPicture(colore_ + 5, true);
      coloreLampeggio_ = colore_ - 1;
    }
  }
  changed();
  QWidget::showEvent(event);
}

// The blink phase is held in the shown flags alone. Blink colour 2 toggles picture 3 against 1
// when medium, and 8 against 6 when large.
void LedMedio::Timer1_Timer() {
  int lit = 0, unlit = 0;
  if (dimensione_ == Medio && coloreLampeggio_ >= 1 && coloreLampeggio_ <= 4) {
    lit = coloreLampeggio_ + 1;
    unlit = 1;
  } else if (dimensione_ == Grande && coloreLampeggio_ >= 1 && coloreLampeggio_ <= 3) {
    lit = coloreLampeggio_ + 6;
    unlit = 6;
  } else {
    return;
  }
  const bool nowLit = !isShown(lit);
  showPicture(lit, nowLit);
  showPicture(unlit, !nowLit);
  changed();
}

void LedMedio::paintEvent(QPaintEvent *) {
  QPainter p(this);
  bool any = false;
  for (int image : Stack)
    any = any || isShown(image);
  // With no picture shown the widget blends in as a plain patch of the button colour.
  if (!any) {
    p.fillRect(rect(), palette().color(QPalette::Button));
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  for (int image : Stack)
    if (isShown(image))
      drawLamp(p, Pictures[image - 1]);
}

// A missing entry or one that is not a number reads as 1, the default that WriteProperties()
// leaves out.
void LedMedio::ReadProperties(const QVariantMap &store) {
  auto read = [&store](const char *name) {
    bool ok = false;
    const qint32 v = store.value(QLatin1String(name), 1).toInt(&ok);
    return ok ? v : 1;
  };
  colore_ = read("Colore");
  opzioni_ = read("Opzioni");
  dimensione_ = read("Dimensione");
}

// A value of 1 is removed rather than written, which also clears an older entry that would
// otherwise be read back.
void LedMedio::WriteProperties(QVariantMap &store) const {
  auto write = [&store](const char *name, qint32 v) {
    if (v == 1)
      store.remove(QLatin1String(name));
    else
      store.insert(QLatin1String(name), v);
  };
  write("Colore", colore_);
  write("Opzioni", opzioni_);
  write("Dimensione", dimensione_);
}
