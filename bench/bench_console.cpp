// The console receiving a continuous trace at 9600 baud for 30 s (the
// simulated unit, on a thread of its own, sends one character per character
// time without a gap): lost_chars counts what the log does not hold of what
// was sent (target 0), cpu_percent_of_core is the program's thread alone
// (the console's 100 ms reader, the link and the log widget; target < 5 %).
#include "BenchSupport.h"
#include "model/Model.h"
#include "service/Terminal.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

QByteArray traceOf(double seconds) {
  QByteArray t;
  const qsizetype bytes = qsizetype(seconds * 1000.0 / ByteMs);
  for (int i = 0; t.size() < bytes; ++i)
    t += "T+" + QByteArray::number(i).rightJustified(6, '0') + " ADC0=1.234 DI=0x01FF FL3=12.5 {ok} \\q\r\n";
  return t.left(bytes);
}

void BM_ConsoleTrace30s(benchmark::State &state) {
  PortMap ports;
  SimThread unit;
  QString slave;
  unit.run([&](SimUnit &sim) {
    sim.options.paced = true;
    sim.options.baud = 9600;
    slave = sim.ok() ? sim.slavePath() : QString();
  });
  CommPort &p = comms().LocalCom();
  p.setCommPort(Port);
  p.Handshaking = CommPort::HandshakeRtsCts;
  if (slave.isEmpty() || !ports.map(Port, slave) || !p.setPortOpen(true)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  app().CommStarted = true;
  Terminal console;
  console.show();
  const double seconds = double(state.range(0));
  const QByteArray trace = traceOf(seconds);
  // As the log shows it: every line end one "\n".
  QString expected = QString::fromLatin1(trace);
  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  double wall = 0, cpu = 0;
  qsizetype lost = 0;
  for (auto _ : state) {
    console.BorrarBut_Click();
    QElapsedTimer t;
    const double c0 = threadCpuSeconds();
    t.start();
    unit.run([&](SimUnit &sim) { sim.sendRaw(trace); });
    // The window runs as it would: its own timer, nothing else.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (console.logText().size() >= expected.size() || t.elapsed() > qint64(seconds * 1000) + 3000)
        loop.quit();
    });
    check.start(50);
    loop.exec();
    wall += double(t.nsecsElapsed()) / 1e9;
    cpu += threadCpuSeconds() - c0;
    const QString &log = console.logText();
    qsizetype same = 0;
    while (same < log.size() && same < expected.size() && log[same] == expected[same])
      ++same;
    lost += expected.size() - same;
  }
  p.setPortOpen(false);
  app().CommStarted = false;
  state.counters["lost_chars"] = double(lost);
  state.counters["chars"] = double(expected.size());
  state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_ConsoleTrace30s)->Arg(30)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
