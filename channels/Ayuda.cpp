#include "channels/Ayuda.h"

#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "shell/CheckText.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pulse units, with the factor that turns the amount into litres (or
// leaves another unit as it is).
struct PulseUnit {
  const char *text;
  float factor;
};
constexpr PulseUnit kPulseUnits[] = {{"Litros", 1}, {"m3", 1000}, {"Otra unidad", 1}};

// The flow units: D turns litres into the unit's volume, F seconds into its
// time unit.
struct FlowUnit {
  const char *text;
  double d, f;
};
constexpr FlowUnit kFlowUnits[] = {
    {"Litros / segundo", 1, 1}, {"m3 / hora", 1000, 3600}, {"Otra unidad / segundo", 1, 1}, {"Otra unidad / hora", 1, 3600}};

} // namespace

Ayuda::Ayuda(QWidget *parent) : OneWindow(parent, QStringLiteral("Ayuda")) {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  auto *grid = new QGridLayout;
  root->addLayout(grid);

  LabelPulsoPasan = named<QLabel>(this, "LabelPulsoPasan");
  LabelPulsoPasan->setText(T("Por cada pulso pasan:"));
  TextPulsos = named<QLineEdit>(this, "TextPulsos");
  ComboPulso = named<QComboBox>(this, "ComboPulso");
  for (const PulseUnit &u : kPulseUnits)
    ComboPulso->addItem(T(QLatin1String(u.text)));
  ComboPulso->setAccessibleName(LabelPulsoPasan->text());
  grid->addWidget(LabelPulsoPasan, 0, 0);
  grid->addWidget(TextPulsos, 0, 1);
  grid->addWidget(ComboPulso, 0, 2);

  LabelCaudalEn = named<QLabel>(this, "LabelCaudalEn");
  LabelCaudalEn->setText(T("El caudal se debe expresar en:"));
  ComboEq = named<QComboBox>(this, "ComboEq");
  for (const FlowUnit &u : kFlowUnits)
    ComboEq->addItem(T(QLatin1String(u.text)));
  grid->addWidget(LabelCaudalEn, 1, 0);
  grid->addWidget(ComboEq, 1, 1, 1, 2);

  LabelTimeBase = named<QLabel>(this, "LabelTimeBase");
  LabelTimeBase->setText(T("Base de tiempos:"));
  TextTimeBase = named<QLineEdit>(this, "TextTimeBase");
  LabelSegundos = named<QLabel>(this, "LabelSegundos");
  LabelSegundos->setText(T("Segundos"));
  grid->addWidget(LabelTimeBase, 2, 0);
  grid->addWidget(TextTimeBase, 2, 1);
  grid->addWidget(LabelSegundos, 2, 2);

  LabelEqUnidad = named<QLabel>(this, "LabelEqUnidad");
  LabelEqUnidad->setText(T("Equivalencia pulsos - unidad de ingenieria:"));
  TextEqUn = named<QLineEdit>(this, "TextEqUn");
  grid->addWidget(LabelEqUnidad, 3, 0);
  grid->addWidget(TextEqUn, 3, 1);

  bindLabel(LabelPulsoPasan, TextPulsos);
  bindLabel(LabelCaudalEn, ComboEq);
  bindLabel(LabelTimeBase, TextTimeBase);
  bindLabel(LabelEqUnidad, TextEqUn);

  CalcButton = named<QPushButton>(this, "CalcButton");
  CalcButton->setText(T("Calcular"));
  CancelButton = named<QPushButton>(this, "CancelButton");
  CancelButton->setText(T("Salir"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CalcButton);
  buttons->addWidget(CancelButton);
  root->addLayout(buttons);
  connect(CalcButton, &QPushButton::clicked, this, &Ayuda::CalcButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
}

void Ayuda::CalcButton_Click() {
  // The first box that fails is painted and nothing else happens.
  if (!CheckText(TextTimeBase, QStringLiteral("int")))
    return;
  // A time base of 0, or one beyond 16 bits, has no quotient.
  const auto t = TextToInt16(TextTimeBase->text());
  if (!t || *t == 0) {
    PaintCheck(TextTimeBase, false);
    return;
  }
  if (!CheckText(TextPulsos, QStringLiteral("float")))
    return;
  const FlowUnit &flow = kFlowUnits[qBound(0, ComboEq->currentIndex(), int(std::size(kFlowUnits)) - 1)];
  const float factor = kPulseUnits[qBound(0, ComboPulso->currentIndex(), int(std::size(kPulseUnits)) - 1)].factor;
  // The amount, and the result, must fit a single float; else the amount is
  // what cannot be used with this time base.
  const auto p = TextToSingle(TextPulsos->text());
  const auto amount = p ? ToSingle(double(*p * factor)) : std::nullopt;
  const auto r = amount ? ToSingle(double(*amount) * flow.f / (flow.d * double(*t))) : std::nullopt;
  if (!r) {
    PaintCheck(TextPulsos, false);
    return;
  }
  TextEqUn->setText(StrNum(*r));
}
