// The bit-mask calculator: sixteen bit boxes and the decimal value of the
// ticked ones, for the mask box of the MODBUS variable page. Nothing passes
// between the two windows: the user types the value into the mask.
#pragma once

#include "channels/OneWindow.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class AyudaHex final : public OneWindow<AyudaHex> {
  Q_OBJECT
  friend class OneWindow<AyudaHex>;

private:
  explicit AyudaHex(QWidget *parent);
  void BitCheck_Click();

  std::array<QCheckBox *, 16> BitCheck{};
  QLineEdit *Resultado = nullptr;
  QPushButton *CancelButton = nullptr;
};
