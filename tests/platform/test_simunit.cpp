// The simulated unit answers the unit protocol as the device link expects it,
// and its fault plan shapes those answers; exercised through the program's own
// serial control on a real pseudo-terminal.
#include "platform/core/CommPort.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using Fault = SimUnit::Fault;

namespace {

// Joins the two ends of one serial line: sim plays the unit, while port is the program's own
// serial control, opened on sim's pseudo-terminal. Tests set sim.state, sim.options or faults,
// write through send or sendRaw, and read back through pieces, on which bodies and modemLines
// build. All readers share buf_, so whatever one call leaves unread is the start of what the next
// one sees.
class SimTalk : public ::testing::Test {
protected:
  // The order matters: port number 11 has to be mapped to the simulator's terminal path before the
  // control opens that number. The ASSERTs stop a test here rather than let it run into timeouts
  // on a dead line.
  void SetUp() override {
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(ports.map(11, sim.slavePath()));
    port.setCommPort(11);
    ASSERT_TRUE(port.setPortOpen(true)) << port.errorText().toStdString();
  }
  // The line state source is set for the whole class, not for one port, and the modem test points
  // it at something obtained from sim. It is taken back here, while sim is still alive, so that it
  // does not reach into the next test.
  void TearDown() override { CommPort::setLineStateSource(nullptr); }

  void send(const QString &body) { port.OutputBytes(SimUnit::frame(body)); }
  void sendRaw(const QByteArray &bytes) { port.OutputBytes(bytes); }

  // Collects what arrives until `want` CR-terminated pieces are in, or the
  // input stays quiet for `quietMs` after the last byte (or `timeoutMs` in all).
  QList<QByteArray> pieces(int want, int timeoutMs = 2000, int quietMs = 0) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
      // Reading comes before waiting, so bytes that have already arrived are counted without
      // needing another signal.
      buf_ += port.InputBytes(0);
      if (buf_.count('\r') >= want || deadline.hasExpired())
        break;
      QSignalSpy spy(&port, &CommPort::dataArrived);
      // The deadline can run out between the test above and this line, so the wait is kept at 1 ms
      // or more. With quietMs 0 a wait that times out simply loops, and hasExpired ends it; with
      // quietMs set, the first silent wait ends the collection.
      const int wait = int(qMax<qint64>(1, deadline.remainingTime()));
      if (!spy.wait(quietMs > 0 ? qMin(quietMs, wait) : wait) && quietMs > 0)
        break;
    }
    QList<QByteArray> out;
    int cr;
    // Takes out no more than `want` pieces, each with its CR. For example "A\rB\rC" with want 1
    // gives "A\r" and leaves "B\rC" in buf_ for the next call.
    while ((cr = int(buf_.indexOf('\r'))) >= 0 && out.size() < want) {
      out << buf_.left(cr + 1);
      buf_.remove(0, cr + 1);
    }
    return out;
  }

  // Valid frame bodies among the pieces; a piece that is not a valid frame
  // shows as "BAD:" and its text.
  QStringList bodies(int want, int timeoutMs = 2000, int quietMs = 0) {
    QStringList out;
    for (QByteArray p : pieces(want, timeoutMs, quietMs)) {
      // Whatever stands before the '#' is dropped, such as line noise or the LF left from a modem
      // response. A test that cares about those bytes has to use pieces instead.
      const int hash = int(p.indexOf('#'));
      p = hash >= 0 ? p.mid(hash) : p;
      p.chop(1);
      // With the CR gone, "#64;40" has its checksum at 1 and 2, the semicolon at 3 and the body
      // from 4. At least 5 characters means that an empty body counts as bad.
      bool ok = p.size() >= 5 && p[3] == ';';
      // Base 16 takes upper and lower case digits alike, and ok turns false if the two characters
      // are not hexadecimal.
      uint ck = ok ? p.mid(1, 2).toUInt(&ok, 16) : 0;
      if (ok && ck == SimUnit::checksum(p.mid(4)))
        out << CommPort::decode1252(p.mid(4));
      else
        out << "BAD:" + CommPort::decode1252(p);
    }
    return out;
  }
  // `want` should be the full number of reply lines: any beyond it stay in buf_ and would be taken
  // for the answer to the next question.
  QStringList ask(const QString &body, int want = 1) {
    send(body);
    return bodies(want);
  }
  // Nothing but line ends (left over from modem responses) arrives within ms.
  bool quiet(int ms) {
    QTest::qWait(ms);
    buf_ += port.InputBytes(0);
    const bool q = buf_.trimmed().isEmpty();
    // Only blank leftovers are thrown away; real input stays in buf_, where a later read still
    // finds it.
    if (q)
      buf_.clear();
    return q;
  }
  // Modem responses come as CR LF text CR LF: the next non-empty lines.
  QStringList modemLines(int want, int timeoutMs = 2000) {
    // Cut at CR, the response "\r\nOK\r\n" gives "\r" and "\nOK\r" and leaves "\n" behind. The
    // blank piece is skipped, and the LF goes to the front of the next piece, where trimming or
    // the search for '#' removes it.
    QStringList out;
    QDeadlineTimer deadline(timeoutMs);
    while (out.size() < want && !deadline.hasExpired()) {
      for (const QByteArray &p : pieces(1, int(qMax<qint64>(1, deadline.remainingTime()))))
        if (!p.trimmed().isEmpty())
          out << QString::fromLatin1(p.trimmed());
    }
    return out;
  }

  // Members are destroyed in reverse order: the port goes before the simulator it talks to, and
  // the port map goes last.
  PortMap ports;
  SimUnit sim;
  CommPort port;
  QByteArray buf_;
};

} // namespace

