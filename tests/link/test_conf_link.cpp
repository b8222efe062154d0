// Configuration download and upload through the program's serial layer on a
// real pseudo-terminal, against the simulated unit and its fault plan.
#include "CommsFixture.h"
#include "link/ConfDownload.h"
#include "link/ConfUpload.h"
#include "link/TransferFault.h"
#include "model/PageRegistry.h"
#include "test_conf_support.h"

#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

using Fault = SimUnit::Fault;

// A configuration page as the download sees it: records every call, the state
// of the flags at that moment, and runs what the test gives it on Clear.
class FakePage : public QObject, public ConfigPageInterface {
public:
  explicit FakePage(const QString &name) : name_(name) {}
  QObject *object() override { return this; }
  void hidePage() override {}
  void showPage() override {}
  void LoadText() override {}
  void ChangeIndex(qint16) override {}
  void Clear() override {
    log() << "Clear " + name_;
    flagsSeen() << (app().ReadingConf && comms_busy());
    if (onClear()[name_])
      onClear()[name_]();
  }
  void LoadData() override {
    log() << "LoadData " + name_;
    flagsSeen() << app().ReadingConf;
  }
  void SaveConf() override {}
  bool RestoreConf(QString *) override { return true; }

  static QStringList &log() {
    static QStringList l;
    return l;
  }
  static QList<bool> &flagsSeen() {
    static QList<bool> l;
    return l;
  }
  static QMap<QString, std::function<void()>> &onClear() {
    static QMap<QString, std::function<void()>> m;
    return m;
  }
  static std::function<bool()> &busyProbe() {
    static std::function<bool()> f;
    return f;
  }

private:
  QString name_;
  static bool comms_busy() { return busyProbe() ? busyProbe()() : true; }
};

class ConfLinkTest : public CommsTest {
protected:
  void SetUp() override {
    CommsTest::SetUp();
    app().DigitalCount = edition::DigitalCount;
    app().FlowCount = edition::FlowCount;
    app().OneWireCount = edition::OneWireCount;
    for (const QString &name : PageRegistry::order(PageOrder::Clear))
      if (!PageRegistry::instance().isRegistered(name))
        PageRegistry::registerFactory(name, [name] { return new FakePage(name); });
    FakePage::log().clear();
    FakePage::flagsSeen().clear();
    FakePage::onClear().clear();
    FakePage::busyProbe() = [this] { return link->CommsBusy; };
    // The voice page empties its list when cleared; the download must keep it.
    FakePage::onClear()["Aut_Voz"] = [] {
      app().AutVozList.fill(QString());
      app().AutVozCount = 0;
      app().AutVozMacro = -1;
      app().AutVozAck = false;
      app().AutVozCRC = 0;
    };
  }
  void TearDown() override {
    PageRegistry::instance().destroyAll();
    FakePage::busyProbe() = nullptr;
    CommsTest::TearDown();
  }

  // A configuration held before the download, voice list included.
  void holdConfiguration() {
    AppState &a = app();
    a.GeneralConf.Nombre = "Held";
    a.DigitalInputs[2].Nombre = "Valve";
    a.MacroLines[0] = "MACRO5={held}";
    a.MacroLines[44] = "F9={held}";
    a.AutVozList[0] = "600111111";
    a.AutVozList[1] = "600222222";
    a.AutVozCount = 2;
    a.AutVozMacro = 3;
    a.AutVozAck = true;
    a.AutVozCRC = -1234;
  }

  void expectVoiceListKept() {
    EXPECT_EQ(app().AutVozList[0], "600111111");
    EXPECT_EQ(app().AutVozList[1], "600222222");
    EXPECT_EQ(app().AutVozCount, 2);
    EXPECT_EQ(app().AutVozMacro, 3);
    EXPECT_TRUE(app().AutVozAck);
    EXPECT_EQ(app().AutVozCRC, -1234);
  }

  QStringList expectedCalls(bool reload) const {
    QStringList l;
    for (const QString &n : PageRegistry::order(PageOrder::Clear))
      l << "Clear " + n;
    if (reload) {
      for (const QString &n : PageRegistry::order(PageOrder::LoadAfterDownload))
        l << "LoadData " + n;
      l << "LoadData Aut_Voz";
    }
    return l;
  }

