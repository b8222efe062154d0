// The three production-test pages run against the simulated unit through
// their own buttons: what the unit receives, the checks' messages, the
// verdict, the serial counter and the serial written.
#include "ProductionFixture.h"

#include "model/Shared.h"
#include "service/Test.h"
#include "service/TestOstrel.h"
#include "service/TestVelk.h"

#include <QCheckBox>
#include <QProgressBar>
#include <cmath>

namespace {

using Fault = SimUnit::Fault;

const QString Passed = "Control de calidad superado con exito";
const QString Failed = "Control de calidad NO SUPERADO";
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

  EXPECT_EQ(frames(), QStringList({OneWire, "41OUT0=0;OUT1=0", "F4", "F4", "41OUT0=1;OUT1=1", "F4", "41OUT0=0;OUT1=0",
                                   "F4", "41OUT0=0;OUT1=0", "F4", "F4", "F61105300007", "44"}))
      << frames().join(" | ").toStdString();
  EXPECT_TRUE(sim->rawInput().contains("#6D;F61105300007\r"));
  EXPECT_EQ(counter(), "7");
  EXPECT_EQ(status(page), Passed);
  EXPECT_EQ(shown(page, "DigitSerial"), "1105300007");
  EXPECT_EQ(w<QProgressBar>("ProgressBar1")->value(), 18);
  EXPECT_EQ(page->lastReading().Inputs, 426);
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
  EXPECT_EQ(shown(page, "DigitSerial"), "0");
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

TEST_F(TestOstrelRun, AUnitLostMidRunFailsEveryCheckLeft) {
  sim->production.readings = ostrelReadings();
  sim->addFault(Fault::CloseMidExchange, "41OUT0=1", 1, 0);
  const QString silent = "Error, el equipo no responde a la lectura de valores";
  expectMessages({"Conecte la bateria", silent, silent, silent, "Desconecte la tension de red", silent,
                  "Error, el numero de serie leido (-1) no es el escrito (1105300001)"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(frames().last(), "41OUT0=1;OUT1=1") << "nothing goes out after the loss";
}

TEST_F(TestOstrelRun, ARefusedFirstCommandFailsTheRunAndWritesNoSerial) {
  sim->production.refused = {"OUT0=0"};
  sim->production.readings = {R().inputs(256)};
  expectMessages({"Error, el equipo no acepta el comando #41OUT0=0;OUT1=0", "Desconecte la tension de red"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(frames(), QStringList({OneWire, "41OUT0=0;OUT1=0", "F4", "44"}));
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(counter(), std::nullopt) << "no serial was allocated";
}

TEST_F(TestOstrelRun, TheTimerFollowsTheConnection) {
  auto *start = child<QPushButton>(*page, "Command1");
  page->Timer1_Timer();
  EXPECT_FALSE(start->isEnabled());
  EXPECT_TRUE(child<QPushButton>(*page, "Command2")->isEnabled());
  EXPECT_EQ(shown(page, "DigitVin"), "0");
  // The page's own button asks the general page to connect.
  child<QPushButton>(*page, "Command2")->click();
  general->TimerComms_Timer();
  ASSERT_TRUE(app().CommStarted);
  page->Timer1_Timer();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_EQ(shown(page, "DigitVin"), " 12.5");
  EXPECT_EQ(shown(page, "DigitSerial"), "0") << "this page shows the serial only at the end of a run";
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
  QStringList want{"41DISPOF"};
  for (int k = 0; k < 6; ++k)
    want << "F4" << "F4" << "F4";
  want << "F4" << "F61105300007" << "44" << "41ENPOF";
  EXPECT_EQ(frames(), want) << frames().join(" | ").toStdString();
  EXPECT_EQ(status(page), Passed);
  EXPECT_EQ(shown(page, "DigitSerial"), "1105300007");
  EXPECT_EQ(counter(), "7");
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

TEST_F(TestVelkRun, GsmStatesAndTheirMessages) {
  check("Check1", true); // no key checks
  const struct {
    std::vector<int> states;
    const char *message; // nullptr: passes
    int reads;
  } cases[] = {
      {{0}, "Error, Gsm inicializando", 11},
      {{0, 0, 1}, nullptr, 3},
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
    SCOPED_TRACE(c.states.back());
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
    EXPECT_EQ(shown(page, "DigitSerial"), c.serial);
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
  EXPECT_EQ(frames(), QStringList({"41DISPOF", "F4", "F61105300001", "44", "41ENPOF"})) << frames().join(" | ").toStdString();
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
  EXPECT_EQ(frames(), QStringList({"41DISPOF", "F4"}));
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
  QStringList want{AllOff, AllOff};
  for (const char *c : {"VO0=12", "VO1=12", "VO2=12", "VO3=12", "VO0=24", "VO1=24", "VO2=24", "VO3=24"})
    want << QString("41") + c << "F4" << AllOff;
  want << "F4" << "F61105300007" << "44" << "F5";
  EXPECT_EQ(frames(), want) << frames().join(" | ").toStdString();
  EXPECT_EQ(status(page), Passed);
  EXPECT_FLOAT_EQ(page->lastReading().A[0], 0.0f);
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

TEST_F(TestRun, ARefusedFirstCommandFailsTheRun) {
  sim->production.refused = {"VO0=0;VO1=0"};
  expectMessages({"Error, el equipo no acepta el comando #41VO0=0;VO1=0;VO2=0;VO3=0",
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(frames(), QStringList({AllOff, "44", "F5"})) << "no \"#F6\" without a serial";
  EXPECT_EQ(status(page), Failed);
  EXPECT_EQ(counter(), std::nullopt);
}

TEST_F(TestRun, AReplyThatDoesNotFitIsNoReading) {
  sim->production.readings = {R().inputs("40000")};
  for (int k = 2; k <= 8; ++k)
    sim->production.readings.push_back(stage(k));
  sim->production.readings.push_back(R());
  expectMessages({"Error, lectura de valores no valida: #0B,40000,0,0,0,0,0,0,0,1,0",
                  "Compruebe que la tension del polimetro es menor de 50mV"});
  runTest(page);
  checkMessages();
  EXPECT_EQ(status(page), Failed);
}

} // namespace
