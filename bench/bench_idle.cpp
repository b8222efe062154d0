// The program doing nothing visible: the main window with the general page
// shown, for 30 s, connected to a simulated unit (in a process of its own,
// answering at 9600 baud) and with nothing connected. Targets: under 0.5 % of
// one core connected, under 0.2 % without a connection. Reported beside it:
// the general page's 500 ms tick (mean duration and count), and the wire time
// of the traffic the connection driver keeps up (the device information it
// reads every second), which sets a floor no program can go below.
#include "BenchProgram.h"

#include "support/TestEnvironment.h"

#include <QApplication>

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

void BM_IdleConnectedGeneralShown30s(benchmark::State &state) {
  UnitProcess unit;
  if (!unit.start(0)) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  for (auto _ : state) {
    Program program;
    if (!program.start(unit.path())) {
      state.SkipWithError("no connection");
      return;
    }
    measureIdle(state, program);
    state.counters["target_percent"] = 0.5;
  }
}
BENCHMARK(BM_IdleConnectedGeneralShown30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
