#include "service/RealTimeView.h"

#include "blinkor/LedMedio.h"
#include "link/Comms.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "platform/widgets/DigitBox.h"
#include "platform/widgets/Display.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

RealTimeView::RealTimeView(const QString &name, QWidget *parent) : ToolWindow(name, parent) {
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &RealTimeView::Timer1_Timer);
  // The end of a connection (closed, lost or replaced) shows at once, shown
  // or hidden, values, names and clock alike; a new connection starts
  // without the requests of the last.
  connect(&comms(), &Comms::connectionEnded, this, &RealTimeView::connectionGone);
  connect(&comms(), &Comms::connectionStarting, this, [this] {
    dropRequests();
    showGone();
  });
}

void RealTimeView::connectionGone() {
  dropRequests();
  // The connection flag may still be set while the close is carried out:
  // the unit's data is gone already, and the clock label says so.
  const bool shown = liveShown_;
  showGone();
  if (shown && uiBuilt())
    RTCText->setText(T(QStringLiteral("Sin comunicacion")));
}

void RealTimeView::uiReady() {
  // The design's names, units and "0"s are no unit's: until a connection
  // has read them the view shows what it shows once one has ended, with an
  // empty clock.
  showValues();
  if (!app().CommStarted)
    RTCText->clear();
}

void RealTimeView::activated() {
  LoadText();
  if (!app().CommStarted)
    showGone();
  Timer1->start();
}

void RealTimeView::deactivated() { Timer1->stop(); }

void RealTimeView::showClock() {
  QString text;
  if (current(app().LiveRead.DeviceRTC))
    text = rtcText();
  else if (app().CommStarted)
    text = T(QStringLiteral("Sin respuesta de la unidad"));
  else
    text = T(QStringLiteral("Sin comunicacion"));
  RTCText->setText(text);
}

void RealTimeView::showGone() {
  if (!liveShown_ || !uiBuilt())
    return;
  liveShown_ = false;
  showValues();
}

void RealTimeView::Timer1_Timer() {
  LoadText();
  if (!app().CommStarted) {
    showGone();
    return;
  }
  if (!isActive() || !uiBuilt())
    return;
  Comms &link = comms();
  liveShown_ = true;
  if (polling_ || link.CommsBusy) {
    showValues();
    return;
  }
  polling_ = true;
  QPointer<RealTimeView> self(this);
  beforeReads();
  if (!self)
    return;
  // A unit that fell silent during the values is not asked its clock too.
  if (link.ReadRealTime() || !link.RxBuf.isEmpty())
    link.ReadDeviceRTC();
  if (!self)
    return;
  polling_ = false;
  // A link lost during the poll has blanked the view already.
  if (app().CommStarted)
    showValues();
}

QString RealTimeView::rtcText() {
  const QLocale loc;
  // The long time format without its time zone: hours, minutes and seconds.
  QString timeFormat = loc.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QRegularExpression(QStringLiteral("[\\s(]*t+\\)?")));
  const QDateTime t = app().DeviceRTC;
  QString text;
  if (!t.isValid())
    text = loc.toString(QTime(0, 0), timeFormat.trimmed());
  else if (t.time() == QTime(0, 0))
    text = loc.toString(t.date(), QLocale::ShortFormat);
  else
    text = loc.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') + loc.toString(t.time(), timeFormat.trimmed());
  return QStringLiteral("RTC: ") + text;
}

// ---- Building blocks ---------------------------------------------------------

QLabel *RealTimeView::label(QWidget *parent, const QString &name, const QString &text) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

