/*
 * Handles the single setting of a long timer, a period in days, between its record, the panel's
 * box and the stored text. As on the other timer pages, k picks the panel and t the record, and
 * buildPanel must have created the box before the other panel methods use it. A restore can fail
 * here, and the result tells the caller so.
 */
#include "actions/LTimer.h"

#include "actions/TimerWidgets.h"
#include "model/Lang.h"
#include "model/Shared.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/TextGuards.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("LTimer", LTimer)

LTimer::LTimer() : TimerPage("LTimer", "LTIMER", "Configuracion temporizadores largos ") {}

void LTimer::buildPanel(int k, QHBoxLayout *, QVBoxLayout *body, QHBoxLayout *) {
  FrameHorario[k] = new QGroupBox(FrameTimer[k]);
  FrameHorario[k]->setObjectName(panelName("FrameHorario", k));
  LabelCada[k] = new QLabel(FrameHorario[k]);
  LabelCada[k]->setObjectName(panelName("LabelCada", k));
  Period[k] = new QLineEdit(FrameHorario[k]);
  Period[k]->setObjectName(panelName("Period", k));
  guardTypedLength(Period[k], 4);
  // The fixed width has room for six digits although only four can be typed.
  Period[k]->setFixedWidth(Period[k]->fontMetrics().horizontalAdvance("000000") + 12);
  LabelDias[k] = new QLabel(FrameHorario[k]);
  LabelDias[k]->setObjectName(panelName("LabelDias", k));
  auto *row = new QHBoxLayout(FrameHorario[k]);
  row->addWidget(LabelCada[k]);
  row->addWidget(Period[k]);
  row->addWidget(LabelDias[k]);
  row->addStretch();
  body->addWidget(FrameHorario[k]);
}

void LTimer::panelText(int k) {
  FrameHorario[k]->setTitle(T("Periodo"));
  LabelCada[k]->setText(T("Ejecutar cada:"));
  LabelDias[k]->setText(T("Dias"));
  bindLabel(LabelCada[k], Period[k]);
}

void LTimer::clearFields(int t) { rec(t).Period = 0; }

void LTimer::loadFields(int k, int t) { showWhole(Period[k], rec(t).Period, NumberForm::StrNum); }

void LTimer::storeFields(int k, int t) {
  takeNumber(Period[k], rec(t).Period);
}

// No condition or time window exists here, so the box simply follows e.
void LTimer::applyRule(int k, bool e) { Period[k]->setEnabled(e); }

void LTimer::saveFields(const TimerSection &s, int t) { s.put("PERIOD", StrNum(int(rec(t).Period))); }

bool LTimer::restoreFields(const TimerSection &s, int t, QString *failedEntry) {
  // Unlike the other timer pages, a value that does not fit ends the restore.
  auto v = TextToInt16(s.get("PERIOD"));
  // An empty result covers text out of the 16-bit range too: 40000 is above 32767.
  if (!v) {
    // The caller may pass null when it does not need the entry's name.
    if (failedEntry)
      *failedEntry = s.entry("PERIOD");
    return false;
  }
  // Reached only after a successful conversion, so a failed restore leaves this timer's period
  // unchanged.
  rec(t).Period = *v;
  return true;
}

void LTimer::checkFields() {
  for (int k = 0; k < Panels; ++k)
    CheckText(Period[k], "int");
}
