/*
 * Leads the operator through a bench test in a fixed order. The charger voltage is polled before
 * the battery is connected, then the outputs are switched and read back through the input word,
 * and the mains-failure bit comes last, once the operator has cut the mains. Failures are passed
 * to fail() and the sequence goes on to the verdict.
 */
#include "service/TestOstrel.h"

#include "model/Model.h"
#include "model/Shared.h"
#include "shell/PageForm.h"

#include <QGridLayout>
#include <QLabel>

OSTREL_REGISTER_PAGE("TestOstrel", TestOstrel)

TestOstrel::TestOstrel(QWidget *parent) : ProductionTest(QStringLiteral("TestOstrel"), parent) {}

void TestOstrel::buildExtras(QGridLayout *grid) {
  auto *label = named<QLabel>(grid->parentWidget(), "Label1");
  label->setText(QStringLiteral("Iniciar el test con la bateria desconectada."));
  grid->addWidget(label, 0, 0, 1, 2);
}

// The unit reports -1 until it has been given a serial.
bool TestOstrel::unitHasNoSerial(const QString &serial) const { return Val(serial) == -1; }

// A match in reading 20 returns quietly; one in reading 21 leaves the loop and is reported like no
// match at all. A failed read or an unfit field returns without this message.
void TestOstrel::chargeCheck(const std::function<bool(const TestReading &)> &holds, const QString &message) {
  for (int n = 1; n <= 21; ++n) {
    if (!ReadTestValues() || !fits(TestReading::FChargeVoltage))
      return;
    if (holds(reading())) {
      if (n <= 20)
        return;
      break;
    }
  }
  fail(message);
}

void TestOstrel::runSequence() {
  wait(2000);
  // 1-Wire probe 0: no name, no unit, address zero, temperature.
  send(QStringLiteral("#41ONEWCONF0=,UNIT=,ONEWADD=000.000.000.000.000.000.000.000,1WTEMP"));
  if (gate(QStringLiteral("#41OUT0=0;OUT1=0"))) {
    allocateSerial();
    // The voltage has to be seen below 0.1 before the next check waits for it to rise above 4.18.
    chargeCheck([](const TestReading &r) { return r.ChargeVoltage < 0.1f; },
                QStringLiteral("Error en circuito de carga, la tension no baja"));
    chargeCheck([](const TestReading &r) { return r.ChargeVoltage > 4.18f; },
                QStringLiteral("Error en circuito de carga, la tension no alcanza 4.2v"));
    tell(QStringLiteral("Conecte la bateria"));

    status(QStringLiteral("Comprobando E/S..."));
    send(QStringLiteral("#41OUT0=1;OUT1=1"));
    wait(3000);
    // 85 is bits 0, 2, 4 and 6; the later 170 is bits 1, 3, 5 and 7. Between them each of the
    // eight inputs is expected in both states.
    if (ReadTestValues())
      checkInputs(0, 85);
    send(QStringLiteral("#41OUT0=0;OUT1=0"));
    wait(3000);
    // Kept for the probe check below, which must be skipped when this read failed.
    const bool fresh = ReadTestValues();
    if (fresh)
      checkInputs(0, 170);
    send(QStringLiteral("#41OUT0=0;OUT1=0"));
    // The probe temperature of that same reading.
    if (fresh && fits(TestReading::FA0) && !(reading().A[0] >= 5.0f && reading().A[0] <= 40.0f))
      fail(withReading(QStringLiteral("Error temperatura de sonda fuera de rango, lectura="), reading().A[0]));
    gsmCheck();
  }
  tell(QStringLiteral("Desconecte la tension de red"));
  wait(3000);
  // 256 is bit 8, just above the eight input bits checked earlier, and it must be set once the
  // mains is off.
  if (ReadTestValues() && fits(TestReading::FInputs) && !(reading().Inputs & 256))
    fail(QStringLiteral("Error en deteccion fallo de red"));
  status(QStringLiteral("Escribiendo numero de serie"));
  writeSerial();
  releaseConnection();
  verdict();
}
