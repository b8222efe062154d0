// The three production-test pages run against the simulated unit through
// their own buttons: what the unit receives, the checks' messages, the
// verdict, the serial counter and the serial written.
#include "ProductionFixture.h"

#include "model/Shared.h"
#include "platform/widgets/Display.h"
#include "service/Test.h"
#include "service/TestOstrel.h"
#include "service/TestVelk.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <cmath>
#include <functional>
#include <utility>

namespace {

using Fault = SimUnit::Fault;

const QString Passed = "Control de calidad superado con exito";
const QString Failed = "Control de calidad NO SUPERADO";
const QString Interrupted = "Test interrumpido: la comunicacion termino o cambio";
const QString OneWire = "41ONEWCONF0=,UNIT=,ONEWADD=000.000.000.000.000.000.000.000,1WTEMP";
const QString AllOff = "41VO0=0;VO1=0;VO2=0;VO3=0";

// A reading field whose value times 0.0024475 is exactly `volts` in single
// precision, as the scaled pages take it.
QString fieldFor(float volts) {
  const QString text = QString::number(double(volts) / 0.0024475, 'g', 17);
  EXPECT_EQ(float(Val(text) * 0.0024475), volts) << text.toStdString();
  return text;
}

// The readings of a TestOstrel run that passes, one per "#F4" in order:
// charge low, charge high, outputs on, outputs off (probe 25), GSM, mains.
std::deque<R> ostrelReadings(const QString &probe = "25") {
  return {R().charge("0.05"), R().charge("4.19"), R().inputs(85), R().inputs(170).a(0, probe), R().inputs(170),
          R().inputs(256 + 170)};
}

// The scripted dialog seam, with something done while one message is open,
// as the program's timers run while a real message box waits for its OK.
class WhileAsked final : public DialogSeam {
public:
  WhileAsked(QString textPart, std::function<void()> during) : part_(std::move(textPart)), during_(std::move(during)) {
    setDialogs(this);
  }
  ~WhileAsked() override { setDialogs(&scripted()); }
  MsgResult message(const MessageRequest &r) override {
    if (during_ && r.text.contains(part_))
      std::exchange(during_, nullptr)();
    return scripted().message(r);
  }
  QString file(const FileRequest &r) override { return scripted().file(r); }
  std::optional<QString> prompt(const PromptRequest &r) override { return scripted().prompt(r); }
  int choose(const ChoiceRequest &r) override { return scripted().choose(r); }
  int exec(QObject *dialog, const QString &name) override { return scripted().exec(dialog, name); }

private:
  QString part_;
  std::function<void()> during_;
};

// The page P shown, and a unit that reports `serial`.
template <class P> class PageRun : public ProductionFixture {
protected:
  PageRun(const char *name, const char *serial) : name_(name), serial_(serial) {}
  void SetUp() override {
    ProductionFixture::SetUp();
    if (HasFatalFailure())
      return;
    sim->state.serial = serial_;
    page = testPage<P>(name_);
  }
  P *page = nullptr;

  // A new simulated unit behind the test's port (the one before, if any, is
  // gone), reporting `serial` and `vbat`.
  void newUnit(const QString &serial, const QString &vbat = "12.5") {
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime();
    sim->state.serial = serial;
    sim->state.vbat = vbat;
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
  }
  // "Iniciar comunicacion" / "Cerrar comunicacion" on the general page, and
  // the tick that carries it out.
  void toggleConnection() {
    child<QPushButton>(*general, "IniCom")->click();
    general->TimerComms_Timer();
  }

  // A run that passes, then "Iniciar Test" pressed at once, before the
  // general page's tick has carried out the close the run asked for: the run
  // has ended, so nothing starts and nothing reaches the unit, and what it
  // left shown stays. The close then comes: the verdict, the GSM bar and the
  // serial the run wrote still stay (the supply, a live value, goes), until
  // a connection to another unit starts without them and may be tested.
  void finishedRunKeepsItsResult() {
    ASSERT_NO_FATAL_FAILURE(connectUnit());
    page->Timer1_Timer();
    auto *start = child<QPushButton>(*page, "Command1");
    QTest::mouseClick(start, Qt::LeftButton);
    checkMessages();
    ASSERT_EQ(status(page), "Control de calidad superado con exito");
    ASSERT_TRUE(app().CommStarted) << "the close is still to come";
    const QStringList sent = frames();
    const QString serial = shown(page, "DigitSerial");
    const QString gsm = displayValue(w<QProgressBar>("ProgressBar1"));

    page->Timer1_Timer();
    EXPECT_FALSE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    page->Command1_Click();
    EXPECT_FALSE(ProductionTest::runInProgress());
    EXPECT_EQ(status(page), "Control de calidad superado con exito");
    EXPECT_EQ(shown(page, "DigitSerial"), serial);
    EXPECT_EQ(displayValue(w<QProgressBar>("ProgressBar1")), gsm);
    EXPECT_EQ(frames(), sent) << frames().join(" | ").toStdString();

    general->TimerComms_Timer();
    EXPECT_FALSE(app().CommStarted);
    EXPECT_EQ(frames(), sent);
    page->Timer1_Timer();
    EXPECT_EQ(status(page), "Control de calidad superado con exito");
    EXPECT_FALSE(serial.isEmpty());
    EXPECT_EQ(shown(page, "DigitSerial"), serial);
    EXPECT_EQ(displayValue(w<QProgressBar>("ProgressBar1")), gsm);
    EXPECT_EQ(shown(page, "DigitVin"), "");

    ASSERT_NO_FATAL_FAILURE(newUnit("1105300099"));
    ASSERT_NO_FATAL_FAILURE(connectUnit());
    EXPECT_EQ(status(page), "");
    EXPECT_EQ(displayValue(w<QProgressBar>("ProgressBar1")), "");
    // Nothing of the last run; a tick during the connection may already
    // show the serial this connection read.
    const QString now = shown(page, "DigitSerial");
    EXPECT_TRUE(now.isEmpty() || now == "1105300099") << now.toStdString();
    page->Timer1_Timer();
    EXPECT_TRUE(start->isEnabled()) << "a new connection is not held by the last run";
  }

private:
  const char *name_, *serial_;
};

class TestOstrelRun : public PageRun<TestOstrel> {
protected:
  TestOstrelRun() : PageRun("TestOstrel", "-1") {} // no serial yet on this model
};

TEST_F(TestOstrelRun, PassesAndGivesANewUnitItsSerial) {
  setCounter("6");
  sim->production.readings = ostrelReadings();
  expectMessages({"Conecte la bateria", "Desconecte la tension de red"});
  runTest(page);
  checkMessages();

  EXPECT_EQ(frames(), QStringList({"44", OneWire, "41OUT0=0;OUT1=0", "F4", "F4", "41OUT0=1;OUT1=1", "F4", "41OUT0=0;OUT1=0",
                                   "F4", "41OUT0=0;OUT1=0", "F4", "F4", "F61105300007", "44"}))
      << frames().join(" | ").toStdString();
  EXPECT_TRUE(sim->rawInput().contains("#6D;F61105300007\r"));
  EXPECT_EQ(counter(), "7");
  EXPECT_EQ(status(page), Passed);
  EXPECT_EQ(serialAtEnd, "1105300007");
  EXPECT_EQ(w<QProgressBar>("ProgressBar1")->value(), 18);
  EXPECT_EQ(page->lastReading().Inputs, 426);

  // The verdict speaks of that unit: the next connection starts without it.
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  EXPECT_EQ(status(page), "");
  EXPECT_EQ(displayValue(w<QProgressBar>("ProgressBar1")), "") << "no level, not a level of 0";
}

TEST_F(TestOstrelRun, AFinishedRunKeepsItsResultUntilTheNextConnection) {
  sim->production.readings = ostrelReadings();
  expectMessages({"Conecte la bateria", "Desconecte la tension de red"});
  finishedRunKeepsItsResult();
}

TEST_F(TestOstrelRun, WrongInputsFailTheRunAndAUnitWithASerialKeepsIt) {
  sim->state.serial = "0"; // has a serial: only -1 means none on this model
  setCounter("41");
  auto readings = ostrelReadings();
  readings[2].inputs(84);
  sim->production.readings = readings;
  expectMessages({"Conecte la bateria", "Error en S0, se esperaba 85, lectura= 84", "Desconecte la tension de red"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
  EXPECT_TRUE(sim->production.serialsWritten.isEmpty());
  EXPECT_EQ(counter(), "42") << "the counter is taken whether or not the serial is written";
  EXPECT_EQ(serialAtEnd, "0");
}

TEST_F(TestOstrelRun, ProbeTemperatureBandIncludesItsEnds) {
  const struct {
    const char *probe;
    bool passes;
  } cases[] = {{"5", true}, {"40", true}, {"4.9", false}, {"40.1", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.probe);
    sim->state.serial = "1105300001";
    sim->production.readings = ostrelReadings(c.probe);
    QStringList m{"Conecte la bateria"};
    if (!c.passes)
      m << QString("Error temperatura de sonda fuera de rango, lectura= ") + c.probe;
    m << "Desconecte la tension de red";
    expectMessages(m);
    runTest(page);
    checkMessages();
    EXPECT_EQ(status(page), c.passes ? Passed : Failed);
  }
}

TEST_F(TestOstrelRun, ChargeVoltageMustPassWithinTwentyReadings) {
  // Low: exactly 0.1 never passes, and 0.05 at the 21st reading is too late.
  // High: 4.18 never passes (above it is needed), 4.19 at the 21st is too late.
  std::deque<R> r;
  for (int i = 0; i < 20; ++i)
    r.push_back(R().charge("0.1"));
  r.push_back(R().charge("0.05"));
  for (int i = 0; i < 20; ++i)
    r.push_back(R().charge("4.18"));
  r.push_back(R().charge("4.19"));
  const std::deque<R> rest = ostrelReadings();
  r.insert(r.end(), rest.begin() + 2, rest.end());
  sim->production.readings = r;
  expectMessages({"Error en circuito de carga, la tension no baja", "Error en circuito de carga, la tension no alcanza 4.2v",
                  "Conecte la bateria", "Desconecte la tension de red"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(sim->production.reads, 21 + 21 + 4);
  EXPECT_EQ(status(page), Failed);
}

TEST_F(TestOstrelRun, ChargeVoltageLimitsOnEachSide) {
  const QString low = "Error en circuito de carga, la tension no baja";
  const QString high = "Error en circuito de carga, la tension no alcanza 4.2v";
  const struct {
    const char *low;
    int lowAt; // the reading that first gives `low` (those before give 0.2 and 4.0)
    const char *high;
    int highAt;
    bool lowFails, highFails;
  } cases[] = {
      {"0.09", 1, "4.19", 1, false, false}, {"0.1", 1, "4.18", 1, true, true},
      {"0.11", 1, "4.17", 1, true, true},   {"0.09", 19, "4.19", 19, false, false},
      {"0.09", 20, "4.19", 20, false, false}, {"0.09", 21, "4.19", 21, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(QString("%1@%2 %3@%4").arg(c.low).arg(c.lowAt).arg(c.high).arg(c.highAt).toStdString());
    sim->state.serial = "1105300001";
    std::deque<R> r;
    auto series = [&r](const char *filler, const char *value, int at, bool fails) {
      const int reads = fails ? 21 : at;
      for (int n = 1; n <= reads; ++n)
        r.push_back(R().charge(n < at ? filler : value));
      return reads;
    };
    const int reads = series("0.2", c.low, c.lowAt, c.lowFails) + series("4.0", c.high, c.highAt, c.highFails);
    const std::deque<R> rest = ostrelReadings();
    r.insert(r.end(), rest.begin() + 2, rest.end());
    sim->production.readings = r;
    QStringList m;
    if (c.lowFails)
      m << low;
    if (c.highFails)
      m << high;
    m << "Conecte la bateria" << "Desconecte la tension de red";
    expectMessages(m);
    runTest(page);
    checkMessages();
    EXPECT_EQ(sim->production.reads, reads + 4);
    EXPECT_EQ(status(page), c.lowFails ? Failed : Passed);
  }
}

TEST_F(TestOstrelRun, OutputLoopbackOnEachSide) {
  const struct {
    int on, off; // Inputs read with the outputs on, then off
  } cases[] = {{85, 170}, {84, 169}, {86, 171}, {85, 170 + 256}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.on << " " << c.off);
    sim->state.serial = "1105300001";
    auto r = ostrelReadings();
    r[2].inputs(c.on);
    r[3].inputs(c.off);
    sim->production.readings = r;
    QStringList m{"Conecte la bateria"};
    if (c.on != 85)
      m << QString("Error en S0, se esperaba 85, lectura= %1").arg(c.on);
    if (c.off != 170)
      m << QString("Error en S0, se esperaba 170, lectura= %1").arg(c.off);
    m << "Desconecte la tension de red";
    expectMessages(m);
    runTest(page);
    checkMessages();
    EXPECT_EQ(status(page), m.size() == 2 ? Passed : Failed);
  }
}

// The mains-failure input is bit 8 of the last reading, and no other bit.
TEST_F(TestOstrelRun, MainsFailureIsBitEightAlone) {
  const struct {
    const char *inputs;
    const char *message; // nullptr: passes
  } cases[] = {
      {"256", nullptr},
      {"426", nullptr},
      {"-1", nullptr},  // every bit
      {"170", "Error en deteccion fallo de red"},
      {"0", "Error en deteccion fallo de red"},
      {"-257", "Error en deteccion fallo de red"}, // every bit but 8
      {"40000", "Error, lectura de valores no valida, Inputs (campo 2): 40000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.inputs);
    sim->state.serial = "1105300001";
    auto r = ostrelReadings();
    r.back().inputs(QString(c.inputs));
    sim->production.readings = r;
    QStringList m{"Conecte la bateria", "Desconecte la tension de red"};
    if (c.message)
      m << c.message;
    expectMessages(m);
    runTest(page);
    checkMessages();
    EXPECT_EQ(status(page), c.message ? Failed : Passed);
  }
}

TEST_F(TestOstrelRun, AFieldThatDoesNotFitFailsOnlyTheCheckThatReadsIt) {
  sim->state.serial = "1105300001";
  auto r = ostrelReadings();
  r[0].charge("1e39");
  r[0].Word3 = "40000";
  r[2].a(1, "1e39").a(2, "-1e39").a(3, "1e39"); // channels this page never reads
  r[3].a(0, "1e39");
  r[3].Word8 = "-40000";
  r[4].Word11 = "1e9";
  sim->production.readings = r;
  expectMessages({"Error, lectura de valores no valida, ChargeVoltage (campo 9): 1e39", "Conecte la bateria",
                  "Error, lectura de valores no valida, A0 (campo 4): 1e39", "Desconecte la tension de red"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(sim->production.reads, 6);
}

// "#F6" goes only to a unit that reported -1 in this run.
TEST_F(TestOstrelRun, WhoGetsASerial) {
  const struct {
    const char *serial;
    bool written;
  } cases[] = {{"-1", true}, {"-1.0", true}, {"0", false}, {"-2", false}, {"1105300001", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.serial);
    sim->state.serial = c.serial;
    sim->production.readings = ostrelReadings();
    expectMessages({"Conecte la bateria", "Desconecte la tension de red"});
    runTest(page);
    checkMessages();
    EXPECT_EQ(sim->countFrames("F6"), c.written ? 1 : 0);
    EXPECT_EQ(status(page), Passed);
  }
}

TEST_F(TestOstrelRun, AUnitThatFallsSilentIsJudgedOnNothingStale) {
  auto readings = ostrelReadings();
  readings.erase(readings.begin() + 2); // the silent read takes none
  sim->production.readings = readings;
  // The read after the outputs are switched on gets no reply at all (the
  // link sends it four times): the charge readings before it are not judged
  // as the inputs.
  QObject::connect(sim.get(), &SimUnit::frameReceived, sim.get(), [this](const QString &body) {
    if (body == "41OUT0=1;OUT1=1")
      sim->addFault(Fault::NoReply, "F4", 4);
  });
  expectMessages({"Conecte la bateria", "Error, el equipo no responde a la lectura de valores",
                  "Desconecte la tension de red"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(sim->production.serialsWritten, QStringList{"1105300001"}); // the rest of the run went on
}

TEST_F(TestOstrelRun, AUnitLostMidExchangeEndsTheRun) {
  sim->production.readings = ostrelReadings();
  sim->addFault(Fault::CloseMidExchange, "41OUT0=1", 1, 0);
  expectMessages({"Conecte la bateria", Interrupted});
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  page->Timer1_Timer();
  QTest::mouseClick(child<QPushButton>(*page, "Command1"), Qt::LeftButton);
  checkMessages();
  EXPECT_FALSE(ProductionTest::runInProgress());
  EXPECT_FALSE(app().CommStarted);
  EXPECT_EQ(status(page), Interrupted);
  EXPECT_EQ(frames().last(), "41OUT0=1;OUT1=1") << "nothing goes out after the loss";
}

// No check of this model reads the supply: a unit that does not report it
// (or reports what does not fit), or whose list stops before it, passes.
TEST_F(TestOstrelRun, ARunNeedsNoSupplyReport) {
  const struct {
    const char *name;
    QStringList lines; // empty: the unit's full list
    const char *vbat;
    int cutAfter; // lines sent before the list stops (no end frame); 0: all
    bool written;
  } cases[] = {
      {"no battery", {"VERSION,402", "SERIAL,1105300001", "RSSI,18"}, "12.5", 0, false},
      {"battery beyond a single", {}, "1e39", 0, true},
      {"cut before the battery", {}, "12.5", 3, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sim->state.serial = "-1";
    sim->state.vbat = c.vbat;
    sim->state.infoLines = c.lines;
    sim->clearFaults();
    if (c.cutAfter)
      sim->addFault(Fault::ListCutShort, "44", -1, c.cutAfter);
    sim->production.readings = ostrelReadings();
    expectMessages({"Conecte la bateria", "Desconecte la tension de red"});
    runTest(page);
    checkMessages();
    EXPECT_EQ(sim->production.serialsWritten.size(), c.written ? 1 : 0);
    EXPECT_EQ(status(page), Passed);
  }
}

TEST_F(TestOstrelRun, ARefusedFirstCommandFailsTheRunAndWritesNoSerial) {
  sim->production.refused = {"OUT0=0"};
  sim->production.readings = {R().inputs(256)};
  expectMessages({"Error, el equipo no acepta el comando #41OUT0=0;OUT1=0", "Desconecte la tension de red"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(frames(), QStringList({"44", OneWire, "41OUT0=0;OUT1=0", "F4", "44"}));
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(counter(), std::nullopt) << "no serial was allocated";
}

TEST_F(TestOstrelRun, TheTimerFollowsTheConnection) {
  auto *start = child<QPushButton>(*page, "Command1");
  page->Timer1_Timer();
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(child<QPushButton>(*page, "Command2")->isEnabled());
  EXPECT_EQ(shown(page, "DigitVin"), "") << "nothing of a unit before a connection";
  EXPECT_EQ(shown(page, "DigitSerial"), "");
  EXPECT_EQ(displayValue(w<QProgressBar>("ProgressBar1")), "");
  // The page's own button asks the general page to connect.
  child<QPushButton>(*page, "Command2")->click();
  general->TimerComms_Timer();
  ASSERT_TRUE(app().CommStarted);
  page->Timer1_Timer();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_EQ(shown(page, "DigitVin"), " 12.5");
  EXPECT_EQ(shown(page, "DigitSerial"), "") << "this page shows only a serial its run read or wrote";
  auto *velk = testPage<TestVelk>("TestVelk");
  velk->Timer1_Timer();
  EXPECT_EQ(shown(velk, "DigitSerial"), "-1");
  // A click while not connected starts nothing.
  comms().CloseComs(false);
  app().CommStarted = false;
  page->Command1_Click();
  EXPECT_FALSE(frames().contains("F4"));
}

// ---- TestVelk -----------------------------------------------------------

class TestVelkRun : public PageRun<TestVelk> {
protected:
  TestVelkRun() : PageRun("TestVelk", "0") {}
  // An operator at the fixture: presses the key the page asks for, after
  // `slowness` readings, unless told to leave it.
  void operatorPresses(int slowness = 0, const QString &ignored = {}) {
    QObject::connect(sim.get(), &SimUnit::frameReceived, sim.get(), [this, slowness, ignored](const QString &body) {
      if (body != "F4")
        return;
      static const QStringList prompts = {"IN0, pulse la tecla 0", "IN0, pulse la tecla 1", "IN0, pulse la tecla 2",
                                          "IN1, pulse la tecla 0", "IN1, pulse la tecla 1", "IN1, pulse la tecla 2"};
      static const int values[] = {1, 16, 4, 2, 32, 8};
      const QString now = status(page);
      if (now != asked) {
        asked = now;
        readsForPrompt = 0;
      }
      int value = 0;
      for (int i = 0; i < prompts.size(); ++i)
        if (now.endsWith(prompts[i]) && (ignored.isEmpty() || !now.endsWith(ignored)) && readsForPrompt >= slowness)
          value = values[i];
      ++readsForPrompt;
      sim->production.readings = {R().inputs(value)};
    });
  }
  QString asked;
  int readsForPrompt = 0;
};

TEST_F(TestVelkRun, PassesWithEveryKeyAndWritesTheSerial) {
  setCounter("6");
  operatorPresses(2);
  expectMessages({"Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  QStringList want{"44", "41DISPOF"};
  for (int k = 0; k < 6; ++k)
    want << "F4" << "F4" << "F4";
  want << "F4" << "F61105300007" << "44" << "41ENPOF";
  EXPECT_EQ(frames(), want) << frames().join(" | ").toStdString();
  EXPECT_EQ(status(page), Passed);
  EXPECT_EQ(serialAtEnd, "1105300007");
  EXPECT_EQ(counter(), "7");
}

TEST_F(TestVelkRun, AFinishedRunKeepsItsResultUntilTheNextConnection) {
  check("Check1", true);
  expectMessages({"Compruebe que la tension del polimetro es menor de 50mV"});
  finishedRunKeepsItsResult();
}

TEST_F(TestVelkRun, AKeyNeverPressedFailsAfterTheWaitLimit) {
  operatorPresses(0, "IN1, pulse la tecla 1");
  expectMessages({"Error, tecla no detectada en 1 minuto (Comprobacion de IN1, pulse la tecla 1), se esperaba 32, "
                  "lectura= 0",
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(sim->countFrames("F6"), 1) << "the run went on to its end";
}

TEST_F(TestVelkRun, AKeyReadingThatDoesNotFitFailsEachKeyNamingIt) {
  sim->state.serial = "1105300001";
  sim->production.readings = {R().inputs("40000")};
  QStringList m;
  for (int k = 0; k < 6; ++k)
    m << "Error, lectura de valores no valida, Inputs (campo 2): 40000";
  m << "Compruebe que la tension del polimetro es menor de 50mV";
  expectMessages(m);
  runTest(page);
  checkMessages();
  EXPECT_EQ(sim->production.reads, 6 + 1) << "no key waits on a value it cannot read";
  EXPECT_EQ(status(page), Failed);
}

TEST_F(TestVelkRun, GsmStatesAndTheirMessages) {
  check("Check1", true); // no key checks
  const struct {
    std::vector<int> states;
    const char *message; // nullptr: passes
    int reads;
  } cases[] = {
      {{0}, "Error, Gsm inicializando", 11},
      {{0, 0, 1}, nullptr, 3},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, nullptr, 11},                  // the last reading
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "Error, Gsm inicializando", 11}, // one too late
      {{1}, nullptr, 1},
      {{2}, "Error, PIN bloqueado", 1},
      {{3}, "Error, PUK bloqueado", 1},
      {{4}, "Error, Gsm no registrado", 1},
      {{5}, "Error, Gsm no presente", 1},
      {{6}, "Error, Gsm SIM no presente", 1},
      {{7}, "Error, Gsm SIM invalida", 1},
      {{8}, "Error, Gsm PIN no valido", 1},
      {{9}, nullptr, 1},
      {{-1}, nullptr, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.states.size() << " readings, last " << c.states.back());
    sim->state.serial = "1105300001";
    sim->state.rssi = QString::number(10 + c.reads);
    sim->production.readings.clear();
    for (int s : c.states)
      sim->production.readings.push_back(R().gsm(s));
    QStringList m;
    if (c.message)
      m << c.message;
    m << "Compruebe que la tension del polimetro es menor de 50mV";
    expectMessages(m);
    runTest(page);
    checkMessages();
    EXPECT_EQ(sim->production.reads, c.reads);
    EXPECT_EQ(status(page), c.message ? Failed : Passed);
    EXPECT_EQ(w<QProgressBar>("ProgressBar1")->value(), 10 + c.reads);
  }
}

TEST_F(TestVelkRun, SerialsFromTheCounterAndTheDate) {
  check("Check1", true);
  const struct {
    QDate date;
    std::optional<QString> stored;
    const char *serial;
    const char *next;
  } cases[] = {
      {QDate(2011, 5, 30), std::nullopt, "1105300001", "1"}, // no counter yet
      {QDate(2011, 5, 30), QString("9998"), "1105309999", "9999"},
      {QDate(2011, 5, 30), QString("9999"), "1105300000", "0"},
      {QDate(2011, 5, 30), QString("abc"), "1105300001", "1"},
      {QDate(2009, 3, 4), QString("41"), "903040042", "42"}, // nine digits
      {QDate(2022, 1, 1), QString("0"), "2201010001", "1"},  // beyond 32 bits
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.serial);
    clock.date = c.date;
    setCounter(c.stored);
    sim->state.serial = "0";
    expectMessages({"Compruebe que la tension del polimetro es menor de 50mV"});
    runTest(page);
    checkMessages();
    EXPECT_EQ(sim->production.serialsWritten, QStringList{c.serial});
    EXPECT_EQ(counter(), c.next);
    EXPECT_EQ(status(page), Passed) << "read back as written";
    EXPECT_EQ(serialAtEnd, c.serial);
  }
}

TEST_F(TestVelkRun, WhoGetsASerialAndWhatIsCheckedAfter) {
  check("Check1", true);
  const QString idle = "Compruebe que la tension del polimetro es menor de 50mV";
  // "-1" is a serial on this model; the unit that ignores "#F6" is caught;
  // a battery below 5 V and a refused ENPOF fail without stopping the run.
  sim->state.serial = "-1";
  sim->state.vbat = "4.9";
  sim->production.refused = {"ENPOF"};
  expectMessages({"Tension de bateria demasiado baja", "Error, no se pudo escribir ENPOF", idle});
  runTest(page);
  checkMessages();
  EXPECT_EQ(sim->countFrames("F6"), 0);
  EXPECT_EQ(status(page), Failed);

  sim->state.serial = "0";
  sim->state.vbat = "12.5";
  sim->production.refused.clear();
  sim->production.storesSerial = false;
  expectMessages({"Error, el numero de serie leido (0) no es el escrito (1105300002)", idle});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
}

// A run judges the unit as it answers in this run: nothing of the unit
// connected before it.
TEST_F(TestVelkRun, ASecondUnitThatGivesNoInformationFails) {
  check("Check1", true);
  comms().setReplyTimeOutOverride(100);
  sim->state.serial = "1105300001";
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  ASSERT_EQ(app().SerialNum, "1105300001");
  general->IniCom_Click();
  general->TimerComms_Timer();
  ASSERT_FALSE(app().CommStarted);

  // The next unit has no serial yet, a flat battery, and never answers "#44".
  sim->state.serial = "0";
  sim->state.vbat = "4.9";
  sim->addFault(Fault::NoReply, "44");
  // What the page shows at the run's last command, after its every tick.
  QString serialShown, vinShown;
  QObject::connect(sim.get(), &SimUnit::frameReceived, sim.get(), [&](const QString &body) {
    if (body != "41ENPOF")
      return;
    page->Timer1_Timer();
    serialShown = shown(page, "DigitSerial");
    vinShown = shown(page, "DigitVin");
  });
  expectMessages({"Error, el equipo no responde a la lectura de informacion",
                  "Error, el equipo no informa su numero de serie",
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(sim->countFrames("F6"), 0) << "no serial is given on what another unit said";
  EXPECT_EQ(serialShown, "") << "not the serial of the unit before";
  EXPECT_EQ(vinShown, "");
  EXPECT_EQ(displayValue(w<QProgressBar>("ProgressBar1")), "");
}

TEST_F(TestVelkRun, TheInformationReadOfTheRun) {
  check("Check1", true);
  const QString idle = "Compruebe que la tension del polimetro es menor de 50mV";
  const QString noSerial = "Error, el equipo no informa su numero de serie";
  const QString noVBat = "Error, el equipo no informa su tension de bateria";
  const struct {
    const char *name;
    QStringList lines; // empty: the unit's full list
    int cutAfter;      // lines sent before the list stops; 0: all
    QStringList messages;
    bool written;
  } cases[] = {
      {"full", {}, 0, {idle}, true},
      {"no serial", {"VERSION,402", "VBAT,12.5", "RSSI,18"}, 0, {noSerial, noSerial, idle}, false},
      {"no battery", {"VERSION,402", "SERIAL,1105300001", "RSSI,18"}, 0, {noVBat, idle}, false},
      {"battery beyond a single", {"SERIAL,1105300001", "VBAT,1e39", "RSSI,18"}, 0, {noVBat, idle}, false},
      // The last line of a key decides, even when an earlier one fitted.
      {"battery twice, the last unfit", {"SERIAL,1105300001", "VBAT,12.5", "VBAT,1e39", "RSSI,18"}, 0, {noVBat, idle},
       false},
      // A list whose lines came but whose end frame was lost counts as read,
      // whatever lines it held.
      {"cut short", {}, 4, {idle}, true},
      {"cut before the battery", {}, 3, {noVBat, idle}, true},
      {"version and level only", {"VERSION,402", "RSSI,18"}, 0, {noSerial, noVBat, noSerial, idle}, false},
      {"version and level only, cut short", {"VERSION,402", "RSSI,18"}, 2, {noSerial, noVBat, noSerial, idle}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sim->state.serial = "0";
    sim->state.infoLines = c.lines;
    sim->clearFaults();
    expectMessages(c.messages);
    ASSERT_NO_FATAL_FAILURE(connectUnit());
    if (c.cutAfter) // this run's reads only (the link tries three times)
      sim->addFault(Fault::ListCutShort, "44", 3, c.cutAfter);
    page->Timer1_Timer();
    QTest::mouseClick(child<QPushButton>(*page, "Command1"), Qt::LeftButton);
    general->TimerComms_Timer();
    checkMessages();
    EXPECT_EQ(sim->countFrames("F6"), c.written ? 1 : 0);
    EXPECT_EQ(status(page), c.messages.size() == 1 ? Passed : Failed);
  }
}

TEST_F(TestVelkRun, ACounterThatCannotBeStoredFailsBeforeTheSerial) {
  check("Check1", true);
  setCounter("6");
  const QString file = QSettings("TestPellik", "NS").fileName();
  // A folder where the file should be: no write succeeds, even as root.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));
  expectMessages({"Error, no se pudo guardar el contador de numeros de serie en " + file,
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(sim->countFrames("F6"), 0);
  ASSERT_TRUE(QDir(file).removeRecursively());
}

TEST_F(TestVelkRun, BatteryLimitOnEachSide) {
  check("Check1", true);
  const struct {
    const char *vbat;
    bool low;
  } cases[] = {{"4.9", true}, {"4.99", true}, {"5", false}, {"5.01", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.vbat);
    sim->state.serial = "1105300001";
    sim->state.vbat = c.vbat;
    QStringList m;
    if (c.low)
      m << "Tension de bateria demasiado baja";
    m << "Compruebe que la tension del polimetro es menor de 50mV";
    expectMessages(m);
    runTest(page);
    checkMessages();
    EXPECT_EQ(status(page), c.low ? Failed : Passed);
  }
}

// A run belongs to the connection it started on. During the run's first GSM
// wait that connection ends: closed from the general page, closed and opened
// again to the same unit or to another one behind the same port (a unit with
// a serial and a flat battery), or lost. The run ends there, failed, saying
// why, and sends nothing more to any unit.
TEST_F(TestVelkRun, ARunEndsWithItsConnection) {
  check("Check1", true);
  enum End { Close, ReopenSame, ReopenOther, Lost };
  const struct {
    const char *name;
    End end;
  } cases[] = {
      {"closed", Close},
      {"opened again to the same unit", ReopenSame},
      {"opened again to another unit", ReopenOther},
      {"lost", Lost},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(newUnit("0")); // unit A: no serial yet
    SimUnit *a = sim.get();
    std::unique_ptr<SimUnit> b;
    bool ended = false;
    clock.onWait = [&](qint32 ms) {
      if (ms != 3000 || ended)
        return;
      ended = true;
      QTimer::singleShot(0, a, [&] {
        if (c.end == Lost) {
          a->closeMaster();
          QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
          return;
        }
        toggleConnection();
        ASSERT_FALSE(app().CommStarted);
        if (c.end == Close)
          return;
        if (c.end == ReopenOther) {
          b = std::make_unique<SimUnit>();
          ASSERT_TRUE(b->ok());
          b->state.clock = QDateTime::currentDateTime();
          b->state.serial = "1105300001";
          b->state.vbat = "4.0";
          ASSERT_TRUE(ports.map(Port, b->slavePath()));
        }
        toggleConnection();
        ASSERT_TRUE(app().CommStarted);
        if (!b)
          a->clearRecords(); // what the general page's start sent
      });
    };
    expectMessages({Interrupted});
    ASSERT_NO_FATAL_FAILURE(connectUnit());
    page->Timer1_Timer();
    QTest::mouseClick(child<QPushButton>(*page, "Command1"), Qt::LeftButton);
    clock.onWait = nullptr;
    checkMessages();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ProductionTest::runInProgress());
    EXPECT_EQ(status(page), Interrupted);
    if (c.end == Close || c.end == Lost) {
      page->Timer1_Timer();
      EXPECT_EQ(shown(page, "DigitSerial"), "") << "a run that did not let its connection go leaves no serial";
    }
    if (c.end == ReopenSame)
      EXPECT_EQ(a->frames(), QStringList()) << a->frames().join(" | ").toStdString();
    else
      EXPECT_EQ(a->frames(), QStringList({"44", "41DISPOF"})) << a->frames().join(" | ").toStdString();
    if (b) {
      for (const char *command : {"F4", "F5", "F6", "41"})
        EXPECT_EQ(b->countFrames(command), 0) << command;
      EXPECT_TRUE(b->production.serialsWritten.isEmpty());
      // The page shows B as this connection read it, nothing of the run on A.
      page->Timer1_Timer();
      EXPECT_EQ(shown(page, "DigitVin"), " 4");
      EXPECT_EQ(shown(page, "DigitSerial"), "1105300001");
    }
    EXPECT_EQ(app().CommStarted, c.end == ReopenSame || c.end == ReopenOther)
        << "the run releases no connection but its own";
    if (app().CommStarted)
      toggleConnection();
  }
}

// The one end a run expects is the one it asks for: the general page closes
// the connection while the run's last message waits for OK, and the run
// still gives its verdict.
TEST_F(TestVelkRun, ItsOwnReleaseDuringItsLastMessageKeepsTheVerdict) {
  check("Check1", true);
  const QString idle = "Compruebe que la tension del polimetro es menor de 50mV";
  WhileAsked seam(idle, [this] {
    general->TimerComms_Timer();
    EXPECT_FALSE(app().CommStarted);
  });
  expectMessages({idle});
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  page->Timer1_Timer();
  QTest::mouseClick(child<QPushButton>(*page, "Command1"), Qt::LeftButton);
  checkMessages();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_EQ(status(page), Passed);
  EXPECT_EQ(frames(), QStringList({"44", "41DISPOF", "F4", "F61105300001", "44", "41ENPOF"}))
      << frames().join(" | ").toStdString();
}

// The supply and serial the pages show outside a run are the connected
// unit's as this connection read it: blank for what the unit did not report
// (not the 0 the data model holds), and blank from the moment the connection
// ends, closed or lost, until a new connection reads them.
TEST_F(TestVelkRun, SupplyAndSerialShowOnlyWhatThisConnectionRead) {
  std::vector<ProductionTest *> pages;
  for (const char *name : {"TestVelk", "Test", "TestOstrel"}) {
    auto *p = dynamic_cast<ProductionTest *>(PageRegistry::instance().window(name));
    ASSERT_NE(p, nullptr) << name;
    p->ensureUi();
    pages.push_back(p);
  }
  // TestOstrel shows a serial only from its own run.
  auto expectShown = [&](const QString &vin, const QString &serial) {
    for (ProductionTest *p : pages) {
      SCOPED_TRACE(p->objectName().toStdString());
      EXPECT_EQ(shown(p, "DigitVin"), vin);
      EXPECT_EQ(shown(p, "DigitSerial"), p == pages.back() ? QString() : serial);
    }
  };
  const struct {
    const char *name;
    QStringList lines; // empty: the unit's full list
    const char *vin, *serial;
  } reports[] = {
      {"full list", {}, " 12.5", "1105300001"},
      {"no battery", {"VERSION,402", "SERIAL,1105300001", "RSSI,18"}, "", "1105300001"},
      {"battery beyond a single", {"SERIAL,1105300001", "VBAT,1e39"}, "", "1105300001"},
      {"no serial", {"VERSION,402", "VBAT,12.5"}, " 12.5", ""},
  };
  for (bool lost : {false, true}) {
    for (const auto &r : reports) {
      SCOPED_TRACE(testing::Message() << r.name << (lost ? ", lost" : ", closed"));
      ASSERT_NO_FATAL_FAILURE(newUnit("1105300001"));
      sim->state.infoLines = r.lines;
      ASSERT_NO_FATAL_FAILURE(connectUnit());
      for (ProductionTest *p : pages)
        p->Timer1_Timer();
      expectShown(r.vin, r.serial);
      if (lost) {
        sim->closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
      } else {
        toggleConnection();
        ASSERT_FALSE(app().CommStarted);
      }
      expectShown("", "");
      for (ProductionTest *p : pages)
        p->Timer1_Timer();
      expectShown("", "");
    }
  }
}

TEST_F(TestVelkRun, NoSecondRunWhileOneGoesOn) {
  check("Check1", true);
  auto *ostrel = testPage<TestOstrel>("TestOstrel");
  bool probed = false;
  QObject::connect(sim.get(), &SimUnit::frameReceived, sim.get(), [&](const QString &body) {
    if (body != "F4" || probed)
      return;
    probed = true;
    page->Timer1_Timer();
    ostrel->Timer1_Timer();
    EXPECT_TRUE(ProductionTest::runInProgress());
    EXPECT_FALSE(child<QPushButton>(*page, "Command1")->isEnabled()) << "the timer does not re-enable it";
    EXPECT_FALSE(child<QPushButton>(*page, "Command2")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*ostrel, "Command1")->isEnabled());
    page->Command1_Click();
    ostrel->Command1_Click();
    page->Command2_Click();
  });
  expectMessages({"Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_TRUE(probed);
  EXPECT_EQ(sim->countFrames("41"), 2) << frames().join(" | ").toStdString(); // DISPOF and ENPOF, once each
  EXPECT_EQ(status(page), Passed);
  page->Timer1_Timer();
  EXPECT_TRUE(child<QPushButton>(*page, "Command2")->isEnabled());
}

TEST_F(TestVelkRun, NoOtherOperationCutsIntoARunsExchanges) {
  check("Check1", true);
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  auto *start = child<QPushButton>(*page, "Command1");
  // Another window's operation holds the link: no run starts inside it.
  comms().CommsBusy = true;
  page->Timer1_Timer();
  EXPECT_FALSE(start->isEnabled());
  page->Command1_Click();
  EXPECT_TRUE(frames().isEmpty());
  comms().CommsBusy = false;

  // The general page, shown, ticks while the run waits for a reply: its
  // information read must not go out between the command and the reply.
  bool ticked = false;
  QObject::connect(sim.get(), &SimUnit::frameReceived, sim.get(), [&](const QString &body) {
    if (body != "F4" || ticked)
      return;
    ticked = true;
    general->show();
    ASSERT_TRUE(general->isActivePage());
    general->TimerComms_Timer();
  });
  page->Timer1_Timer();
  expectMessages({"Compruebe que la tension del polimetro es menor de 50mV"});
  QTest::mouseClick(start, Qt::LeftButton);
  checkMessages();
  EXPECT_TRUE(ticked);
  EXPECT_EQ(frames(), QStringList({"44", "41DISPOF", "F4", "F61105300001", "44", "41ENPOF"})) << frames().join(" | ").toStdString();
  EXPECT_EQ(status(page), Passed);
  EXPECT_FALSE(comms().CommsBusy);
}

TEST_F(TestVelkRun, APageClosedMidRunEndsTheRun) {
  check("Check1", true);
  QObject::connect(sim.get(), &SimUnit::frameReceived, sim.get(), [&](const QString &body) {
    if (body == "F4" && page) {
      delete page;
      page = nullptr;
    }
  });
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  page->Timer1_Timer();
  page->Command1_Click();
  EXPECT_FALSE(ProductionTest::runInProgress());
  EXPECT_EQ(frames(), QStringList({"44", "41DISPOF", "F4"}));
}

// ---- Test ---------------------------------------------------------------

class TestRun : public PageRun<::Test> {
protected:
  TestRun() : PageRun("Test", "0") {}
  // The reading of stage k (1 to 8) that passes.
  static R stage(int k) {
    static const int inputs[] = {5, 10, 80, 160};
    const int out = (k - 1) % 4;
    return R().inputs(inputs[out]).a(out, out == 3 ? "1021" : k <= 4 ? "1880" : "3555");
  }
};

TEST_F(TestRun, PassesEveryStage) {
  setCounter("6");
  for (int k = 1; k <= 8; ++k)
    sim->production.readings.push_back(stage(k));
  sim->production.readings.pop_front(); // the default reading
  sim->production.readings.push_back(R());
  expectMessages({"Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  QStringList want{"44", AllOff, AllOff};
  for (const char *c : {"VO0=12", "VO1=12", "VO2=12", "VO3=12", "VO0=24", "VO1=24", "VO2=24", "VO3=24"})
    want << QString("41") + c << "F4" << AllOff;
  want << "F4" << "F61105300007" << "44" << "F5";
  EXPECT_EQ(frames(), want) << frames().join(" | ").toStdString();
  EXPECT_EQ(status(page), Passed);
  EXPECT_FLOAT_EQ(page->lastReading().A[0], 0.0f);
}

TEST_F(TestRun, AFinishedRunKeepsItsResultUntilTheNextConnection) {
  sim->production.readings.clear();
  for (int k = 1; k <= 8; ++k)
    sim->production.readings.push_back(stage(k));
  sim->production.readings.push_back(R());
  expectMessages({"Compruebe que la tension del polimetro es menor de 50mV"});
  finishedRunKeepsItsResult();
}

TEST_F(TestRun, BandEdgesAndTheirMessages) {
  std::deque<R> r;
  for (int k = 1; k <= 8; ++k)
    r.push_back(stage(k));
  r[0].a(0, fieldFor(4.4f)).a(1, fieldFor(0.7f));  // both ends pass
  r[1].a(1, fieldFor(4.8f)).inputs(11);            // inputs wrong
  r[2].a(2, fieldFor(4.81f));                      // above the 12 V band
  r[3].a(3, fieldFor(2.484f));                     // below the 2.5 band
  r[4].a(0, fieldFor(8.6f)).a(3, fieldFor(0.71f)); // above low
  r[5].a(1, fieldFor(8.8f));
  r[6].a(2, fieldFor(8.59f));
  r[7].a(3, fieldFor(2.485f)).a(0, fieldFor(2.51f));
  r.push_back(R());
  sim->production.readings = r;
  expectMessages({"Error en S1, se esperaba 10, lectura= 11", "Error en A2, se esperaba 4.7, lectura= 4.81",
                  "Error en A3, se esperaba 2.5, lectura= 2.484", "Error en A3, se esperaba < 0.7, lectura= .71",
                  "Error en A2, se esperaba 8.7, lectura= 8.59", "Error en A0, se esperaba < 0.7, lectura= 2.51",
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
}

TEST_F(TestRun, BandEdgesOnTheirOtherSides) {
  std::deque<R> r;
  for (int k = 1; k <= 8; ++k)
    r.push_back(stage(k));
  r[0].a(0, fieldFor(4.39f));                       // below the 12 V band
  r[1].a(0, fieldFor(-1.0f));                       // low has no lower end
  r[3].a(3, fieldFor(2.51f));                       // top of the 2.5 band
  r[4].a(0, fieldFor(8.81f));                       // above the 24 V band
  r[7].a(3, fieldFor(2.511f));                      // above the 2.5 band
  r.push_back(R());
  sim->production.readings = r;
  expectMessages({"Error en A0, se esperaba 4.7, lectura= 4.39", "Error en A0, se esperaba 8.7, lectura= 8.81",
                  "Error en A3, se esperaba 2.5, lectura= 2.511",
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
}

TEST_F(TestRun, ARefusedFirstCommandFailsTheRun) {
  sim->production.refused = {"VO0=0;VO1=0"};
  expectMessages({"Error, el equipo no acepta el comando #41VO0=0;VO1=0;VO2=0;VO3=0",
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(frames(), QStringList({"44", AllOff, "44", "F5"})) << "no \"#F6\" without a serial";
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(counter(), std::nullopt);
}

// Each stage's inputs one below and one above what it expects, and the
// battery just below its limit.
TEST_F(TestRun, EveryStageOnEachSideOfItsInputs) {
  static const int outputs[] = {0, 1, 2, 3, 0, 1, 2, 3};
  static const int inputs[] = {5, 10, 80, 160, 5, 10, 80, 160};
  for (int delta : {-1, 1}) {
    SCOPED_TRACE(delta);
    sim->state.serial = "1105300001";
    sim->state.vbat = delta < 0 ? "4.99" : "5";
    std::deque<R> r;
    QStringList m;
    if (delta < 0)
      m << "Tension de bateria demasiado baja";
    for (int k = 1; k <= 8; ++k) {
      r.push_back(stage(k).inputs(inputs[k - 1] + delta));
      m << QString("Error en S%1, se esperaba %2, lectura= %3").arg(outputs[k - 1]).arg(inputs[k - 1]).arg(inputs[k - 1] + delta);
    }
    r.push_back(R());
    sim->production.readings = r;
    m << "Compruebe que la tension del polimetro es menor de 50mV";
    expectMessages(m);
    runTest(page);
    checkMessages();
    EXPECT_EQ(status(page), Failed);
  }
}

// A field that does not fit fails the check that reads it, naming it; the
// spare words, which no check reads, are ignored.
TEST_F(TestRun, AFieldThatDoesNotFitFailsOnlyTheCheckThatReadsIt) {
  const QString idle = "Compruebe que la tension del polimetro es menor de 50mV";
  const auto bad = [](const char *field, const char *text) {
    return QString("Error, lectura de valores no valida, %1: %2").arg(field, text);
  };
  const struct {
    const char *name;
    std::function<void(std::deque<R> &)> spoil;
    QStringList messages;
  } cases[] = {
      {"spare words",
       [](std::deque<R> &r) {
         r[0].Word3 = "40000";
         r[1].Word8 = "-40000";
         r[2].Word11 = "1e9";
         r[3].charge("1e39");    // this page reads no charge
         r[8].Word3 = "1e99";
         r[8].a(0, "1e42");      // the GSM check reads only its state
       },
       {idle}},
      {"judged fields",
       [](std::deque<R> &r) {
         r[0].inputs("40000");    // the other values of the stage still judged
         r[1].a(1, "1e42");       // beyond a single once scaled
         r[2].a(3, "-1e42");      // a "low" channel
         r[8].Gsm = "99999";
       },
       {bad("Inputs (campo 2)", "40000"), bad("A1 (campo 5)", "1e42"), bad("A3 (campo 7)", "-1e42"),
        bad("GsmStatus (campo 10)", "99999"), idle}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sim->state.serial = "1105300001";
    std::deque<R> r;
    for (int k = 1; k <= 8; ++k)
      r.push_back(stage(k));
    r.push_back(R());
    c.spoil(r);
    sim->production.readings = r;
    expectMessages(c.messages);
    runTest(page);
    checkMessages();
    EXPECT_EQ(status(page), c.messages.size() == 1 ? Passed : Failed);
  }
}

} // namespace
