/*
 * Tests the digital inputs by having the operator press keys one at a time, between the battery
 * and GSM checks. runSequence walks a table of prompts and expected input words, and keyCheck
 * polls the unit until the word matches or the time runs out. A key that is missed is reported and
 * the next one is still asked for.
 */
#include "service/TestVelk.h"

#include "model/Model.h"
#include "shell/PageForm.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QGridLayout>

OSTREL_REGISTER_PAGE("TestVelk", TestVelk)

TestVelk::TestVelk(QWidget *parent) : ProductionTest(QStringLiteral("TestVelk"), parent) {}

void TestVelk::buildExtras(QGridLayout *grid) {
  Check1 = named<QCheckBox>(grid->parentWidget(), "Check1");
  Check1->setText(QStringLiteral("No probar ED"));
  grid->addWidget(Check1, ExtraRow, 0, 1, 2, Qt::AlignLeft);
}

bool TestVelk::unitHasNoSerial(const QString &serial) const { return serial == QLatin1String("0"); }

// The whole word must match, so with 16 expected a reading of 17 keeps the loop waiting. A failed
// read or an unfit field ends the check without the Ok.
void TestVelk::keyCheck(const QString &prompt, int inputs) {
  status(prompt);
  wait(1000);
  // The operator has a minute for the key; the unit is read without pause.
  const QDeadlineTimer limit(clock().length(KeyWaitMs), Qt::PreciseTimer);
  for (;;) {
    if (!ReadTestValues() || !fits(TestReading::FInputs))
      return;
    if (reading().Inputs == inputs)
      break;
    // Looked at only after a comparison, so a match in the last reading counts even if the time
    // has just run out.
    if (limit.hasExpired()) {
      fail(withReading(QStringLiteral("Error, tecla no detectada en 1 minuto (%1), se esperaba %2, lectura=")
                           .arg(prompt)
                           .arg(inputs),
                       int(reading().Inputs)));
      return;
    }
  }
  status(QStringLiteral("Ok"));
  wait(1000);
}

void TestVelk::runSequence() {
  if (gate(QStringLiteral("#41DISPOF"))) {
    allocateSerial();
    batteryCheck();
    if (!Check1->isChecked()) {
      // Each key has one bit of its own: IN0 uses bits 0, 4 and 2, IN1 uses bits 1, 5 and 3.
      static const struct {
        const char *prompt;
        int inputs;
      } keys[] = {
          {"Comprobacion de IN0, pulse la tecla 0", 1}, {"Comprobacion de IN0, pulse la tecla 1", 16},
          {"Comprobacion de IN0, pulse la tecla 2", 4}, {"Comprobacion de IN1, pulse la tecla 0", 2},
          {"Comprobacion de IN1, pulse la tecla 1", 32}, {"Comprobacion de IN1, pulse la tecla 2", 8},
      };
      for (const auto &k : keys)
        keyCheck(QString::fromLatin1(k.prompt), k.inputs);
    }
    gsmCheck();
  }
  writeSerial();
  // Must go out before releaseConnection, and a command that could not be sent counts as a
  // failure.
  if (!send(QStringLiteral("#41ENPOF")))
    fail(QStringLiteral("Error, no se pudo escribir ENPOF"));
  status(QStringLiteral("Comprobacion de consumo en modo idle"));
  releaseConnection();
  tell(QStringLiteral("Compruebe que la tension del polimetro es menor de 50mV"));
  verdict();
}
