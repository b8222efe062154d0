/*
 * Fills the panels of the cyclic timer page and moves a timer's settings between its record, the
 * panel's controls and stored text. Two indexes run through the methods: k picks a panel and its
 * widgets, t a timer record, so a panel is not tied to one record. buildPanel has to come before
 * the methods that touch the controls, since it creates them. loadFields and storeFields mirror
 * each other between record and controls, as saveFields and restoreFields do between record and
 * text, so a new field belongs in both pairs.
 */
#include "actions/CTimer.h"

#include "actions/TimerWidgets.h"
#include "model/Lang.h"
#include "model/Shared.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/TextGuards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("CTimer", CTimer)

CTimer::CTimer() : TimerPage("CTimer", "CTIMER", "Configuracion temporizadores ciclicos ") {}

void CTimer::buildPanel(int k, QHBoxLayout *header, QVBoxLayout *body, QHBoxLayout *footer) {
  QWidget *panel = FrameTimer[k];
  LabelFlag[k] = new QLabel(panel);
  LabelFlag[k]->setObjectName(panelName("LabelFlag", k));
  FlagCombo[k] = new QComboBox(panel);
  FlagCombo[k]->setObjectName(panelName("FlagCombo", k));
  FlagCondition::fill(FlagCombo[k]);
  LabelTrue[k] = new QLabel("= TRUE", panel);
  LabelTrue[k]->setObjectName(panelName("LabelTrue", k));
  header->addWidget(LabelFlag[k]);
  header->addWidget(FlagCombo[k]);
  header->addWidget(LabelTrue[k]);

  FrameHorario[k] = new QGroupBox(panel);
  FrameHorario[k]->setObjectName(panelName("FrameHorario", k));
  HorarioHabil[k] = new QCheckBox(FrameHorario[k]);
  HorarioHabil[k]->setObjectName(panelName("HorarioHabil", k));
  Label5[k] = new QLabel(FrameHorario[k]);
  Label5[k]->setObjectName(panelName("Label5", k));
  HoraInicio[k] = makeTimePicker(panelName("HoraInicio", k), FrameHorario[k]);
  Label6[k] = new QLabel(FrameHorario[k]);
  Label6[k]->setObjectName(panelName("Label6", k));
  HoraFinal[k] = makeTimePicker(panelName("HoraFinal", k), FrameHorario[k]);
  Days[k] = new WeekDayBoxes(k, FrameHorario[k]);
  auto *g = new QGridLayout(FrameHorario[k]);
  g->addWidget(HorarioHabil[k], 0, 0, 1, 5, Qt::AlignRight);
  g->addWidget(Label5[k], 1, 0);
  g->addWidget(HoraInicio[k], 1, 1);
  g->addWidget(Label6[k], 1, 2);
  g->addWidget(HoraFinal[k], 1, 3);
  g->setColumnStretch(4, 1);
  g->addWidget(Days[k], 2, 0, 1, 5);
  body->addWidget(FrameHorario[k]);

  FramePeriodo[k] = new QGroupBox(panel);
  FramePeriodo[k]->setObjectName(panelName("FramePeriodo", k));
  Period[k] = new QLineEdit(FramePeriodo[k]);
  Period[k]->setObjectName(panelName("Period", k));
  guardTypedLength(Period[k], 10);
  // Ten zeros measured in the box's own font match the ten characters allowed above, with 12
  // pixels added for the frame and margins.
  Period[k]->setMinimumWidth(Period[k]->fontMetrics().horizontalAdvance("0000000000") + 12);
  LabelSeg[k] = new QLabel(FramePeriodo[k]);
  LabelSeg[k]->setObjectName(panelName("LabelSeg", k));
  LabelSeg[k]->setBuddy(Period[k]);
  auto *p = new QHBoxLayout(FramePeriodo[k]);
  p->addWidget(Period[k]);
  p->addWidget(LabelSeg[k]);
  footer->addWidget(FramePeriodo[k], 1);

  // The time window depends on this box, so each change of it has to bring the enabled state of
  // panel k up to date.
  connect(HorarioHabil[k], &QCheckBox::toggled, this, [this, k] { applyRuleTo(k); });
}

