// The flow pulse calculator: the engineering value of one pulse (the flow
// meter page's ratio) from the amount that passes per pulse, its unit, the
// flow unit wanted and the time base. Modeless and one of a kind; nothing
// passes between it and the page: the user types the result into the ratio.
#pragma once

#include "channels/OneWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Ayuda final : public OneWindow<Ayuda> {
  Q_OBJECT
  friend class OneWindow<Ayuda>;

public:
  // "Calcular".
  void CalcButton_Click();

private:
  explicit Ayuda(QWidget *parent);

  QLabel *LabelPulsoPasan = nullptr, *LabelCaudalEn = nullptr, *LabelTimeBase = nullptr, *LabelSegundos = nullptr,
         *LabelEqUnidad = nullptr;
  QLineEdit *TextPulsos = nullptr, *TextTimeBase = nullptr, *TextEqUn = nullptr;
  QComboBox *ComboPulso = nullptr, *ComboEq = nullptr;
  QPushButton *CalcButton = nullptr, *CancelButton = nullptr;
};
