#include "service/ProductionTest.h"

#include "link/Comms.h"
#include "link/DeviceInfo.h"
#include "model/Dialogs.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "platform/widgets/DigitBox.h"
#include "platform/widgets/Display.h"
#include "shell/General.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

constexpr qint32 ReplyTimeOut = 1000;
constexpr int GsmReads = 11;
const QLatin1String AcceptedReply("#BE1");

// The page whose run goes on. A run waits with the window events pumped, so
// its page can be destroyed under it (the program closed): every step that
// waits asks this afterwards, and the run unwinds without touching the page.
QPointer<ProductionTest> g_run;
// The connection whose close a run has asked for (0: none): from then on that
// run expects its connection to end, and until the general page's tick has
// carried the close out no run starts on it.
quint64 g_released = 0;
struct RunAborted {};
// The run's connection ended or changed while it waited: the run ends there.
struct ConnectionGone {};

// Holds the link for one exchange of a run: the general page's tick (which
// reads the device information every second while that page is shown) and
// the other tools then leave the link alone, instead of sending their own
// command between the run's command and its reply.
class HoldLink {
public:
  HoldLink() : owned_(!comms().CommsBusy) { comms().CommsBusy = true; }
  ~HoldLink() {
    if (owned_)
      comms().CommsBusy = false;
  }
  HoldLink(const HoldLink &) = delete;
  HoldLink &operator=(const HoldLink &) = delete;

private:
  bool owned_;
};

// Whether connection `number` is the one in force: every end of a connection
// closes its port, and a new one takes a new number.
bool inForce(quint64 number) { return comms().LocalCom().PortOpen() && comms().connectionNumber() == number; }

const RunClock g_pcClock;
const RunClock *g_clock = &g_pcClock;

// Today's serial counter: the stored one plus 1, 9999 followed by 0, stored
// back at once. A stored text that is no number counts as 0.
// Nothing when the counter could not be stored: `where` then names the file.
std::optional<int> takeCounter(QString &where) {
  const QString app = QString::fromLatin1(ProductionTest::CounterApp);
  const QString file = QString::fromLatin1(ProductionTest::CounterSection);
  const QString key = QString::fromLatin1(ProductionTest::CounterSection) + QLatin1Char('/') +
                      QString::fromLatin1(ProductionTest::CounterKey);
  QSettings s(app, file);
  where = s.fileName();
  const qint64 stored = ToInt32(Val(s.value(key).toString())).value_or(0);
  const int counter = int(((stored + 1) % 10000 + 10000) % 10000);
  s.setValue(key, QString::number(counter));
  s.sync();
  if (s.status() != QSettings::NoError)
    return std::nullopt;
  return counter;
}

// A serial as a number where it is one (the unit may pad it with blanks);
// from 2022 on it no longer fits 32 bits.
bool sameSerial(const QString &a, const QString &b) {
  bool okA = false, okB = false;
  const qint64 na = a.trimmed().toLongLong(&okA);
  const qint64 nb = b.trimmed().toLongLong(&okB);
  return okA && okB ? na == nb : a.trimmed() == b.trimmed();
}

} // namespace

const char *TestReading::name(Field f) {
  static const char *const names[FieldCount] = {"Inputs", "Word3", "A0", "A1", "A2",
                                                "A3", "Word8", "ChargeVoltage", "GsmStatus", "Word11"};
  return f >= 0 && f < FieldCount ? names[f] : "?";
}

ProductionTest::ProductionTest(const QString &name, QWidget *parent) : ToolWindow(name, parent) {
  // The timer runs while the window is shown (with one tick as it shows); it
  // touches the controls only once they are built.
  Timer1 = startPageTimer(this, "Timer1", 1000, [this] { Timer1_Timer(); });
  // A verdict and its GSM bar speak of the unit that was tested: the next
  // unit's connection starts without them. No run starts a connection.
  connect(&comms(), &Comms::connectionStarting, this, [this] {
    if (!uiBuilt())
      return;
    LabelTest->clear();
    clearBar(ProgressBar1);
    DigitVin->setDigitDisplay(QString());
    DigitSerial->setDigitDisplay(QString());
  });
  // The supply shown is the connected unit's: nothing once its connection is
  // over. So is the serial, unless this page's run let the connection go:
  // the serial it wrote and read back is part of its result, and stays with
  // the verdict until the next connection starts. (A run whose connection
  // ends under it stops at its next step, with no serial shown.)
  connect(&comms(), &Comms::connectionEnded, this, [this] {
    if (!uiBuilt())
      return;
    DigitVin->setDigitDisplay(QString());
    if (released_ != comms().connectionNumber())
      DigitSerial->setDigitDisplay(QString());
  });
}

ProductionTest::~ProductionTest() = default;

bool ProductionTest::runInProgress() { return !g_run.isNull(); }

