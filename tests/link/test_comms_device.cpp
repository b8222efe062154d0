// Device information and single commands through a real pseudo-terminal
// against the simulated unit.
#include "CommsFixture.h"

#include "link/DeviceInfo.h"
#include "model/Shared.h"

#include <QLocale>
#include <QSignalSpy>
#include <functional>

namespace {

using Fault = SimUnit::Fault;

TEST_F(CommsTest, ReadInfoFillsTheModelAndNotifies) {
  open();
  sim->state.features = FeatMath | FeatFastAck;
  sim->state.rssi = "99";
  QSignalSpy spy(link.get(), &Comms::infoChanged);
  EXPECT_FALSE(link->ReadInfo()); // always false
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(app().FirmVersion, 402.0f);
  EXPECT_EQ(app().Features, FeatMath | FeatFastAck);
  EXPECT_EQ(app().SerialNum, "OS0012345");
  EXPECT_EQ(app().VBat, 12.5f);
  EXPECT_EQ(app().RSSI, 99);
  EXPECT_EQ(app().LogSize, 20000.0);
  EXPECT_EQ(app().LogUse, 150.0);
  EXPECT_EQ(deviceInfoTexts().FirmText, "4.02");
  EXPECT_EQ(sim->countFrames("44"), 1);
  EXPECT_FALSE(link->CommsBusy);
}

TEST_F(CommsTest, ReadInfoStartsAgainOnAWrongLineNumber) {
  open();
  sim->addFault(Fault::WrongLineNumber, "44", 1, 1);
  link->ReadInfo();
  EXPECT_EQ(sim->countFrames("44"), 2);
  EXPECT_EQ(app().LogUse, 150.0);

  // Wrong every time: three attempts, then the link is free again.
  sim->clearRecords();
  sim->addFault(Fault::WrongLineNumber, "44", -1, 0);
  link->ReadInfo();
  EXPECT_EQ(sim->countFrames("44"), 3);
  EXPECT_FALSE(link->CommsBusy);
}

TEST_F(CommsTest, ReadInfoCutShortAfterGoodLinesCountsAsRead) {
  open(200);
  sim->state.serial = "CUT";
  sim->addFault(Fault::ListCutShort, "44", 1, 3); // VERSION, FEATURES, SERIAL
  link->ReadInfo();
  EXPECT_EQ(sim->countFrames("44"), 1);
  EXPECT_EQ(app().SerialNum, "CUT");
  EXPECT_EQ(app().VBat, 0.0f);
}

// What a list tells of the unit's capability word: known from its line, or
// from a whole list without one (no capabilities); unknown from a list cut
// before it or a value that does not convert.
TEST_F(CommsTest, TheCapabilityWordCountsAsReadOnlyFromThisUnitsList) {
  struct Case {
    const char *name;
    QStringList lines;
    int cutAfter; // -1: the whole list
    bool known;
    qint32 features;
  } cases[] = {
      {"with the word", {"VERSION,402", "FEATURES,64"}, -1, true, FeatMath},
      {"whole list without it", {"VERSION,402", "SERIAL,X"}, -1, true, 0},
      {"cut before it", {"VERSION,402", "FEATURES,64"}, 1, false, 0},
      {"word out of range", {"VERSION,402", "FEATURES,9999999999"}, -1, false, 0},
  };
  open(150);
  for (const Case &c : cases) {
    sim->clearFaults();
    if (c.cutAfter >= 0)
      sim->addFault(Fault::ListCutShort, "44", -1, c.cutAfter);
    sim->state.infoLines = c.lines;
    clearUnitData();
    link->ReadInfo();
    EXPECT_EQ(featuresKnown(app()), c.known) << c.name;
    EXPECT_EQ(app().Features, c.features) << c.name;
    EXPECT_TRUE(app().InfoRead & InfoVersion) << c.name;
  }
}

TEST_F(CommsTest, TotalisersWithAFieldOutOfRange) {
  open();
  sim->state.totals = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_TRUE(link->ReadTotalCount());
  EXPECT_EQ(app().TotalCount[8], 9);
  EXPECT_EQ(app().TotalCount[9], 0); // never filled

  // The states reply carries inputs 0xFFFF: beyond a 16-bit signed field.
  app().RtDigIn = 5;
  sim->state.digIn = 0xFFFF;
  sim->state.outputs = 2;
  EXPECT_TRUE(link->ReadRealTime());
  EXPECT_EQ(app().RtDigIn, 5);
  EXPECT_EQ(app().RtOutputs, 2);
  EXPECT_FALSE(link->CommsBusy);
}

// What a reply carried, value by value: a field out of its range, or past
// the end of a short reply, is not read (whatever the model held before);
// the other fields of the same reply are.
TEST_F(CommsTest, EachLiveValueIsReadOnlyWhenItsReplyCarriedItInAFormThatFits) {
  using R = Comms::Reply;
  struct Case {
    const char *reply;
    R kind;
    quint32 LiveMarks::*marks;
    int used;     // the positions the reply fills
    quint32 read; // their marks after the reply
  } cases[] = {
      {"#DF,1,2,3,4,5,6,7,8,9", R::TotalCount, &LiveMarks::TotalCount, TotalUsed, 0x1FF},
      {"#DF,5,3000000000", R::TotalCount, &LiveMarks::TotalCount, TotalUsed, 0x1},
      {"#DF,5,-2147483649,7", R::Counts, &LiveMarks::RtCount, RtNineUsed, 0x5},
      {"#DD,2.5,1e39,,x", R::Flows, &LiveMarks::RtFlow, RtNineUsed, 0xD},
      {"#DC,1,1,1,1.5,-1e39", R::States, &LiveMarks::RtAnalog, RtFourUsed, 0x1},
      {"#D6,1,2,3,4", R::MathValues, &LiveMarks::RtMath, RtFourUsed, 0xF},
      {"#D7,1,1e999,3", R::MathRegs, &LiveMarks::RtMathReg, RtMathRegUsed, 0x5},
      {"#C9,1e39,2", R::Probes, &LiveMarks::RtProbe, RtFourUsed, 0x2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply);
    // Read before, by an earlier reply.
    app().LiveRead = LiveMarks::all();
    link->RxBuf = c.reply;
    ASSERT_TRUE(link->StoreReply(c.kind));
    EXPECT_EQ(app().LiveRead.*c.marks & ((1u << c.used) - 1), c.read);
  }
  // The single values of the states reply, each on its own.
  const struct {
    const char *reply;
    bool digIn, outputs, flags;
  } states[] = {
      {"#DC,1,2,3", true, true, true},
      {"#DC,40000,2,3", false, true, true},
      {"#DC,1,-40000,4294967296", true, false, false},
      {"#DC,1", true, false, false},
  };
  for (const auto &c : states) {
    SCOPED_TRACE(c.reply);
    app().LiveRead = LiveMarks::all();
    link->RxBuf = c.reply;
    ASSERT_TRUE(link->StoreReply(R::States));
    EXPECT_EQ(app().LiveRead.RtDigIn, c.digIn);
    EXPECT_EQ(app().LiveRead.RtOutputs, c.outputs);
    EXPECT_EQ(app().LiveRead.RtFlags, c.flags);
  }
}

// The unit's information counts as read only as the last read carried it:
// a field out of range, or a read that got nothing, leaves it unread; the
// capability word, once known in a connection, stays known.
TEST_F(CommsTest, TheInformationReadIsWhatTheLastReadCarried) {
  open(150);
  link->ReadInfo();
  ASSERT_EQ(app().InfoRead, InfoShown | InfoFeatures);
  sim->state.vbat = "1e39";
  sim->state.rssi = "70000";
  link->ReadInfo();
  EXPECT_EQ(app().InfoRead, (InfoShown | InfoFeatures) & ~(InfoVBat | InfoRSSI));
  EXPECT_EQ(app().VBat, 12.5f);
  // A key given twice in one list: its last line decides.
  sim->state.infoLines = {"VERSION,402", "SERIAL,1105300001", "VBAT,11.5", "VBAT,1e39", "RSSI,18", "RSSI,70000"};
  link->ReadInfo();
  EXPECT_EQ(app().InfoRead & (InfoVBat | InfoRSSI | InfoSerial), InfoSerial);
  EXPECT_FALSE(link->lastInfoFields() & (InfoVBat | InfoRSSI));
  sim->state.infoLines.clear();
  sim->addFault(Fault::NoReply, "44");
  link->ReadInfo();
  EXPECT_EQ(app().InfoRead, InfoFeatures);
  // A read refused while the link is busy changes nothing.
  sim->clearFaults();
  link->ReadInfo();
  link->CommsBusy = true;
  link->ReadInfo();
  link->CommsBusy = false;
  EXPECT_EQ(app().InfoRead, (InfoShown | InfoFeatures) & ~(InfoVBat | InfoRSSI));
}

// Unanswered, the counts keep their values but are no longer read.
TEST_F(CommsTest, TotalisersNotAnsweredKeepTheirValues) {
  open(150);
  app().TotalCount[0] = 42;
  app().LiveRead.TotalCount = 1;
  sim->addFault(Fault::NoReply, "20");
  EXPECT_FALSE(link->ReadTotalCount());
  EXPECT_EQ(sim->countFrames("20"), 12); // 3 attempts of 4 sends
  EXPECT_EQ(app().TotalCount[0], 42);
  EXPECT_EQ(app().LiveRead.TotalCount, 0u);
  EXPECT_FALSE(link->CommsBusy);
}

TEST_F(CommsTest, ReplyAfterTheTimeOutIsTakenByTheNextSend) {
  open(200);
  sim->state.totals[0] = 11;
  sim->addFault(Fault::LateReply, "20", 1, 300);
  EXPECT_TRUE(link->ReadTotalCount());
  EXPECT_EQ(sim->countFrames("20"), 2);
  EXPECT_EQ(app().TotalCount[0], 11);
}

TEST_F(CommsTest, ClockReadAndWrite) {
  open();
  link->ReadDeviceRTC();
  EXPECT_EQ(app().DeviceRTC, QDateTime(QDate(2011, 5, 30), QTime(23, 59, 59)));
  const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
  EXPECT_TRUE(link->WriteDeviceRTC());
  ASSERT_EQ(sent().last().left(2), "5C");
  EXPECT_EQ(sent().last().size(), 14);
  EXPECT_GE(sim->state.clock, before);
  EXPECT_LE(sim->state.clock, QDateTime::currentDateTime().addSecs(2));
}

TEST_F(CommsTest, OutputsAndTotaliserPreset) {
  open();
  EXPECT_TRUE(link->SetOutput(2));
  EXPECT_EQ(sent(), QStringList({"480", "471"}));
  EXPECT_EQ(sim->state.outputs, 2);
  EXPECT_TRUE(link->SetSingleOutput(0, true));
  EXPECT_EQ(sim->state.outputs, 3);
  EXPECT_TRUE(link->SetSingleOutput(1, false));
  EXPECT_EQ(sim->state.outputs, 1);

  sim->clearRecords();
  EXPECT_TRUE(link->SetTotalCNT(3, 1500));
  EXPECT_EQ(sent(), QStringList({"41CNT3=1500"}));
  EXPECT_EQ(sim->state.totals[3], 1500);
  EXPECT_TRUE(link->SetTotalCNT(0, -5));
  EXPECT_EQ(sent().last(), "41CNT0=-5");
}

TEST_F(CommsTest, TotaliserPresetNotAnsweredFails) {
  open(150);
  sim->addFault(Fault::NoReply, "41CNT");
  EXPECT_FALSE(link->SetTotalCNT(1, 1));
  EXPECT_FALSE(link->CommsBusy);
}

TEST_F(CommsTest, RealTimeAsksForMathOnlyWithTheBit) {
  open();
  sim->state.flows[0] = "2.5";
  sim->state.probes[3] = "-4.25";
  EXPECT_TRUE(link->ReadRealTime());
  EXPECT_EQ(sent(), QStringList({"20", "22", "23", "36"}));
  EXPECT_EQ(app().RtFlow[0], 2.5f);
  EXPECT_EQ(app().RtProbe[3], -4.25f);

  sim->clearRecords();
  app().Features = FeatMath;
  sim->state.mathReg[1] = "1.5";
  EXPECT_TRUE(link->ReadRealTime());
  EXPECT_EQ(sent(), QStringList({"20", "22", "23", "29", "28", "36"}));
  EXPECT_EQ(app().RtMathReg[1], "1.5");
}

// Math registers are held with "." whatever the regional settings, so that
// the text reads back as the same number.
TEST_F(CommsTest, MathRegistersAreLocaleNeutral) {
  struct Restore {
    const QLocale before;
    ~Restore() { QLocale::setDefault(before); }
  } restore;
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  open();
  app().Features = FeatMath;
  sim->state.mathReg = {"12.5", "-0.25", "1234567", "abc", "", "1e3", "7", "0"};
  app().RtMathReg[3] = "kept";
  EXPECT_TRUE(link->ReadRealTime());
  EXPECT_EQ(app().RtMathReg[0], "12.5");
  EXPECT_EQ(app().RtMathReg[1], "-0.25");
  EXPECT_EQ(app().RtMathReg[2], "1234567");
  EXPECT_EQ(app().RtMathReg[3], "0"); // no number in the field reads as 0
  EXPECT_EQ(app().RtMathReg[5], "1000");
  EXPECT_EQ(Val(app().RtMathReg[0]), 12.5);
}

// A unit that falls silent is not asked the rest of the poll's commands.
TEST_F(CommsTest, RealTimeStopsAtASilentCommand) {
  open(100);
  app().RtCount[0] = 3;
  sim->state.totals[0] = 9;
  sim->addFault(Fault::NoReply, "22");
  EXPECT_FALSE(link->ReadRealTime());
  EXPECT_EQ(sent(), QStringList({"20", "22", "22", "22", "22"}));
  EXPECT_EQ(app().RtCount[0], 9);
  EXPECT_FALSE(link->CommsBusy);
  sim->clearFaults();
  EXPECT_TRUE(link->ReadRealTime());
}

TEST_F(CommsTest, NameTablesFromTheIOParameters) {
  open();
  sim->state.probeName[2] = "Tank";
  sim->state.probeUnit[2] = "C";
  sim->state.countName[8] = "Mains";
  sim->state.flowName[1] = "Inlet";
  sim->state.flowUnit[1] = "m3/h";
  sim->state.analogName[3] = "Level";
  sim->state.analogUnit[3] = "m";
  sim->state.mathName[0] = "Sum";
  EXPECT_TRUE(link->ReadIOParameter());
  EXPECT_EQ(sent(), QStringList({"35", "26", "27", "25"}));
  EXPECT_EQ(app().RtProbeName[2], "Tank");
  EXPECT_EQ(app().RtProbeUnit[2], "C");
  EXPECT_EQ(app().RtCountName[8], "Mains");
  EXPECT_EQ(app().RtFlowName[1], "Inlet");
  EXPECT_EQ(app().RtFlowUnit[1], "m3/h");
  EXPECT_EQ(app().RtAnalogName[3], "Level");
  EXPECT_EQ(app().RtAnalogUnit[3], "m");
  app().Features = FeatMath;
  EXPECT_TRUE(link->ReadIOParameter());
  EXPECT_EQ(sent().last(), "2A");
  EXPECT_EQ(app().RtMathName[0], "Sum");
}

// Every guarded operation: refused while busy and on a closed port, nothing
// sent, and the flag free again after every way out.
TEST_F(CommsTest, GuardedOperationsBusyClosedAndLost) {
  const std::vector<std::pair<const char *, std::function<bool()>>> ops = {
      {"ReadInfo", [&] { return link->ReadInfo(); }},
      {"ReadTotalCount", [&] { return link->ReadTotalCount(); }},
      {"ReadDeviceRTC", [&] { link->ReadDeviceRTC(); return false; }},
      {"WriteDeviceRTC", [&] { return link->WriteDeviceRTC(); }},
      {"ReadIOParameter", [&] { return link->ReadIOParameter(); }},
      {"ReadRealTime", [&] { return link->ReadRealTime(); }},
      {"SetOutput", [&] { return link->SetOutput(1); }},
      {"SetSingleOutput", [&] { return link->SetSingleOutput(1, true); }},
      {"SetTotalCNT", [&] { return link->SetTotalCNT(1, 1); }},
      {"WriteAutVoz", [&] { return link->WriteAutVoz(); }},
      {"ReadAutVozList", [&] { return link->ReadAutVozList(); }},
  };
  // Closed port: an older reply in RxBuf is not taken.
  const QDateTime rtc = app().DeviceRTC;
  for (const auto &[name, op] : ops) {
    link->RxBuf = "#DF,5";
    EXPECT_FALSE(op()) << name;
    EXPECT_FALSE(link->CommsBusy) << name;
  }
  EXPECT_EQ(app().TotalCount[0], 0);
  EXPECT_EQ(app().DeviceRTC, rtc);

  open(150);
  link->CommsBusy = true;
  for (const auto &[name, op] : ops) {
    EXPECT_FALSE(op()) << name;
    EXPECT_TRUE(link->CommsBusy) << name; // not ours to clear
  }
  link->CommsBusy = false;
  EXPECT_TRUE(sim->rawInput().isEmpty());

  // The other end goes away in the middle: each ends with failure. The reply
  // waits are as long as a wait can be, so only the loss (or the closed port)
  // ends them within the test's time-out: one that waits on hangs the test.
  link->DefTimeOut = 65535;
  sim->addFault(Fault::CloseMidExchange, "", 1, 0);
  int lost = 0;
  QObject::connect(&link->LocalCom(), &CommPort::linkLost, link.get(), [&] { ++lost; });
  for (const auto &[name, op] : ops) {
    EXPECT_FALSE(op()) << name;
    EXPECT_FALSE(link->CommsBusy) << name;
  }
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(link->LocalCom().PortOpen());
  // Only the first operation's command went out, once: nothing is resent or
  // tried after the link was lost.
  EXPECT_EQ(sent(), QStringList({"44"}));
}

} // namespace

