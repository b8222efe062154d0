/*
 * Lays a text out as a fixed row of digit places and paints them as seven-segment figures. The
 * setters store the text, the number of places or the format, then call relayout, which keeps the
 * result of layout in shown_. paintEvent and shownPlaces read shown_ and never the text itself, so
 * a change to any of the three inputs must go through relayout to be seen.
 */
#include "platform/widgets/DigitBox.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <cmath>

namespace {

// Segments a to g as bits 0 to 6:
//    a
//  f   b
//    g
//  e   c
//    d
enum : quint8 { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

// The seven-segment form of a character; -1 when it has none.
int segmentsOf(QChar ch) {
  // Built once, on the first call. A blank maps to 0, which is not the same as -1: 0 draws a place
  // with no lit segment, -1 makes paintEvent fall back to the font's glyph, as for "M".
  static const QHash<QChar, quint8> table = [] {
    QHash<QChar, quint8> t;
    // Indexed by the digit: entry 2 is A, B, D, E and G, or 1 + 2 + 8 + 16 + 64 = 91.
    const quint8 digits[10] = {A | B | C | D | E | F, B | C,         A | B | D | E | G, A | B | C | D | G,
                               B | C | F | G,         A | C | D | F | G, A | C | D | E | F | G, A | B | C,
                               A | B | C | D | E | F | G, A | B | C | D | F | G};
    for (int i = 0; i < 10; ++i)
      t.insert(QChar(u'0' + i), digits[i]);
    // For letters with one form for both cases; C, H, O and U are inserted singly because their
    // cases differ.
    auto both = [&t](char16_t upper, char16_t lower, quint8 s) {
      t.insert(QChar(upper), s);
      t.insert(QChar(lower), s);
    };
    t.insert(u' ', 0);
    t.insert(u'-', G);
    t.insert(u'_', D);
    t.insert(u'=', D | G);
    t.insert(u'\u00B0', A | B | F | G); // degree sign
    both(u'A', u'a', A | B | C | E | F | G);
    both(u'B', u'b', C | D | E | F | G);
    t.insert(u'C', A | D | E | F);
    t.insert(u'c', D | E | G);
    both(u'D', u'd', B | C | D | E | G);
    both(u'E', u'e', A | D | E | F | G);
    both(u'F', u'f', A | E | F | G);
    both(u'G', u'g', A | C | D | E | F);
    t.insert(u'H', B | C | E | F | G);
    t.insert(u'h', C | E | F | G);
    both(u'I', u'i', E | F);
    both(u'J', u'j', B | C | D | E);
    both(u'L', u'l', D | E | F);
    both(u'N', u'n', C | E | G);
    t.insert(u'O', A | B | C | D | E | F);
    t.insert(u'o', C | D | E | G);
    both(u'P', u'p', A | B | E | F | G);
    both(u'Q', u'q', A | B | C | F | G);
    both(u'R', u'r', E | G);
    both(u'S', u's', A | C | D | F | G);
    both(u'T', u't', D | E | F | G);
    t.insert(u'U', B | C | D | E | F);
    t.insert(u'u', C | D | E);
    both(u'Y', u'y', B | C | D | F | G);
    return t;
  }();
  const auto it = table.constFind(ch);
  return it == table.constEnd() ? -1 : int(*it);
}

const QColor Background(12, 16, 12);
const QColor Lit(70, 255, 100);
const QColor Unlit(30, 48, 32);

// Fixed proportions of one place, in units of the digit height.
constexpr double DigitWidth = 0.54;   // of the digit height
// Wider than DigitWidth by 0.18, the gap in which the decimal point is centred.
constexpr double Pitch = 0.72;        // place to place
constexpr double Thickness = 0.14;    // segment thickness
constexpr double Gap = 0.02;          // between two segments
constexpr double Slant = 0.07;        // forward lean
constexpr int Margin = 3;

// A number as StrNum and SingleToStr write it.
bool isNumberText(const QString &s) {
  // Leading blanks and a bare leading point pass; an exponent, as in "1E+10", does not, so such a
  // text is never shortened by rounding.
  static const QRegularExpression number(QStringLiteral("^ *-?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
  return number.match(s).hasMatch();
}

} // namespace

DigitBox::DigitBox(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Qt does not clear the background first, so paintEvent has to fill the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  relayout();
}

void DigitBox::setDigitDisplay(const QString &text) {
  if (text == text_)
    return;
  // The places are laid out before the signal goes out, so a slot that calls shownPlaces gets the
  // new ones.
  text_ = text;
  relayout();
  emit digitDisplayChanged(text);
}

void DigitBox::setDigitPlaceHolders(int places) {
  // Clamped before the comparison, so 100 on a box that already has 64 places changes nothing.
  places = qBound(1, places, 64);
  if (places == places_)
    return;
  places_ = places;
  relayout();
  // sizeHint depends on the number of places. The format does not enter it, so setDigitFormat has
  // no such call.
  updateGeometry();
}

void DigitBox::setDigitFormat(DigitFormat format) {
  if (format == format_)
    return;
  format_ = format;
  relayout();
}

QStringList DigitBox::shownPlaces() const {
  QStringList l;
  for (const Place &p : shown_)
    l << QString(p.c) + (p.dot ? QStringLiteral(".") : QString());
  return l;
}

void DigitBox::relayout() {
  // The old places are kept to compare with the new ones, and a repaint is asked for only when
  // they differ. "5" and " 5" look the same, yet the tool tip and description are still set from
  // the new text.
  const QList<Place> before = shown_;
  shown_ = layout();
  setAccessibleDescription(text_);
  setToolTip(text_.trimmed());
  bool same = before.size() == shown_.size();
  for (qsizetype i = 0; same && i < shown_.size(); ++i)
    same = before[i].c == shown_[i].c && before[i].dot == shown_[i].dot;
  if (!same)
    update();
}

// Returns exactly places_ entries on each path: padded on the left, or all dashes.
QList<DigitBox::Place> DigitBox::layout() const {
  // The places a text takes in the format in force.
  auto places = [this](const QString &s) {
    QList<Place> out;
    for (qsizetype i = 0; i < s.size(); ++i) {
      const QChar c = s[i];
      if (c == QLatin1Char('.')) {
        // A point with no digit before it reads better with its 0.
        const bool digitBefore = i > 0 && s[i - 1].isDigit();
        // " .5" turns its blank into the 0, while "-.5" gains a place and becomes "-0.5". A blank
        // whose dot is lit is a point of its own and is not reused. Either way out now ends in a
        // digit, so last() below has an entry to work on.
        if (!digitBefore) {
          if (!out.isEmpty() && out.last().c == QLatin1Char(' ') && !out.last().dot)
            out.last().c = QLatin1Char('0');
          else
            out.append(Place{QLatin1Char('0'), false});
        }
        // "1.5" takes two places in dgDecimal, "1." and "5", and three in dgGeneral.
        if (format_ == dgDecimal && !out.last().dot)
          out.last().dot = true;
        else
          out.append(Place{QLatin1Char(' '), true});
        continue;
      }
      if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
        out.append(Place{});
      else
        out.append(Place{c, false});
    }
    return out;
  };

  QList<Place> cells = places(text_);
  // Blanks go one at a time and only while the text is too long, so "  42" in 3 places keeps one.
  while (cells.size() > places_ && !cells.isEmpty() && cells.first().c == QLatin1Char(' ') && !cells.first().dot)
    cells.removeFirst();
  if (cells.size() > places_ && isNumberText(text_)) {
    // Fewer decimals, rounded, until the number fits.
    const QString t = text_.trimmed();
    const double v = t.toDouble();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    // Starts one decimal below what the text has. "3.14159" in 4 dgDecimal places tries 4
    // decimals, 3.1416, which needs 5 places, then 3, 3.142, which fits. A number without a point
    // starts at -1 and skips the loop.
    for (int decimals = point < 0 ? -1 : int(t.size() - point - 2); decimals >= 0; --decimals) {
      cells = places(QString::number(v, 'f', decimals));
      if (cells.size() <= places_)
        break;
    }
  }
  if (cells.size() > places_)
    return QList<Place>(places_, Place{QLatin1Char('-'), false});
  QList<Place> shown(places_ - cells.size(), Place{});
  shown += cells;
  return shown;
}

QSize DigitBox::sizeHint() const {
  const int h = qRound(fontMetrics().height() * 1.4);
  // The inverse of the fit in paintEvent; the two must change together. With h = 28 and 8 places
  // this is 28 * 5.83, rounded to 163, plus 8, so 171.
  const int w = qRound(h * (Pitch * places_ + Slant)) + 2 * Margin + 2;
  return QSize(w, h + 2 * Margin);
}

void DigitBox::changeEvent(QEvent *event) {
  // The hint is taken from the font's height, while being disabled changes only the lit colour.
  if (event->type() == QEvent::FontChange)
    updateGeometry();
  if (event->type() == QEvent::EnabledChange)
    update();
  QWidget::changeEvent(event);
}

void DigitBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Background);
  // A sunken edge, as an instrument's window.
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(0, 0, width() - 1, 0);
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(1, height() - 1, width() - 1, height() - 1);
  p.drawLine(width() - 1, 1, width() - 1, height() - 1);