QVBoxLayout *RealTimeView::viewLayout() {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  auto *header = new QGridLayout;
  RTCText = clockLabel(this);
  bindCaption(RTCText, QStringLiteral("RTC"));
  Titulo = pageTitle(this, 1.3);
  Titulo->setAlignment(Qt::AlignCenter);
  header->addWidget(RTCText, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  header->addWidget(Titulo, 0, 1);
  for (int c = 0; c < 3; ++c)
    header->setColumnStretch(c, 1);
  root->addLayout(header);
  return root;
}

QStringList RealTimeView::numbered(const QString &prefix, int count) {
  QStringList l;
  for (int i = 0; i < count; ++i)
    l << prefix + QString::number(i);
  return l;
}

QLabel *RealTimeView::clockLabel(QWidget *parent) {
  QLabel *l = label(parent, QStringLiteral("RTCText"), QString());
  // The widest clock text the PC's format writes, with room to spare.
  const QLocale loc;
  const QString widest = QStringLiteral("RTC: ") + loc.toString(QDate(2088, 12, 28), QLocale::ShortFormat) +
                         QLatin1Char(' ') + loc.toString(QTime(23, 58, 58), QLocale::LongFormat);
  l->setFixedSize(l->fontMetrics().horizontalAdvance(widest) + l->fontMetrics().averageCharWidth() * 4,
                  l->sizeHint().height());
  return l;
}

RealTimeView::LedStrip RealTimeView::ledStrip(QGridLayout *grid, int row, int firstColumn, int count,
                                              const char *ledName, const char *labelName,
                                              const QStringList &captions) {
  LedStrip strip;
  QWidget *parent = grid->parentWidget();
  for (int i = 0; i < count; ++i) {
    const int column = firstColumn + count - 1 - i;
    QLabel *caption = label(parent, QLatin1String(labelName) + QString::number(i), captions.value(i));
    caption->setAlignment(Qt::AlignCenter);
    auto *led = new LedMedio(parent);
    led->setObjectName(QLatin1String(ledName) + QString::number(i));
    bindLabel(caption, led);
    grid->addWidget(caption, row, column, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(led, row + 1, column, Qt::AlignHCenter | Qt::AlignTop);
    strip.leds << led;
    strip.labels << caption;
  }
  return strip;
}

DigitBox *RealTimeView::digit(QWidget *parent, const QString &name, int places, bool decimal) {
  auto *d = new DigitBox(parent);
  d->setObjectName(name);
  d->setDigitPlaceHolders(places);
  d->setDigitFormat(decimal ? DigitBox::dgDecimal : DigitBox::dgGeneral);
  d->setDigitDisplay(QString());
  return d;
}

void RealTimeView::valueRow(QGridLayout *grid, int row, int column, QLabel *name, DigitBox *value, QLabel *unit,
                            const std::function<QString()> &blankName) {
  if (blankName) {
    const int ch = value->fontMetrics().averageCharWidth();
    if (name)
      name->setMinimumWidth(ch * 12);
    if (unit)
      unit->setMinimumWidth(ch * 5);
  }
  // The name and unit beside a live value are the unit's own (or fixed
  // tags); their design texts are placeholders in no language.
  for (QLabel *l : {name, unit})
    if (l)
      keepCaption(l);
  if (name) {
    bindLabel(name, value);
    if (blankName)
      captionDisplay(value, name, blankName);
    grid->addWidget(name, row, column);
  }
  grid->addWidget(value, row, column + 1);
  if (unit)
    grid->addWidget(unit, row, column + 2);
}

void RealTimeView::showBit(LedMedio *led, bool on) {
  const qint32 colore = on ? LedMedio::Rosso : LedMedio::Spento;
  if (led->Colore() != colore)
    led->setColore(colore);
}

bool RealTimeView::showNumberText(DigitBox *box, const QString &text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return false;
  box->setDigitDisplay(StrNum(v));
  return true;
}

RealTimeView::MathFrames RealTimeView::mathFrames(QWidget *parent, int registerColumns) {
  MathFrames m;
  m.FrameCMat = named<QGroupBox>(parent, "FrameCMat");
  m.FrameCMat->setTitle(QStringLiteral("Canales matematicos"));
  auto *channels = new QGridLayout(m.FrameCMat);
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i);
    m.Label_MAT_Name << label(m.FrameCMat, QStringLiteral("Label_MAT_Name") + n, QStringLiteral("Matematico %1:").arg(i));
    m.Digit_MAT << digit(m.FrameCMat, QStringLiteral("Digit_MAT") + n, 6, true);
    m.Label_MAT_Unit << label(m.FrameCMat, QStringLiteral("Label_MAT_Unit") + n, QStringLiteral("Unidad %1").arg(i));
    valueRow(channels, i, 0, m.Label_MAT_Name[i], m.Digit_MAT[i], m.Label_MAT_Unit[i],
             [i] { return T(QStringLiteral("Canal matematico %1")).arg(i); });
  }
  channels->setColumnStretch(2, 1);
  channels->setRowStretch(4, 1);

  m.FrameRMat = named<QGroupBox>(parent, "FrameRMat");
  m.FrameRMat->setTitle(QStringLiteral("Registros matematicos"));
  auto *regs = new QGridLayout(m.FrameRMat);
  regs->setHorizontalSpacing(10);
  const int perColumn = (8 + registerColumns - 1) / registerColumns;
  for (int i = 0; i < 8; ++i) {
    const QString n = QString::number(i);
    m.Label_RMAT_Name << label(m.FrameRMat, QStringLiteral("Label_RMAT_Name") + n, QStringLiteral("M%1:").arg(i));
    m.Digit_RMAT << digit(m.FrameRMat, QStringLiteral("Digit_RMAT") + n, 10, true);
    valueRow(regs, i % perColumn, 2 * (i / perColumn), m.Label_RMAT_Name[i], m.Digit_RMAT[i], nullptr);
  }
  regs->setRowStretch(perColumn, 1);
  return m;
}

void RealTimeView::showMath(const MathFrames &m) {
  const AppState &a = app();
  // A unit without the math capability has no math values: blank, as any
  // value this connection did not read.
  const bool math = a.Features & FeatMath;
  for (int i = 0; i < 4; ++i)
    m.Digit_MAT[i]->setDigitDisplay(valueText(math && current(a.LiveRead.RtMath, i), StrNum(a.RtMath[size_t(i)])));
  for (int i = 0; i < 8; ++i)
    if (!math || !current(a.LiveRead.RtMathReg, i) || !showNumberText(m.Digit_RMAT[i], a.RtMathReg[size_t(i)]))
      m.Digit_RMAT[i]->setDigitDisplay(QString());
}
