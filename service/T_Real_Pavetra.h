// The real-time view of the cathodic-protection variant: its four analog
// inputs beside the four auxiliary measuring channels, eight digital inputs,
// the internal flags, math channels and registers, and the unit's clock. No
// outputs and no tabs.
//
// The auxiliary displays stay blank while no command of the link fills
// them, rather than showing a 0 that would look measured; the analog names
// and units are those the link read at the current connection.
#pragma once

#include "service/RealTimeView.h"

class T_Real_Pavetra final : public RealTimeView {
  Q_OBJECT
public:
  explicit T_Real_Pavetra(QWidget *parent = nullptr);

protected:
  void buildUi() override;
  void doLoadText() override;
  void showValues() override;

private:
  QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame4 = nullptr;
  QList<QLabel *> Label_AN_Name, Label_AN_Unit, Label_AUX_Name, Label_AUX_Unit;
  QList<DigitBox *> Digit_AN, Digit_AUX;
  QList<LedMedio *> Led_D, Led_F;
  QList<QLabel *> Label1, Label4;
  MathFrames math_;
};
