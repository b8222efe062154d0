// The serial control over real pseudo-terminals, against the simulated unit.
#include "platform/core/CommPort.h"
#include "platform/core/SysText.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Reads whatever arrives until a CR ends a frame, or the time-out.
QByteArray readFrame(CommPort &port, int timeoutMs = 2000) {
  QByteArray got;
  // One deadline covers the whole frame, so bytes that trickle in do not extend the wait.
  QDeadlineTimer deadline(timeoutMs);
  while (!got.endsWith('\r') && !deadline.hasExpired()) {
    // Waiting makes sense only with an empty buffer: bytes that are already there may have raised
    // their signal before this spy existed. The wait is kept at 1 ms or more because the deadline
    // can run out between the loop test and this line.
    if (port.InBufferCount() == 0) {
      QSignalSpy spy(&port, &CommPort::dataArrived);
      spy.wait(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    got += port.InputBytes(0);
  }
  // On a time-out the part received so far is returned, so callers compare the whole frame instead
  // of testing for an empty result.
  return got;
}

// Gives each test a simulated unit reachable as COM 7. The port is selected but left closed,
// because tests set handshaking, time-outs or the line source before they open it.
class CommPortSim : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(map.map(7, sim.slavePath()));
    port.setCommPort(7);
  }
  void TearDown() override {
    // These three settings are static and would carry over into later tests. The line source comes
    // from this fixture's simulator, so it is taken out here, before the members are destroyed.
    CommPort::setLineStateSource(nullptr);
    CommPort::setPollInterval(pollInterval);
    CommPort::setWriteTimeout(writeTimeout);
  }
  // Tests may shorten these; TearDown puts them back.
  const int pollInterval = CommPort::pollInterval();
  // Read when the fixture is built, before a test body can change the value.
  const int writeTimeout = CommPort::writeTimeout();
  PortMap map;
  SimUnit sim;
  // Declared last and so destroyed first: the port is gone before the simulator and the map it
  // uses.
  CommPort port;
};

} // namespace

// Only names are looked up here; nothing is opened.
class CommPortNumbers : public ::testing::Test {
protected:
  // Tests here point the variable to other files or remove it, and one turns the fixed ranges on.
  // Both are process-wide, so the common test state is put back after each of them.
  void TearDown() override {
    CommPort::setDefaultDevices(false);
    qputenv("OSTREL_PORT_MAP", QFile::encodeName(testPortMapFile()));
  }
};

TEST_F(CommPortNumbers, MapFileFirstThenFixedRanges) {
  PortMap map;
  // Comments, empty lines and lines without an equals sign are passed over, and blanks around the
  // sign are allowed.
  ASSERT_TRUE(map.write("# test map\n3 = /dev/pts/99\n\nbad line\n200=/dev/ttyXR0\n"));
  EXPECT_EQ(CommPort::portMapFile(), map.path());
  // The fixed ranges hold 32 numbers each: 1 to 32 are ttyS, 33 to 64 ttyUSB and 65 to 96 ttyACM,
  // each counting from 0, so 33 is ttyUSB0. A map line goes first: 3 would otherwise be ttyS2.
  // Number 200 has a device only through the map.
  struct Case { int n; const char *dev; const char *testDev; } cases[] = {
      {1, "/dev/ttyS0", ""},       {3, "/dev/pts/99", "/dev/pts/99"}, {32, "/dev/ttyS31", ""},
      {33, "/dev/ttyUSB0", ""},    {64, "/dev/ttyUSB31", ""},         {65, "/dev/ttyACM0", ""},
      {96, "/dev/ttyACM31", ""},   {97, "", ""},                      {0, "", ""},
      {200, "/dev/ttyXR0", "/dev/ttyXR0"}, {-1, "", ""},
  };
  // The tests run with the fixed ranges off: only mapped numbers have a device.
  ASSERT_FALSE(CommPort::defaultDevices());
  for (const Case &c : cases)
    EXPECT_EQ(CommPort::devicePath(c.n), QString(c.testDev)) << "COM " << c.n << " under test";
  CommPort::setDefaultDevices(true);
  for (const Case &c : cases)
    EXPECT_EQ(CommPort::devicePath(c.n), QString(c.dev)) << "COM " << c.n;
}