// The checksum is the sum of the body's bytes, low byte only: "40" is 34 + 30 = 64 hex, and
// "46007" adds up to 101 hex, which leaves 01. The flag true asks for lower-case digits, which
// shows only where a letter occurs, as in 7c.
TEST(SimUnitFrame, ChecksumAndVoiceCrc) {
  EXPECT_EQ(SimUnit::frame("40"), QByteArray("#64;40\r"));
  EXPECT_EQ(SimUnit::frame("46007"), QByteArray("#01;46007\r"));
  EXPECT_EQ(SimUnit::frame("41CLRTEL"), QByteArray("#2B;41CLRTEL\r"));
  EXPECT_EQ(SimUnit::frame("5D", true), QByteArray("#79;5D\r"));
  EXPECT_EQ(SimUnit::frame("BF", true), QByteArray("#88;BF\r"));
  EXPECT_EQ(SimUnit::frame("DA", true), QByteArray("#85;DA\r"));
  EXPECT_EQ(SimUnit::frame("DC", true), QByteArray("#87;DC\r"));
  EXPECT_EQ(SimUnit::frame("CB", true), QByteArray("#85;CB\r"));
  EXPECT_EQ(SimUnit::frame("D8", true), QByteArray("#7c;D8\r"));
  EXPECT_EQ(SimUnit::voiceCrc({}), 0xFFFF);
  EXPECT_EQ(SimUnit::voiceCrc({"123456789"}), 0x4B37);   // CRC-16/MODBUS check value
  // The numbers are run together with no separator, so splitting the same digits over two entries
  // does not change the CRC.
  EXPECT_EQ(SimUnit::voiceCrc({"1234", "56789"}), 0x4B37);
}

