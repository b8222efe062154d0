// The real-time view: the connected unit's 1-Wire probes, digital inputs (the
// mains-failure input leftmost), outputs with their switch boxes, counters and
// flows, internal flags, math channels and registers, and its clock, read
// twice a second while the view is shown and a connection is open.
//
// A ticked switch box is sent at the next tick that finds the link free, and
// stays ticked until then.
#pragma once

#include "service/RealTimeView.h"

class QCheckBox;
class QTabWidget;

class T_Real_Orlan final : public RealTimeView {
  Q_OBJECT
public:
  explicit T_Real_Orlan(QWidget *parent = nullptr);

  // Asks the unit to switch output `Index` to the opposite of its last live
  // state; false when the link did not take the command (busy or closed).
  bool OutputChange(qint16 Index);

protected:
  void buildUi() override;
  void doLoadText() override;
  void beforeReads() override;
  void showValues() override;
  void dropRequests() override;

private:
  QTabWidget *SSTab1 = nullptr;
  QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *FrameModbus = nullptr;
  QList<QLabel *> Label_AN_Name, Label_AN_Unit, Label_CNT_Name, Label_FL_Name, Label_FL_Unit, Label_MB_Name,
      Label_MB_Unit;
  QList<DigitBox *> Digit_AN, Digit_CNT, Digit_FL, Digit_MB;
  QList<LedMedio *> Led_D, Led_O, Led_F;
  QList<QLabel *> Label1, Label2, Label4;
  QList<QCheckBox *> CheckCambiarEstado;
  QLabel *Label3 = nullptr;
  MathFrames math_;
};