  const double availW = width() - 2.0 * Margin - 2;
  const double availH = height() - 2.0 * Margin;
  const int n = int(shown_.size());
  if (n == 0 || availW <= 0 || availH <= 0)
    return;
  // The digit height that lets every place, its point included, fit both ways.
  const double h = std::min(availH, availW / (Pitch * n + Slant));
  const double w = h * DigitWidth, pitch = h * Pitch, t = h * Thickness, g = h * Gap;
  const double right = width() - Margin - 1.0;
  const double top = (height() - h) / 2.0;
  // Measured back from the right edge, so spare width is left on the left.
  const double left0 = right - (pitch * n + h * Slant);

  const QColor on = isEnabled() ? Lit : Lit.darker(200);
  const QColor off = Unlit;
  p.setPen(Qt::NoPen);

  // One segment as a hexagon between two ends, lying or standing.
  auto hSeg = [&](double x0, double x1, double y) {
    // Both tips are pulled in by g and taper over half the thickness, which keeps segments apart
    // where they meet.
    QPolygonF poly;
    poly << QPointF(x0 + g, y) << QPointF(x0 + g + t / 2, y - t / 2) << QPointF(x1 - g - t / 2, y - t / 2)
         << QPointF(x1 - g, y) << QPointF(x1 - g - t / 2, y + t / 2) << QPointF(x0 + g + t / 2, y + t / 2);
    return poly;
  };
  auto vSeg = [&](double x, double y0, double y1) {
    QPolygonF poly;
    poly << QPointF(x, y0 + g) << QPointF(x + t / 2, y0 + g + t / 2) << QPointF(x + t / 2, y1 - g - t / 2)
         << QPointF(x, y1 - g) << QPointF(x - t / 2, y1 - g - t / 2) << QPointF(x - t / 2, y0 + g + t / 2);
    return poly;
  };

