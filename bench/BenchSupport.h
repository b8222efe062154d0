// Common ground of the link benchmarks: the link against the simulated unit on
// a real pseudo-terminal, reached through the program's serial layer by a port
// map that points COM 7 at the pty slave, and the measures they report.
#pragma once

#include "link/Comms.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <optional>
#include <benchmark/benchmark.h>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace bench {

constexpr int Port = 7;
// One byte at 9600 baud (start, 8 data and stop bits), in ms.
constexpr double ByteMs = 10000.0 / 9600.0;

class Probe : public Comms {
public:
  using Comms::DefTimeOut;
};

struct Rig {
  PortMap ports;
  SimUnit sim;
  Probe link;
  bool ok = false;
  // `paced`: the unit answers at 9600 baud from the start.
  explicit Rig(bool paced = false) {
    if (!ports.map(Port, sim.slavePath()))
      return;
    sim.options.paced = paced;
    sim.options.baud = 9600;
    CommPort &p = link.LocalCom();
    p.setCommPort(Port);
    p.Handshaking = CommPort::HandshakeRtsCts;
    ok = sim.ok() && p.setPortOpen(true);
    link.DefTimeOut = 5000;
  }
};

// CPU time of the process so far (user and system), in seconds.
inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time of the calling thread so far, in seconds.
inline double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A simulated unit driven by a thread of its own, so that the CPU the
// program's thread uses (threadCpuSeconds) is the program's alone. The unit
// is reached only through run(), which runs a function on its thread and
// waits for it.
class SimThread {
public:
  SimThread() {
    thread_.start();
    context_.moveToThread(&thread_);
    run([this](SimUnit &) {});
  }
  ~SimThread() {
    QThread *home = QThread::currentThread();
    QMetaObject::invokeMethod(
        &context_,
        [this, home] {
          delete sim_;
          sim_ = nullptr;
          context_.moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  template <class F> void run(F f) {
    QMetaObject::invokeMethod(
        &context_,
        [&] {
          if (!sim_)
            sim_ = new SimUnit;
          f(*sim_);
        },
        Qt::BlockingQueuedConnection);
  }

private:
  QThread thread_;
  QObject context_;
  SimUnit *sim_ = nullptr;
};

// The unit in a process of its own (ostrel-simunit), so that only the
// program's CPU is counted; its first line of output names its pseudo-
// terminal. What it received and sent is asked for on its standard input.
struct UnitStats {
  qint64 bytesSent = 0, bytesReceived = 0;
  qsizetype uploadSet = 0;
  std::vector<double> gaps; // ms, see SimUnit::replyGaps
};
class UnitProcess {
public:
  bool start(quint32 features, const QStringList &more = {}) {
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath("../tests/ostrel-simunit");
    p_.start(exe, QStringList{"--paced", "--control", "--features", QString::number(features)} + more);
    if (!p_.waitForStarted(5000))
      return false;
    path_ = readLine().value_or(QString());
    return !path_.isEmpty();
  }
  ~UnitProcess() {
    p_.kill();
    p_.waitForFinished(2000);
  }
  QString path() const { return path_; }
  // What the unit received and sent so far; nothing when it did not answer.
  std::optional<UnitStats> stats() {
    const QString line = ask("stats", "stats ");
    if (line.isEmpty())
      return std::nullopt;
    UnitStats s;
    for (const QString &field : line.split(u' ', Qt::SkipEmptyParts)) {
      const QString name = field.section(u'=', 0, 0), value = field.section(u'=', 1);
      if (name == u"bytes_sent")
        s.bytesSent = value.toLongLong();
      else if (name == u"bytes_received")
        s.bytesReceived = value.toLongLong();
      else if (name == u"upload_set")
        s.uploadSet = value.toLongLong();
      else if (name == u"gaps")
        for (const QString &g : value.split(u',', Qt::SkipEmptyParts))
          s.gaps.push_back(g.toDouble());
    }
    return s;
  }
  // Forgets what the unit received (not the bytes counted).
  bool clear() { return !ask("clear", "cleared").isEmpty(); }

private:
  // The next line of its output; nothing after 5 s without one.
  std::optional<QString> readLine() {
    while (!p_.canReadLine())
      if (!p_.waitForReadyRead(5000))
        return std::nullopt;
    return QString::fromLocal8Bit(p_.readLine()).trimmed();
  }
  // Sends `command` and returns the answer, the first line that starts with
  // `answer` (the unit's start-up hints come before it); empty when none came.
  QString ask(const char *command, const QString &answer) {
    p_.write(QByteArray(command) + '\n');
    while (const std::optional<QString> line = readLine())
      if (line->startsWith(answer))
        return *line;
    return {};
  }
  QProcess p_;
  QString path_;
};

// A figure measured for the baseline and for the program in turn, several
// times: min/median/max of each as <who>_min_<unit> ..., and the ratio of
// the medians beside its target (none when `targetRatio` is 0).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
inline void reportPaired(benchmark::State &state, const std::vector<double> &baseline,
                         const std::vector<double> &program, const std::string &unit, double targetRatio = 0) {
  if (baseline.empty() || program.empty())
    return;
  auto spread = [&](const std::string &who, const std::vector<double> &v) {
    state.counters[who + "_min_" + unit] = *std::min_element(v.begin(), v.end());
    state.counters[who + "_median_" + unit] = median(v);
    state.counters[who + "_max_" + unit] = *std::max_element(v.begin(), v.end());
  };
  spread("baseline", baseline);
  spread("program", program);
  state.counters["ratio"] = median(program) / median(baseline);
  if (targetRatio > 0)
    state.counters["target_ratio"] = targetRatio;
}

// The label of a figure set by the simulated unit's clock (the pacing of its
// bytes and the waits the protocol prescribes) rather than by the program.
constexpr const char *ClockBound = "ratio set by the simulated unit's clock, not the program's";

// Time the frame around `body` takes on the wire at 9600 baud, in ms.
inline double wireMs(const QString &body) { return double(SimUnit::frame(body).size()) * ByteMs; }

// The main of a benchmark program: the offscreen platform, the test
// environment (no real serial device, no real settings), then the benchmarks.
inline int runBenchmarks(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!installTestEnvironment())
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

} // namespace bench