bool ProductionTest::releasePending() { return g_released != 0 && inForce(g_released); }

void ProductionTest::setClock(const RunClock *clock) { g_clock = clock ? clock : &g_pcClock; }

const RunClock &ProductionTest::clock() const { return *g_clock; }

// ---- Window ---------------------------------------------------------------

void ProductionTest::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.6);
  Titulo->setText(QStringLiteral("TEST"));
  root->addWidget(Titulo);

  Frame3 = named<QGroupBox>(this, "Frame3");
  Frame3->setTitle(QStringLiteral("Test"));
  auto *grid = new QGridLayout(Frame3);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  root->addWidget(Frame3);

  Command1 = named<QPushButton>(Frame3, "Command1");
  Command1->setText(QStringLiteral("Iniciar Test"));
  Command2 = named<QPushButton>(Frame3, "Command2");
  Command2->setText(QStringLiteral("Iniciar/ Parar Comunicacion"));
  connect(Command1, &QPushButton::clicked, this, &ProductionTest::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &ProductionTest::Command2_Click);
  grid->addWidget(Command1, 1, 0);
  grid->addWidget(Command2, 1, 1);

  // The status line holds the longest prompt of the sequences on two lines.
  LabelTest = named<QLabel>(Frame3, "LabelTest");
  LabelTest->setText(QStringLiteral("Preparado"));
  LabelTest->setWordWrap(true);
  QFont bold = LabelTest->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  LabelTest->setFont(bold);
  LabelTest->setFixedWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("Comprobacion de consumo en modo idle, ")) + 8);
  LabelTest->setMinimumHeight(QFontMetrics(bold).lineSpacing() * 2 + 4);
  LabelTest->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bindCaption(LabelTest, QStringLiteral("Estado"));
  grid->addWidget(LabelTest, 2, 0, 1, 2);

  auto field = [&](QLabel *&label, const char *labelName, const QString &caption, QWidget *w, int row) {
    label = named<QLabel>(Frame3, labelName);
    label->setText(caption);
    bindLabel(label, w);
    grid->addWidget(label, row, 0, Qt::AlignRight);
    grid->addWidget(w, row, 1, Qt::AlignLeft);
  };
  DigitVin = named<DigitBox>(Frame3, "DigitVin");
  DigitVin->setDigitPlaceHolders(5);
  DigitVin->setDigitFormat(DigitBox::dgDecimal);
  DigitVin->setDigitDisplay(QString()); // nothing of a unit before a connection reads it
  field(Label4, "Label4", QStringLiteral("VIn:"), DigitVin, 3);
  DigitSerial = named<DigitBox>(Frame3, "DigitSerial");
  DigitSerial->setDigitPlaceHolders(10);
  DigitSerial->setDigitFormat(DigitBox::dgGeneral);
  DigitSerial->setDigitDisplay(QString());
  field(Label3, "Label3", QStringLiteral("Serial:"), DigitSerial, 4);
  ProgressBar1 = named<QProgressBar>(Frame3, "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  clearBar(ProgressBar1); // no level until a run reads one
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedWidth(DigitSerial->sizeHint().width());
  field(Label5, "Label5", QStringLiteral("Gsm:"), ProgressBar1, 5);

  buildExtras(grid);
  // Every text of these pages is Spanish in every language.
  for (QWidget *c : findChildren<QWidget *>())
    keepCaption(c);
  setButtons();
}

// ---- Buttons and timer ------------------------------------------------------

void ProductionTest::setButtons() {
  // No second run nests in a running one, nor a run in another window's
  // operation on the link; the connection stays as the run found it until
  // the run itself lets it go.
  const bool running = runInProgress();
  Command1->setEnabled(app().CommStarted && !running && !releasePending() && !comms().CommsBusy);
  Command2->setEnabled(!running);
}

void ProductionTest::Timer1_Timer() {
  if (!uiBuilt())
    return;
  setButtons();
  const AppState &a = app();
  if (!a.CommStarted)
    return;
  // During this page's run, what the run read of the unit; otherwise what
  // this connection has read of it. A value the unit did not report shows
  // blank (not the 0 the data model holds for it).
  const bool mine = g_run == this && connectionHolds();
  std::optional<float> vbat = info_.VBat;
  std::optional<QString> serial = info_.SerialNum;
  if (!mine) {
    vbat = (a.InfoRead & InfoVBat) ? std::optional<float>(a.VBat) : std::nullopt;
    serial = (a.InfoRead & InfoSerial) ? std::optional<QString>(a.SerialNum) : std::nullopt;
  }
  DigitVin->setDigitDisplay(vbat ? StrNum(*vbat) : QString());
  if (tickShowsSerial())
    DigitSerial->setDigitDisplay(serial.value_or(QString()));
}

