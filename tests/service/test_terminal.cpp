// The device console against the simulated unit on a pty, through the
// program's own link: the frames it sends byte for byte, the reader and its
// log (shown as received, bounded, never read twice at once, nothing read
// while hidden), and the log saved as Rich Text that reads back the same.
#include "ServiceFixture.h"
#include "service/Terminal.h"
#include "support/RtfReader.h"
#include "support/SimUnitConsole.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

class TerminalTest : public ServiceTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ServiceTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(connectUnit(9600));
    term = &make<Terminal>();
    // The tests run the reader's ticks themselves.
    child<QTimer>(*term, "Timer1")->stop();
  }
  // Runs reader ticks until the log holds `n` characters or a second passes.
  void readUntil(qsizetype n) {
    QElapsedTimer t;
    t.start();
    while (term->logText().size() < n && t.elapsed() < 2000) {
      term->Timer1_Timer();
      QTest::qWait(5);
    }
  }
  QByteArray arrived(qsizetype n) {
    (void)QTest::qWaitFor([&] { return sim->rawInput().size() >= n; }, 1000);
    return sim->rawInput();
  }
  QString shown() { return w<QPlainTextEdit>("TextWin")->toPlainText(); }

  Terminal *term = nullptr;
};

TEST_F(TerminalTest, SendsTheConsoleFramesByteForByte) {
  struct Case {
    const char *what;
    const char *box; // typed into before the click ("" = none)
    QString text;
    const char *button;
    QByteArray wire; // "" = nothing goes out
  };
  const Case cases[] = {
      {"console command", "TextComando", "STATUS", "EnviarBut", "#45;01STATUS\r"},
      {"trace on", "", "", "TraceEnable", "#95;041\r"},
      {"trace off", "", "", "TraceDisable", "#94;040\r"},
      {"frame as typed", "TextTrama", "#40", "TramaBut", "#64;40\r"},
      {"frame without #: its first character gives way", "TextTrama", "40", "TramaBut", "#30;0\r"},
      {"frame with fields", "TextTrama", "#41CNT1,5", "TramaBut", "#DC;41CNT1,5\r"},
      {"empty command box", "TextComando", "", "EnviarBut", ""},
      {"empty frame box", "TextTrama", "", "TramaBut", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sim->clearRecords();
    if (*c.box)
      type(c.box, c.text);
    click(c.button);
    if (c.wire.isEmpty())
      QTest::qWait(50);
    EXPECT_EQ(arrived(c.wire.size()), c.wire);
    if (*c.box) {
      EXPECT_EQ(w<QLineEdit>(c.box)->text(), c.text); // the box keeps its text
    }
  }
  // A control character cannot be typed or pasted into a line for the unit;
  // a comma can (frames carry fields).
  type("TextTrama", "#40");
  w<QLineEdit>("TextTrama")->insert(QStringLiteral("\r#45"));
  w<QLineEdit>("TextTrama")->insert(QStringLiteral(",1"));
  EXPECT_EQ(w<QLineEdit>("TextTrama")->text(), QStringLiteral("#40,1"));
}

TEST_F(TerminalTest, ShowsTheTraceAsItCameAndSavesItAsRichText) {
  const QByteArray trace = "ADC {0} = 5\\n\r\n\xb0" "C \x80 ok}\r{\n\x07" "end";
  sim->sendRaw(trace);
  // The unit's answer reaches the log through the reader, not through a send.
  const QString expected = QString::fromUtf8("ADC {0} = 5\\n\n°C € ok}\n{\n\x07" "end");
  readUntil(expected.size());
  EXPECT_EQ(term->logText(), expected);
  EXPECT_EQ(shown(), expected);

  const QString path = dir.filePath("trace.rtf");
  scripted().expectFile(path, true);
  click("SaveBut");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const RtfRead r = readRtf(f.readAll());
  EXPECT_TRUE(r.wellFormed);
  QString withoutBell = expected;
  withoutBell.remove(QChar(7));
  EXPECT_EQ(r.text, withoutBell);

  // Cleared, the log starts again from the next character received.
  click("BorrarBut");
  EXPECT_TRUE(term->logText().isEmpty());
  EXPECT_TRUE(shown().isEmpty());
  sim->sendRaw("\nnext");
  readUntil(5);
  EXPECT_EQ(term->logText(), QStringLiteral("\nnext"));
}

TEST_F(TerminalTest, SavingAsksBeforeReplacingAndSaysWhenItFails) {
  sim->sendRaw("log");
  readUntil(3);
  const QString path = dir.filePath("old.rtf");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  auto content = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // No name: nothing written.
  scripted().expectFile(QString(), true);
  click("SaveBut");
  // Existing file: not replaced unless the user says so.
  scripted().expectFile(path, true).expectMessage("ya existe", MsgResult::No);
  click("SaveBut");
  EXPECT_EQ(content(), QByteArray("old"));
  // The name without its extension is the same rich-text file.
  scripted().expectFile(dir.filePath("old"), true).expectMessage("ya existe", MsgResult::No);
  click("SaveBut");
  EXPECT_FALSE(QFile::exists(dir.filePath("old")));
  scripted().expectFile(path, true).expectMessage("ya existe", MsgResult::Yes);
  click("SaveBut");
  EXPECT_EQ(readRtf(content()).text, QStringLiteral("log"));
  // A folder that does not exist.
  scripted().expectFile(dir.filePath("no/such/folder/x.rtf"), true).expectMessage("No se pudo guardar");
  click("SaveBut");
  EXPECT_EQ(term->logText(), QStringLiteral("log"));
}

TEST_F(TerminalTest, ReadsNothingWhileHidden) {
  term->hide();
  sim->sendRaw("abc");
  QTest::qWait(30);
  term->Timer1_Timer();
  EXPECT_TRUE(term->logText().isEmpty());
  EXPECT_EQ(comms().LocalCom().InBufferCount(), 3); // waiting for the console's return
  term->show();
  readUntil(3);
  EXPECT_EQ(term->logText(), QStringLiteral("abc"));
  // Without a connection the reader does not run, and nothing can be sent.
  app().CommStarted = false;
  sim->sendRaw("d");
  QTest::qWait(30);
  term->Timer1_Timer();
  EXPECT_EQ(term->logText(), QStringLiteral("abc"));
  EXPECT_FALSE(w<QPushButton>("EnviarBut")->isEnabled());
}

TEST_F(TerminalTest, TheReaderNeverRunsInsideItsOwnDrain) {
  // A steady trace keeps the drain going; ticks keep coming while it waits.
  QByteArray trace;
  for (int i = 0; i < 400; ++i)
    trace.append(char('0' + i % 10));
  sim->sendRaw(trace);
  // The drain starts with characters in hand, not yet shown.
  ASSERT_TRUE(QTest::qWaitFor([] { return comms().LocalCom().InBufferCount() >= 20; }, 1000));
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, term, &Terminal::Timer1_Timer);
  ticks.start();
  term->Timer1_Timer();
  ticks.stop();
  readUntil(trace.size());
  EXPECT_EQ(term->logText(), QString::fromLatin1(trace));
}

