// The bit-mask calculator: sixteen bit boxes and the decimal value of the
// ticked ones, for the mask box of the MODBUS variable page. Nothing passes
// between the two windows: the user types the value into the mask.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class AyudaHex final : public QDialog {
  Q_OBJECT
public:
  // Shows the one calculator without waiting for it: creates it when there is
  // none (or it was closed), else brings the open one forward with its ticks.
  static AyudaHex *showCalculator(QWidget *parent);
  // The open calculator, nullptr when there is none.
  static AyudaHex *current();

private:
  explicit AyudaHex(QWidget *parent);
  void BitCheck_Click();

  std::array<QCheckBox *, 16> BitCheck{};
  QLineEdit *Resultado = nullptr;
  QPushButton *CancelButton = nullptr;
};
