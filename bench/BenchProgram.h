// The running program as the benchmarks drive it: its main window and general
// page started as at a real start, connected to a simulated unit (in this
// process or in one of its own) as the user connects, and the measures taken
// of it (CPU over a stretch of the event loop, the duration of a timer's
// ticks).
#pragma once

#include "BenchSupport.h"

#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/General.h"
#include "shell/Main.h"
#include "support/PortMap.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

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

// The program: main window and general page, connected (when asked) to the
// unit behind `device` as the user connects.
class Program {
public:
  bool start() {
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
    return general_ != nullptr;
  }
  bool start(const QString &device) {
    if (!ports_.map(ProgramPort, device) || !start())
      return false;
    general_->ensureUi();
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
  void show(const char *key) { main_->NodeClick(QLatin1String(key)); }
  General *general() const { return general_; }

private:
  PortMap ports_;
  NoDialogs none_;
  std::unique_ptr<Main> main_;
  General *general_ = nullptr;
};

// Runs the event loop for `ms`, as the program does between events.
inline void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// The program's CPU over `ms` of its event loop, in percent of one core.
inline double cpuPercentOver(int ms) {
  QElapsedTimer wall;
  const double c0 = cpuSeconds();
  wall.start();
  runFor(ms);
  return 100.0 * (cpuSeconds() - c0) / (double(wall.nsecsElapsed()) / 1e9);
}

// Times a timer's ticks: from the timer event to the end of the tick's
// handler (a slot connected after the owner's own). A tick that comes during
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
  double meanMs() const {
    double sum = 0;
    for (double d : durationsMs)
      sum += d;
    return durationsMs.empty() ? 0 : sum / double(durationsMs.size());
  }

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

} // namespace bench
