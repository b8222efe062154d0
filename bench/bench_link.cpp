// The device link against the simulated unit on a real pseudo-terminal:
//  - CPU used while waiting 5 s for a reply that never comes (target < 1 % of
//    one core: the waits sleep in the event loop, they do not poll);
//  - the greeting round trip;
//  - a 250-entry voice-list write and read with the unit's replies paced at
//    9600 baud: elapsed time / (reply bytes on the wire + the waits the
//    protocol prescribes), target <= 1.05. The pseudo-terminal does not slow
//    the program's own output, so only the unit's replies count as wire time.
#include "model/Comms.h"
#include "model/Model.h"
#include "support/SimUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int Port = 7;
constexpr double ByteMs = 10000.0 / 9600.0;

class Probe : public Comms {
public:
  using Comms::DefTimeOut;
};

struct Rig {
  QTemporaryDir dir;
  SimUnit sim;
  Probe link;
  bool ok = false;
  Rig() {
    const QString map = dir.filePath("portmap.txt");
    QFile f(map);
    if (!f.open(QIODevice::WriteOnly))
      return;
    f.write(QString("%1=%2\n").arg(Port).arg(sim.slavePath()).toLocal8Bit());
    f.close();
    qputenv("OSTREL_PORT_MAP", map.toLocal8Bit());
    CommPort &p = link.LocalCom();
    p.setCommPort(Port);
    p.Handshaking = CommPort::HandshakeRtsCts;
    ok = sim.ok() && p.setPortOpen(true);
    link.DefTimeOut = 5000;
  }
};

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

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
  if (rig.sim.options.paced)
    state.counters["ratio"] = (wall / n) / wireMs({"BF"});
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
  // Per entry line the reply wait (10 or 200 ms) and the 50 ms pause; the
  // unit answers the clearing, the count, the checksum and the macro.
  const double mandated = list.size() * ((fast ? 10.0 : 200.0) + 50.0);
  const double wire = wireMs({"BE1", "B91", "B1FFFF", "BE1"});
  state.counters["ratio"] = wall / double(state.iterations()) / (mandated + wire);
  state.counters["mandated_ms"] = mandated + wire;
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
  QStringList bodies{"B00"};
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
}
BENCHMARK(BM_VoiceRead250)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
