// The production test of the model with four voltage outputs and four analog
// inputs: each output is set to 12 V and to 24 V in turn and the inputs and
// every analog reading are checked, then GSM, the serial number and the idle
// current. The fixture's jumpers are set as the page's picture shows.
#pragma once

#include "service/ProductionTest.h"

class Test final : public ProductionTest {
  Q_OBJECT
public:
  explicit Test(QWidget *parent = nullptr);

  // The picture of the fixture's jumper positions, read from the program
  // folder when the page is built.
  static constexpr const char *JumperPicture = "TestJumpers.png";

protected:
  void buildExtras(QGridLayout *grid) override;
  void runSequence() override;
  bool scalesAnalog() const override { return true; }
  bool unitHasNoSerial(const QString &serial) const override;
};
