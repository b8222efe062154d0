// The program doing nothing visible: the main window with the general page
// shown, for 30 s, connected to a simulated unit (in a process of its own,
// answering at 9600 baud) and with nothing connected. Targets: under 0.5 % of
// one core connected, under 0.2 % without a connection. Reported beside it:
// the general page's 500 ms tick (mean duration and count) and, connected, a
// baseline: a bare QSerialPort client keeping up the same traffic (the device
// information the connection driver reads every second) for 30 s, the least
// a Qt program pays for those bytes as they are handed on.
//
// Connected, the figure is set by how the bytes reach the program: the
// argument is the unit's delivery interval in ms. 0 hands on every byte as
// it comes (a UART without receive FIFO: one wake-up a byte, the worst case);
// 8 hands on what has come every 8 ms, as a 16550 UART's receive FIFO at its
// usual trigger level of 8 characters does at 9600 baud (USB adapters wait
// up to 16 ms).
#include "BenchProgram.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QSerialPort>

namespace {

using namespace bench;

constexpr int IdleMs = 30000;

void measureIdle(benchmark::State &state, Program &program) {
  program.show("General");
  runFor(1000); // whatever the start left to do
  TickMeter ticks(program.general()->findChild<QTimer *>("Timer1"));
  state.counters["cpu_percent_of_core"] = cpuPercentOver(IdleMs);
  state.counters["general_ticks"] = double(ticks.durationsMs.size());
  state.counters["general_tick_ms"] = ticks.meanMs();
}

// The least a Qt program can do to keep up the connection driver's traffic:
// "#44" every second, the reply read as it comes until its bare end frame.
// CPU in percent of one core over `ms`; negative when the unit did not answer.
double bareClientPercent(const QString &device, int ms) {
  QSerialPort port(device);
  if (!port.open(QIODevice::ReadWrite))
    return -1;
  port.setBaudRate(9600);
  QByteArray tail;
  int replies = 0;
  QTimer every;
  every.setTimerType(Qt::PreciseTimer);
  // "#44" framed: checksum 0x34 + 0x34 = 0x68.
  QObject::connect(&every, &QTimer::timeout, &port, [&] { port.write("#68;44\r"); });
  QObject::connect(&port, &QSerialPort::readyRead, &port, [&] {
    tail = (tail + port.readAll()).right(16);
    // The bare end frame "#BB": checksum 0x42 + 0x42 = 0x84.
    if (tail.endsWith("#84;BB\r")) {
      ++replies;
      tail.clear();
    }
  });
  every.start(1000);
  const double percent = cpuPercentOver(ms);
  return replies >= ms / 1000 - 2 ? percent : -1;
}

void BM_IdleConnectedGeneralShown30s(benchmark::State &state) {
  UnitProcess unit;
  if (!unit.start(0, {"--delivery-ms", QString::number(state.range(0))})) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  for (auto _ : state) {
    const double baseline = bareClientPercent(unit.path(), IdleMs);
    if (baseline < 0) {
      state.SkipWithError("the bare client got no answers");
      return;
    }
    Program program;
    if (!program.start(unit.path())) {
      state.SkipWithError("no connection");
      return;
    }
    measureIdle(state, program);
    reportPaired(state, {baseline}, {state.counters["cpu_percent_of_core"]}, "percent_of_core");
    state.counters["target_percent"] = 0.5;
  }
}
BENCHMARK(BM_IdleConnectedGeneralShown30s)->ArgName("delivery_ms")->Arg(0)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleNotConnectedGeneralShown30s(benchmark::State &state) {
  for (auto _ : state) {
    Program program;
    if (!program.start()) {
      state.SkipWithError("the program did not start");
      return;
    }
    measureIdle(state, program);
    state.counters["target_percent"] = 0.2;
  }
}
BENCHMARK(BM_IdleNotConnectedGeneralShown30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
