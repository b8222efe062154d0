#include "actions/MTimer.h"

#include "actions/TimerWidgets.h"
#include "model/Lang.h"
#include "model/Shared.h"
#include "shell/TextGuards.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

OSTREL_REGISTER_PAGE("MTimer", MTimer)

MTimer::MTimer() : TimerPage("MTimer", "MTIMER", "Configuracion temporizadores mensuales ") {}

QString MTimer::Dec2Bin(double n) {
  // The mask as an unsigned 32-bit number: every bit of the double below 2^32
  // is exact, so the text is that of the whole part.
  quint32 m = 0;
  if (n >= DayMaskMax)
    m = 0xFFFFFFFFu;
  else if (n >= 1)
    m = quint32(std::floor(n));
  QString s(DayBoxes, '0');
  for (int i = 0; i < DayBoxes; ++i)
    if (m & (1u << i))
      s[i] = '1';
  return s;
}

void MTimer::buildPanel(int k, QHBoxLayout *, QVBoxLayout *body, QHBoxLayout *) {
  FrameHorario[k] = new QGroupBox(FrameTimer[k]);
  FrameHorario[k]->setObjectName(panelName("FrameHorario", k));
  Label5[k] = new QLabel(FrameHorario[k]);
  Label5[k]->setObjectName(panelName("Label5", k));
  HoraInicio[k] = makeTimePicker(panelName("HoraInicio", k), FrameHorario[k]);
  auto *g = new QGridLayout(FrameHorario[k]);
  // Five rows of days in each of two rows of panels: close rows keep the
  // page inside the main window's client area.
  g->setVerticalSpacing(0);
  auto *time = new QHBoxLayout;
  time->addWidget(Label5[k]);
  time->addWidget(HoraInicio[k]);
  time->addStretch();
  g->addLayout(time, 0, 0, 1, 7);
  // A calendar of seven columns; the last row ends with the wider box of the
  // last day of the month (its caption is set with the others).
  for (int n = 1; n <= DayBoxes; ++n) {
    auto *b = new QCheckBox(n < DayBoxes ? QString::number(n) : QString(), FrameHorario[k]);
    b->setObjectName(QStringLiteral("Check%1_%2").arg(n).arg(k));
    Check[k][n - 1] = b;
    const int row = 1 + (n - 1) / 7, col = (n - 1) % 7;
    if (n < DayBoxes)
      g->addWidget(b, row, col);
    else
      g->addWidget(b, row, col, 1, 7 - col);
  }
  body->addWidget(FrameHorario[k]);
}

void MTimer::panelText(int k) {
  FrameHorario[k]->setTitle(T("Dias / Hora de ejecucion"));
  Label5[k]->setText(T("Ejecutar a las:"));
  Check[k][DayBoxes - 1]->setText(T("Ultimo del mes"));
  bindLabel(Label5[k], HoraInicio[k]);
}

void MTimer::clearFields(int t) {
  rec(t).Inicio = QTime(0, 0, 0);
  rec(t).Mes = 0;
}

void MTimer::loadFields(int k, int t) {
  showTime(HoraInicio[k], rec(t).Inicio);
  SetDayMask(rec(t).Mes, k);
}

void MTimer::storeFields(int k, int t) {
  rec(t).Inicio = shownTime(HoraInicio[k]);
  rec(t).Mes = GetDayMask(k);
}

void MTimer::applyRule(int k, bool e) {
  HoraInicio[k]->setEnabled(e);
  for (QCheckBox *b : Check[k])
    b->setEnabled(e);
}

void MTimer::saveFields(const TimerSection &s, int t) {
  s.put("INICIO", TimeText(rec(t).Inicio));
  s.put("MES", StrNum(rec(t).Mes));
}

bool MTimer::restoreFields(const TimerSection &s, int t, QString *) {
  if (auto v = ParseTimeText(s.get("INICIO")))
    rec(t).Inicio = *v;
  // Only a whole number that fits 32 unsigned bits is a day mask; anything
  // else would reach the unit as a negative or fractional mask.
  const double m = Val(s.get("MES"));
  if (std::isfinite(m) && m >= 0 && m <= DayMaskMax && m == std::floor(m))
    rec(t).Mes = m;
  return true;
}

double MTimer::GetDayMask(int k) const {
  quint32 m = 0;
  for (int n = 0; n < DayBoxes; ++n)
    if (Check[k][n]->isChecked())
      m |= 1u << n;
  return double(m);
}

void MTimer::SetDayMask(double mask, int k) {
  const QString s = Dec2Bin(mask);
  for (int n = 0; n < DayBoxes; ++n)
    Check[k][n]->setChecked(s[n] == '1');
}