void ProductionTest::Command2_Click() {
  if (runInProgress())
    return;
  // Connects, or disconnects an open connection.
  if (auto *g = dynamic_cast<General *>(PageRegistry::instance().window(QStringLiteral("General"))))
    g->IniCom_Click();
}

void ProductionTest::Command1_Click() {
  if (runInProgress() || releasePending() || !app().CommStarted || comms().CommsBusy)
    return;
  ensureUi();
  g_run = this;
  runConnection_ = comms().connectionNumber();
  setButtons();
  // Nothing of an earlier run is judged again.
  reading_ = TestReading();
  info_ = DeviceInfoRecord();
  infoAnswered_ = false;
  failed_ = false;
  newSerial_.clear();
  try {
    status(QStringLiteral("Iniciando..."));
    readRunInfo();
    runSequence();
  } catch (const RunAborted &) {
    return; // the page is gone
  } catch (const ConnectionGone &) {
    interrupted();
    if (!g_run)
      return;
  }
  g_run = nullptr;
  setButtons();
}

void ProductionTest::interrupted() {
  // No verdict: the unit under test is not the one it started with, or none.
  failed_ = true;
  const QString text = QString::fromLatin1(Interrupted);
  status(text);
  MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(Title));
}

// ---- Steps of a run ---------------------------------------------------------

void ProductionTest::status(const QString &text) { LabelTest->setText(text); }

void ProductionTest::goOn() {
  if (!g_run)
    throw RunAborted{};
  if (g_released != g_run->runConnection_ && !g_run->connectionHolds())
    throw ConnectionGone{};
}

bool ProductionTest::connectionHolds() const { return inForce(runConnection_); }

bool ProductionTest::mayTalk() {
  goOn();
  return g_run->connectionHolds();
}

void ProductionTest::wait(qint32 ms) {
  goOn();
  // The link's own delay, but one that also ends when the run's connection
  // does: the run then stops at once instead of when the wait is up.
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(&comms(), &Comms::connectionEnded, &loop, &QEventLoop::quit);
  deadline.start(std::max(0, clock().length(ms)));
  loop.exec();
  goOn();
}

bool ProductionTest::send(const QString &command) {
  Comms &link = comms();
  if (!mayTalk())
    return false;
  {
    const HoldLink hold;
    // A closed port leaves the last reply in place: it is no answer to this.
    link.RxBuf.clear();
    link.TxSer(command, ReplyTimeOut);
  }
  goOn();
  return link.RxBuf.startsWith(AcceptedReply);
}

bool ProductionTest::gate(const QString &command) {
  if (send(command))
    return true;
  fail(QStringLiteral("Error, el equipo no acepta el comando ") + command);
  return false;
}

bool ProductionTest::ReadTestValues() {
  Comms &link = comms();
  if (!mayTalk())
    return false;
  {
    const HoldLink hold;
    link.RxBuf.clear();
    link.TxSer(QStringLiteral("#F4"), ReplyTimeOut);
  }
  goOn();
  if (!link.RxBuf.startsWith(QLatin1String("#0B"))) {
    fail(QStringLiteral("Error, el equipo no responde a la lectura de valores"));
    return false;
  }
  // Each field on its own: one that does not fit fails only the check that
  // reads it.
  TestReading r;
  auto word = [&](TestReading::Field field, qint16 &out) {
    r.text[field] = link.GetField(qint16(field + 2));
    const std::optional<qint16> v = TextToInt16(r.text[field]);
    r.unfit[field] = !v;
    out = v.value_or(0);
  };
  auto single = [&](TestReading::Field field, float &out, double factor) {
    r.text[field] = link.GetField(qint16(field + 2));
    const std::optional<float> v = ToSingle(Val(r.text[field]) * factor);
    r.unfit[field] = !v;
    out = v.value_or(0.0f);
  };
  const double factor = scalesAnalog() ? 0.0024475 : 1.0;
  word(TestReading::FInputs, r.Inputs);
  word(TestReading::FWord3, r.Word3);
  for (int i = 0; i < 4; ++i)
    single(TestReading::Field(TestReading::FA0 + i), r.A[size_t(i)], factor);
  word(TestReading::FWord8, r.Word8);
  single(TestReading::FChargeVoltage, r.ChargeVoltage, 1.0);
  word(TestReading::FGsmStatus, r.GsmStatus);
  word(TestReading::FWord11, r.Word11);
  reading_ = r;
  return true;
}

bool ProductionTest::fits(TestReading::Field field) {
  if (!reading_.unfit[field])
    return true;
  fail(QStringLiteral("Error, lectura de valores no valida, %1 (campo %2): %3")
           .arg(QLatin1String(TestReading::name(field)))
           .arg(int(field) + 2)
           .arg(reading_.text[field]));
  return false;
}

void ProductionTest::fail(const QString &message) {
  failed_ = true;
  MsgBox(message, MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(Title));
  goOn();
}