namespace {

TEST_F(CommsTest, ProbeIdComesFromItsOwnReplyOnly) {
  QStringList octets;
  EXPECT_FALSE(link->ReadProbeID(octets)); // port closed
  open();
  sim->state.probeId = {"040", "001", "002", "003", "004", "005", "006", "007"};
  ASSERT_TRUE(link->ReadProbeID(octets));
  EXPECT_EQ(octets, sim->state.probeId);
  EXPECT_EQ(sim->countFrames("FA"), 1);
  EXPECT_FALSE(link->CommsBusy);

  // A short reply gives the octets it holds.
  sim->state.probeId = {"9", "8", "7", "6", "5"};
  ASSERT_TRUE(link->ReadProbeID(octets));
  EXPECT_EQ(octets, QStringList({"9", "8", "7", "6", "5"}));

  // No probe: four tries, and the reply still in RxBuf from before is not taken.
  sim->state.probeId.clear();
  sim->clearRecords();
  EXPECT_FALSE(link->ReadProbeID(octets));
  EXPECT_EQ(sim->countFrames("FA"), 4);
  EXPECT_FALSE(link->CommsBusy);

  link->CommsBusy = true;
  sim->state.probeId = {"1", "2", "3", "4", "5", "6", "7", "8"};
  EXPECT_FALSE(link->ReadProbeID(octets));
  EXPECT_EQ(sim->countFrames("FA"), 4);
  link->CommsBusy = false;
}

// The math values and names are asked for by the math bit (0x40) alone.
TEST_F(CommsTest, RealTimeAndNamesReadTheMathBitAlone) {
  open();
  for (qint32 features : {0x20, 0x40, 0x80, 0x1ffff & ~0x40}) {
    const bool math = features & 0x40;
    app().Features = features;
    sim->clearRecords();
    EXPECT_TRUE(link->ReadRealTime());
    EXPECT_EQ(sent(), math ? QStringList({"20", "22", "23", "29", "28", "36"}) : QStringList({"20", "22", "23", "36"}))
        << std::hex << features;
    sim->clearRecords();
    EXPECT_TRUE(link->ReadIOParameter());
    EXPECT_EQ(sent().contains("2A"), math) << std::hex << features;
  }
}

// Each bit of the output word switches its own output on and the others off;
// outputs are counted up to 16, the bits of the word.
TEST_F(CommsTest, EachOutputBitSwitchesItsOwnOutput) {
  open();
  struct Case {
    qint16 count;
    int bit; // the one bit set
  };
  const Case cases[] = {{2, 0}, {2, 1}, {2, 2}, {0, 0}, {17, 15}};
  for (const Case &c : cases) {
    app().OutputCount = c.count;
    sim->clearRecords();
    EXPECT_TRUE(link->SetOutput(qint16(1u << c.bit)));
    QStringList want;
    for (int n = 0; n < std::min<int>(c.count, 16); ++n)
      want << QString(n == c.bit ? "47%1" : "48%1").arg(n);
    EXPECT_EQ(sent(), want) << c.count << " outputs, bit " << c.bit;
  }
}

} // namespace
