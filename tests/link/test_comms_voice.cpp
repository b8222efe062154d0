// Voice-list write and read through a real pseudo-terminal against the
// simulated unit, with the list checksum checked both ways.
#include "CommsFixture.h"

#include "link/TransferFault.h"
#include "link/VoiceTransfer.h"

namespace {

using Fault = SimUnit::Fault;

void setList(const QStringList &numbers, int macro = -1) {
  for (auto &e : app().AutVozList)
    e.clear();
  for (int i = 0; i < numbers.size(); ++i)
    app().AutVozList[i] = numbers[i];
  app().AutVozCount = qint16(numbers.size());
  app().AutVozMacro = qint16(macro);
}

// What the last transfer says failed: its words and the lines it counts.
std::pair<TransferFault::Kind, int> fault() { return {lastTransferFault().kind, lastTransferFault().lines}; }

struct ProgressLog {
  int max = -1;
  QList<int> values;
  Progress progress() {
    return {[this](int m) { max = m; }, [this](int v) { values << v; }};
  }
};

TEST_F(CommsTest, WritesTheListAsNumberedLines) {
  open();
  setList({"600111222", "", "600333444", "+34600555666"}, 7);
  ProgressLog log;
  EXPECT_TRUE(link->WriteAutVoz(log.progress()));
  EXPECT_EQ(sent(), QStringList({"41CLRTEL", "45000+TEL=600111222", "45001+TEL=600333444",
                                 "45002+TEL=+34600555666", "46003", "4E", "41VCAUTMACRO=7"}));
  EXPECT_EQ(sim->state.voiceList, QStringList({"600111222", "600333444", "+34600555666"}));
  EXPECT_EQ(sim->state.voiceMacro, 7);
  EXPECT_EQ(log.max, 4);
  EXPECT_EQ(log.values.last(), 4);
  EXPECT_EQ(app().AutVozCRC, qint32(qint16(SimUnit::voiceCrc(sim->state.voiceList))));
  EXPECT_FALSE(link->CommsBusy);
}

// The missed-call macro's line for each kind of value: -1 is "no macro";
// macro 0 is a macro like any other.
TEST_F(CommsTest, WritesAnEmptyListAndEachKindOfMacro) {
  open();
  const std::pair<int, const char *> cases[] = {{-1, "41CLRVCAUTMACRO"}, {0, "41VCAUTMACRO=0"}, {39, "41VCAUTMACRO=39"}};
  for (const auto &[macro, line] : cases) {
    sim->clearRecords();
    sim->state.voiceList = {"1"};
    sim->state.voiceMacro = 3;
    setList({}, macro);
    EXPECT_TRUE(link->WriteAutVoz()) << macro;
    EXPECT_EQ(sent(), QStringList({"41CLRTEL", "46000", "4E", line})) << macro;
    EXPECT_EQ(app().AutVozCRC, -1);
    EXPECT_EQ(sim->state.voiceMacro, macro);
  }
}

// The unit's own ways of answering accepted lines, with and without the short
// reply wait: late acknowledgements must not spoil the closing count.
TEST_F(CommsTest, AcceptedLinesAnsweredOrNotAtPacedSpeed) {
  open();
  sim->options.paced = true;
  QStringList numbers;
  for (int i = 0; i < 4; ++i)
    numbers << QString("60000000%1").arg(i);
  setList(numbers);
  // A unit slower than the 10 ms wait acknowledges each line while the next
  // one is under way, and the last one after the closing count was sent.
  for (int delay : {0, 15})
    for (bool ack : {false, true})
      for (qint32 features : {0, int(FeatFastAck)}) {
        sim->clearRecords();
        sim->options.replyDelayMs = delay;
        sim->options.ackLines = ack;
        app().Features = features;
        EXPECT_TRUE(link->WriteAutVoz()) << delay << " " << ack << " " << features;
        EXPECT_EQ(sim->countFrames("41CLRTEL"), 1) << delay << " " << ack << " " << features;
        EXPECT_EQ(sim->state.voiceList, numbers);
      }
}

TEST_F(CommsTest, RejectedLineStartsTheWriteAgain) {
  open();
  setList({"1", "2", "3"});
  sim->addFault(Fault::RejectUploadLine, "45", 1, 1);
  EXPECT_TRUE(link->WriteAutVoz());
  EXPECT_EQ(sim->countFrames("41CLRTEL"), 2);
  EXPECT_EQ(sim->state.voiceList, QStringList({"1", "2", "3"}));

  // Rejected every time: three attempts, false.
  sim->clearRecords();
  sim->addFault(Fault::RejectUploadLine, "45", -1, 0);
  EXPECT_FALSE(link->WriteAutVoz());
  EXPECT_EQ(sim->countFrames("41CLRTEL"), 3);
  EXPECT_FALSE(link->CommsBusy);
  EXPECT_EQ(fault(), std::pair(TransferFault::Refused, 1));

  // The set not confirmed.
  sim->clearFaults();
  sim->addFault(Fault::BadClosingReply, "46", -1, 0);
  EXPECT_FALSE(link->WriteAutVoz());
  EXPECT_EQ(fault(), std::pair(TransferFault::NotConfirmed, 3));
  sim->clearFaults();
  EXPECT_TRUE(link->WriteAutVoz());
  EXPECT_EQ(fault(), std::pair(TransferFault::None, 0));
}

TEST_F(CommsTest, WriteFailsOnAChecksumMismatch) {
  open();
  setList({"600111222"});
  // The unit keeps something else than what it was sent.
  QObject::connect(sim.get(), &SimUnit::frameReceived, [&](const QString &body) {
    if (body == "4E")
      sim->state.voiceList << "999";
  });
  EXPECT_FALSE(link->WriteAutVoz());
  EXPECT_EQ(sim->countFrames("4E"), 3);
  EXPECT_EQ(sim->countFrames("41VCAUTMACRO"), 0);
  EXPECT_EQ(fault().first, TransferFault::ChecksumDiffers);
}

TEST_F(CommsTest, ListWithACommaIsNotSent) {
  open();
  setList({"600111222", "600,333"});
  scripted().expectMessage("La entrada 2 de la lista contiene una coma");
  EXPECT_FALSE(link->WriteAutVoz());
  EXPECT_EQ(fault().first, TransferFault::BadText);
  EXPECT_TRUE(sent().isEmpty());
  EXPECT_FALSE(link->CommsBusy);
}

TEST_F(CommsTest, ReadReplacesTheWholeList) {
  open();
  QStringList ten;
  for (int i = 0; i < 10; ++i)
    ten << QString::number(600000000 + i);
  setList(ten, 2);
  sim->state.voiceList = {"a1", "a2", "a3", "a4", "a5"};
  sim->state.voiceMacro = 7;
  ProgressLog log;
  EXPECT_TRUE(link->ReadAutVozList(log.progress()));
  EXPECT_EQ(app().AutVozCount, 5);
  EXPECT_EQ(app().AutVozList[4], "a5");
  for (int i = 5; i < VoiceDeclared; ++i)
    EXPECT_TRUE(app().AutVozList[i].isEmpty()) << i;
  EXPECT_EQ(app().AutVozMacro, 7);
  EXPECT_EQ(app().AutVozCRC, qint32(VoiceListCRC()));
  EXPECT_EQ(log.max, 250);
  EXPECT_EQ(log.values.last(), 250);

  sim->state.voiceMacro = -1;
  EXPECT_TRUE(link->ReadAutVozList());
  EXPECT_EQ(app().AutVozMacro, -1);
}

// A failed read gives back the list held before it.
TEST_F(CommsTest, ReadFailuresKeepTheListHeldBefore) {
  open(200);
  setList({"keep1", "keep2"}, 4);
  app().AutVozCRC = VoiceListCRC();
  auto unchanged = [&] {
    EXPECT_EQ(app().AutVozCount, 2);
    EXPECT_EQ(app().AutVozList[1], "keep2");
    EXPECT_EQ(app().AutVozMacro, 4);
    EXPECT_FALSE(link->CommsBusy);
  };

  // Checksum mismatch: the unit's CRC is of another list.
  sim->state.voiceList = {"x1", "x2", "x3"};
  auto c = QObject::connect(sim.get(), &SimUnit::frameReceived, [&](const QString &body) {
    if (body == "4E")
      sim->state.voiceList << "extra";
  });
  EXPECT_FALSE(link->ReadAutVozList());
  EXPECT_EQ(sim->countFrames("4F"), 3);
  EXPECT_EQ(fault().first, TransferFault::ChecksumDiffers);
  unchanged();
  QObject::disconnect(c);

  // A list cut short (no end mark).
  sim->clearRecords();
  sim->state.voiceList = {"x1", "x2", "x3"};
  sim->addFault(Fault::ListCutShort, "4F", -1, 3);
  EXPECT_FALSE(link->ReadAutVozList());
  EXPECT_EQ(fault(), std::pair(TransferFault::Silent, 2)); // the start frame and two entries
  unchanged();

  // 251 entries: more than the unit holds.
  sim->clearFaults();
  sim->state.voiceList.clear();
  for (int i = 0; i < 251; ++i)
    sim->state.voiceList << QString::number(i);
  EXPECT_FALSE(link->ReadAutVozList());
  EXPECT_EQ(fault(), std::pair(TransferFault::UnexpectedLine, 251));
  unchanged();

  // 250 entries are fine.
  sim->state.voiceList.removeLast();
  EXPECT_TRUE(link->ReadAutVozList());
  EXPECT_EQ(app().AutVozCount, 250);
}

TEST_F(CommsTest, SendConfLineRejectionAndAcknowledgement) {
  open();
  link->LineCnt = 0;
  link->TxBuf = "A";
  EXPECT_TRUE(link->SendConfLine({})); // no answer: accepted
  sim->options.ackLines = true;
  link->TxBuf = "B";
  EXPECT_TRUE(link->SendConfLine({}));
  EXPECT_EQ(link->RxBuf, "#BA1");
  sim->addFault(Fault::RejectUploadLine, "45", 1, 2);
  link->TxBuf = "C";
  EXPECT_FALSE(link->SendConfLine({}));
  EXPECT_EQ(link->LineCnt, 3);
  EXPECT_EQ(sent(), QStringList({"45000A", "45001B", "45002C"}));
  link->CloseComs(false);
  EXPECT_FALSE(link->SendConfLine({}));
}

// The count says how many entries the list holds: only those are checked for
// commas and sent, and the checksum covers just them.
TEST_F(CommsTest, OnlyTheEntriesTheCountHoldsAreCheckedAndSent) {
  open();
  setList({"600111222", "600333444", "600,555"});
  app().AutVozCount = 2;
  EXPECT_TRUE(link->WriteAutVoz());
  EXPECT_EQ(sent(), QStringList({"41CLRTEL", "45000+TEL=600111222", "45001+TEL=600333444", "46002", "4E",
                                 "41CLRVCAUTMACRO"}));
  EXPECT_EQ(app().AutVozCRC, qint32(qint16(SimUnit::voiceCrc({"600111222", "600333444"}))));
  sim->clearRecords();
  app().AutVozCount = 3;
  scripted().expectMessage("La entrada 3 de la lista contiene una coma");
  EXPECT_FALSE(link->WriteAutVoz());
  EXPECT_TRUE(sent().isEmpty());
}

} // namespace
