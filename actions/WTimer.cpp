/*
 * Adds a start time and a set of week days to each panel of the common timer page. The base class
 * calls these hooks with a panel k, a timer t or both; the records are reached through rec(t), and
 * the week days pass through the base's Days array.
 */
#include "actions/WTimer.h"

#include "actions/TimerWidgets.h"
#include "model/Lang.h"
#include "model/Shared.h"
#include "shell/TextGuards.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("WTimer", WTimer)

WTimer::WTimer() : TimerPage("WTimer", "WTIMER", "Configuracion temporizadores semanales ") {}

void WTimer::buildPanel(int k, QHBoxLayout *, QVBoxLayout *body, QHBoxLayout *) {
  FrameHorario[k] = new QGroupBox(FrameTimer[k]);
  FrameHorario[k]->setObjectName(panelName("FrameHorario", k));
  Label5[k] = new QLabel(FrameHorario[k]);
  Label5[k]->setObjectName(panelName("Label5", k));
  HoraInicio[k] = makeTimePicker(panelName("HoraInicio", k), FrameHorario[k]);
  // Filling the base's Days is what makes GetWeekMask and SetWeekMask usable on this page.
  Days[k] = new WeekDayBoxes(k, FrameHorario[k]);
  auto *g = new QGridLayout(FrameHorario[k]);
  g->addWidget(Label5[k], 0, 0);
  g->addWidget(HoraInicio[k], 0, 1);
  // The empty third column takes the spare width, keeping the label and the picker together on the
  // left.
  g->setColumnStretch(2, 1);
  g->addWidget(Days[k], 1, 0, 1, 3);
  body->addWidget(FrameHorario[k]);
}

void WTimer::panelText(int k) {
  FrameHorario[k]->setTitle(T("Hora de ejecucion"));
  Label5[k]->setText(T("Ejecutar a las:"));
  bindLabel(Label5[k], HoraInicio[k]);
  Days[k]->loadText();
}

void WTimer::clearFields(int t) {
  rec(t).Inicio = QTime(0, 0, 0);
  rec(t).Semana = WeekEveryDay;
}

void WTimer::loadFields(int k, int t) {
  showTime(HoraInicio[k], rec(t).Inicio);
  SetWeekMask(rec(t).Semana, k);
}

// Reads the controls even when they are disabled, so an unticked timer keeps its time and days.
void WTimer::storeFields(int k, int t) {
  rec(t).Inicio = shownTime(HoraInicio[k]);
  rec(t).Semana = GetWeekMask(k);
}

void WTimer::applyRule(int k, bool e) {
  HoraInicio[k]->setEnabled(e);
  // Disabling the container disables its seven boxes with it.
  Days[k]->setEnabled(e);
}

void WTimer::saveFields(const TimerSection &s, int t) {
  s.put("INICIO", TimeText(rec(t).Inicio));
  s.put("SEMANA", StrNum(int(rec(t).Semana)));
}

// A key that does not parse leaves the field at its present value. The result is always true, so
// neither key can end the restore, and failedEntry is not needed.
bool WTimer::restoreFields(const TimerSection &s, int t, QString *) {
  if (auto v = ParseTimeText(s.get("INICIO")))
    rec(t).Inicio = *v;
  if (auto v = TextToByte(s.get("SEMANA")))
    rec(t).Semana = *v;
  return true;
}
