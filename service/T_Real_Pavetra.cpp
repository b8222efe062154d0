/*
 * Builds a page of live values and fills it from the shared AppState, sending nothing to the unit
 * itself. buildUi creates the widgets and keeps them in lists whose index is the channel or bit
 * number. doLoadText then replaces the fixed captions with translated ones, and showValues copies
 * names, values and bits into the same lists. Both index the lists without a check, so buildUi has
 * to run before either of them.
 */
#include "service/T_Real_Pavetra.h"

#include "blinkor/LedMedio.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "platform/widgets/DigitBox.h"
#include "shell/PageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("T_Real_Pavetra", T_Real_Pavetra)

namespace {
// These counts fix the length of the widget lists and bound the loops over them. Analogs also
// sizes the text tables in doLoadText, where a larger count without new texts would leave null
// entries.
constexpr int Analogs = 4, Inputs = 8, Flags = 16;
} // namespace

T_Real_Pavetra::T_Real_Pavetra(QWidget *parent) : RealTimeView(QStringLiteral("T_Real_Pavetra"), parent) {}

void T_Real_Pavetra::buildUi() {
  QVBoxLayout *root = viewLayout();

  // Analog inputs on the left, auxiliary channels on the right.
  Frame1 = named<QGroupBox>(this, "Frame1");
  Frame1->setTitle(QStringLiteral("Entradas analogicas"));
  auto *values = new QGridLayout(Frame1);
  values->setHorizontalSpacing(8);
  for (int i = 0; i < Analogs; ++i) {
    const QString n = QString::number(i);
    // Placeholder texts: showValues puts the connection's own names and units over them, so
    // doLoadText leaves these labels alone.
    Label_AN_Name << label(Frame1, QStringLiteral("Label_AN_Name") + n, QStringLiteral("Analogica %1:").arg(i));
    Digit_AN << digit(Frame1, QStringLiteral("Digit_AN") + n, 6, true);
    Label_AN_Unit << label(Frame1, QStringLiteral("Label_AN_Unit") + n, QStringLiteral("Unidad %1").arg(i));
    // The lambda holds its own copy of i, because it may be called after the loop has ended, and
    // it looks the translation up at each call.
    valueRow(values, i, 0, Label_AN_Name[i], Digit_AN[i], Label_AN_Unit[i],
             [i] { return T(QStringLiteral("Entrada analogica %1")).arg(i); });
    Label_AUX_Name << label(Frame1, QStringLiteral("Label_AUX_Name") + n, QStringLiteral("Analogica %1:").arg(i));
    // No command of the link fills these: they stay blank.
    Digit_AUX << digit(Frame1, QStringLiteral("Digit_AUX") + n, 7, true);
    Label_AUX_Unit << label(Frame1, QStringLiteral("Label_AUX_Unit") + n, QStringLiteral("Unidad %1").arg(i));
    valueRow(values, i, 4, Label_AUX_Name[i], Digit_AUX[i], Label_AUX_Unit[i]);
  }
  // The two groups start at columns 0 and 4 with three widgets each. Column 3 is therefore an
  // empty gap, and the unit columns 2 and 6 share the spare width.
  values->setColumnMinimumWidth(3, 16);
  values->setColumnStretch(2, 1);
  values->setColumnStretch(6, 1);
  root->addWidget(Frame1);

  auto *bits = new QHBoxLayout;
  Frame2 = named<QGroupBox>(this, "Frame2");
  auto *inputs = new QGridLayout(Frame2);
  // The order of the strip matters: showValues gives bit i of the input word to Led_D[i].
  const LedStrip d = ledStrip(inputs, 0, 0, Inputs, "Led_D", "Label1", numbered(QStringLiteral("D"), Inputs));
  Led_D = d.leds;
  Label1 = d.labels;
  bits->addWidget(Frame2);
  Frame4 = named<QGroupBox>(this, "Frame4");
  auto *flags = new QGridLayout(Frame4);
  const LedStrip f = ledStrip(flags, 0, 0, Flags, "Led_F", "Label4", numbered(QStringLiteral("F"), Flags));
  Led_F = f.leds;
  Label4 = f.labels;
  bits->addWidget(Frame4, 1);
  root->addLayout(bits);

  auto *mathRow = new QHBoxLayout;
  math_ = mathFrames(this, 2);
  // Unlike the main view's, these frames keep their design captions in every
  // language.
  keepCaption(math_.FrameCMat);
  keepCaption(math_.FrameRMat);
  mathRow->addWidget(math_.FrameCMat);
  mathRow->addWidget(math_.FrameRMat, 1);
  root->addLayout(mathRow);
}

void T_Real_Pavetra::doLoadText() {
  Titulo->setText(T(QStringLiteral("Tiempo real")));
  Frame1->setTitle(T(QStringLiteral("Entradas analogicas")));
  Frame2->setTitle(T(QStringLiteral("Entradas/ Salidas digitales")));
  Frame4->setTitle(T(QStringLiteral("Flags")));
  // Entry i belongs to auxiliary row i, so both tables must keep the same order. The names go
  // through T(), the unit symbols do not.
  static const char *const names[Analogs] = {"Canal 0 (15VCC):", "Canal 1 (150mVCC):", "Canal 2 (100VCA):",
                                             "Canal 3 (100VCC):"};
  static const char *const units[Analogs] = {"V", "mV", "V", "V"};
  for (int i = 0; i < Analogs; ++i) {
    Label_AUX_Name[i]->setText(T(QString::fromLatin1(names[i])));
    Label_AUX_Unit[i]->setText(QString::fromLatin1(units[i]));
  }
}

void T_Real_Pavetra::showValues() {
  const AppState &a = app();
  // The names of the current connection (the link reads them once after
  // connecting), untranslated.
  for (int i = 0; i < Analogs; ++i) {
    Label_AN_Name[i]->setText(a.RtAnalogName[size_t(i)]);
    Label_AN_Unit[i]->setText(a.RtAnalogUnit[size_t(i)]);
  }
  // The analog values, inputs and flags come in one reply, each current on
  // its own.
  const LiveMarks &read = a.LiveRead;
  for (int i = 0; i < Analogs; ++i)
    Digit_AN[i]->setDigitDisplay(valueText(current(read.RtAnalog, i), StrNum(a.RtAnalog[size_t(i)])));
  // One mark covers a whole word, unlike the analog values, which have a mark per channel. If
  // RtDigIn is 5 and current, leds 0 and 2 get true; if it is not current, all eight get false
  // whatever the old word holds.
  const bool inputs = current(read.RtDigIn), flags = current(read.RtFlags);
  for (int i = 0; i < Inputs; ++i)
    showBit(Led_D[i], inputs && ((a.RtDigIn >> i) & 1));
  for (int i = 0; i < Flags; ++i)
    showBit(Led_F[i], flags && ((a.RtFlags >> i) & 1));
  showMath(math_);
  showClock();
}