TEST_F(SimTalk, SingleCommandsAnswerFromTheUnitState) {
  sim.state.totals = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  sim.state.flows[0] = "1.5";
  sim.state.digIn = 5;
  // The reply to 23 gives this in decimal, as 65537.
  sim.state.flags = 0x10001;
  sim.state.analog[3] = "-2.25";
  sim.state.mathReg[7] = "3.5";
  sim.state.probes[1] = "21.5";
  sim.state.probeName[1] = "Tank";
  sim.state.analogName[0] = "Level";
  sim.state.analogUnit[0] = "m";
  sim.state.flowName[8] = "Main";
  sim.state.flowUnit[8] = "l";
  sim.state.countName[2] = "Pulses";
  struct Case { const char *cmd; QString reply; } cases[] = {
      {"40", "BF"},
      {"5D", "A2110530235959"},
      {"20", "DF,1,2,3,4,5,6,7,8,9"},
      {"22", "DD,1.5,0,0,0,0,0,0,0,0"},
      {"23", "DC,5,0,65537,0,0,0,-2.25"},
      {"25", "DA,0,0,0,0,Level,m,0,0,0,0,Analog 1,V,0,0,0,0,Analog 2,V,0,0,0,0,Analog 3,V"},
      {"26", "D9,Count 0,Count 1,Pulses,Count 3,Count 4,Count 5,Count 6,Count 7,Count 8"},
      {"28", "D7,0,0,0,0,0,0,0,3.5"},
      {"29", "D6,0,0,0,0"},
      {"2A", "D5,0,0,Math 0,u,0,0,Math 1,u,0,0,Math 2,u,0,0,Math 3,u"},
      {"35", "CA,0,0,Probe 0,C,0,0,Tank,C,0,0,Probe 2,C,0,0,Probe 3,C"},
      {"36", "C9,0,21.5,0,0"},
      {"471", "B8"},
      {"480", "B7"},
      {"11" "1234", "PassWord=1"},
      {"11" "9999", "PassWord=0"},
      {"41CNT3=1500", "BE1"},
      {"41CNTx=1", "BE0"},
  };
  // The cases run in table order on one unit, so 20 has to come before 41CNT3=1500, which turns
  // totals[3] from 4 into 1500.
  for (const Case &c : cases)
    EXPECT_EQ(ask(c.cmd), QStringList{c.reply}) << c.cmd;
  const QStringList d8 = ask("27");
  ASSERT_EQ(d8.size(), 1);
  EXPECT_TRUE(d8[0].startsWith("D8,Flow 0,m3,Flow 1,m3,")) << d8[0].toStdString();
  EXPECT_TRUE(d8[0].endsWith(",Main,l"));
  // The short confirmations do not show what was stored, so the state is looked at directly. The
  // refused CNTx=1 is still recorded among the settings.
  EXPECT_EQ(sim.state.outputs, 2);
  EXPECT_EQ(sim.state.totals[3], 1500);
  EXPECT_EQ(sim.settings(), (QStringList{"CNT3=1500", "CNTx=1"}));

  EXPECT_EQ(ask("5C120102030405"), QStringList{"A3"});
  EXPECT_EQ(ask("5D"), QStringList{"A2120102030405"});
  send("5C1201");
  EXPECT_TRUE(quiet(100)) << "a malformed clock is not confirmed";

  // Unknown commands and broken frames go unanswered; broken ones are counted.
  send("99");
  // The first frame has the wrong checksum (40 needs 64), the second has no body. Neither enters
  // frames(), so the well-formed but unknown 99 remains the last one there.
  sendRaw("#00;40\r#64;\r");
  EXPECT_TRUE(quiet(100));
  EXPECT_EQ(sim.badFrames(), 2);
  EXPECT_EQ(sim.frames().last(), "99");
}

TEST_F(SimTalk, InformationAndDumpAreNumberedLists) {
  sim.state.features = 0x10440;
  sim.state.extraInfo = {"IMEI,3569"};
  EXPECT_EQ(ask("44", 9), (QStringList{"BB000VERSION,402", "BB001FEATURES,66624", "BB002SERIAL,OS0012345",
                                       "BB003VBAT,12.5", "BB004RSSI,18", "BB005LOG.SIZE,20000",
                                       "BB006LOG.USE,150", "BB007IMEI,3569", "BB"}));
  sim.state.dumpLines = {"DNAME,Pump", "TLF,0,+34600,1,2,65535"};
  EXPECT_EQ(ask("42", 3), (QStringList{"BD000DNAME,Pump", "BD001TLF,0,+34600,1,2,65535", "BD"}));
  sim.state.dumpLines.clear();
  EXPECT_EQ(ask("42"), QStringList{"BD"});
}

TEST_F(SimTalk, VoiceListWriteReadAndChecksum) {
  EXPECT_EQ(ask("4E"), QStringList{"B1FFFF"});
  EXPECT_EQ(ask("41CLRTEL"), QStringList{"BE1"});
  send("45000+TEL=600111222");
  send("45001+TEL=600333444");
  send("45002+TEL=600555666");
  // ask returns the first reply to come in, so getting B91 here also proves that the three lines
  // before it were not answered.
  EXPECT_EQ(ask("46003"), QStringList{"B91"}) << "accepted lines get no answer of their own";
  const QString crc = QString::number(SimUnit::voiceCrc({"600111222", "600333444", "600555666"}), 16).toUpper();
  // Padded to four digits, because a CRC with leading zeros would otherwise come out shorter than
  // the unit's reply.
  EXPECT_EQ(ask("4E"), QStringList{"B1" + crc.rightJustified(4, '0')});
  EXPECT_EQ(ask("41VCAUTMACRO=7"), QStringList{"BE1"});
  // B00 opens the list, each number has its own B01, B02 ends the numbers and B03 carries the
  // macro, here 7. With no macro set, B03 stands bare.
  EXPECT_EQ(ask("4F", 6), (QStringList{"B00", "B01600111222", "B01600333444", "B01600555666", "B02", "B037"}));
  EXPECT_EQ(ask("41CLRVCAUTMACRO"), QStringList{"BE1"});
  EXPECT_EQ(sim.state.voiceMacro, -1);
  EXPECT_EQ(ask("41CLRTEL"), QStringList{"BE1"});
  EXPECT_EQ(ask("4F", 3), (QStringList{"B00", "B02", "B03"}));
}