void ProductionTest::tell(const QString &message) {
  MsgBox(message, MsgButtons::Ok, MsgIcon::Information, QString::fromLatin1(Title));
  goOn();
}

QString ProductionTest::withReading(const QString &text, int reading) { return text + StrNum(reading); }

QString ProductionTest::withReading(const QString &text, float reading) { return text + StrNum(reading); }

void ProductionTest::checkInputs(int output, int expected) {
  if (fits(TestReading::FInputs) && reading_.Inputs != expected)
    fail(withReading(QStringLiteral("Error en S%1, se esperaba %2, lectura=").arg(output).arg(expected),
                     int(reading_.Inputs)));
}

void ProductionTest::readRunInfo() {
  if (!mayTalk())
    return;
  info_ = readDeviceInfo(comms());
  goOn();
  // A list whose lines came counts as read, its end frame lost or not,
  // whatever lines it held; each field is checked where the run needs it
  // (every run decides on the serial, only some judge the supply).
  infoAnswered_ = info_.answered;
  if (!infoAnswered_) {
    fail(QStringLiteral("Error, el equipo no responde a la lectura de informacion"));
    return;
  }
  if (!info_.SerialNum)
    fail(QStringLiteral("Error, el equipo no informa su numero de serie"));
}

void ProductionTest::allocateSerial() {
  QString where;
  const std::optional<int> counter = takeCounter(where);
  if (!counter) {
    fail(QStringLiteral("Error, no se pudo guardar el contador de numeros de serie en ") + where);
    return;
  }
  const QString text = clock().today().toString(QStringLiteral("yyMMdd")) + QString::number(*counter).rightJustified(4, u'0');
  // As a number and back: a year before 2010 loses its leading zero.
  newSerial_ = QString::number(text.toLongLong());
}

void ProductionTest::batteryCheck() {
  // A unit that did not answer the information read has failed for it
  // already.
  if (!info_.VBat) {
    if (infoAnswered_)
      fail(QStringLiteral("Error, el equipo no informa su tension de bateria"));
  } else if (*info_.VBat < 5.0f) {
    fail(QStringLiteral("Tension de bateria demasiado baja"));
  }
}

void ProductionTest::gsmCheck() {
  status(QStringLiteral("Comprobando GSM..."));
  bool fresh = false;
  for (int i = 0; i < GsmReads; ++i) {
    wait(3000);
    fresh = ReadTestValues() && fits(TestReading::FGsmStatus);
    if (!fresh || reading_.GsmStatus != 0)
      break;
  }
  if (fresh) {
    static const char *const messages[] = {
        "Error, Gsm inicializando", nullptr,
        "Error, PIN bloqueado",     "Error, PUK bloqueado",
        "Error, Gsm no registrado", "Error, Gsm no presente",
        "Error, Gsm SIM no presente", "Error, Gsm SIM invalida",
        "Error, Gsm PIN no valido",
    };
    const int state = reading_.GsmStatus;
    // States the table does not know pass.
    if (state >= 0 && state < int(std::size(messages)) && messages[state])
      fail(QString::fromLatin1(messages[state]));
  }
  // The level this run read, none when it read none.
  if (info_.RSSI)
    ProgressBar1->setValue(std::clamp(int(*info_.RSSI), 0, 100));
  else
    clearBar(ProgressBar1);
}

void ProductionTest::writeSerial() {
  // Only a serial this run read decides; a run that formed no serial (its
  // first command refused, or the counter not stored) writes none.
  const bool write = info_.SerialNum && unitHasNoSerial(*info_.SerialNum) && !newSerial_.isEmpty();
  if (write)
    send(QStringLiteral("#F6") + newSerial_);
  if (!mayTalk())
    return;
  info_ = readDeviceInfo(comms());
  goOn();
  const QString serial = info_.SerialNum.value_or(QString());
  DigitSerial->setDigitDisplay(serial);
  if (serial.trimmed().isEmpty())
    fail(QStringLiteral("Error, el equipo no informa su numero de serie"));
  else if (write && !sameSerial(serial, newSerial_))
    fail(QStringLiteral("Error, el numero de serie leido (%1) no es el escrito (%2)").arg(serial, newSerial_));
}

void ProductionTest::releaseConnection() {
  // A connection that ended has ended the run before this; the request must
  // never be one that starts a connection.
  if (!app().CommStarted)
    return;
  g_released = runConnection_;
  released_ = runConnection_;
  if (auto *g = dynamic_cast<General *>(PageRegistry::instance().window(QStringLiteral("General"))))
    g->IniCom_Click();
}

void ProductionTest::verdict() {
  status(failed_ ? QStringLiteral("Control de calidad NO SUPERADO") : QStringLiteral("Control de calidad superado con exito"));
}
