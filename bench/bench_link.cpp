// The device link against the simulated unit on a real pseudo-terminal:
//  - CPU used while waiting 5 s for a reply that never comes (target < 1 % of
//    one core: the waits sleep in the event loop, they do not poll);
//  - the greeting round trip, unpaced and at 9600 baud;
//  - a 250-entry voice-list write and read at 9600 baud.
// Paced, the simulated unit takes the program's bytes and sends its own one
// character time (10 bits) apart, each direction in turn, as a real line
// would. The ideal is the wire time of both directions as the unit paces them
// plus the waits the protocol prescribes; ratio = elapsed / ideal, target
// <= 1.05. Whatever is above 1 is the program's own latency, the pseudo-
// terminal's and the unit's timing error (bytes leave within microseconds of
// their due time). These ratios are set by the unit's pacing more than by
// the program: each run's label says so.
#include "link/Comms.h"
#include "BenchSupport.h"
#include "model/Model.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

double wireMs(const QStringList &bodies) {
  double bytes = 0;
  for (const QString &b : bodies)
    bytes += double(SimUnit::frame(b).size());
  return bytes * ByteMs;
}

void BM_WaitCpu(benchmark::State &state) {
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    const double c0 = cpuSeconds();
    t.start();
    benchmark::DoNotOptimize(rig.link.RxSer(5000));
    wall += double(t.nsecsElapsed()) / 1e9;
    cpu += cpuSeconds() - c0;
  }
  state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_WaitCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GreetingRoundTrip(benchmark::State &state) {
  Rig rig;
  rig.sim.options.paced = state.range(0) != 0;
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  double wall = 0;
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    rig.link.TxSer("#40", 0);
    if (!rig.link.RxSer(1000))
      state.SkipWithError("no greeting");
    wall += double(t.nsecsElapsed()) / 1e6;
    ++n;
  }
  // The whole command reaches the unit before it answers.
  if (rig.sim.options.paced) {
    state.counters["ratio"] = (wall / n) / wireMs({"40", "BF"});
    state.SetLabel(ClockBound);
  }
}
BENCHMARK(BM_GreetingRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

QStringList numbers() {
  QStringList l;
  for (int i = 0; i < 250; ++i)
    l << QString::number(600000000 + i);
  return l;
}

void BM_VoiceWrite250(benchmark::State &state) {
  Rig rig;
  rig.sim.options.paced = true;
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const bool fast = state.range(0) != 0;
  app().Features = fast ? FeatFastAck : 0;
  const QStringList list = numbers();
  for (int i = 0; i < list.size(); ++i)
    app().AutVozList[i] = list[i];
  app().AutVozCount = qint16(list.size());
  app().AutVozMacro = 3;
  double wall = 0;
  for (auto _ : state) {
    rig.sim.state.voiceList.clear();
    QElapsedTimer t;
    t.start();
    if (!rig.link.WriteAutVoz())
      state.SkipWithError("write failed");
    wall += double(t.nsecsElapsed()) / 1e6;
  }
  // Per entry line the reply wait (10 or 200 ms) and the 50 ms pause; an
  // entry line (24 characters, 25 ms) is on the wire while they run. The clearing,
  // the count, the checksum and the macro are each answered after the
  // command has arrived: both directions count.
  const double mandated = list.size() * ((fast ? 10.0 : 200.0) + 50.0);
  const double wire = wireMs({"41CLRTEL", "BE1", "46250", "B91", "4E", "B1FFFF", "41VCAUTMACRO=3", "BE1"});
  state.counters["ratio"] = wall / double(state.iterations()) / (mandated + wire);
  state.counters["mandated_ms"] = mandated + wire;
  state.SetLabel(ClockBound);
}
BENCHMARK(BM_VoiceWrite250)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VoiceRead250(benchmark::State &state) {
  Rig rig;
  rig.sim.options.paced = true;
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  rig.sim.state.voiceList = numbers();
  rig.sim.state.voiceMacro = 3;
  QStringList bodies{"4F", "B00"};   // the request, then the list
  for (const QString &n : rig.sim.state.voiceList)
    bodies << "B01" + n;
  bodies << "B02" << "B033" << "B1FFFF";
  double wall = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    if (!rig.link.ReadAutVozList())
      state.SkipWithError("read failed");
    wall += double(t.nsecsElapsed()) / 1e6;
  }
  state.counters["ratio"] = wall / double(state.iterations()) / wireMs(bodies);
  state.counters["wire_ms"] = wireMs(bodies);
  state.SetLabel(ClockBound);
}
BENCHMARK(BM_VoiceRead250)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!installTestEnvironment()) // no real serial device, no real settings
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