TEST_F(SimTalk, UploadLinesAreRecordedAndTheClosingChecksTheCount) {
  sim.options.ackLines = true;
  EXPECT_EQ(ask("45000ID=Pump"), QStringList{"BA1"});
  EXPECT_EQ(ask("45001CLRTLF"), QStringList{"BA1"});
  sim.options.ackLines = false;
  send("45002-LT0");
  EXPECT_EQ(ask("46002"), QStringList{"B90"}) << "three lines were sent";
  EXPECT_EQ(ask("46003"), QStringList{"B91"});
  ASSERT_EQ(sim.uploadSet().size(), 3u);
  EXPECT_EQ(sim.uploadSet()[2].number, 2);
  EXPECT_EQ(sim.uploadSet()[2].text, "-LT0");
  EXPECT_EQ(sim.closings(), (std::vector<int>{2, 3}));
  // Line 000 starts a new set.
  send("45000ID=Again");
  EXPECT_EQ(ask("46001"), QStringList{"B91"});
  EXPECT_EQ(sim.uploadLines().size(), 4u);
  EXPECT_EQ(sim.uploadSet().size(), 1u);
}

TEST_F(SimTalk, TransferFaults) {
  sim.addFault(Fault::RejectUploadLine, "", 1, 1);
  sim.addFault(Fault::BadClosingReply, "", 1, 0, "B9X");
  send("45000ID=Pump");
  EXPECT_EQ(ask("45001CLRTLF"), QStringList{"BA0"});
  EXPECT_EQ(ask("46002"), QStringList{"B9X"});
  send("45000ID=Pump");
  send("45001CLRTLF");
  EXPECT_EQ(ask("46002"), QStringList{"B91"}) << "each fault only its first time";

  sim.state.dumpLines = {"A,1", "B,2", "C,3"};
  sim.addFault(Fault::DumpOutOfSequence, "", 1, 1);
  // The line that should be 001 goes out as 002, so 002 appears twice; the texts and the closing
  // BD are untouched.
  EXPECT_EQ(ask("42", 4), (QStringList{"BD000A,1", "BD002B,2", "BD002C,3", "BD"}));
  sim.addFault(Fault::DumpNoEnd, "", 1, 2);
  EXPECT_EQ(bodies(0), QStringList{});
  send("42");
  // Three pieces are asked for but only two come, so the 150 ms of silence ends the wait long
  // before the 2000 ms limit. The closing BD is what is absent.
  EXPECT_EQ(bodies(3, 2000, 150), (QStringList{"BD000A,1", "BD001B,2"}));
  sim.addFault(Fault::ListCutShort, "4F", 1, 2);
  EXPECT_EQ(bodies(0), QStringList{});
  send("4F");
  EXPECT_EQ(bodies(3, 2000, 150), (QStringList{"B00", "B02"}));
}

TEST_F(SimTalk, ReplyShapingFaultsHitOnlyTheirCommandAndCount) {
  sim.addFault(Fault::BadChecksum, "40", 1);
  sim.addFault(Fault::LowerCaseChecksum, "5D", 1);
  sim.addFault(Fault::Noise, "20");
  sim.addFault(Fault::NoReply, "44", 2);
  sim.addFault(Fault::WrongLineNumber, "44", 1, 0);
  sim.addFault(Fault::AccessRejected, "11", 1);

  EXPECT_EQ(ask("5D"), QStringList{"A2110530235959"});   // lower-case digits still check
  const QStringList bad = ask("40");
  ASSERT_EQ(bad.size(), 1);
  EXPECT_TRUE(bad[0].startsWith("BAD:")) << bad[0].toStdString();
  EXPECT_EQ(ask("40"), QStringList{"BF"});

  send("20");
  // Read as raw pieces, because bodies would strip the noise and show an ordinary valid reply.
  const QList<QByteArray> noisy = pieces(1);
  ASSERT_EQ(noisy.size(), 1);
  EXPECT_FALSE(noisy[0].startsWith('#'));
  EXPECT_TRUE(noisy[0].endsWith(SimUnit::frame("DF,0,0,0,0,0,0,0,0,0")));

  send("44");
  send("44");
  EXPECT_TRUE(quiet(100));
  // The two unanswered requests did not use up the wrong-number fault, which strikes on the third.
  // All 8 lines are fetched so that none is left over for the next request.
  EXPECT_EQ(ask("44", 8).first(), "BB001VERSION,402");
  EXPECT_EQ(ask("44", 8).first(), "BB000VERSION,402");
  // The password is right, as the second try shows; only the fault turns the first answer into a
  // refusal.
  EXPECT_EQ(ask("111234"), QStringList{"PassWord=0"});
  EXPECT_EQ(ask("111234"), QStringList{"PassWord=1"});
}

