// The firmware update against the simulated unit on a pseudo-terminal, paced
// at 9600 baud both ways (the unit takes one character per character time and
// sends "..." after every 1024 image bytes): a 64 KiB image and a 3000-byte
// loader. The ideal is the wire time of every byte of the dialogue plus the
// waits it prescribes (the link's 100 ms drain before each of "#F0" and
// "#F1", the unit's 30 ms erase); ratio = elapsed / ideal, target <= 1.05.
// That ratio is set by the unit's pacing, not by the program: the label says so.
// The unit runs on a thread of its own: cpu_percent_of_core is the program's
// thread alone, target < 10 %.
#include "BenchSupport.h"
#include "link/FirmwareUpdate.h"
#include "model/Model.h"
#include "support/HexImage.h"
#include "support/SimUnitBoot.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

void BM_FirmwareImage64KiB(benchmark::State &state) {
  PortMap ports;
  SimThread unit;
  QString slave;
  constexpr int EraseMs = 30;
  unit.run([&](SimUnit &sim) {
    sim.options.paced = true;
    sim.options.baud = 9600;
    sim.boot().options.eraseMs = EraseMs;
    slave = sim.ok() ? sim.slavePath() : QString();
  });
  Comms link;
  CommPort &p = link.LocalCom();
  p.setCommPort(Port);
  p.Handshaking = CommPort::HandshakeRtsCts;
  if (slave.isEmpty() || !ports.map(Port, slave) || !p.setPortOpen(true)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const QByteArray image = makeIntelHex(64 * 1024, 11), loader = makeIntelHex(3000, 13);
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    FirmwareUpdate update(link);
    QElapsedTimer t;
    const double c0 = threadCpuSeconds();
    t.start();
    const FirmwareUpdate::Result r = update.run(image, loader);
    wall += double(t.nsecsElapsed()) / 1e6;
    cpu += threadCpuSeconds() - c0;
    if (!r.ok())
      state.SkipWithError("the update failed");
  }
  // The unit takes in what it was sent one character time after another from
  // the moment it read it: let it finish before judging what it got.
  bool exact = false;
  for (int i = 0; i < 300; ++i) {
    int pending = 0;
    unit.run([&](SimUnit &sim) { pending = sim.pendingInput(); });
    if (pending == 0)
      break;
    QThread::msleep(10);
  }
  unit.run([&](SimUnit &sim) {
    exact = sim.boot().image() == image.left(image.size() - 1) && sim.boot().loader() == loader.left(loader.size() - 1);
  });
  const double ideal = 100 + wireMs("F0") + EraseMs + wireMs("DWLD_READY") + double(image.size() - 1) * ByteMs +
                       wireMs("DWLD_IMAGE_OK") + 100 + wireMs("F1") + wireMs("DWLD_RAM_READY") +
                       double(loader.size() - 1) * ByteMs;
  const double n = double(state.iterations());
  state.counters["ratio"] = wall / n / ideal;
  state.counters["ideal_ms"] = ideal;
  state.counters["cpu_percent_of_core"] = 100.0 * cpu / (wall / 1000.0);
  state.counters["bytes_exact"] = exact ? 1 : 0;
  state.SetLabel(ClockBound);
}
BENCHMARK(BM_FirmwareImage64KiB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
