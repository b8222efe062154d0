// Full configuration download and upload of a maximal configuration (every
// table filled, every capability bit) against the simulated unit on a real
// pseudo-terminal, paced at 9600 baud in both directions, through the real
// pages of the program (the download clears and reloads them). The unit runs
// in a process of its own (ostrel-simunit), so the CPU counted is the
// program's alone.
//
// ratio = elapsed / ideal, target <= 1.05, where ideal is the time the
// exchange needs on the wire plus the waits the protocol prescribes:
//  - download: the 100 ms drain before "#42", the request and every reply
//    frame at 9600 baud;
//  - upload: the reply wait after each line (10 ms with the fast
//    acknowledgement, else 200 ms; the unit answers accepted lines with
//    nothing, its usual way) and the wire time of every "#45" line and the
//    closing, then the "#B91". Writes are buffered (by the pseudo-terminal
//    here, by the serial driver on a real port), so the line waits run while
//    earlier lines are still being clocked out: the upload cannot end before
//    the larger of the two (ideal = max(waits, wire) + the reply), which is
//    the bound the ratio is taken against; seq_ratio is against their sum.
// cpu_s is the program's CPU time during the transfer; cpu_us_per_byte
// divides it by the bytes the program received (download) or sent (upload).
//
// The elapsed ratios are set by the simulated unit's clock (the pacing of its
// bytes and the prescribed waits), not by the program, which is all but idle
// meanwhile: each run says so in its label. What the program adds is in
// cpu_us_per_byte and in the reply gaps: from the last byte of a reply
// leaving the unit to the "#" of the program's next frame reaching it
// (median and worst, ms).
#include "link/ConfDownload.h"
#include "link/ConfUpload.h"
#include "link/Comms.h"
#include "BenchSupport.h"
#include "MaximalDump.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace bench;

// The program's link to the unit in its own process, paced at 9600 baud.
struct UnitRig {
  UnitProcess unit;
  PortMap ports;
  Probe link;
  bool start(const QStringList &options) {
    if (!unit.start(0, options) || !ports.map(Port, unit.path()))
      return false;
    CommPort &p = link.LocalCom();
    p.setCommPort(Port);
    p.Handshaking = CommPort::HandshakeRtsCts;
    link.DefTimeOut = 5000;
    return p.setPortOpen(true);
  }
};

void reportGaps(benchmark::State &state, std::vector<double> gaps) {
  state.counters["reply_gaps"] = double(gaps.size());
  if (gaps.empty())
    return;
  std::sort(gaps.begin(), gaps.end());
  state.counters["gap_median_ms"] = gaps[gaps.size() / 2];
  state.counters["gap_worst_ms"] = gaps.back();
}

void fillMaximalModel() {
  ConfReadState st;
  AppState &a = app();
  a.MacroCount = 0;
  int n = 0;
  for (const QString &l : maximalDump())
    ParseConfLine(QString("#BD%1").arg(n++, 3, 10, QChar('0')) + l, st, a, FeatAll);
  // Pages show what the model holds, so their timers have nothing stale to copy.
  PageRegistry::instance().forEachPage(PageOrder::LoadAfterDownload, [](const QString &, ConfigPageInterface &p) {
    p.LoadData();
  });
}

void prepareApp(qint32 features) {
  resetAppState();
  setEditionValues(QCoreApplication::applicationDirPath());
  app().Features = features;
  // Every page exists before the clock starts.
  PageRegistry::instance().forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
}

void BM_Download(benchmark::State &state) {
  const qint32 features = state.range(0) ? FeatAll : FeatAll & ~FeatFastAck;
  const QStringList dump = maximalDump();
  QTemporaryFile dumpFile;
  if (!dumpFile.open()) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (const QString &l : dump)
    dumpFile.write(CommPort::encode1252(l) + '\n');
  dumpFile.flush();
  UnitRig rig;
  if (!rig.start({"--dump", dumpFile.fileName()})) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  prepareApp(features);
  double ideal = 100 + wireMs("42");
  for (int i = 0; i < dump.size(); ++i)
    ideal += wireMs(QString("BD%1").arg(i, 3, 10, QChar('0')) + dump[i]);
  ideal += wireMs("BD");
  double elapsed = 0, cpu = 0;
  int runs = 0;
  std::optional<UnitStats> before = rig.unit.stats();
  for (auto _ : state) {
    QElapsedTimer t;
    const double c0 = cpuSeconds();
    t.start();
    if (!rig.link.ReadConf()) {
      state.SkipWithError("download failed");
      return;
    }
    elapsed += double(t.nsecsElapsed()) / 1e6;
    cpu += cpuSeconds() - c0;
    ++runs;
  }
  const std::optional<UnitStats> after = rig.unit.stats();
  if (!before || !after) {
    state.SkipWithError("the simulated unit did not report");
    return;
  }
  state.counters["lines"] = dump.size();
  state.counters["ideal_ms"] = ideal;
  state.counters["elapsed_ms"] = elapsed / runs;
  state.counters["ratio"] = elapsed / runs / ideal;
  state.counters["cpu_s"] = cpu / runs;
  state.counters["cpu_pct"] = 100.0 * cpu * 1000 / elapsed;
  state.counters["cpu_us_per_byte"] = cpu * 1e6 / double(after->bytesSent - before->bytesSent);
  reportGaps(state, after->gaps);
  state.SetLabel(ClockBound);
}
BENCHMARK(BM_Download)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One upload of the whole set to the unit, timed (wall ms, CPU s), and what
// the unit recorded of it; nothing, with the benchmark skipped, when it failed.
std::optional<UnitStats> timedUpload(benchmark::State &state, UnitRig &rig, qsizetype lines, double &elapsedMs,
                                     double &cpuS) {
  if (!rig.unit.clear()) {
    state.SkipWithError("the simulated unit did not answer");
    return std::nullopt;
  }
  QElapsedTimer t;
  const double c0 = cpuSeconds();
  t.start();
  const bool ok = rig.link.WriteConf();
  elapsedMs = double(t.nsecsElapsed()) / 1e6;
  cpuS = cpuSeconds() - c0;
  std::optional<UnitStats> got = rig.unit.stats();
  if (!ok || !got || got->uploadSet != lines) {
    state.SkipWithError("upload failed");
    return std::nullopt;
  }
  return got;
}