  void expectIdle() {
    EXPECT_FALSE(link->CommsBusy);
    EXPECT_FALSE(app().ReadingConf);
  }

  static QStringList dump() {
    return {"DNAME,Pump 3",
            "TLF,0,600123456,1,2,65535",
            "CTIMER,0,127,0,86400,60,0",
            "MACROS,1,{A,B}",
            "DIGITAL,0,Door,1",
            "CAUDAL.ALM,0,0,Hi,1,9,0,0,86400,127,1,0,2",
            "F,2,{X=1}",
            "FLAG.ACT,0,0,1,2",
            "UNKNOWN,1"};
  }

  void expectDumpInModel() {
    const AppState &a = app();
    EXPECT_EQ(a.GeneralConf.Nombre, "Pump 3");
    EXPECT_EQ(a.AuthPhones.Number[0], "600123456");
    EXPECT_TRUE(a.CTimers[0].Habil && a.CTimers[0].Siempre);
    EXPECT_EQ(a.DigitalInputs[0].Nombre, "Door");
    EXPECT_TRUE(a.FlowMeters[0].Habil[0] && a.FlowMeters[0].SMS[0]);
    EXPECT_EQ(a.FlagAlarms[0].ActHi[0][0], 1);
    // Macro lines in their order of arrival, the rest emptied (a held line too).
    EXPECT_EQ(a.MacroLines[0], "MACRO1={A,B}");
    EXPECT_EQ(a.MacroLines[1], "F2={X=1}");
    for (int i = 2; i < MacroDeclared; ++i)
      EXPECT_TRUE(a.MacroLines[i].isEmpty()) << i;
    EXPECT_EQ(a.MacroCount, 2);
  }
};

// ---- Download ------------------------------------------------------------------

TEST_F(ConfLinkTest, DownloadFillsTheModelReloadsEveryClearedPageAndKeepsTheVoiceList) {
  open();
  holdConfiguration();
  sim->state.dumpLines = dump();
  QList<int> bar;
  int barMax = 0;
  const Progress progress{[&](int m) { barMax = m; }, [&](int v) { bar << v; }};
  ASSERT_TRUE(link->ReadConf(progress));
  expectIdle();
  expectDumpInModel();
  expectVoiceListKept();
  EXPECT_EQ(FakePage::log(), expectedCalls(true));
  // Every page call ran with the download's flags set (ruling 1).
  EXPECT_FALSE(FakePage::flagsSeen().contains(false));
  EXPECT_EQ(barMax, 300);
  EXPECT_EQ(bar.last(), 300);
  EXPECT_EQ(sim->countFrames("42"), 1);
}

// A unit holding as many macro lines as the page has room for loses none; one
// more line and the download tells how many were not kept.
TEST_F(ConfLinkTest, MacroLinesBeyondThoseThePageHoldsAreToldNotDropped) {
  struct Case {
    int lines;
    QString notice; // empty: none
  };
  const Case cases[] = {
      {MacroUsed + 2, "La unidad tiene 58 lineas de macros y solo caben 56: las 2 ultimas no se guardaron."},
      {MacroUsed, {}},
      {MacroUsed + 1, "La unidad tiene 57 lineas de macros y solo caben 56: las 1 ultimas no se guardaron."},
      {MacroUsed - 1, {}},
  };
  open();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    QStringList lines;
    for (int i = 0; i < c.lines; ++i)
      lines << QString("F,%1,{X}").arg(i);
    sim->state.dumpLines = lines;
    ASSERT_TRUE(link->ReadConf());
    EXPECT_EQ(app().MacroCount, c.lines);
    EXPECT_EQ(app().MacroLines[std::min(c.lines, MacroUsed) - 1], QString("F%1={X}").arg(std::min(c.lines, MacroUsed) - 1));
    EXPECT_EQ(app().MacroLines[MacroUsed], "");
    EXPECT_EQ(lastDownloadNotices(), c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
  }
  // A download that fails tells nothing either.
  sim->state.dumpLines = QStringList(MacroUsed + 2, "F,1,{X}");
  ASSERT_TRUE(link->ReadConf());
  ASSERT_FALSE(lastDownloadNotices().isEmpty());
  sim->state.dumpLines.clear();
  EXPECT_FALSE(link->ReadConf());
  EXPECT_TRUE(lastDownloadNotices().isEmpty());
}