// The map is held in memory: a change of the file is seen at the next lookup
// (written by anyone, not only through the test helper), while a scan takes
// the map as it was when the scan began.
TEST_F(CommPortNumbers, MapIsReadAgainOnlyWhenItsFileChanges) {
  QTemporaryDir dir;
  const QString path = dir.filePath("portmap.txt");
  // The file object goes out of scope at the end of the lambda, which closes the file, so the text
  // is on disk before the next lookup. A failed ASSERT leaves only the lambda, not the test.
  auto writeMap = [&](const QByteArray &text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  writeMap("5=/dev/pts/1\n");
  qputenv("OSTREL_PORT_MAP", QFile::encodeName(path));
  EXPECT_EQ(CommPort::devicePath(5), "/dev/pts/1");
  writeMap("5=/dev/pts/12\n6=/dev/pts/2\n");
  EXPECT_EQ(CommPort::devicePath(5), "/dev/pts/12");
  EXPECT_EQ(CommPort::devicePath(6), "/dev/pts/2");
  {
    // The map is fixed for as long as this object lives. The file is removed inside the block, yet
    // COM 6 keeps its device until the block ends; the first lookup after it finds nothing.
    const CommPort::PortMapScan scan;
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(CommPort::devicePath(6), "/dev/pts/2") << "a scan reads the map once";
    EXPECT_EQ(CommPort::portMapFile(), path);
  }
  EXPECT_EQ(CommPort::devicePath(6), "") << "a removed map maps nothing";
  writeMap("6=/dev/pts/3\n6=/dev/pts/4\n");
  EXPECT_EQ(CommPort::devicePath(6), "/dev/pts/3") << "the first line for a number holds";
}

TEST_F(CommPortNumbers, WithoutEnvTheMapLivesBesideTheSettings) {
  qunsetenv("OSTREL_PORT_MAP");
  // Built only to learn its file name, which Qt derives from the format, the scope and the two
  // names; nothing is stored through it.
  const QSettings s(QSettings::IniFormat, QSettings::UserScope, "Corvane", "Ostrel");
  EXPECT_EQ(CommPort::portMapFile(), QFileInfo(s.fileName()).absolutePath() + "/portmap.txt");
  // ... which, under test, is the run's own settings folder.
  EXPECT_EQ(CommPort::portMapFile(), testSettingsFolder() + "/Corvane/portmap.txt");
}

TEST(CommPortOpen, ErrorsAreClearSentences) {
  PortMap map;
  // A mapped number is not checked when the map is written; the missing device is noticed only
  // when the port is opened.
  ASSERT_TRUE(map.map(4, "/nonexistent/ttyNothing"));
  CommPort port;
  port.setCommPort(4);
  EXPECT_FALSE(port.setPortOpen(true));
  EXPECT_FALSE(port.PortOpen());
  EXPECT_TRUE(port.errorText().contains("no existe")) << port.errorText().toStdString();
  EXPECT_TRUE(port.errorText().contains("/nonexistent/ttyNothing"));

  // Above 96 and not in the map, so there is no device name to try and the message differs from
  // the one for a missing device.
  port.setCommPort(150);
  EXPECT_FALSE(port.setPortOpen(true));
  EXPECT_TRUE(port.errorText().contains("no tiene dispositivo serie")) << port.errorText().toStdString();

  SimUnit sim;
  // COM 4 now leads to a terminal that exists, which leaves the parity letter X as the only reason
  // to fail.
  ASSERT_TRUE(map.map(4, sim.slavePath()));
  port.setCommPort(4);
  port.Settings = "9600,X,8,1";
  EXPECT_FALSE(port.setPortOpen(true));
  EXPECT_TRUE(port.errorText().contains("Ajustes de puerto no validos")) << port.errorText().toStdString();
}

// The sentences are the program's own, worded through the language service
// the model installs: every part of them, the cause put in too, goes through
// it, and nothing of the system's own descriptions (in the system's language)
// is added.
TEST(CommPortOpen, EverySentenceGoesThroughTheTranslator) {
  // The translator is shared by the whole process. It is saved before the new one is set and put
  // back by the destructor, so it also returns when an ASSERT leaves the test early.
  struct Restore {
    SysText::Translator was = SysText::translator();
    ~Restore() { SysText::setTranslator(was); }
  } restore;
  // The marks show what went through the translator. A sentence that skipped it would lack them,
  // and one put together from separately translated parts would carry marks in the middle.
  SysText::setTranslator([](const QString &t) { return QStringLiteral("<") + t + QStringLiteral(">"); });
  PortMap map;
  QTemporaryDir dir;
  SimUnit sim;
  // Keeps the simulator's terminal open until the test ends, so the last case meets a device that
  // is already in use.
  CommPort holder;
  ASSERT_TRUE(map.map(5, sim.slavePath()));
  holder.setCommPort(5);
  ASSERT_TRUE(holder.setPortOpen(true)) << holder.errorText().toStdString();
  const QString mapFile = CommPort::portMapFile();
  const QString missing = QStringLiteral("/nonexistent/ttyNothing");
  // The whole sentence is compared, so anything added to it fails the case. The marks surround the
  // text with its %1 and %2, and the path, the number and the map file are filled in as plain
  // values.
  struct Case {
    int port;
    QString device; // mapped to the port; empty: none
    QString expected;
  } cases[] = {
      {4, missing,
       QStringLiteral("<El dispositivo serie %1 (COM 4) no existe: compruebe que el cable o el adaptador esta "
                      "conectado, o asigne el numero de puerto en %2.>")
           .arg(missing, mapFile)},
      {6, dir.path(), QStringLiteral("<%1 (COM 6) es una carpeta, no un dispositivo serie.>").arg(dir.path())},
      {150, QString(),
       QStringLiteral("<COM 150 no tiene dispositivo serie (solo los puertos 1 a 96, o una linea en %1).>").arg(mapFile)},
      {5, sim.slavePath(),
       QStringLiteral("<El dispositivo serie %1 (COM 5) esta en uso por otro programa.>").arg(sim.slavePath())},
  };
  for (const Case &c : cases) {
    // COM 150 has to stay without a map line, since its case is about a number that has no device.
    if (!c.device.isEmpty()) {
      ASSERT_TRUE(map.map(c.port, c.device));
    }
    CommPort port;
    port.setCommPort(c.port);
    EXPECT_FALSE(port.setPortOpen(true)) << c.port;
    EXPECT_EQ(port.errorText(), c.expected) << c.port;
  }
}

// A device the user may not open: one without permissions (these do not bind
// root, so only for other users) and a read-only kernel setting, which nobody,
// root included, may open for writing.
TEST(CommPortOpen, PermissionDeniedNamesTheDialoutGroup) {
  QTemporaryDir dir;
  const QString locked = dir.filePath("ttyLocked");
  QFile f(locked);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Removing all permissions after the file is closed leaves an entry that exists but cannot be
  // opened by an ordinary user, so the port must report a refusal and not a missing device.
  f.setPermissions(QFileDevice::Permissions{});
  const QString kernel = QStringLiteral("/proc/sys/kernel/ostype");
  ASSERT_TRUE(QFileInfo::exists(kernel));
  QStringList devices{kernel};
  if (::geteuid() != 0)
    devices << locked;
  for (const QString &dev : devices) {
    // A fresh map and port for each device, so an error text left from the previous round cannot
    // satisfy the check.
    PortMap map;
    ASSERT_TRUE(map.map(9, dev));
    CommPort port;
    port.setCommPort(9);
    EXPECT_FALSE(port.setPortOpen(true)) << dev.toStdString();
    EXPECT_TRUE(port.errorText().contains("grupo \"dialout\"")) << port.errorText().toStdString();
  }
}

TEST_F(CommPortSim, SecondOpenOfTheSameDeviceSaysItIsInUse) {
  ASSERT_TRUE(port.setPortOpen(true)) << port.errorText().toStdString();
  CommPort other;
  other.setCommPort(7);
  // The second open is tried for every user. Only root is excused when it succeeds; for anyone
  // else a success goes on to the checks below and fails them.
  if (other.setPortOpen(true) && ::geteuid() == 0)
    GTEST_SKIP() << "root may open an exclusive terminal twice";
  EXPECT_FALSE(other.PortOpen());
  EXPECT_TRUE(other.errorText().contains("en uso por otro programa")) << other.errorText().toStdString();
}

TEST_F(CommPortSim, GreetingRoundTripThroughThePty) {
  port.Handshaking = CommPort::HandshakeRtsCts;
  ASSERT_TRUE(port.setPortOpen(true)) << port.errorText().toStdString();
  // Sends one complete frame with its closing CR. The simulator records only the content, "40",
  // and answers with the frame for "BF".
  EXPECT_TRUE(port.Output(QString("#64;40\r")));
  EXPECT_TRUE(port.waitAllWritten(1000));
  const QByteArray got = readFrame(port);
  EXPECT_EQ(got, SimUnit::frame("BF"));
  EXPECT_EQ(sim.frames(), QStringList{"40"});
  port.setPortOpen(false);
  EXPECT_FALSE(port.PortOpen());
  // A closed port refuses output and says so by its result; nothing is kept for the next opening.
  EXPECT_FALSE(port.Output("x"));
}

TEST_F(CommPortSim, ClosedMasterLosesTheLinkOnceAndClosesThePort) {
  ASSERT_TRUE(port.setPortOpen(true)) << port.errorText().toStdString();
  // The spy has to exist before the master is closed, or a loss reported early would be missed.
  QSignalSpy lost(&port, &CommPort::linkLost);
  sim.closeMaster();
  ASSERT_TRUE(lost.wait(2000));
  EXPECT_FALSE(port.PortOpen());
  EXPECT_TRUE(port.errorText().contains("Se perdio la conexion")) << port.errorText().toStdString();
  // Without the close the port would repeat its error on every turn of the
  // loop; a further stretch of event loop brings no second loss.
  QTest::qWait(300);
  EXPECT_EQ(lost.count(), 1);
  // After the loss the port behaves as one closed by hand: output is refused and no input remains.
  EXPECT_FALSE(port.Output("#64;40\r"));
  EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(CommPortSim, LinkLostInTheMiddleOfAnExchange) {
  // Breaks the link while "44" is being handled instead of when the line is idle. The fault must
  // be in place before the frame is sent, and the port still has to report one loss and close.
  sim.addFault(SimUnit::Fault::CloseMidExchange, "44", 1, 3);
  ASSERT_TRUE(port.setPortOpen(true));
  QSignalSpy lost(&port, &CommPort::linkLost);
  port.Output(QString::fromLatin1(SimUnit::frame("44")));
  ASSERT_TRUE(lost.wait(2000));
  EXPECT_EQ(lost.count(), 1);
  EXPECT_FALSE(port.PortOpen());
}

TEST_F(CommPortSim, CarrierChangeRaisesCommEventFive) {
  // Line states are found by polling. With 10 ms between polls, the 40 ms wait below covers
  // several of them and can show that an unchanged line raises nothing.
  CommPort::setPollInterval(10);
  CommPort::setLineStateSource(sim.lines());
  // The carrier is low before the port opens, so low is the state that later changes are measured
  // against.
  sim.setCarrier(false);
  ASSERT_TRUE(port.setPortOpen(true));
  EXPECT_FALSE(port.CDHolding());
  QSignalSpy ev(&port, &CommPort::OnComm);
  QTest::qWait(40);
  EXPECT_EQ(ev.count(), 0) << "no event without a change";
  sim.setCarrier(true);
  ASSERT_TRUE(ev.wait(1000));
  EXPECT_EQ(port.CommEvent(), 5);
  EXPECT_TRUE(port.CDHolding());
  sim.setCarrier(false);
  ASSERT_TRUE(ev.wait(1000));
  // One event for the rise and one for the fall. The event does not give the direction; CDHolding
  // does.
  EXPECT_EQ(ev.count(), 2);
  EXPECT_FALSE(port.CDHolding());
}

TEST_F(CommPortSim, WritesAreWindows1252AndWaitAllWrittenIsEventDriven) {
  ASSERT_TRUE(port.setPortOpen(true));
  const QString text = QString::fromUtf8("Año €5 ñ");
  QByteArray big(20000, 'x');       // more than the terminal buffer takes at once
  EXPECT_TRUE(port.Output(text));
  EXPECT_TRUE(port.OutputBytes(big));
  EXPECT_TRUE(port.waitAllWritten(3000));
  EXPECT_EQ(port.OutBufferCount(), 0);
  // waitAllWritten means the port has handed over its bytes, not that the simulator has read them,
  // so this waits for them to arrive. The text makes 8 bytes, one for each character; in UTF-8 it
  // would be 12.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim.rawInput().size() == 8 + big.size(); }, 3000));
  // The literal is split because a hexadecimal escape takes every hex digit that follows, and the
  // 5 would become part of \x80.
  EXPECT_EQ(sim.rawInput().left(8), QByteArray("A\xF1o \x80" "5 \xF1"));
  EXPECT_EQ(CommPort::decode1252(QByteArray("A\xF1o \x80")), QString::fromUtf8("Año €"));
  // A character that Windows-1252 does not have is sent as a question mark, so the length stays
  // one byte per character.
  EXPECT_EQ(CommPort::encode1252(QString::fromUtf8("\u4e2d")), QByteArray("?"));
}

TEST_F(CommPortSim, InputHonoursInputLen) {
  ASSERT_TRUE(port.setPortOpen(true));
  port.Output(QString::fromLatin1(SimUnit::frame("40")));
  // Waiting for the full reply of 7 bytes keeps the result independent of how the terminal
  // delivers it. It is then read as 1, 2 and, with a length of 0, all 4 that remain.
  ASSERT_TRUE(QTest::qWaitFor([&] { return port.InBufferCount() == 7; }, 2000));
  port.InputLen = 1;
  EXPECT_EQ(port.Input(), "#");
  port.InputLen = 2;
  EXPECT_EQ(port.Input(), "88");
  port.InputLen = 0;
  EXPECT_EQ(port.Input(), ";BF\r");
  EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(CommPortSim, OutputHeldByLowCtsFailsAfterTheWriteTimeout) {
  CommPort::setLineStateSource(sim.lines());
  // Much shorter than the 2000 ms given to waitAllWritten below, so the write time-out is what
  // ends the wait.
  CommPort::setWriteTimeout(150);
  port.Handshaking = CommPort::HandshakeRtsCts;
  ASSERT_TRUE(port.setPortOpen(true));
  sim.setClearToSend(false);
  QSignalSpy failed(&port, &CommPort::writeFailed);
  // Output succeeds although CTS is low, because it only queues the text; all 7 bytes are still
  // waiting. The failure comes later, through writeFailed and the result of waitAllWritten.
  EXPECT_TRUE(port.Output("#64;40\r"));
  EXPECT_EQ(port.OutBufferCount(), 7);
  EXPECT_FALSE(port.waitAllWritten(2000));
  EXPECT_EQ(failed.count(), 1);
  EXPECT_TRUE(port.errorText().contains("CTS")) << port.errorText().toStdString();
  // After the time-out the held bytes are discarded but the port stays open, so the caller can
  // send again without reopening it.
  EXPECT_EQ(port.OutBufferCount(), 0);
  EXPECT_TRUE(port.PortOpen());
  EXPECT_TRUE(sim.rawInput().isEmpty());

  // Once CTS is up, held output leaves.
  sim.setClearToSend(true);
  EXPECT_TRUE(port.Output("#64;40\r"));
  EXPECT_TRUE(port.waitAllWritten(2000));
  // Exactly one frame must arrive. If the discarded text had been kept, the simulator would have
  // recorded "40" twice.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim.frames() == QStringList{"40"}; }, 2000));
}

TEST_F(CommPortSim, ReopeningFromInsideItsOwnSignalsIsSafe) {
  ASSERT_TRUE(port.setPortOpen(true));
  int reopened = 0;
  QObject::connect(&port, &CommPort::dataArrived, &port, [&] {
    // Only the first arrival closes and reopens the port, or each later one would do it again. The
    // port is still in the middle of its own signal here, so the code that emits it must cope with
    // its device being replaced before the handler returns.
    if (reopened++ == 0) {
      port.setPortOpen(false);
      EXPECT_TRUE(port.setPortOpen(true)) << port.errorText().toStdString();
    }
  });
  port.OutputBytes(SimUnit::frame("40"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reopened > 0; }, 2000));
  EXPECT_TRUE(port.PortOpen());
  QTest::qWait(50);
  // The first reply may arrive in pieces, and a piece that came after the reopening would stand
  // before the second reply. The short wait lets such a rest come in, and this read throws it
  // away.
  port.InputBytes(0);   // what is left of the first reply
  port.OutputBytes(SimUnit::frame("40"));
  EXPECT_EQ(readFrame(port), SimUnit::frame("BF"));
}

TEST_F(CommPortSim, SettingsTextIsParsedOrRefused) {
  // Blanks around the fields and a small parity letter are accepted. Too few fields, a speed that
  // is no number, 9 data bits, 3 stop bits and an empty text all make the opening fail.
  struct Case { const char *settings; bool ok; } cases[] = {
      // A pseudo-terminal keeps 8 data bits and no parity, so the valid cases use those.
      {"9600,N,8,1", true}, {"19200,n,8,2", true}, {" 1200 , N , 8 , 1 ", true},
      {"9600,N,9,1", false}, {"9600,X,8,1", false}, {"fast,N,8,1", false}, {"9600,N,8", false},
      {"9600,N,8,3", false}, {"", false},
  };
  for (const Case &c : cases) {
    port.Settings = c.settings;
    EXPECT_EQ(port.setPortOpen(true), c.ok) << c.settings << ": " << port.errorText().toStdString();
    // Settings are checked when the port opens, so it is closed after each case to have the next
    // text parsed by a real opening.
    port.setPortOpen(false);
  }
}