  for (int i = 0; i < n; ++i) {
    const Place &place = shown_[i];
    const double x = left0 + i * pitch;
    // Lean forward about the middle of the digit.
    QTransform lean;
    // The last call acts on a point first. The shear moves a point left by 0.07 of its depth, then
    // the shift moves it right by h * Slant: the top ends up 0.07 h to the right and the foot
    // stays. That is the extra Slant in the width sums.
    lean.translate(x, top);
    lean.translate(h * Slant, 0);
    lean.shear(-Slant, 0);
    p.setTransform(lean);

    const double l = t / 2, r = w - t / 2, y0 = t / 2, ym = h / 2, y1 = h - t / 2;
    // In the order a to g, since entry s is lit by bit s.
    const QPolygonF segs[7] = {hSeg(l, r, y0), vSeg(r, y0, ym), vSeg(r, ym, y1), hSeg(l, r, y1),
                               vSeg(l, ym, y1), vSeg(l, y0, ym), hSeg(l, r, ym)};
    const int bits = segmentsOf(place.c);
    for (int s = 0; s < 7; ++s) {
      // The test for bits > 0 matters because -1 has every bit set and would light all seven
      // segments behind the glyph.
      p.setBrush(bits > 0 && (bits >> s) & 1 ? on : off);
      p.drawPolygon(segs[s]);
    }
    // The decimal point, low right of the digit.
    p.setBrush(place.dot ? on : off);
    const double dotR = t * 0.7;
    p.drawEllipse(QPointF(w + (pitch - w) / 2, y1), dotR, dotR);

    if (bits < 0) {
      // No seven-segment form: the font's glyph, in the lit colour.
      QFont f = font();
      f.setBold(true);
      f.setPixelSize(qMax(6, int(h * 0.9)));
      p.setFont(f);
      // Text needs a pen, the segments none; it is taken away again below so the next place gets
      // no outlines.
      p.setPen(on);
      p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QString(place.c));
      p.setPen(Qt::NoPen);
    }
  }
  p.resetTransform();
}