// The bar shows the number of the line just read while it is below the bar's
// 300; lines 300 and later leave it at 299 until the list has ended.
TEST_F(ConfLinkTest, ProgressFollowsTheLinesUpTo299AndIsFullOnlyAtTheEnd) {
  open();
  QStringList lines;
  for (int i = 0; i < 302; ++i)
    lines << QString("DNAME,N%1").arg(i);
  sim->state.dumpLines = lines;
  QList<int> bar;
  const Progress progress{[](int) {}, [&](int v) { bar << v; }};
  ASSERT_TRUE(link->ReadConf(progress));
  ASSERT_FALSE(bar.isEmpty());
  EXPECT_EQ(bar.last(), 300);
  bar.removeLast();
  EXPECT_FALSE(bar.contains(300));
  EXPECT_EQ(*std::max_element(bar.begin(), bar.end()), 299);
}

TEST_F(ConfLinkTest, OtherOperationsAreRefusedWhileTheDownloadRuns) {
  open();
  sim->state.dumpLines = dump();
  sim->options.replyDelayMs = 20;
  bool readAgain = true, write = true, flags = false;
  QTimer t;
  t.setSingleShot(true);
  QObject::connect(&t, &QTimer::timeout, [&] {
    flags = link->CommsBusy && app().ReadingConf;
    readAgain = link->ReadConf();
    write = link->WriteConf();
  });
  t.start(60);
  ASSERT_TRUE(link->ReadConf());
  EXPECT_TRUE(flags);
  EXPECT_FALSE(readAgain);
  EXPECT_FALSE(write);
  expectIdle();
  EXPECT_EQ(sim->countFrames("42"), 1);
  EXPECT_EQ(sim->uploadLines().size(), 0u);
}

// Faults of the unit during a download: the result, the number of requests,
// and for every failure the configuration held before, shown again.
struct DownloadFault {
  const char *name;
  std::function<void(SimUnit &)> plan;
  bool ok;
  int requests; // "#42" frames the unit receives
  TransferFault::Kind kind;
  int lines; // the fault's line count
};

TEST_F(ConfLinkTest, DownloadFaultsGetTheirResultWithNothingLost) {
  const DownloadFault cases[] = {
      {"line out of sequence once", [](SimUnit &s) { s.addFault(Fault::DumpOutOfSequence, {}, 1, 3); }, true, 2,
       TransferFault::None, 0},
      // Lines 000..002 taken: the fourth line is the one out of sequence.
      {"line out of sequence every time", [](SimUnit &s) { s.addFault(Fault::DumpOutOfSequence, {}, -1, 3); }, false, 3,
       TransferFault::UnexpectedLine, 4},
      {"first line out of sequence every time",
       [](SimUnit &s) { s.addFault(Fault::DumpOutOfSequence, {}, -1, 0); }, false, 3, TransferFault::UnexpectedLine, 1},
      {"list stops after accepted lines", [](SimUnit &s) { s.addFault(Fault::DumpNoEnd, {}, 1, 4); }, false, 1,
       TransferFault::Silent, 4},
      {"list stops after its first line", [](SimUnit &s) { s.addFault(Fault::DumpNoEnd, {}, 1, 1); }, false, 1,
       TransferFault::Silent, 1},
      {"list cut before its first line", [](SimUnit &s) { s.addFault(Fault::DumpNoEnd, {}, 1, 0); }, true, 2,
       TransferFault::None, 0},
      {"only the end frame", [](SimUnit &s) { s.state.dumpLines.clear(); }, false, 3, TransferFault::EmptyList, 0},
      // Each try sends its request up to four times.
      {"no answer", [](SimUnit &s) { s.addFault(Fault::NoReply, "42"); }, false, 12, TransferFault::NoAnswer, 0},
  };
  for (const DownloadFault &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshUnit());
    open(300);
    resetAppState();
    holdConfiguration();
    const QStringList before = conftest::values(app());
    sim->state.dumpLines = dump();
    c.plan(*sim);
    FakePage::log().clear();
    EXPECT_EQ(link->ReadConf(), c.ok);
    expectIdle();
    EXPECT_EQ(sim->countFrames("42"), c.requests);
    EXPECT_EQ(lastTransferFault().kind, c.kind);
    EXPECT_EQ(lastTransferFault().lines, c.lines);
    EXPECT_EQ(FakePage::log(), expectedCalls(true)); // shown again either way
    if (c.ok) {
      expectDumpInModel();
      expectVoiceListKept();
    } else {
      const auto changed = conftest::changes(before, conftest::values(app()));
      EXPECT_TRUE(changed.isEmpty()) << changed.firstKey().toStdString();
    }
  }
}

