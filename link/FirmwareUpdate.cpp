#include "link/FirmwareUpdate.h"

#include "model/Model.h"
#include "platform/core/CommPort.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {
// How far the writes run ahead of the line: enough to keep it busy from one
// wake-up to the next, little enough that a byte written has left the PC a
// few milliseconds later.
constexpr qint64 LeadNs = 16'000'000;

// The stream's one wait: a local event loop woken by its deadline or by the
// port failing (link lost, output stalled).
class StreamWait {
public:
  explicit StreamWait(CommPort &port) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &loop_, &QEventLoop::quit);
    auto fail = [this] {
      failed_ = true;
      loop_.quit();
    };
    QObject::connect(&port, &CommPort::linkLost, &loop_, fail);
    QObject::connect(&port, &CommPort::writeFailed, &loop_, fail);
  }
  void sleep(qint64 ns) {
    if (failed_)
      return;
    timer_.start(int(std::clamp<qint64>((ns + 999'999) / 1'000'000, 1, 1000)));
    loop_.exec();
    timer_.stop();
  }
  bool failed() const { return failed_; }

private:
  QEventLoop loop_;
  QTimer timer_;
  bool failed_ = false;
};
} // namespace

bool FirmwareUpdate::linkLost() const { return !link_.LocalCom().PortOpen(); }

FirmwareUpdate::Result FirmwareUpdate::run(const QByteArray &image, const QByteArray &loader) {
  Result r;
  Comms::Busy busy(link_);
  if (!busy) {
    r.failure = Failure::Busy;
    return r;
  }
  Comms::Exclusive hold(link_);
  auto phase = [this](Phase p) {
    if (onPhase)
      onPhase(p);
  };
  auto failWith = [&](Failure f) {
    r.failure = linkLost() ? Failure::LinkLost : f;
    r.reply = link_.RxBuf;
    return r;
  };
  if (linkLost())
    return failWith(Failure::LinkLost);

  phase(Phase::Erasing);
  hold.TxSer(QStringLiteral("#F0"), waits.eraseAck);
  if (link_.RxBuf != QLatin1String("#DWLD_ERASING"))
    return failWith(Failure::EraseNotStarted);
  // The firmware whose version the unit reported is being erased: that
  // version is no longer the unit's, whatever follows.
  app().InfoRead &= ~qint32(InfoVersion);
  emit link_.infoChanged();
  hold.RxSer(waits.erased);
  if (link_.RxBuf != QLatin1String("#DWLD_READY"))
    return failWith(Failure::EraseNotFinished);

  phase(Phase::Image);
  if (!stream(image, true, r))
    return r;
  // Whatever the unit says after the image (or nothing) is not judged.
  hold.RxSer(waits.afterImage);

  phase(Phase::Loader);
  hold.TxSer(QStringLiteral("#F1"), waits.loaderAck);
  if (link_.RxBuf != QLatin1String("#DWLD_RAM_READY"))
    return failWith(Failure::LoaderRefused);
  stream(loader, false, r);
  return r;
}

bool FirmwareUpdate::stream(const QByteArray &file, bool image, Result &r) {
  CommPort &port = link_.LocalCom();
  const qsizetype n = std::max<qsizetype>(file.size() - 1, 0);
  if (image) {
    progress.max(int(std::min<qsizetype>(file.size(), INT_MAX)));
    progress.value(0);
  }
  const qint64 charNs = std::max<qint64>(port.charTimeNs(), 1);
  const qint64 leadBytes = std::max<qint64>(LeadNs / charNs, 4);
  StreamWait wait(port);
  QElapsedTimer clock;
  clock.start();
  // When the last byte written will have left the line, as the line's speed
  // says; the driver's own count where it has one.
  qint64 wireFree = 0;
  auto unsent = [&] {
    const qint64 ahead = std::max<qint64>(wireFree - clock.nsecsElapsed(), 0);
    return std::max<qint64>((ahead + charNs - 1) / charNs, port.unsentCount());
  };
  auto broken = [&] { return wait.failed() || !port.PortOpen(); };
  qsizetype p = 0;
  auto stop = [&](Failure f) {
    r.failure = f;
    if (image)
      r.sent = p;
    return false;
  };
  // Until every byte written has left the PC. A line that stops taking bytes
  // is reported by the port as a stalled write; a driver that never empties
  // its queue ends the wait at the same limit.
  auto drain = [&] {
    const qint64 limitMs = CommPort::writeTimeout() + std::max<qint64>(wireFree - clock.nsecsElapsed(), 0) / 1'000'000;
    QElapsedTimer waited;
    waited.start();
    while (unsent() > 0) {
      if (broken() || waited.elapsed() > limitMs)
        return false;
      wait.sleep(std::max<qint64>(wireFree - clock.nsecsElapsed(), charNs));
    }
    return !broken();
  };
  // At most one character of the unit's is taken per byte written; what is
  // not yet taken stays in the port for the next reads.
  qint64 allowance = 0;
  QByteArray collected;
  auto take = [&] {
    const qint64 k = std::min<qint64>(allowance, port.InBufferCount());
    if (k <= 0)
      return;
    const QByteArray got = port.InputBytes(int(k));
    allowance -= got.size();
    if (image)
      collected += got;
  };

  int block = 0;
  while (p < n) {
    if (broken())
      return stop(Failure::LinkLost);
    const qint64 room = leadBytes - unsent();
    if (room <= 0) {
      // Wake when half the lead has gone out.
      wait.sleep((leadBytes / 2 - room) * charNs);
      continue;
    }
    qsizetype k = std::min<qsizetype>(qsizetype(room), n - p);
    if (image)
      k = std::min<qsizetype>(k, BlockBytes - block);
    const qint64 now = clock.nsecsElapsed();
    if (!port.OutputBytes(file.mid(p, k)))
      return stop(Failure::LinkLost);
    wireFree = std::max(wireFree, now) + k * charNs;
    p += k;
    block += int(k);
    allowance += k;
    take();
    if (!image)
      continue;
    progress.value(int(p));
    if (block < BlockBytes)
      continue;
    // The check judges what the unit has had the time to receive.
    if (!drain())
      return stop(Failure::LinkLost);
    take();
    if (!collected.contains("..."))
      return stop(Failure::NoProgress);
    collected.clear();
    block = 0;
  }
  if (!drain())
    return stop(Failure::LinkLost);
  if (image)
    r.sent = p;
  return true;
}
