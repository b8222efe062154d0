// Start-up of the program:
//  - in this process: the main window constructed, shown and exposed, with
//    every page of the build, and the resident memory after it (targets:
//    under 300 ms and under 80 MB);
//  - as a user feels it (BM_StartAsProcess below): from exec of a process to
//    the first paint of its main window, against a bare window of the same
//    layout started in turn.
#include "BenchProgram.h"
#include "support/ScriptedDialogs.h"

#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/Main.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>
#include <unistd.h>

namespace {
double residentMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void BM_ColdStart(benchmark::State &state) {
  QTemporaryDir tmp;
  const QString oldCwd = QDir::currentPath();
  QDir::setCurrent(tmp.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.filePath(QStringLiteral("settings")));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.filePath(QStringLiteral("settings")));
  {
    QSettings s(QStringLiteral("Corvane"), QStringLiteral("Pellik Ostrel"));
    s.setValue(QStringLiteral("Pellik Ostrel/Idioma"), QStringLiteral(" 2"));
    s.setValue(QStringLiteral("Pellik Ostrel/ComPort"), QStringLiteral(" 1"));
  }
  bench::NoDialogs none; // a later start asks no question
  setDialogs(&none);
  double rss = 0;
  for (auto _ : state) {
    resetAppState();
    resetLang();
    {
      Main m;
      m.show();
      if (!QTest::qWaitForWindowExposed(&m))
        state.SkipWithError("main window never exposed");
      QCoreApplication::processEvents();
      rss = residentMb();
      state.PauseTiming();
    }
    PageRegistry::instance().destroyAll();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rss_MB"] = rss;
  setDialogs(nullptr);
  QDir::setCurrent(oldCwd);
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// From exec to the first paint of the main window, as the user feels a start:
// the program (startup_ostrel, the program's own start in a process of its
// own) and a bare window of the same layout (baseline_window), started in
// turn, Pairs times each. Reported: min/median/max of both, in ms, and the
// ratio of the medians. Target: ratio <= 1.25.
struct StartRig {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  bool ok = false;
  StartRig() {
    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/Corvane"));
    QFile settings(config + QStringLiteral("/Corvane/Pellik Ostrel.conf"));
    QFile map(dir.filePath(QStringLiteral("portmap.txt")));
    ok = settings.open(QIODevice::WriteOnly) &&
         settings.write("[Pellik%20Ostrel]\nIdioma=\" 2\"\nComPort=\" 1\"\n") > 0 && map.open(QIODevice::WriteOnly) &&
         QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../Lang.txt"),
                     dir.filePath(QStringLiteral("Lang.txt")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("OSTREL_PORT_MAP"), map.fileName());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
  }
  // Milliseconds from the start of `exe` to its "shown"; negative on failure.
  double run(const QString &exe) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    QElapsedTimer t;
    t.start();
    p.start(exe, {});
    QByteArray out;
    while (!out.contains("shown\n")) {
      if (!p.waitForReadyRead(20000)) {
        p.kill();
        p.waitForFinished(2000);
        return -1;
      }
      out += p.readAllStandardOutput();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!p.waitForFinished(10000))
      p.kill();
    return ms;
  }
};

void BM_StartAsProcess(benchmark::State &state) {
  StartRig rig;
  if (!rig.ok) {
    state.SkipWithError("cannot prepare the start folder");
    return;
  }
  const QString here = QCoreApplication::applicationDirPath();
  const QString program = here + QStringLiteral("/startup_ostrel"), baseline = here + QStringLiteral("/baseline_window");
  constexpr int Pairs = 10;
  std::vector<double> p, b;
  for (auto _ : state) {
    for (int i = 0; i < Pairs; ++i) {
      const double bm = rig.run(baseline), pm = rig.run(program);
      if (bm < 0 || pm < 0) {
        state.SkipWithError("a start did not show its window");
        return;
      }
      b.push_back(bm);
      p.push_back(pm);
    }
  }
  bench::reportPaired(state, b, p, "ms", 1.25);
}
BENCHMARK(BM_StartAsProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication a(argc, argv);
  if (!installTestEnvironment()) // no real serial device, no real settings
    return 1;
  const double before = residentMb();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fprintf(stderr, "resident before start-up: %.1f MB\n", before);
  return 0;
}