TEST_F(ConfLinkTest, DownloadThatLosesThePortGivesBackTheHeldConfiguration) {
  open(2000);
  holdConfiguration();
  const QStringList before = conftest::values(app());
  sim->state.dumpLines = dump();
  sim->addFault(Fault::CloseMidExchange, "42", 1, 3);
  EXPECT_FALSE(link->ReadConf());
  expectIdle();
  EXPECT_EQ(lastTransferFault().kind, TransferFault::LinkLost);
  EXPECT_TRUE(conftest::changes(before, conftest::values(app())).isEmpty());
}

// A lost link is told with the most lines a try received: the unit goes away
// while the link waits for a line, or instead of answering a new request.
TEST_F(ConfLinkTest, ALostLinkIsToldWithTheMostLinesATryReceived) {
  struct Case {
    const char *name;
    std::function<void(SimUnit &)> plan;
    std::function<void(SimUnit &, int line)> onLine; // at each line taken
    int lines;
  };
  const Case cases[] = {
      {"gone after line 003 of a list without end",
       [](SimUnit &s) { s.addFault(Fault::DumpNoEnd, {}, 1, 4); },
       [](SimUnit &s, int line) {
         if (line == 3)
           s.closeMaster();
       },
       4},
      {"gone at the request after a list out of sequence at line 002",
       [](SimUnit &s) { s.addFault(Fault::DumpOutOfSequence, {}, 1, 2); },
       [](SimUnit &s, int line) {
         if (line == 1)
           s.addFault(Fault::CloseMidExchange, "42", 1, 0);
       },
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshUnit());
    open(1000);
    holdConfiguration();
    const QStringList before = conftest::values(app());
    sim->state.dumpLines = dump();
    c.plan(*sim);
    const Progress progress{[](int) {}, [&](int v) {
                              if (v < 300)
                                c.onLine(*sim, v);
                            }};
    EXPECT_FALSE(link->ReadConf(progress));
    expectIdle();
    EXPECT_EQ(lastTransferFault().kind, TransferFault::LinkLost);
    EXPECT_EQ(lastTransferFault().lines, c.lines);
    EXPECT_TRUE(conftest::changes(before, conftest::values(app())).isEmpty());
  }
}

TEST_F(ConfLinkTest, DownloadOnAClosedOrBusyLinkDoesNothing) {
  holdConfiguration();
  EXPECT_FALSE(link->ReadConf()); // port never opened
  open();
  link->CommsBusy = true;
  EXPECT_FALSE(link->ReadConf());
  EXPECT_TRUE(link->CommsBusy); // not ours to clear
  EXPECT_FALSE(app().ReadingConf);
  EXPECT_TRUE(FakePage::log().isEmpty());
  EXPECT_EQ(sim->countFrames("42"), 0);
  EXPECT_EQ(app().GeneralConf.Nombre, "Held");
}