TEST_F(TerminalTest, TheLogKeepsItsNewestText) {
  term->setLogLimits(1000, 600);
  QByteArray lines;
  for (int i = 0; i < 100; ++i)
    lines += QByteArray::number(1000 + i) + " trace line\r\n"; // 16 bytes, 15 shown
  sim->options.paced = false;
  sim->sendRaw(lines);
  ASSERT_TRUE(QTest::qWaitFor([&] { return comms().LocalCom().InBufferCount() >= lines.size(); }, 1000));
  term->Timer1_Timer();
  const QString log = term->logText();
  EXPECT_LE(log.size(), 1000);
  EXPECT_GE(log.size(), 500);
  EXPECT_TRUE(log.endsWith(QStringLiteral("1099 trace line\n")));
  EXPECT_TRUE(log.startsWith(QStringLiteral("10"))) << log.left(20).toStdString(); // whole lines
  EXPECT_EQ(shown(), log);
}

// The console as the program runs it: shown from the tree, its own 100 ms
// reader, the simulated unit's console answering.
class TerminalInProgram : public ServiceTest {};

TEST_F(TerminalInProgram, TalksToTheUnitsConsoleFromTheTree) {
  Terminal *term = startMain<Terminal>("Terminal", "Terminal");
  ASSERT_NE(term, nullptr);
  ASSERT_NO_FATAL_FAILURE(connectUnit(9600));
  sim->console().options.traceEveryMs = 100;
  auto logHas = [&](auto done) {
    const bool ok = QTest::qWaitFor(done, 4000);
    if (!ok)
      ADD_FAILURE() << term->logText().toStdString();
    return ok;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return w<QPushButton>("EnviarBut")->isEnabled(); }, 1000));
  type("TextComando", "STATUS");
  click("EnviarBut");
  ASSERT_TRUE(logHas([&] { return term->logText().endsWith("OK\n"); }));
  EXPECT_EQ(term->logText(), "> STATUS\nFW 402 SN OS0012345 VBAT 12.5 RSSI 18\nOK\n");

  click("TraceEnable");
  ASSERT_TRUE(logHas([&] { return term->logText().count("[T") >= 3; }));
  click("TraceDisable");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim->console().tracing(); }, 1000));
  // The trace's last line, still on its way, reaches the log; nothing follows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->pendingOutput() == 0; }, 1000));
  ASSERT_TRUE(logHas([&] { return comms().LocalCom().InBufferCount() == 0 && term->logText().endsWith("\n"); }));
  EXPECT_TRUE(term->logText().contains(QRegularExpression(R"(\[T000003\] DI=0x0000 OUT=0x0000 FLAGS=0x00000000 \{GSM:18\} VBAT=12\.5\n)")));

  // Away from the console (on a page that reads nothing), what the unit says
  // waits in the port for its return.
  const QString before = term->logText();
  main->NodeClick("Firmware");
  EXPECT_FALSE(term->isVisible());
  sim->sendRaw("while away\r\n");
  QTest::qWait(300);
  EXPECT_EQ(term->logText(), before);
  EXPECT_EQ(comms().LocalCom().InBufferCount(), 12);
  main->NodeClick("Terminal");
  EXPECT_TRUE(logHas([&] { return term->logText() == before + "while away\n"; }));
}

} // namespace