TEST_F(SimTalk, LateAndTrickledReplies) {
  sim.addFault(Fault::LateReply, "40", 1, 300);
  send("40");
  EXPECT_TRUE(quiet(60)) << "nothing before the delay";
  EXPECT_EQ(bodies(1), QStringList{"BF"});

  sim.addFault(Fault::Trickle, "20", 1, 4);
  // The spy has to exist before the question is sent, or the first pieces of the reply would go
  // uncounted.
  QSignalSpy arrivals(&port, &CommPort::dataArrived);
  EXPECT_EQ(ask("20"), QStringList{"DF,0,0,0,0,0,0,0,0,0"});
  EXPECT_GT(arrivals.count(), 1) << "the reply came in pieces";

  // Pacing takes the command and lets the reply out at the line rate.
  sim.options.paced = true;
  send("44");
  // last() needs a list that is not empty; the earlier 40 and 20 see to that while the paced 44 is
  // still on its way.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim.frames().last() == "44"; }, 1000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim.pendingOutput() > 0; }, 1000));
  EXPECT_EQ(bodies(8).size(), 8);
}

TEST_F(SimTalk, ModemDialogueCallAndHangUp) {
  sim.options.modem = true;
  // Lets CDHolding follow the simulated modem's carrier; TearDown removes it.
  CommPort::setLineStateSource(sim.lines());
  sim.addFault(Fault::CmeError, "ATD", 2);

  auto at = [&](const QByteArray &cmd) {
    sendRaw(cmd + "\r");
    return modemLines(1);
  };
  send("40");
  EXPECT_TRUE(quiet(50)) << "no frames before the call";
  for (const char *c : {"ATE0", "AT\\Q3", "AT\\N5", "AT+IFC=2,2"})
    EXPECT_EQ(at(c), QStringList{"OK"}) << c;
  // The fault is set for two calls, so two dial attempts fail without raising carrier and the
  // third connects.
  EXPECT_EQ(at("ATD600123456"), QStringList{"+CME ERROR: 515"});
  EXPECT_EQ(at("ATD600123456"), QStringList{"+CME ERROR: 515"});
  EXPECT_FALSE(port.CDHolding());
  EXPECT_EQ(at("ATD600123456"), QStringList{"CONNECT 9600"});
  EXPECT_EQ(sim.dialled(), "600123456");
  EXPECT_TRUE(port.CDHolding());
  EXPECT_EQ(ask("111234"), QStringList{"PassWord=1"});
  EXPECT_EQ(ask("40"), QStringList{"BF"});
  // The escape is three single plus signs with no CR. The modem answers OK and takes AT commands
  // again, which ATH needs.
  for (int i = 0; i < 3; ++i)
    sendRaw("+");
  EXPECT_EQ(modemLines(1), QStringList{"OK"});
  EXPECT_EQ(at("ATH"), QStringList{"OK"});
  EXPECT_FALSE(port.CDHolding());
  EXPECT_EQ(sim.atLines().last(), "ATH");

  sim.addFault(Fault::NoCarrier, "ATD", 1);
  sim.addFault(Fault::AtReply, "ATE0", 1, 0, "ERROR");
  EXPECT_EQ(at("ATE0"), QStringList{"ERROR"});
  EXPECT_EQ(at("ATD1"), QStringList{"NO CARRIER"});
  sim.addFault(Fault::AtNoResponse, "AT", 1);
  sendRaw("AT\r");
  // The LF left from the last modem response may still be in buf_; quiet ignores it.
  EXPECT_TRUE(quiet(60));
}
