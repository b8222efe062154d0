// The production test of the Ostrel model: outputs looped back to the inputs,
// the 1-Wire probe, the battery charger and the mains-failure input, then GSM
// and the serial number. The operator starts it with the battery
// disconnected.
#pragma once

#include "service/ProductionTest.h"

#include <functional>

class TestOstrel final : public ProductionTest {
  Q_OBJECT
public:
  explicit TestOstrel(QWidget *parent = nullptr);

protected:
  void buildExtras(QGridLayout *grid) override;
  void runSequence() override;
  bool scalesAnalog() const override { return false; }
  bool unitHasNoSerial(const QString &serial) const override;
  bool tickShowsSerial() const override { return false; }

private:
  // Reads without pause until `holds`, at most 21 times; `message` unless it
  // held within the first 20 readings.
  void chargeCheck(const std::function<bool(const TestReading &)> &holds, const QString &message);
};