void BM_Upload(benchmark::State &state) {
  const bool fast = state.range(0) != 0;
  const qint32 features = fast ? FeatAll : FeatAll & ~FeatFastAck;
  UnitRig rig;
  if (!rig.start({})) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  prepareApp(features);
  fillMaximalModel();
  const QStringList lines = BuildConfLines(app(), features, EditionCounts::of(app())).lines;
  double linesWire = 0;
  for (int i = 0; i < lines.size(); ++i)
    linesWire += wireMs(QString("45%1").arg(i, 3, 10, QChar('0')) + lines[i]);
  const double waits = double(lines.size()) * (fast ? 10 : 200);
  const double wire = linesWire + wireMs(QString("46%1").arg(lines.size(), 3, 10, QChar('0')));
  const double ideal = std::max(wire, waits) + wireMs("B91");
  const double sequential = wire + waits + wireMs("B91");
  double elapsed = 0, cpu = 0;
  int runs = 0;
  std::optional<UnitStats> got;
  for (auto _ : state) {
    double e = 0, c = 0;
    if (!(got = timedUpload(state, rig, lines.size(), e, c)))
      return;
    elapsed += e;
    cpu += c;
    ++runs;
  }
  state.counters["lines"] = lines.size();
  state.counters["wire_ms"] = wire;
  state.counters["seq_ratio"] = elapsed / runs / sequential;
  state.counters["waits_ms"] = waits;
  state.counters["ideal_ms"] = ideal;
  state.counters["elapsed_ms"] = elapsed / runs;
  state.counters["ratio"] = elapsed / runs / ideal;
  state.counters["cpu_s"] = cpu / runs;
  state.counters["cpu_pct"] = 100.0 * cpu * 1000 / elapsed;
  state.counters["cpu_us_per_byte"] = cpu / runs * 1e6 / double(got->bytesReceived);
  reportGaps(state, got->gaps);
  state.SetLabel(ClockBound);
}
BENCHMARK(BM_Upload)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The upload against a unit that acknowledges every line ("#BA1"), with the
// fast acknowledgement: a line whose answer comes within the 10 ms wait is
// followed by the next one as soon as the answer is in, so the time from the
// answer's last byte to the program's next line is the program's own (reply
// gaps; a line written when the wait ran out first has none). The ratio is
// against the wire time of both directions, which overlap where the wait ran
// out: it is set by the unit's clock.
void BM_UploadAcknowledged(benchmark::State &state) {
  UnitRig rig;
  if (!rig.start({"--ack"})) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  prepareApp(FeatAll);
  fillMaximalModel();
  const QStringList lines = BuildConfLines(app(), FeatAll, EditionCounts::of(app())).lines;
  double wire = wireMs(QString("46%1").arg(lines.size(), 3, 10, QChar('0'))) + wireMs("B91");
  for (int i = 0; i < lines.size(); ++i)
    wire += wireMs(QString("45%1").arg(i, 3, 10, QChar('0')) + lines[i]) + wireMs("BA1");
  double elapsed = 0, cpu = 0;
  std::optional<UnitStats> got;
  for (auto _ : state)
    if (!(got = timedUpload(state, rig, lines.size(), elapsed, cpu)))
      return;
  state.counters["lines"] = lines.size();
  state.counters["wire_ms"] = wire;
  state.counters["elapsed_ms"] = elapsed;
  state.counters["ratio"] = elapsed / wire;
  state.counters["cpu_us_per_byte"] = cpu * 1e6 / double(got->bytesReceived);
  reportGaps(state, got->gaps);
  state.SetLabel(ClockBound);
}
BENCHMARK(BM_UploadAcknowledged)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication qapp(argc, argv);
  if (!installTestEnvironment()) // no real serial device, no real settings
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PageRegistry::instance().destroyAll();
  return 0;
}
