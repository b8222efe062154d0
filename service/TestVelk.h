// The production test of the Velk model: the battery, its two key inputs of
// three keys each (pressed by the operator when asked), GSM, the serial number
// and the idle current.
#pragma once

#include "service/ProductionTest.h"

class QCheckBox;

class TestVelk final : public ProductionTest {
  Q_OBJECT
public:
  explicit TestVelk(QWidget *parent = nullptr);

  // How long the run waits for one key before it fails the check.
  static constexpr qint32 KeyWaitMs = 60000;

protected:
  void buildExtras(QGridLayout *grid) override;
  void runSequence() override;
  bool scalesAnalog() const override { return true; }
  bool unitHasNoSerial(const QString &serial) const override;

private:
  void keyCheck(const QString &prompt, int inputs);

  QCheckBox *Check1 = nullptr;
};
