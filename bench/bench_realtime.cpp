// The real-time view in the running program (main window, general page,
// navigation), polling a simulated unit at 9600 baud:
//  - CPU of the program while the view polls for 30 s (target < 5 % of one
//    core). The unit runs in a process of its own (ostrel-simunit --paced),
//    so that only the program's CPU is counted.
//  - Each tick's exchange, its frames and the replies, against the wire time
//    of those bytes in both directions at 9600 baud (target ratio <= 1.05).
//    The unit runs in this process here, to count the bytes of each tick; a
//    tick is timed from its timer event to the end of its handler, display
//    refresh included. The ratios are set by the unit's pacing more than by
//    the program: the label says so.
//  - CPU of the program idle for 20 s with the view hidden (another page
//    shown, the connection open): target < 0.5 %.
#include "BenchProgram.h"

#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "service/T_Real_Orlan.h"
#include "shell/General.h"
#include "shell/Main.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace bench;

// Connected to the unit behind `device` and showing the view; nullptr (the
// benchmark told why) when either fails.
T_Real_Orlan *startWithView(Program &program, const QString &device, benchmark::State &state) {
  if (!program.start(device)) {
    state.SkipWithError("no connection");
    return nullptr;
  }
  program.show("T_Real");
  auto *view = dynamic_cast<T_Real_Orlan *>(PageRegistry::instance().existing("T_Real_Orlan"));
  if (!view)
    state.SkipWithError("no real-time view");
  return view;
}

void BM_RealTimePollCpu30s(benchmark::State &state) {
  UnitProcess unit;
  if (!unit.start(FeatMath)) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  for (auto _ : state) {
    Program program;
    T_Real_Orlan *view = startWithView(program, unit.path(), state);
    if (!view)
      return;
    TickMeter ticks(view->findChild<QTimer *>("Timer1"));
    state.counters["cpu_percent_of_core"] = cpuPercentOver(30000);
    state.counters["polls"] = double(ticks.durationsMs.size());
    state.counters["nested_ticks"] = ticks.nested;
    state.counters["mean_tick_ms"] = ticks.meanMs();
  }
}
BENCHMARK(BM_RealTimePollCpu30s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RealTimeTickExchange(benchmark::State &state) {
  SimUnit sim;
  if (!sim.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  UnitState &u = sim.state;
  u.features = FeatMath;
  u.clock = QDateTime::currentDateTime();
  for (int i = 0; i < 9; ++i) {
    u.totals[size_t(i)] = 1500 * (i + 1);
    u.flows[size_t(i)] = QString::number(2.5 * i);
  }
  u.digIn = 0x105;
  u.flags = 0x8001;
  for (int i = 0; i < 4; ++i) {
    u.analog[size_t(i)] = QString::number(-850.5 + i);
    u.math[size_t(i)] = QString::number(7.25 * i);
    u.probes[size_t(i)] = QString::number(21.5 - i);
  }
  for (int i = 0; i < 8; ++i)
    u.mathReg[size_t(i)] = QString::number(12.5 * i);
  sim.options.paced = true;
  sim.options.baud = 9600;

  for (auto _ : state) {
    Program program;
    T_Real_Orlan *view = startWithView(program, sim.slavePath(), state);
    if (!view)
      return;
    TickMeter ticks(view->findChild<QTimer *>("Timer1"));
    qint64 in0 = 0, out0 = 0;
    std::vector<double> wire;
    ticks.onStart = [&] {
      in0 = sim.rawInput().size();
      out0 = sim.bytesSent();
    };
    ticks.onEnd = [&] { wire.push_back(double(sim.rawInput().size() - in0 + sim.bytesSent() - out0) * ByteMs); };
    constexpr int Ticks = 20;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (ticks.durationsMs.size() >= size_t(Ticks))
        loop.quit();
    });
    check.start(50);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    if (ticks.durationsMs.size() < size_t(Ticks) || wire.size() != ticks.durationsMs.size()) {
      state.SkipWithError("the view did not poll");
      return;
    }
    std::vector<double> ratios;
    double sumMs = 0, sumWire = 0;
    for (size_t i = 0; i < ticks.durationsMs.size(); ++i) {
      ratios.push_back(ticks.durationsMs[i] / wire[i]);
      sumMs += ticks.durationsMs[i];
      sumWire += wire[i];
    }
    std::sort(ratios.begin(), ratios.end());
    const double n = double(ratios.size());
    state.counters["ticks"] = n;
    state.counters["mean_tick_ms"] = sumMs / n;
    state.counters["mean_wire_ms"] = sumWire / n;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["max_ratio"] = ratios.back();
    state.SetLabel(ClockBound);
  }
}
BENCHMARK(BM_RealTimeTickExchange)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleWithTheViewHidden20s(benchmark::State &state) {
  UnitProcess unit;
  if (!unit.start(FeatMath)) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  for (auto _ : state) {
    Program program;
    if (!startWithView(program, unit.path(), state))
      return;
    runFor(1000);          // the view polls for a moment
    program.show("GPRS");  // and is hidden by another page
    runFor(1000);
    state.counters["cpu_percent_of_core"] = cpuPercentOver(20000);
  }
}
BENCHMARK(BM_IdleWithTheViewHidden20s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