// The download sets option flags only to true and leaves channels without a
// line as they were: every table, page built or not (none is here), has to
// start cleared, and a fresh program holds that cleared state.
TEST_F(ConfLinkTest, EveryDownloadStartsFromTheClearedStateOfEveryTable) {
  const auto uploadTo = [this](SimUnit &unit) {
    unit.clearRecords();
    app().Features = FeatFastAck | FeatFlagAlarms;
    EXPECT_TRUE(link->WriteConf());
    QStringList l;
    for (const auto &u : unit.uploadSet())
      l << u.text;
    link->LocalCom().setPortOpen(false);
    return l;
  };

  open();
  const QStringList fresh = uploadTo(*sim);
  EXPECT_TRUE(fresh.contains("FLOWCONF0=,UNIT=,TB=0,RATIO=1"));
  EXPECT_TRUE(fresh.contains("DISONEW0"));

  // Unit A: GPRS notification on digital 0 slot 0 and on flag 3; a named
  // flow meter and an addressed probe.
  open();
  sim->state.dumpLines = {"DIGITAL,0,Door,1",
                          "DIGITAL.ALM,0,0,Open,2,3,0,86400,127,16,4",
                          "CAUDAL,0,Tank,m3,60,2.5",
                          "CAUDAL.ALM,0,1,Hi,1,9,0,0,86400,127,17,2,5",
                          "FLAG.ALM,3,0,F3,0,86400,127,16",
                          "ONEWIRE,0,T1,C,1,040,001,002,003,004,005,006,007",
                          "PVT,2,10,1.5"};
  ASSERT_TRUE(link->ReadConf());
  ASSERT_TRUE(app().DigitalInputs[0].GPRS[0]);
  ASSERT_TRUE(app().FlagAlarms[3].GPRS[0]);
  ASSERT_TRUE(app().OneWireProbes[0].ID);
  link->LocalCom().setPortOpen(false);

  // Unit B: SMS only on digital 0 slot 0, nothing else.
  ASSERT_NO_FATAL_FAILURE(freshUnit());
  open();
  sim->state.dumpLines = {"DIGITAL,0,Door,0", "DIGITAL.ALM,0,0,Open,0,0,0,86400,127,1,0"};
  ASSERT_TRUE(link->ReadConf());
  const AppState &a = app();
  EXPECT_TRUE(a.DigitalInputs[0].SMS[0]);
  EXPECT_FALSE(a.DigitalInputs[0].GPRS[0]);
  EXPECT_FALSE(a.DigitalInputs[0].NC);
  EXPECT_EQ(a.DigitalInputs[0].Flag[0], 0);
  EXPECT_FALSE(a.FlagAlarms[3].Habil[0] || a.FlagAlarms[3].GPRS[0]);
  EXPECT_FALSE(a.FlowMeters[0].Habil[1]);
  EXPECT_EQ(a.FlowMeters[0].Persist[1], 0.0f);
  EXPECT_FALSE(a.OneWireProbes[0].ID);
  EXPECT_EQ(a.OneWireProbes[0].Address1, "000.000.000.000");
  EXPECT_EQ(a.PvtOffTime, 1);
  EXPECT_EQ(a.PvtSampleRate, 3);

  const QStringList toB = uploadTo(*sim);
  const auto line = [&toB](const QString &start) {
    for (const QString &l : toB)
      if (l.startsWith(start))
        return l;
    return QString();
  };
  EXPECT_EQ(line("+ALMD0="), "+ALMD0=Open,INDEX= 0,PC= 0,PO= 0,EQ= 0,ACTCLOSE=,ACTOPEN=");
  EXPECT_EQ(line("DINAME0="), "DINAME0=Door");
  EXPECT_EQ(line("FLOWCONF0="), "FLOWCONF0=,UNIT=,TB=0,RATIO=1");
  EXPECT_EQ(line("-ALMFLOW0,INDEX= 1"), "-ALMFLOW0,INDEX= 1");
  EXPECT_EQ(line("-ALMF3"), "-ALMF3,INDEX= 0");
  EXPECT_EQ(line("DISONEW0"), "DISONEW0");
  for (const QString &l : toB)
    EXPECT_FALSE(l.contains(",GPRS")) << l.toStdString();
}

// ---- Upload --------------------------------------------------------------------

