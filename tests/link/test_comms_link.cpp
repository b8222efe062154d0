// The framed exchange and the modem dialogue through a real pseudo-terminal
// against the simulated unit.
#include "CommsFixture.h"

#include <QTimer>

namespace {

using Fault = SimUnit::Fault;

TEST_F(CommsTest, TxSerSendsTheFrameAndTakesTheReply) {
  open();
  link->TxSer("#40", 1000);
  EXPECT_EQ(link->RxBuf, "#BF");
  EXPECT_TRUE(sim->rawInput().endsWith("#64;40\r"));
  link->TxSer("#46007", 0);
  EXPECT_EQ(link->RxBuf, "#BF"); // time-out 0: sent once, nothing awaited
  ASSERT_TRUE(link->RxSer(1000)); // the unit's "#B90" for a count it did not expect
  EXPECT_TRUE(link->RxBuf.startsWith("#B9"));
  EXPECT_TRUE(sim->rawInput().contains("#01;46007\r"));
  EXPECT_EQ(sim->countFrames("46007"), 1);
}

struct ReplyFault {
  Fault fault;
  int sends;        // frames "40" the unit receives
  bool ok;
};

TEST_F(CommsTest, ReplyFaultsGetTheirDefinedResult) {
  open();
  const ReplyFault cases[] = {
      {Fault::BadChecksum, 2, true},        // refused at once, sent again
      {Fault::Noise, 1, true},              // characters before "#" discarded
      {Fault::LowerCaseChecksum, 1, true},  // either case is read
      {Fault::Trickle, 1, true},            // bytes one at a time
  };
  for (const auto &c : cases) {
    sim->clearFaults();
    sim->clearRecords();
    sim->addFault(c.fault, "40", 1, 5);
    link->RxBuf = "stale";
    link->TxSer("#40", 1000);
    EXPECT_EQ(link->RxBuf, c.ok ? QString("#BF") : QString()) << int(c.fault);
    EXPECT_EQ(sim->countFrames("40"), c.sends) << int(c.fault);
  }
}

TEST_F(CommsTest, BadChecksumEveryTimeEndsAfterFourSendsWithoutWaiting) {
  open();
  sim->addFault(Fault::BadChecksum, "40");
  constexpr int TimeOut = 5000;
  link->TxSer("#40", TimeOut); // four refusals, none waits for the time-out
  const double returned = sim->clockMs();
  EXPECT_EQ(link->RxBuf, "");
  ASSERT_EQ(sim->countFrames("40"), 4);
  // On the unit's clock: from the first send to the return, less than one
  // time-out (a refusal that waited would take at least that).
  EXPECT_LT(returned - sim->frameTimes().front(), TimeOut);
}

TEST_F(CommsTest, NoReplyLeavesRxBufEmptyAfterFourSends) {
  open();
  sim->addFault(Fault::NoReply, "40");
  link->RxBuf = "#BF";
  link->TxSer("#40", 150);
  EXPECT_EQ(link->RxBuf, "");
  EXPECT_EQ(sim->countFrames("40"), 4);
}

TEST_F(CommsTest, ClosedPortSendsNothingAndLeavesRxBuf) {
  link->RxBuf = "#DF,1";
  link->TxSer("#20", 100);
  EXPECT_FALSE(link->RxSer(100));
  EXPECT_FALSE(link->RxGsm(100));
  EXPECT_EQ(link->RxBuf, "#DF,1");
  EXPECT_EQ(link->GetChar(1000), ""); // returns at once on a closed port
  EXPECT_TRUE(sim->rawInput().isEmpty());
}

// A wait started from an event handled inside another wait (a page's timer)
// has its own deadline: the outer wait still gets its reply.
TEST_F(CommsTest, NestedWaitDoesNotCutTheOuterWaitShort) {
  open();
  sim->options.replyDelayMs = 250;
  bool innerRan = false;
  QTimer::singleShot(30, [&] {
    link->Delay(60);
    innerRan = true;
  });
  link->TxSer("#40", 0);
  EXPECT_TRUE(link->RxSer(1500));
  EXPECT_TRUE(innerRan);
  EXPECT_EQ(link->RxBuf, "#BF");
}

TEST_F(CommsTest, GetCharReturnsOneCharacter) {
  open();
  link->TxSer("#40", 0);
  QString got;
  for (QString c; !(c = link->GetChar(500)).isEmpty();)
    got += c;
  EXPECT_TRUE(got.endsWith(";BF\r"));
}

// ---- Modem -----------------------------------------------------------------

class ModemTest : public CommsTest {
protected:
  void SetUp() override {
    CommsTest::SetUp();
    sim->options.modem = true;
  }
};

TEST_F(ModemTest, RxGsmSkipsLineFeedsAndTxGsmResendsOnlyOnError515) {
  open();
  link->TxGsm("AT", 1000);
  EXPECT_EQ(link->RxBuf, "OK");
  link->TxGsm("AT", 1000); // the LF after the first "OK" is skipped
  EXPECT_EQ(link->RxBuf, "OK");

  sim->addFault(Fault::CmeError, "AT+CPIN", 2);
  link->TxGsm("AT+CPIN?", 1000);
  EXPECT_EQ(sim->atLines().count("AT+CPIN?"), 3);
  EXPECT_EQ(link->RxBuf, "OK");

  sim->addFault(Fault::AtReply, "AT+X", 1, 0, "ERROR");
  link->TxGsm("AT+X", 1000);
  EXPECT_EQ(sim->atLines().count("AT+X"), 1);
  EXPECT_EQ(link->RxBuf, "ERROR");
}

TEST_F(ModemTest, ConnectsWithTheAccessCode) {
  scripted().expectPrompt("PWForm", QString("1234"));
  ASSERT_TRUE(link->StartComs(Port, "600123456"));
  EXPECT_EQ(link->DefTimeOut, 10000);
  EXPECT_EQ(sim->dialled(), "600123456");
  EXPECT_TRUE(sim->atLines().contains("ATE0"));
  EXPECT_TRUE(sim->atLines().contains("AT+IFC=2,2"));
  EXPECT_EQ(sent(), QStringList({"111234", "40"}));
  EXPECT_EQ(link->PassWord, ""); // not kept once sent
  EXPECT_FALSE(link->CommsBusy);

  link->CloseComs(true);
  EXPECT_FALSE(link->LocalCom().PortOpen());
  EXPECT_TRUE(sim->atLines().contains("ATH"));
}

TEST_F(ModemTest, RejectedThreeTimesStillGreets) {
  sim->addFault(Fault::AccessRejected, "11");
  scripted()
      .expectPrompt("PWForm", QString("1111"))
      .expectPrompt("PWForm", QString("2222"))
      .expectPrompt("PWForm", QString("1234"));
  EXPECT_TRUE(link->StartComs(Port, "600123456"));
  EXPECT_EQ(sent(), QStringList({"111111", "112222", "111234", "40"}));
}

TEST_F(ModemTest, CancelledPromptsSpendTheAttempts) {
  scripted()
      .expectPrompt("PWForm", std::nullopt)
      .expectPrompt("PWForm", std::nullopt)
      .expectPrompt("PWForm", std::nullopt);
  EXPECT_TRUE(link->StartComs(Port, "600123456"));
  EXPECT_EQ(sent(), QStringList({"40"}));
}

TEST_F(ModemTest, NoCarrierClosesThePortWithoutAsking) {
  sim->addFault(Fault::NoCarrier, "ATD");
  EXPECT_FALSE(link->StartComs(Port, "600123456"));
  EXPECT_FALSE(link->LocalCom().PortOpen());
  EXPECT_EQ(link->RxBuf, "NO CARRIER");
  EXPECT_EQ(sim->atLines().filter("ATD").size(), 1);
  EXPECT_TRUE(sent().isEmpty());
}

// ---- Cable -----------------------------------------------------------------

TEST_F(CommsTest, CableGreetingOpensTheLink) {
  link->CommsBusy = true;
  ASSERT_TRUE(link->StartComs(Port, ""));
  EXPECT_EQ(link->DefTimeOut, 5000);
  EXPECT_FALSE(link->CommsBusy);
  EXPECT_TRUE(link->LocalCom().PortOpen());
  EXPECT_EQ(sent(), QStringList({"40"}));
  link->CloseComs(false);
  EXPECT_FALSE(link->LocalCom().PortOpen());

  // A reply time-out override replaces the fixed value at the next start.
  link->setReplyTimeOutOverride(250);
  ASSERT_TRUE(link->StartComs(Port, ""));
  EXPECT_EQ(link->DefTimeOut, 250);
  link->CloseComs(false);
}

// Pages that show a field without asking InfoRead (the production pages'
// serial and supply) would show the last unit's.
TEST_F(CommsTest, ANewConnectionKeepsNothingOfTheLastUnit) {
  AppState &a = app();
  a.InfoRead = InfoVersion | InfoFeatures | InfoVBat;
  a.FirmVersion = 4.02f;
  a.Features = FeatAll;
  a.SerialNum = "OS0012345";
  a.VBat = 12.5f;
  a.RSSI = 70;
  a.LogSize = a.LogUse = 100;
  a.TotalCount.fill(7);
  a.DeviceRTC = QDateTime::currentDateTime();
  a.RtDigIn = a.RtOutputs = 3;
  a.RtFlags = 1;
  a.RtAnalog.fill(1);
  a.RtCount.fill(1);
  a.RtAnalogName.fill("A");
  a.RtMathReg.fill("R");
  ASSERT_TRUE(link->StartComs(Port, ""));
  EXPECT_EQ(a.InfoRead, 0);
  EXPECT_EQ(a.FirmVersion, 0);
  EXPECT_EQ(a.Features, 0);
  EXPECT_EQ(a.SerialNum, "");
  EXPECT_EQ(a.VBat, 0);
  EXPECT_EQ(a.RSSI, 0);
  EXPECT_EQ(a.LogSize + a.LogUse, 0);
  EXPECT_EQ(a.TotalCount, decltype(a.TotalCount){});
  EXPECT_FALSE(a.DeviceRTC.isValid());
  EXPECT_EQ(a.RtDigIn + a.RtOutputs + a.RtFlags, 0);
  EXPECT_EQ(a.RtAnalog, decltype(a.RtAnalog){});
  EXPECT_EQ(a.RtCount, decltype(a.RtCount){});
  EXPECT_EQ(a.RtAnalogName, decltype(a.RtAnalogName){});
  EXPECT_EQ(a.RtMathReg, decltype(a.RtMathReg){});
  link->CloseComs(false);
}

TEST_F(CommsTest, GreetingFailureClosesThePort) {
  sim->addFault(Fault::BadChecksum, "40");
  link->RxBuf = "#BF"; // an older greeting must not count
  EXPECT_FALSE(link->StartComs(Port, ""));
  EXPECT_FALSE(link->LocalCom().PortOpen());
  EXPECT_EQ(sim->countFrames("40"), 4);
  EXPECT_EQ(link->startFault(), Comms::StartFault::NoGreeting);
  EXPECT_EQ(link->startFaultText(), "La unidad no responde en COM 7 (" + sim->slavePath() + ")");
}

TEST_F(CommsTest, MissingPortShowsThePlatformsReason) {
  scripted().expectMessage("COM 250 no tiene dispositivo serie");
  EXPECT_FALSE(link->StartComs(250, ""));
  EXPECT_FALSE(link->LocalCom().PortOpen());
  EXPECT_TRUE(sim->rawInput().isEmpty());
}

// Under test only mapped numbers have a device: the scan finds the simulated
// unit and opens nothing else (no real serial device of the machine).
TEST_F(CommsTest, ScanPortsListsTheMappedPortOnly) {
  ASSERT_TRUE(ports.map(12, dir.filePath("no-such-tty")));
  EXPECT_EQ(link->ScanPorts(), QStringList{"COM 7"});
  EXPECT_FALSE(link->LocalCom().PortOpen());
}

TEST_F(CommsTest, LostCarrierIsReportedUntranslated) {
  useSimLines();
  CommPort::setPollInterval(20);
  sim->setCarrier(true);
  open();
  scripted().expectMessage("Se corto la comunicacion");
  bool lost = false;
  QObject::connect(link.get(), &Comms::carrierLost, [&] { lost = true; });
  sim->setCarrier(false);
  link->Delay(300);
  EXPECT_TRUE(lost);
  EXPECT_TRUE(link->LocalCom().PortOpen()); // the driver decides what follows
}

TEST_F(CommsTest, OtherEndClosedEndsTheWaitAtOnce) {
  // Waits as long as a wait can be: only the loss of the link can end them
  // within the test's time-out, so a wait that ignores the loss hangs the test.
  constexpr int LongestWait = 65535;
  open(LongestWait);
  sim->addFault(Fault::CloseMidExchange, "40", 1, 0);
  int lost = 0;
  QObject::connect(&link->LocalCom(), &CommPort::linkLost, link.get(), [&] { ++lost; });
  link->TxSer("#40", LongestWait);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(link->RxBuf, "");
  EXPECT_FALSE(link->LocalCom().PortOpen());
  // Sent once: no resend to a link that is gone.
  EXPECT_EQ(sim->countFrames("40"), 1);
  EXPECT_EQ(sim->rawInput(), SimUnit::frame("40"));
}

} // namespace
