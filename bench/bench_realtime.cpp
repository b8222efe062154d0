// The real-time view in the running program (main window, general page,
// navigation), polling a simulated unit at 9600 baud:
//  - CPU of the program while the view polls for 30 s (target < 5 % of one
//    core). The unit runs in a process of its own (ostrel-simunit --paced),
//    so that only the program's CPU is counted.
//  - Each tick's exchange, its frames and the replies, against the wire time
//    of those bytes in both directions at 9600 baud (target ratio <= 1.05).
//    The unit runs in this process here, to count the bytes of each tick; a
//    tick is timed from its timer event to the end of its handler, display
//    refresh included.
//  - CPU of the program idle for 20 s with the view hidden (another page
//    shown, the connection open): target < 0.5 %.
#include "BenchSupport.h"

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

constexpr int ProgramPort = 9;

// Answers nothing is expected to ask.
class NoDialogs final : public DialogSeam {
public:
  MsgResult message(const MessageRequest &) override { return MsgResult::Ok; }
  QString file(const FileRequest &) override { return {}; }
  std::optional<QString> prompt(const PromptRequest &) override { return std::nullopt; }
  int choose(const ChoiceRequest &) override { return 0; }
  int exec(QObject *, const QString &) override { return 0; }
};

// The unit in a process of its own; its first line of output names its
// pseudo-terminal.
class UnitProcess {
public:
  bool start(quint32 features) {
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath("../tests/ostrel-simunit");
    p_.start(exe, {"--paced", "--features", QString::number(features)});
    if (!p_.waitForStarted(5000))
      return false;
    while (!p_.canReadLine())
      if (!p_.waitForReadyRead(5000))
        return false;
    path_ = QString::fromLocal8Bit(p_.readLine()).trimmed();
    return !path_.isEmpty();
  }
  ~UnitProcess() {
    p_.kill();
    p_.waitForFinished(2000);
  }
  QString path() const { return path_; }

private:
  QProcess p_;
  QString path_;
};

// The program: main window and general page, connected to the unit behind
// `device` as the user connects.
class Program {
public:
  bool start(const QString &device) {
    if (!ports_.map(ProgramPort, device))
      return false;
    {
      QSettings s(QStringLiteral("Corvane"), QStringLiteral("Pellik Ostrel"));
      s.setValue(QStringLiteral("Pellik Ostrel/Idioma"), QStringLiteral(" 1"));
      s.setValue(QStringLiteral("Pellik Ostrel/ComPort"), QStringLiteral(" 1"));
    }
    setDialogs(&none_);
    resetAppState();
    resetLang();
    main_ = std::make_unique<Main>();
    main_->show();
    if (!QTest::qWaitForWindowExposed(main_.get()))
      return false;
    general_ = dynamic_cast<General *>(PageRegistry::instance().page("General"));
    if (!general_)
      return false;
    auto *ports = general_->findChild<QComboBox *>("Puerto");
    ports->setCurrentIndex(ports->findText(QString("COM %1").arg(ProgramPort)));
    general_->IniCom_Click();
    general_->TimerComms_Timer();
    return app().CommStarted;
  }
  ~Program() {
    if (app().CommStarted)
      comms().CloseComs(false);
    main_.reset();
    PageRegistry::instance().destroyAll();
    setDialogs(nullptr);
    resetAppState();
  }
  T_Real_Orlan *showView() {
    main_->NodeClick("T_Real");
    return dynamic_cast<T_Real_Orlan *>(PageRegistry::instance().existing("T_Real_Orlan"));
  }
  // Connected to the unit behind `device` and showing the view; nullptr (the
  // benchmark told why) when either fails.
  T_Real_Orlan *startWithView(const QString &device, benchmark::State &state) {
    if (!start(device)) {
      state.SkipWithError("no connection");
      return nullptr;
    }
    T_Real_Orlan *view = showView();
    if (!view)
      state.SkipWithError("no real-time view");
    return view;
  }
  void show(const char *key) { main_->NodeClick(QLatin1String(key)); }

private:
  PortMap ports_;
  NoDialogs none_;
  std::unique_ptr<Main> main_;
  General *general_ = nullptr;
};

// Runs the event loop for `ms`, as the program does between events.
void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// The program's CPU over `ms` of its event loop, in percent of one core.
double cpuPercentOver(int ms) {
  QElapsedTimer wall;
  const double c0 = cpuSeconds();
  wall.start();
  runFor(ms);
  return 100.0 * (cpuSeconds() - c0) / (double(wall.nsecsElapsed()) / 1e9);
}

// Times the view's ticks: from the timer event to the end of the tick's
// handler (a slot connected after the view's own). A tick that comes during
// another one's wait is counted apart.
class TickMeter : public QObject {
public:
  explicit TickMeter(QTimer *timer) : timer_(timer) {
    timer->installEventFilter(this);
    connect(timer, &QTimer::timeout, this, [this] { ended(); });
  }
  std::function<void()> onStart, onEnd;
  std::vector<double> durationsMs;
  int nested = 0;

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    if (o == timer_ && e->type() == QEvent::Timer) {
      if (depth_++ == 0) {
        clock_.start();
        if (onStart)
          onStart();
      } else {
        ++nested;
      }
    }
    return false;
  }

private:
  void ended() {
    if (depth_ == 0 || --depth_ > 0)
      return;
    durationsMs.push_back(double(clock_.nsecsElapsed()) / 1e6);
    if (onEnd)
      onEnd();
  }
  QTimer *timer_;
  QElapsedTimer clock_;
  int depth_ = 0;
};

void BM_RealTimePollCpu30s(benchmark::State &state) {
  UnitProcess unit;
  if (!unit.start(FeatMath)) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  for (auto _ : state) {
    Program program;
    T_Real_Orlan *view = program.startWithView(unit.path(), state);
    if (!view)
      return;
    TickMeter ticks(view->findChild<QTimer *>("Timer1"));
    state.counters["cpu_percent_of_core"] = cpuPercentOver(30000);
    state.counters["polls"] = double(ticks.durationsMs.size());
    state.counters["nested_ticks"] = ticks.nested;
    double sum = 0;
    for (double d : ticks.durationsMs)
      sum += d;
    state.counters["mean_tick_ms"] = ticks.durationsMs.empty() ? 0 : sum / double(ticks.durationsMs.size());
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
    T_Real_Orlan *view = program.startWithView(sim.slavePath(), state);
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
    if (!program.startWithView(unit.path(), state))
      return;
    runFor(1000);          // the view polls for a moment
    program.show("GPRS");  // and is hidden by another page
    runFor(1000);
    state.counters["cpu_percent_of_core"] = cpuPercentOver(20000);
  }
}
BENCHMARK(BM_IdleWithTheViewHidden20s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication a(argc, argv);
  if (!installTestEnvironment()) // no real serial device, no real settings
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
