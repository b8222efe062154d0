// Full configuration download and upload of a maximal configuration (every
// table filled, every capability bit) against the simulated unit on a real
// pseudo-terminal, paced at 9600 baud in both directions, through the real
// pages of the program (the download clears and reloads them).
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
// cpu_s is the process CPU time during the transfer (program and simulated
// unit share the thread).
#include "link/ConfDownload.h"
#include "link/ConfUpload.h"
#include "link/Comms.h"
#include "BenchSupport.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

QString codes(int first, int n) {
  QStringList l;
  for (int k = 0; k < n; ++k)
    l << QString::number(first + k);
  return l.join(',');
}

// What a unit with every table filled reports (lines without "#BDnnn").
QStringList maximalDump() {
  QStringList d{"DNAME,Estacion de bombeo 3", "SMC,+34600000000", "PTLF,+34611222333", "RENVT,600", "RENVN,5",
                "REST,Restablecido"};
  for (int i = 0; i < PhoneUsed; ++i)
    d << QString("TLF,%1,+346000000%2,%3,2,65535,1,%4").arg(i).arg(i, 2, 10, QChar('0')).arg(i % 8 + 1).arg(codes(12, 16));
  for (int i = 0; i < TimerUsed; ++i) {
    d << QString("LTIMER,%1,%2").arg(i).arg((i + 1) * 86400) << QString("LTIMER.ACTION,%1,%2").arg(i).arg(codes(100, 8));
    d << QString("CTIMER,%1,31,3600,72000,%2.5,%3").arg(i).arg(60 + i).arg(i % 17)
      << QString("CTIMER.ACTION,%1,%2").arg(i).arg(codes(110, 8));
    d << QString("WTIMER,%1,95,%2").arg(i).arg(3600 + i) << QString("WTIMER.ACTION,%1,%2").arg(i).arg(codes(120, 8));
    d << QString("MTIMER,%1,2147483649,%2").arg(i).arg(7200 + i) << QString("MTIMER.ACTION,%1,%2").arg(i).arg(codes(130, 8));
  }
  for (int i = 0; i < GroupUsed; ++i)
    d << QString("GROUP,%1,%2,12,150.5").arg(i).arg(i);
  for (int i = 0; i < MacroUsed; ++i)
    d << (i % 2 ? QString("F,%1,{R%1=R%1+DI0*2}").arg(i) : QString("MACROS,%1,{IF DI1 THEN OUT0=1,OUT1=0}").arg(i));
  d << "GPRS,internet.operador.es,clave,usuario,10,60,120,1,192.168.100.200,8080,300,1,ftp.servidor.es,/datos/ostrel,"
       "ftpuser,ftppass,10,60"
    << "PVT,2,10,1.25" << "MODBUS.PRM,9600,1,7";
  auto alarms = [&](const QString &key, int i, int slotCount, bool digital, int actions) {
    for (int s = 0; s < slotCount; ++s) {
      if (digital)
        d << QString("%1.ALM,%2,%3,Alarma %2 %3,1.5,2,3600,72000,31,31,1").arg(key).arg(i).arg(s);
      else
        d << QString("%1.ALM,%2,%3,Alarma %2 %3,1,99.5,0.5,3600,72000,31,31,1,3").arg(key).arg(i).arg(s);
      d << QString("%1.ACT,%2,%3,%4").arg(key).arg(i).arg(s).arg(codes(200, actions));
    }
  };
  for (int i = 0; i < DigitalUsed; ++i) {
    d << QString("DIGITAL,%1,Entrada %1,1").arg(i);
    alarms("DIGITAL", i, SlotsUsed4, true, 16);
  }
  for (int i = 0; i < FlowUsed; ++i) {
    d << QString("CAUDAL,%1,Caudal %1,m3/h,60,0.25").arg(i);
    alarms("CAUDAL", i, SlotsUsed4, false, 24);
  }
  for (int i = 0; i < AnalogUsed; ++i) {
    d << QString("ANALOG,%1,Nivel %1,m,1,%1,4,0,20,10").arg(i);
    alarms("ANALOG", i, SlotsUsed4, false, 24);
  }
  for (int i = 0; i < ModbusUsed; ++i) {
    d << QString("MODBUS,%1,Presion %1,bar,3,%2,0.1,7,15,1,2").arg(i).arg(40001 + i);
    alarms("MODBUS", i, SlotsUsed1, false, 24);
  }
  for (int i = 0; i < OneWireUsed; ++i) {
    d << QString("ONEWIRE,%1,Sonda %1,C,1,40,12,200,7,0,0,1,%1").arg(i);
    alarms("ONEWIRE", i, SlotsUsed4, false, 24);
  }
  for (int i = 0; i < FlagUsed; ++i) {
    d << QString("FLAG.ALM,%1,0,Flag %1,3600,72000,31,31").arg(i);
    d << QString("FLAG.ACT,%1,0,%2").arg(i).arg(codes(300, 16));
  }
  for (int i = 0; i < MathUsed; ++i) {
    d << QString("MATH,%1,Suma %1,l,FL0+FL1*2,1").arg(i);
    alarms("MATH", i, SlotsUsed1, false, 24);
  }
  for (int i = 0; i < AuxUsed; ++i) {
    d << QString("AUX,%1,Aux %1,V,1,0,0,1,10,2").arg(i);
    alarms("AUX", i, SlotsUsed4, false, 24);
  }
  return d;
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
  Rig rig(/*paced=*/true);
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  prepareApp(features);
  rig.sim.state.dumpLines = maximalDump();
  double ideal = 100 + wireMs("42");
  for (int i = 0; i < rig.sim.state.dumpLines.size(); ++i)
    ideal += wireMs(QString("BD%1").arg(i, 3, 10, QChar('0')) + rig.sim.state.dumpLines[i]);
  ideal += wireMs("BD");
  double elapsed = 0, cpu = 0;
  int runs = 0;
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
  state.counters["lines"] = rig.sim.state.dumpLines.size();
  state.counters["ideal_ms"] = ideal;
  state.counters["elapsed_ms"] = elapsed / runs;
  state.counters["ratio"] = elapsed / runs / ideal;
  state.counters["cpu_s"] = cpu / runs;
  state.counters["cpu_pct"] = 100.0 * cpu * 1000 / elapsed;
}
BENCHMARK(BM_Download)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Upload(benchmark::State &state) {
  const bool fast = state.range(0) != 0;
  const qint32 features = fast ? FeatAll : FeatAll & ~FeatFastAck;
  Rig rig(/*paced=*/true);
  if (!rig.ok) {
    state.SkipWithError("no pseudo-terminal");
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
  for (auto _ : state) {
    rig.sim.clearRecords();
    QElapsedTimer t;
    const double c0 = cpuSeconds();
    t.start();
    if (!rig.link.WriteConf() || int(rig.sim.uploadSet().size()) != lines.size()) {
      state.SkipWithError("upload failed");
      return;
    }
    elapsed += double(t.nsecsElapsed()) / 1e6;
    cpu += cpuSeconds() - c0;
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
}
BENCHMARK(BM_Upload)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
