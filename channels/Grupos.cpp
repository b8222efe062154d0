/*
 * Shows and edits the supply output, excitation voltage and activation period of four analog
 * groups at once. doLoadData and doStoreData move the values between the controls and GroupCfg,
 * while doSaveConf and doRestoreConf move them between GroupCfg and one GRUPO section per group.
 * Saving therefore writes what was last stored in the model, not what stands in the boxes. A timer
 * started in the constructor checks the periods once a second.
 */
#include "channels/Grupos.h"

#include "actions/TimerWidgets.h"
#include "model/Cleared.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/PageSection.h"
#include "shell/TextGuards.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("Grupos", Grupos)

namespace {
const QString kSection = QStringLiteral("GRUPO");
// These texts are both what the list shows and what is stored: choosing "12" puts the number 12 in
// the record, not its position 1.
const char *const kVoltages[] = {"0", "12", "24"};

// The number of the selected item's text; nullopt with nothing selected.
std::optional<qint16> selectedNumber(const QComboBox *c) {
  if (c->currentIndex() < 0)
    return std::nullopt;
  return TextToInt16(c->currentText());
}
} // namespace

Grupos::Grupos(QWidget *parent) : ConfigPage(QStringLiteral("Grupos"), parent) {
  // The numeric check runs from creation on; it touches the boxes only once
  // they exist.
  Timer1 = startPageTimer(this, "Timer1", 1000, [this] { Timer1_Timer(); });
}

void Grupos::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);
  auto *grid = new QGridLayout;
  root->addLayout(grid);
  for (int g = 0; g < Groups; ++g) {
    QGroupBox *f = FrameGrupo[g] = new QGroupBox(this);
    f->setObjectName(panelName("FrameGrupo", g));
    auto label = [&](const char *name) {
      auto *l = new QLabel(f);
      l->setObjectName(panelName(name, g));
      return l;
    };
    LabelSalida[g] = label("LabelSalida");
    LabelTension[g] = label("LabelTension");
    LabelVoltios[g] = label("LabelVoltios");
    LabelPeriod[g] = label("LabelPeriod");
    LabelSec[g] = label("LabelSec");
    ComboSalida[g] = new QComboBox(f);
    ComboSalida[g]->setObjectName(panelName("ComboSalida", g));
    for (int o = 0; o < 4; ++o)
      ComboSalida[g]->addItem(QString::number(o));
    ComboTension[g] = new QComboBox(f);
    ComboTension[g]->setObjectName(panelName("ComboTension", g));
    for (const char *v : kVoltages)
      ComboTension[g]->addItem(QLatin1String(v));
    Period[g] = new QLineEdit(f);
    Period[g]->setObjectName(panelName("Period", g));
    guardTypedLength(Period[g], 5);
    // Room for six digits, one more than the length of 5 given to the guard, plus 12 pixels for
    // the frame.
    Period[g]->setFixedWidth(Period[g]->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    auto *l = new QGridLayout(f);
    l->addWidget(LabelSalida[g], 0, 0);
    l->addWidget(ComboSalida[g], 0, 1);
    l->addWidget(LabelTension[g], 1, 0);
    l->addWidget(ComboTension[g], 1, 1);
    l->addWidget(LabelVoltios[g], 1, 2);
    l->addWidget(LabelPeriod[g], 2, 0);
    l->addWidget(Period[g], 2, 1);
    l->addWidget(LabelSec[g], 2, 2);
    l->setColumnStretch(3, 1);
    // Two groups to a row: group 3 goes to row 1, column 1.
    grid->addWidget(f, g / 2, g % 2);
  }
}

