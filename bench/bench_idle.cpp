// The program doing nothing visible: the main window with the general page
// shown, for 30 s, connected to a simulated unit (in a process of its own,
// answering at 9600 baud) and with nothing connected. Targets: under 0.5 % of
// one core connected, under 0.2 % without a connection. Reported beside it:
// the general page's 500 ms tick (mean duration and count) and, connected, a
// baseline: a bare QSerialPort client keeping up the same traffic (the device
// information the connection driver reads every second), the least a Qt
// program pays for those bytes as they are handed on. Connected, baseline and
// program take turns, three rounds of 30 s each, so that a change in the
// machine's load falls on both: min/median/max of each and the ratio of the
// medians. OSTREL_IDLE_SECONDS sets another round length (for a quick look).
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

constexpr int Rounds = 3;

// One round, in ms: 30 s unless OSTREL_IDLE_SECONDS says otherwise.
int idleMs() {
  bool ok = false;
  const int s = qEnvironmentVariableIntValue("OSTREL_IDLE_SECONDS", &ok);
  return ok && s > 0 ? s * 1000 : 30000;
}

struct Idle {
  double percent = 0;
  std::vector<double> tickMs;
};

Idle measureIdle(Program &program) {
  program.show("General");
  runFor(1000); // whatever the start left to do
  TickMeter ticks(program.general()->findChild<QTimer *>("Timer1"));
  Idle idle;
  idle.percent = cpuPercentOver(idleMs());
  idle.tickMs = ticks.durationsMs;
  return idle;
}

void reportTicks(benchmark::State &state, const std::vector<double> &tickMs, int rounds) {
  double sum = 0;
  for (double d : tickMs)
    sum += d;
  state.counters["general_ticks_per_round"] = double(tickMs.size()) / rounds;
  state.counters["general_tick_ms"] = tickMs.empty() ? 0 : sum / double(tickMs.size());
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
    std::vector<double> baseline, program, tickMs;
    for (int r = 0; r < Rounds; ++r) {
      const double bare = bareClientPercent(unit.path(), idleMs());
      if (bare < 0) {
        state.SkipWithError("the bare client got no answers");
        return;
      }
      baseline.push_back(bare);
      Program running;
      if (!running.start(unit.path())) {
        state.SkipWithError("no connection");
        return;
      }
      const Idle idle = measureIdle(running);
      program.push_back(idle.percent);
      tickMs.insert(tickMs.end(), idle.tickMs.begin(), idle.tickMs.end());
    }
    reportPaired(state, baseline, program, "percent_of_core");
    reportTicks(state, tickMs, Rounds);
    state.counters["rounds"] = Rounds;
    state.counters["round_s"] = idleMs() / 1000.0;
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
    const Idle idle = measureIdle(program);
    state.counters["cpu_percent_of_core"] = idle.percent;
    reportTicks(state, idle.tickMs, 1);
    state.counters["round_s"] = idleMs() / 1000.0;
    state.counters["target_percent"] = 0.2;
  }
}
BENCHMARK(BM_IdleNotConnectedGeneralShown30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