// A small configuration with a line of every settings block.
void uploadModel(qint32 features) {
  AppState &a = app();
  a.Features = features;
  a.GeneralConf.Nombre = "Pump 3";
  a.AuthPhones.Number[0] = "600123456";
  a.AuthPhones.Mask[0].fill(MaskEmpty);
  a.DigitalInputs[0].Nombre = "Door";
  a.MacroLines[0] = "MACRO1={A,B}";
  a.GprsConf.ApnServer = "apn.net";
}

QStringList planned() { return BuildConfLines(app(), app().Features, EditionCounts::of(app())).lines; }

QStringList sentSet(const SimUnit &s) {
  QStringList l;
  int n = 0;
  for (const auto &u : s.uploadSet()) {
    EXPECT_EQ(u.number, n++);
    l << u.text;
  }
  return l;
}

TEST_F(ConfLinkTest, UploadSendsTheWholeSetNumberedAndClosesIt) {
  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast acknowledgement" : "plain");
    sim->clearRecords();
    // Without the fast bit each line waits 200 ms unless answered: let the unit answer.
    sim->options.ackLines = !fast;
    open();
    uploadModel(fast ? FeatAll : FeatAll & ~FeatFastAck);
    const QStringList lines = planned();
    int barMax = 0, barLast = 0;
    const Progress progress{[&](int m) { barMax = m; }, [&](int v) { barLast = v; }};
    ASSERT_TRUE(link->WriteConf(progress));
    EXPECT_FALSE(link->CommsBusy);
    EXPECT_EQ(sentSet(*sim), lines);
    ASSERT_EQ(sim->closings().size(), 1u);
    EXPECT_EQ(sim->closings()[0], lines.size());
    EXPECT_TRUE(sim->frames().contains(QString("46%1").arg(lines.size(), 3, 10, QChar('0'))));
    EXPECT_EQ(barMax, 350);
    EXPECT_EQ(barLast, 350);
    EXPECT_TRUE(lastUploadNotices().isEmpty());
    link->LocalCom().setPortOpen(false);
  }
}

struct UploadFault {
  const char *name;
  std::function<void(SimUnit &, int lines)> plan;
  bool ok;
  int attempts; // sets the unit sees begin (line 000)
  int closings; // "#46" frames the unit receives
  TransferFault::Kind kind;
  int lines; // the fault's line count; -1: every line of the set
};

TEST_F(ConfLinkTest, UploadFaultsGetTheirResult) {
  uploadModel(FeatAll);
  app().DigitalCount = app().FlowCount = 0; // a shorter set keeps the test quick
  const int n = int(planned().size());
  const UploadFault cases[] = {
      {"accepted lines answered \"#BA1\"", [](SimUnit &, int) {}, true, 1, 1, TransferFault::None, 0},
      {"accepted lines answered late", [](SimUnit &s, int) { s.options.replyDelayMs = 25; }, true, 1, 1,
       TransferFault::None, 0},
      {"accepted lines not answered", [](SimUnit &s, int) { s.options.ackLines = false; }, true, 1, 1,
       TransferFault::None, 0},
      {"line 5 rejected once", [](SimUnit &s, int) { s.addFault(Fault::RejectUploadLine, {}, 1, 5); }, true, 2, 1,
       TransferFault::None, 0},
      // Line 005 is the sixth line, counted from 1.
      {"line 5 rejected every time", [](SimUnit &s, int) { s.addFault(Fault::RejectUploadLine, {}, -1, 5); }, false,
       3, 0, TransferFault::Refused, 6},
      {"first line rejected every time", [](SimUnit &s, int) { s.addFault(Fault::RejectUploadLine, {}, -1, 0); },
       false, 3, 0, TransferFault::Refused, 1},
      {"late rejection of the last line",
       [](SimUnit &s, int lines) {
         s.addFault(Fault::RejectUploadLine, {}, 1, lines - 1);
         s.addFault(Fault::LateReply, QString("45%1").arg(lines - 1, 3, 10, QChar('0')), 1, 100);
       },
       true, 2, 2, TransferFault::None, 0},
      {"closing answered otherwise once", [](SimUnit &s, int) { s.addFault(Fault::BadClosingReply, "46", 1); }, true, 2,
       2, TransferFault::None, 0},
      {"closing answered otherwise every time", [](SimUnit &s, int) { s.addFault(Fault::BadClosingReply, "46"); },
       false, 3, 3, TransferFault::NotConfirmed, -1},
      {"closing not answered", [](SimUnit &s, int) { s.addFault(Fault::NoReply, "46"); }, false, 3, 3,
       TransferFault::NotConfirmed, -1},
  };
  for (const UploadFault &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshUnit());
    open(300);
    // The unit here is not paced: at 115200 baud the closing's wait for lines
    // still on the wire shrinks to what this line speed would need.
    link->LocalCom().Settings = "115200,N,8,1";
    sim->options.ackLines = true; // answers end the line waits at once: a quick test
    c.plan(*sim, n);
    EXPECT_EQ(link->WriteConf(), c.ok);
    EXPECT_FALSE(link->CommsBusy);
    int attempts = 0;
    for (const auto &u : sim->uploadLines())
      attempts += u.number == 0 ? 1 : 0;
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(int(sim->closings().size()), c.closings);
    EXPECT_EQ(lastTransferFault().kind, c.kind);
    EXPECT_EQ(lastTransferFault().lines, c.lines < 0 ? n : c.lines);
    if (c.ok) {
      EXPECT_EQ(sentSet(*sim), planned()); // the unit holds the whole set
      EXPECT_EQ(sim->closings().back(), n);
    }
  }
}

