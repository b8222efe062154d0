// Cold start of the main window (construct, show, wait until exposed) with
// every page of the build, and the resident memory after it. Targets: under
// 300 ms and under 80 MB.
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
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {
double residentMb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Answers nothing is expected to ask: a later start asks no question.
class NoDialogs final : public DialogSeam {
public:
  MsgResult message(const MessageRequest &) override { return MsgResult::Ok; }
  QString file(const FileRequest &) override { return {}; }
  std::optional<QString> prompt(const PromptRequest &) override { return std::nullopt; }
  int choose(const ChoiceRequest &) override { return 0; }
  int exec(QObject *, const QString &) override { return 0; }
};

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
  NoDialogs none;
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