void Grupos::doLoadText() {
  Titulo->setText(T("Configuracion de grupos de canales analogicos"));
  for (int g = 0; g < Groups; ++g) {
    // Only the word is translated; the number is appended.
    FrameGrupo[g]->setTitle(T("Grupo ") + StrNum(g));
    LabelSalida[g]->setText(T("Alimentacion desde salida:"));
    LabelTension[g]->setText(T("Tension de excitacion:"));
    LabelVoltios[g]->setText(T("Voltios"));
    LabelPeriod[g]->setText(T("Periodo de activacion:"));
    LabelSec[g]->setText(T("1/100 Seg."));
    // The captions are the same in all four groups, so each control's accessible name is led by
    // its group's title, as in "Grupo 2: ". The prefix is added after bindLabel has tied the
    // captions to the controls.
    const QString group = FrameGrupo[g]->title().simplified() + QStringLiteral(": ");
    bindLabel(LabelSalida[g], ComboSalida[g]);
    bindLabel(LabelTension[g], ComboTension[g]);
    bindLabel(LabelPeriod[g], Period[g]);
    for (QWidget *w : std::initializer_list<QWidget *>{ComboSalida[g], ComboTension[g], Period[g]})
      w->setAccessibleName(group + w->accessibleName());
  }
}

void Grupos::doChangeIndex(qint16) {
  // All four groups are shown: only the captions are set again.
  LoadText();
}

void Grupos::doClear() { ClearGroups(app()); }

void Grupos::doLoadData() {
  for (int g = 0; g < Groups; ++g) {
    const GroupRec &r = app().GroupCfg[g];
    // A value the lists lack shows no choice; the next store keeps it.
    ComboSalida[g]->setCurrentIndex(r.Salida >= 0 && r.Salida < ComboSalida[g]->count() ? r.Salida : -1);
    // The voltage is looked up by its text because its value is not its position: 24 gives index
    // 2, and 15, which is not listed, gives -1. The output above can serve as the index itself,
    // since its items are 0 to 3 in order.
    ComboTension[g]->setCurrentIndex(ComboTension[g]->findText(QString::number(r.Voltaje)));
    showNumber(Period[g], r.Period, NumberForm::StrNum);
  }
}

void Grupos::doStoreData() {
  for (int g = 0; g < Groups; ++g) {
    GroupRec &r = app().GroupCfg[g];
    // An empty selection gives nullopt and leaves the field alone, so a value the lists could not
    // show survives loading and storing.
    if (auto v = selectedNumber(ComboSalida[g]))
      r.Salida = *v;
    if (auto v = selectedNumber(ComboTension[g]))
      r.Voltaje = *v;
    takeNumber(Period[g], r.Period);
  }
}

void Grupos::Timer1_Timer() {
  // The timer starts in the constructor, when the Period pointers are still null, so checkFields
  // must wait for buildUi.
  if (uiBuilt())
    checkFields();
}

// The period is written and restored as a single, yet the check applied to its box is the one for
// whole numbers.
void Grupos::checkFields() {
  for (QLineEdit *p : Period)
    CheckText(p, QStringLiteral("int"));
}

void Grupos::doSaveConf() {
  for (int g = 0; g < Groups; ++g) {
    const GroupRec &r = app().GroupCfg[g];
    const PageSection s(kSection, g);
    s.put("SALIDA", StrNum(int(r.Salida)));
    s.put("VOLTAJE", StrNum(int(r.Voltaje)));
    s.put("PERIOD", StrNum(r.Period));
  }
}

bool Grupos::doRestoreConf(QString *failedEntry) {
  // Values go straight into the model, group by group, with no way back: a failure in group 2
  // leaves groups 0 and 1 restored and group 3 as it was. When all four succeed, the boxes are not
  // refreshed here.
  for (int g = 0; g < Groups; ++g) {
    GroupRec &r = app().GroupCfg[g];
    const PageSection s(kSection, g);
    SectionReader read(s, true);
    read.int16("SALIDA", r.Salida);
    read.int16("VOLTAJE", r.Voltaje);
    read.single("PERIOD", r.Period);
    if (!read.ok()) {
      // The caller may pass no string when it does not need to know which entry failed.
      if (failedEntry)
        *failedEntry = read.failedEntry();
      // The groups show what the model now holds, so a later store cannot
      // write stale boxes back.
      if (uiBuilt())
        doLoadData();
      return false;
    }
  }
  return true;
}