// The wait for the closing's answer allows for the lines still on the wire at
// the line speed of the settings; settings whose speed does not read count as
// 9600 baud, so an unanswered closing still ends the upload.
TEST_F(ConfLinkTest, AnUnansweredClosingEndsTheUploadWhateverTheLineSettingsSay) {
  uploadModel(FeatFastAck);
  app().DigitalCount = app().FlowCount = 0; // a shorter set keeps the test quick
  for (const char *settings : {"0,N,8,1", "", "-9600,N,8,1"}) {
    SCOPED_TRACE(settings);
    ASSERT_NO_FATAL_FAILURE(freshUnit());
    open(300);
    link->LocalCom().Settings = settings;
    sim->options.ackLines = true;
    sim->addFault(Fault::NoReply, "46");
    EXPECT_FALSE(link->WriteConf());
    EXPECT_EQ(int(sim->closings().size()), 3);
    EXPECT_EQ(lastTransferFault().kind, TransferFault::NotConfirmed);
  }
}

TEST_F(ConfLinkTest, UploadOnAClosedOrBusyLinkSendsNothing) {
  uploadModel(0);
  EXPECT_FALSE(link->WriteConf());
  open();
  link->CommsBusy = true;
  EXPECT_FALSE(link->WriteConf());
  EXPECT_TRUE(link->CommsBusy);
  link->CommsBusy = false;
  link->LocalCom().setPortOpen(false);
  EXPECT_FALSE(link->WriteConf());
  EXPECT_FALSE(link->CommsBusy);
  EXPECT_TRUE(sim->frames().isEmpty());
}

TEST_F(ConfLinkTest, UploadStopsBeforeTheFirstLineOnATextThatWouldBreakALine) {
  open();
  uploadModel(0);
  app().FlowMeters[2].Nombre = "Tank,North";
  scripted().expectMessage(", 2, Nombre");
  EXPECT_FALSE(link->WriteConf());
  EXPECT_FALSE(link->CommsBusy);
  EXPECT_TRUE(sim->frames().isEmpty());
}

