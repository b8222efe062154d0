/*
 * Steps through a table of output settings and checks what the unit reads back for each.
 * runSequence sends a stage's command, waits, takes one reading, compares the inputs and the four
 * analog values with that stage's row, then switches the outputs off again. A mismatch is passed
 * to fail() and the sequence goes on, so one run can report several. The serial number, the idle
 * prompt and the verdict follow whatever gate() answered.
 */
#include "service/Test.h"

#include "model/Model.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

OSTREL_REGISTER_PAGE("Test", Test)

namespace {

// Sent before the first stage and after each one, so that a stage starts with the other outputs at
// 0.
const QString AllOff = QStringLiteral("#41VO0=0;VO1=0;VO2=0;VO3=0");

struct Band {
  float low, high;
  const char *label; // what the message says was expected
};
// The lower bound is close to the most negative float, so in practice only 0.7 limits the value
// and a slightly negative reading passes.
const Band Low{-3.4e38f, 0.7f, "< 0.7"};
const Band V12{4.4f, 4.8f, "4.7"};
const Band V24{8.6f, 8.8f, "8.7"};
const Band R25{2.485f, 2.51f, "2.5"};

struct Stage {
  const char *command;
  int output;
  int inputs;
  Band analog[4];
};
// The expected inputs are bit masks: 5 is bits 0 and 2, 10 is bits 1 and 3, 80 is bits 4 and 6,
// 160 is bits 5 and 7. Output 3 expects the same analog band at both voltages.
const Stage Stages[] = {
    {"#41VO0=12", 0, 5, {V12, Low, Low, Low}},   {"#41VO1=12", 1, 10, {Low, V12, Low, Low}},
    {"#41VO2=12", 2, 80, {Low, Low, V12, Low}},  {"#41VO3=12", 3, 160, {Low, Low, Low, R25}},
    {"#41VO0=24", 0, 5, {V24, Low, Low, Low}},   {"#41VO1=24", 1, 10, {Low, V24, Low, Low}},
    {"#41VO2=24", 2, 80, {Low, Low, V24, Low}},  {"#41VO3=24", 3, 160, {Low, Low, Low, R25}},
};

} // namespace

Test::Test(QWidget *parent) : ProductionTest(QStringLiteral("Test"), parent) {}

void Test::buildExtras(QGridLayout *grid) {
  QWidget *frame = grid->parentWidget();
  auto *caption = named<QLabel>(frame, "Label2");
  caption->setText(QStringLiteral("Posicion jumper para prueba:"));
  auto *picture = named<QLabel>(frame, "Picture1");
  picture->setFrameShape(QFrame::Box);
  picture->setAlignment(Qt::AlignCenter);
  picture->setFixedSize(260, 190);
  bindLabel(caption, picture);
  const QString file = QFileInfo(app().IconPath).dir().filePath(QString::fromLatin1(JumperPicture));
  const QPixmap pixmap(file);
  if (!pixmap.isNull()) {
    // Four pixels less each way keep the image inside the box frame: a square picture ends up 186
    // by 186.
    picture->setPixmap(pixmap.scaled(picture->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    // The fixture's own picture is not shipped with the program.
    picture->setWordWrap(true);
    picture->setText(QStringLiteral("Sin imagen: copie %1 en la carpeta del programa").arg(QLatin1String(JumperPicture)));
  }
  grid->addWidget(caption, 0, 2);
  grid->addWidget(picture, 1, 2, ExtraRow, 1, Qt::AlignTop);
}

bool Test::unitHasNoSerial(const QString &serial) const { return serial == QLatin1String("0"); }

void Test::runSequence() {
  if (gate(AllOff)) {
    allocateSerial();
    batteryCheck();
    send(AllOff);
    int k = 0;
    for (const Stage &s : Stages) {
      status(QStringLiteral("Comprobando E/S (%1/8)...").arg(++k));
      send(QString::fromLatin1(s.command));
      wait(3000);
      if (ReadTestValues()) {
        checkInputs(s.output, s.inputs);
        for (int i = 0; i < 4; ++i) {
          const float v = reading().A[size_t(i)];
          const Band &b = s.analog[i];
          // The field number is computed, so the four analog fields must be consecutive. Negating
          // the range test also rejects a NaN: with V12, 4.5 passes while 4.3 and NaN fail.
          if (fits(TestReading::Field(TestReading::FA0 + i)) && !(v >= b.low && v <= b.high))
            fail(withReading(QStringLiteral("Error en A%1, se esperaba %2, lectura=").arg(i).arg(QLatin1String(b.label)), v));
        }
      }
      send(AllOff);
    }
    gsmCheck();
  }
  writeSerial();
  status(QStringLiteral("Comprobacion de consumo en modo idle, desconecte el USB y J9"));
  send(QStringLiteral("#F5"));
  releaseConnection();
  tell(QStringLiteral("Compruebe que la tension del polimetro es menor de 50mV"));
  verdict();
}