// The frame title and the unit label must be set before the last statement, which joins them into
// the accessible name: untranslated, "Periodo (Seg.)".
void CTimer::panelText(int k) {
  FrameHorario[k]->setTitle(T("Rango horario de habilitacion"));
  FramePeriodo[k]->setTitle(T("Periodo"));
  HorarioHabil[k]->setText(T("Siempre"));
  Label5[k]->setText(T("Inicio:"));
  Label6[k]->setText(T("Final:"));
  LabelFlag[k]->setText(T("Habilitar sí"));
  bindLabel(LabelFlag[k], FlagCombo[k]);
  bindLabel(Label5[k], HoraInicio[k]);
  bindLabel(Label6[k], HoraFinal[k]);
  LabelSeg[k]->setText(T("Seg."));
  Days[k]->loadText();
  // The box's own caption is the frame's; name it for screen readers.
  Period[k]->setAccessibleName(FramePeriodo[k]->title() + " (" + LabelSeg[k]->text() + ")");
}

// With Siempre set, the window from 0:00 to 0:00 and the full week are only the starting values
// shown once the user unticks it.
void CTimer::clearFields(int t) {
  CTimerRec &r = rec(t);
  r.Period = 0;
  r.Siempre = true;
  r.Inicio = QTime(0, 0, 0);
  r.Final = QTime(0, 0, 0);
  r.Semana = WeekEveryDay;
}

void CTimer::loadFields(int k, int t) {
  const CTimerRec &r = rec(t);
  showNumber(Period[k], r.Period, NumberForm::StrNum);
  HorarioHabil[k]->setChecked(r.Siempre);
  showTime(HoraInicio[k], r.Inicio);
  showTime(HoraFinal[k], r.Final);
  SetWeekMask(r.Semana, k);
  FlagCondition::show(FlagCombo[k], r.Eq);
}

void CTimer::storeFields(int k, int t) {
  CTimerRec &r = rec(t);
  takeNumber(Period[k], r.Period);
  r.Siempre = HorarioHabil[k]->isChecked();
  r.Inicio = shownTime(HoraInicio[k]);
  r.Final = shownTime(HoraFinal[k]);
  r.Semana = GetWeekMask(k);
  // A negative result means no usable choice in the combo box; the record then keeps its earlier
  // condition.
  if (const int eq = FlagCondition::selected(FlagCombo[k]); eq >= 0)
    r.Eq = qint16(eq);
}

// The window controls need both the panel enabled and "Siempre" unticked: e true with the box
// ticked leaves the period editable but the times and days grey. Disabling does not clear them,
// and storeFields reads them in either state.
void CTimer::applyRule(int k, bool e) {
  // The element type is spelled out because the pointers have different classes, from which a
  // plain braced list could not deduce one.
  for (QWidget *w : std::initializer_list<QWidget *>{HorarioHabil[k], Period[k], LabelFlag[k], LabelTrue[k], FlagCombo[k]})
    w->setEnabled(e);
  const bool window = e && !HorarioHabil[k]->isChecked();
  HoraInicio[k]->setEnabled(window);
  HoraFinal[k]->setEnabled(window);
  Days[k]->setEnabled(window);
}

// The keys must match those in restoreFields, which looks the values up by the same names.
void CTimer::saveFields(const TimerSection &s, int t) {
  const CTimerRec &r = rec(t);
  s.put("PERIOD", StrNum(r.Period));
  s.put("SIEMPRE", BoolToStr(r.Siempre));
  s.put("INICIO", TimeText(r.Inicio));
  s.put("FINAL", TimeText(r.Final));
  s.put("SEMANA", StrNum(int(r.Semana)));
  s.put("EQ", StrNum(int(r.Eq)));
}

// Each entry is converted on its own. One that cannot be converted leaves its field as it was and
// the others are still read, so the result is always true and the failed entry's name is not used.
bool CTimer::restoreFields(const TimerSection &s, int t, QString *) {
  CTimerRec &r = rec(t);
  if (auto v = TextToSingle(s.get("PERIOD")))
    r.Period = *v;
  r.Siempre = StrToBool(s.get("SIEMPRE"));
  if (auto v = ParseTimeText(s.get("INICIO")))
    r.Inicio = *v;
  if (auto v = ParseTimeText(s.get("FINAL")))
    r.Final = *v;
  if (auto v = TextToByte(s.get("SEMANA")))
    r.Semana = *v;
  if (auto v = TextToInt16(s.get("EQ")))
    r.Eq = *v;
  return true;
}

void CTimer::checkFields() {
  for (int k = 0; k < Panels; ++k)
    CheckText(Period[k], "int");
}