// A macro line is held whole in the model (a file can bring any text): its
// commas belong inside its braces, which hold the command and name up to the
// line's last character. A line out of that form stops the upload before
// anything is sent; the message names the line as the macro page lists it.
TEST_F(ConfLinkTest, MacroLinesGoOutAsStoredOnlyWhenTheirBracesHoldTheirText) {
  struct Case {
    const char *name;
    QString stored;
    QString shown; // the line as the message ends with it; empty: well formed
  };
  const Case cases[] = {
      {"commas inside the braces, with a name", "MACRO12={OUT0=1,WAIT 5,NAME=Riego}", {}},
      {"equation, brace and commas inside", "F3={MAX(AI0,AI1){2}", {}},
      {"empty braces", "MACRO7={}", {}},
      {"inner \"}\" ends the braces early", "MACRO2={OUT0=1}X}", "MACRO2={OUT0=1}X}"},
      {"comma after an inner \"}\"", "MACRO2={OUT0=1},NAME=Riego}", "MACRO2={OUT0=1},NAME=Riego}"},
      {"no braces", "MACRO2=OUT0=1,OUT1=0", "MACRO2=OUT0=1,OUT1=0"},
      {"braces not closed (a line cut short)", "MACRO2={OUT0=1,OUT1", "MACRO2={OUT0=1,OUT1"},
      {"text after the braces", "F2={X}Y", "F2={X}Y"},
      {"control character", "MACRO2={OUT0=1\tOUT1=0}", QString("MACRO2={OUT0=1") + QChar(0x2409) + "OUT1=0}"},
  };
  open();
  link->LocalCom().Settings = "115200,N,8,1";
  sim->options.ackLines = true; // answered lines keep the well-formed uploads quick
  uploadModel(FeatFastAck);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim->clearRecords();
    app().MacroLines[0] = "MACRO1={A,B}";
    app().MacroLines[5] = c.stored; // the second line of the page's list
    if (c.shown.isEmpty()) {
      ASSERT_TRUE(link->WriteConf());
      const QStringList sent = sentSet(*sim);
      EXPECT_TRUE(sent.contains(c.stored));
      EXPECT_EQ(sent.indexOf("MACRO1={A,B}") + 1, sent.indexOf(c.stored));
      continue;
    }
    scripted().expectMessage("\nMacros, linea 2, ");
    EXPECT_FALSE(link->WriteConf());
    ASSERT_TRUE(scripted().allConsumed());
    EXPECT_TRUE(scripted().seenMessages.back().endsWith(": " + c.shown)) << scripted().seenMessages.back().toStdString();
    EXPECT_EQ(lastTransferFault().kind, TransferFault::BadText);
    EXPECT_FALSE(link->CommsBusy);
    EXPECT_TRUE(sim->frames().isEmpty());
  }
}

TEST_F(ConfLinkTest, UploadSendsTheModelAsItWasWhenItStarted) {
  open();
  uploadModel(FeatFastAck); // about 10 ms per line: the edit lands in the middle of the set
  const QStringList lines = planned();
  QTimer::singleShot(300, [] {
    app().GeneralConf.Nombre = "Edited";
    app().DigitalInputs[8].Nombre = "Edited";
  });
  ASSERT_TRUE(link->WriteConf());
  EXPECT_EQ(sentSet(*sim), lines);
  EXPECT_EQ(app().DigitalInputs[8].Nombre, "Edited");
}

TEST_F(ConfLinkTest, UploadAheadOfTheLineStillGetsItsClosingAnswer) {
  // With the fast acknowledgement the lines are handed over faster than 9600
  // baud clocks them out; the unit answers "#46" only once it has them all.
  // The reply time-out is far shorter than the seconds of backlog, yet leaves
  // room for a loaded machine.
  open(500);
  sim->options.paced = true;
  uploadModel(FeatFastAck);
  const QStringList lines = planned();
  ASSERT_TRUE(link->WriteConf());
  EXPECT_EQ(sentSet(*sim), lines);
  EXPECT_EQ(sim->closings().size(), 1u);
}

TEST_F(ConfLinkTest, WhatTheUnitDoesNotGetIsListedAfterASuccessfulUpload) {
  open();
  uploadModel(FeatFastAck);
  app().MacroLines[47] = "MACRO47={x}";
  app().AuthPhones.MaskMode[0] = 2;
  ASSERT_TRUE(link->WriteConf());
  ASSERT_EQ(lastUploadNotices().size(), 2);
  EXPECT_TRUE(lastUploadNotices()[0].contains("600123456"));
  // A failed upload leaves no notices behind.
  sim->options.ackLines = true;
  sim->addFault(Fault::BadClosingReply, "46");
  EXPECT_FALSE(link->WriteConf());
  EXPECT_TRUE(lastUploadNotices().isEmpty());
}

} // namespace
