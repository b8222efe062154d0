/*
 * Plays a unit, and on request the modem in front of it, on the master side of a pseudo-terminal.
 * Bytes read by onReadable() go to feed(), at once or spaced out through in_, and are gathered
 * into AT lines or "#" frames. A frame with a good checksum reaches handleBody(), which reads or
 * changes state and answers. Answers take their shape from the fault rules, wait in out_ with a
 * due time and are written by pump(). A socket notifier and two timers drive this from the Qt
 * event loop.
 */
#include "support/SimUnit.h"

#include "support/Pty.h"
#include "support/SimUnitBoot.h"
#include "support/SimUnitConsole.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <functional>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace {
// Uses the same clock as the timerfd, so its values can serve as absolute due times in startAt().
qint64 monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
} // namespace

// A one-shot timer armed for an absolute CLOCK_MONOTONIC time in nanoseconds:
// a timerfd watched by a socket notifier, so it fires within microseconds of
// its due time and still only through the event loop. Where no timerfd can be
// had it falls back to a precise Qt timer (whole milliseconds, rounded up).
class SimUnit::DueTimer {
public:
  explicit DueTimer(std::function<void()> onDue) : onDue_(std::move(onDue)) {
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
      notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
      QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { expired(); });
    } else {
      fallback_ = std::make_unique<QTimer>();
      fallback_->setSingleShot(true);
      fallback_->setTimerType(Qt::PreciseTimer);
      QObject::connect(fallback_.get(), &QTimer::timeout, [this] { onDue_(); });
    }
  }
  ~DueTimer() {
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0)
      ::close(fd_);
  }
  DueTimer(const DueTimer &) = delete;
  DueTimer &operator=(const DueTimer &) = delete;

  void startAt(qint64 dueNs) {
    if (fd_ < 0) {
      // Adding 999999 rounds up to whole milliseconds: 1200000 ns left gives 2 ms, so the timer is
      // not set short of its due time. A time already past gives 0.
      fallback_->start(int(std::max<qint64>(0, (dueNs - monotonicNs() + 999999) / 1000000)));
      return;
    }
    // A time already past fires at once; zero would disarm instead.
    dueNs = std::max<qint64>(dueNs, 1);
    // 1500000000 ns becomes 1 s and 500000000 ns. The interval stays zero, so the timer expires
    // once.
    itimerspec its{};
    its.it_value.tv_sec = time_t(dueNs / 1000000000);
    its.it_value.tv_nsec = long(dueNs % 1000000000);
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &its, nullptr);
  }
  void stop() {
    if (fd_ < 0) {
      fallback_->stop();
      return;
    }
    // Re-arming or disarming also drops an expiry not yet read.
    itimerspec its{};
    // A zero expiry time disarms the timer.
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &its, nullptr);
  }

private:
  void expired() {
    // Reading the count clears the expiry; left unread, the descriptor would stay readable and
    // wake the notifier again and again.
    quint64 count = 0;
    if (::read(fd_, &count, sizeof count) != ssize_t(sizeof count))
      return;   // disarmed or re-armed after it became readable
    onDue_();
  }

  std::function<void()> onDue_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> fallback_;
};

// Looks at the unit's flags on each call, so a change of carrier shows at once. It holds a plain
// pointer and must not be used after the unit is gone.
class SimUnit::Lines : public LineStateSource {
public:
  explicit Lines(SimUnit *s) : sim(s) {}
  bool carrierDetect() override { return sim->carrier_; }
  bool clearToSend() override { return sim->cts_; }
  SimUnit *sim;
};

// Readings start as the text "0" and names carry their index, such as "Flow 3", so slots that get
// mixed up can be told apart.
UnitState::UnitState() {
  flows.fill("0");
  analog.fill("0");
  math.fill("0");
  mathReg.fill("0");
  probes.fill("0");
  for (int i = 0; i < 4; ++i) {
    analogName[i] = QString("Analog %1").arg(i);
    analogUnit[i] = "V";
    mathName[i] = QString("Math %1").arg(i);
    mathUnit[i] = "u";
    probeName[i] = QString("Probe %1").arg(i);
    probeUnit[i] = "C";
  }
  for (int i = 0; i < 9; ++i) {
    countName[i] = QString("Count %1").arg(i);
    flowName[i] = QString("Flow %1").arg(i);
    flowUnit[i] = "m3";
  }
}

SimUnit::SimUnit(QObject *parent) : QObject(parent), pty_(std::make_unique<Pty>()), lines_(std::make_unique<Lines>(this)) {
  // Set before the timers and the notifier exist, since now() and the due times count from it.
  epochNs_ = monotonicNs();
  sendTimer_ = std::make_unique<DueTimer>([this] { pump(); });
  inTimer_ = std::make_unique<DueTimer>([this] { pumpIn(); });
  if (pty_->ok()) {
    notifier_ = new QSocketNotifier(pty_->masterFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SimUnit::onReadable);
  }
}

SimUnit::~SimUnit() {
  // CommPort must not keep a pointer to lines_ once this object is gone. A source that someone
  // else has installed since is left alone.
  if (CommPort::lineStateSource() == lines_.get())
    CommPort::setLineStateSource(nullptr);
  // Deleted here because pty_ closes the watched descriptor when the members go, while a child
  // object would live on until the QObject base is destroyed.
  delete notifier_;
  notifier_ = nullptr;
}

bool SimUnit::ok() const { return pty_->ok(); }
QString SimUnit::slavePath() const { return pty_->slavePath(); }
LineStateSource *SimUnit::lines() { return lines_.get(); }
bool SimUnit::masterOpen() const { return pty_->masterFd() >= 0; }

// Drops what is queued in both directions and stops both timers. The signal comes last, so its
// receivers find the unit already closed; a second call returns early and emits nothing.
void SimUnit::closeMaster() {
  if (!masterOpen())
    return;
  delete notifier_;
  notifier_ = nullptr;
  out_.clear();
  in_.clear();
  sendTimer_->stop();
  inTimer_->stop();
  pty_->closeMaster();
  carrier_ = false;
  connected_ = false;
  emit masterClosed();
}

// Milliseconds since construction, with fractions; the due times in the queues use this scale.
double SimUnit::now() const { return double(monotonicNs() - epochNs_) / 1e6; }

// The reverse of now(). It rounds up to a whole nanosecond, so a timer set with it does not aim
// just before the time that pump() compares with.
qint64 SimUnit::dueNs(double ms) const { return epochNs_ + qint64(std::ceil(ms * 1e6)); }

int SimUnit::pendingOutput() const {
  int n = 0;
  for (const Out &o : out_)
    n += int(o.bytes.size());
  return n;
}

int SimUnit::countFrames(const QString &prefix) const {
  int n = 0;
  for (const QString &f : frames_)
    if (f.startsWith(prefix))
      ++n;
  return n;
}

// Forgets what was received and measured, but leaves state, the fault rules and queued output
// alone. uploadSet_ goes as well, so a call in the middle of an upload lowers the count that
// command "46" checks.
void SimUnit::clearRecords() {
  frames_.clear();
  frameTimes_.clear();
  atLines_.clear();
  settings_.clear();
  raw_.clear();
  badFrames_ = 0;
  upload_.clear();
  uploadSet_.clear();
  closings_.clear();
  dialled_.clear();
  replyGaps_.clear();
  replyEnd_ = -1;
}

quint8 SimUnit::checksum(const QByteArray &body) {
  unsigned sum = 0;
  for (char c : body)
    sum += static_cast<unsigned char>(c);
  return quint8(sum & 0xFF);
}

// The checksum covers the body alone: "BF" is 0x42 + 0x46 = 0x88, which gives "#88;BF" and a CR.
// With badSum the same body goes out as "#89;BF".
QByteArray SimUnit::frame(const QString &body, bool lowerCase, bool badSum) {
  const QByteArray b = CommPort::encode1252(body);
  quint8 ck = checksum(b);
  if (badSum)
    ck = quint8(ck + 1);
  QByteArray hex = QByteArray::number(ck, 16).rightJustified(2, '0');
  hex = lowerCase ? hex.toLower() : hex.toUpper();
  return "#" + hex + ";" + b + "\r";
}

// A CRC-16 with the reflected polynomial 0xA001, run over all entries with nothing between them:
// "12", "3" gives the same value as "1", "23". An empty list gives 0xFFFF.
quint16 SimUnit::voiceCrc(const QStringList &list) {
  quint16 crc = 0xFFFF;
  for (const QString &n : list) {
    for (char c : CommPort::encode1252(n)) {
      crc ^= static_cast<unsigned char>(c);
      for (int i = 0; i < 8; ++i)
        crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
  }
  return crc;
}

// ---------------------------------------------------------------- sending

void SimUnit::enqueue(const QByteArray &bytes, double delay, double perByte, bool closeAfter) {
  if (!masterOpen())
    return;
  // 10000 / baud is the time of ten bits in milliseconds, about 1.04 at 9600. A slower spacing
  // asked for by the caller is kept.
  if (options.paced && options.baud > 0)
    perByte = std::max(perByte, 10000.0 / options.baud);
  // Nothing is due before what was queued earlier, so answers keep their order even when a later
  // one has a shorter delay.
  double t = std::max(now() + delay, lastDue_);
  if (perByte > 0) {
    for (int i = 0; i < bytes.size(); ++i) {
      t += perByte;
      out_.push_back({t, bytes.mid(i, 1), closeAfter && i == bytes.size() - 1});
    }
  } else {
    out_.push_back({t, bytes, closeAfter});
  }
  // The loop above makes no piece out of an empty array, so the close needs an entry of its own.
  if (bytes.isEmpty() && closeAfter)
    out_.push_back({t, {}, true});
  lastDue_ = t;
  // What is due already is written within this call, and a close that is due happens within it
  // too.
  pump();
}

// Writes the pieces that are due, in order, and arms sendTimer_ for the first one that must wait.
// Each pass looks at the queue and the master afresh.
void SimUnit::pump() {
  while (!out_.empty() && masterOpen()) {
    const double t = now();
    if (out_.front().due > t) {
      sendTimer_->startAt(dueNs(out_.front().due));
      return;
    }
    if (options.deliveryMs > 0) {
      // With deliveryMs at 16 and the last write at 100, a piece due at 105 waits until 116.
      if (t < lastDelivery_ + options.deliveryMs) {
        sendTimer_->startAt(dueNs(lastDelivery_ + options.deliveryMs));
        return;
      }
      // One delivery hands on everything due by then, in one piece.
      Out batch{t, {}, false};
      // Stops after a piece that closes the line, so nothing queued behind it slips into the
      // batch.
      while (!out_.empty() && out_.front().due <= t && !batch.closeAfter) {
        batch.bytes += out_.front().bytes;
        batch.closeAfter = out_.front().closeAfter;
        out_.pop_front();
      }
      // Back at the front, the batch is written like a single piece, and what a full buffer
      // refuses stays queued for the next try.
      out_.push_front(std::move(batch));
    }
    Out &o = out_.front();
    while (!o.bytes.isEmpty()) {
      const ssize_t n = ::write(pty_->masterFd(), o.bytes.constData(), size_t(o.bytes.size()));
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) {
          sendTimer_->startAt(dueNs(t + 1));   // the terminal buffer is full; try again shortly
          return;
        }
        out_.clear();
        return;
      }
      // write() may take only part of the bytes; the rest stays in the piece.
      o.bytes.remove(0, qsizetype(n));
      bytesSent_ += n;
      lastDelivery_ = t;
    }
    // Copied first, because pop_front() destroys the piece that o refers to.
    const bool close = o.closeAfter;
    out_.pop_front();
    if (out_.empty())
      replyEnd_ = now();
    if (close) {
      closeMaster();
      return;
    }
  }
}

// Sends one frame per body. The reply delay applies to the first frame only; the others follow it
// in the queue. closeAfter counts frames: 2 closes the line after the second, 0 closes it without
// sending one, and a negative value leaves it open.
void SimUnit::reply(const QStringList &bodies, const Shape &shape) {
  if (shape.none)
    return;
  const double delay = shape.delay + options.replyDelayMs;
  if (shape.closeAfter == 0) {
    enqueue({}, delay, 0, true);
    return;
  }
  int sent = 0;
  for (const QString &b : bodies) {
    QByteArray bytes = frame(b, shape.lower, shape.badSum);
    if (shape.noise)
      bytes.prepend("\n~x?\x7f\xff ");
    ++sent;
    const bool close = shape.closeAfter > 0 && sent >= shape.closeAfter;
    enqueue(bytes, sent == 1 ? delay : 0, shape.perByte, close);
    if (close)
      return;
  }
}

// Numbers the lines in three digits after the code and ends with the bare code: "BB" with lines A
// and B gives "BB000A", "BB001B", "BB". With cutAfter at 1 only "BB000A" goes out, without the end
// mark. With wrongLine at 1 the second line is numbered 002 instead of 001.
void SimUnit::replyList(const QString &code, const QStringList &lines, const Shape &shape) {
  QStringList bodies;
  for (int i = 0; i < lines.size(); ++i) {
    if (shape.cutAfter >= 0 && i >= shape.cutAfter) {
      reply(bodies, shape);
      return;
    }
    const int number = i == shape.wrongLine ? i + 1 : i;
    bodies << code + QString::number(number).rightJustified(3, '0') + lines[i];
  }
  bodies << code;
  reply(bodies, shape);
}

void SimUnit::modemSay(const QString &text, double delay) {
  enqueue("\r\n" + CommPort::encode1252(text) + "\r\n", delay + options.replyDelayMs, 0);
}

// --------------------------------------------------------------- faults

bool SimUnit::take(Fault f, const QString &cmd, int *param, QString *text, int line) {
  // The first fitting rule in the list wins. Each use lowers a positive count until the rule is
  // spent at 0; a negative count never runs out. A rule that names no command fits every command,
  // except that the two dump faults then apply to "42". When the caller gives a line, the rule's
  // parameter must equal it, and a rule passed over is not used up.
  for (FaultRule &r : faults_) {
    if (r.fault != f || r.times == 0)
      continue;
    QString want = r.command;
    if (want.isEmpty() && (f == Fault::DumpOutOfSequence || f == Fault::DumpNoEnd))
      want = "42";
    if (!cmd.startsWith(want))
      continue;
    if (line >= 0 && r.param != line)
      continue;
    if (r.times > 0)
      --r.times;
    if (param)
      *param = r.param;
    if (text)
      *text = r.text;
    return true;
  }
  return false;
}

// Asking for a shape uses up the faults that fit, so it is done once per command. NoReply returns
// before the others are looked at and leaves their counts as they were.
SimUnit::Shape SimUnit::shapeFor(const QString &cmd) {
  Shape s;
  int p = 0;
  if (take(Fault::NoReply, cmd)) {
    s.none = true;
    return s;
  }
  if (take(Fault::CloseMidExchange, cmd, &p))
    s.closeAfter = p;
  // A parameter of 0 or less selects the default from options; the same holds for Trickle below.
  if (take(Fault::LateReply, cmd, &p))
    s.delay = p > 0 ? p : options.lateReplyMs;
  if (take(Fault::Trickle, cmd, &p))
    s.perByte = p > 0 ? p : options.trickleMs;
  s.badSum = take(Fault::BadChecksum, cmd);
  s.noise = take(Fault::Noise, cmd);
  s.lower = take(Fault::LowerCaseChecksum, cmd);
  const QString code = cmd.left(2);
  // List faults are looked up for list commands only, so a rule that names no command is not
  // wasted on a short reply.
  if (code == "42" || code == "44") {
    if (take(Fault::WrongLineNumber, cmd, &p) || take(Fault::DumpOutOfSequence, cmd, &p))
      s.wrongLine = p;
  }
  if (code == "42" || code == "44" || code == "4F") {
    if (take(Fault::ListCutShort, cmd, &p) || take(Fault::DumpNoEnd, cmd, &p))
      s.cutAfter = p;
  }
  return s;
}

// -------------------------------------------------------------- receiving

void SimUnit::pumpIn() {
  while (!in_.empty() && masterOpen()) {
    const double t = now();
    if (in_.front().first > t) {
      inTimer_->startAt(dueNs(in_.front().first));
      return;
    }
    const char c = in_.front().second;
    // Removed before feed() runs, because the answer to this byte can close the master, which
    // empties in_.
    in_.pop_front();
    feed(c);
  }
}

void SimUnit::onReadable() {
  char buf[4096];
  // Reads until the non-blocking master has no more. The master is checked before each read, as a
  // command just handled may have closed it.
  for (;;) {
    if (!masterOpen())
      return;
    const ssize_t n = ::read(pty_->masterFd(), buf, sizeof buf);
    if (n > 0) {
      raw_.append(buf, qsizetype(n));
      // Measures the time from the moment the output queue ran empty to the next read that holds a
      // "#". The mark is then cleared, so further frames do not count until more output has gone
      // out.
      if (replyEnd_ >= 0 && QByteArrayView(buf, qsizetype(n)).contains('#')) {
        replyGaps_.push_back(now() - replyEnd_);
        replyEnd_ = -1;
      }
      if (options.paced && options.baud > 0) {
        // The pty takes the bytes at once; a unit on a real line would get
        // them one character time apart.
        const double perByte = 10000.0 / options.baud;
        // Continues after the last byte already scheduled, so two quick reads do not overlap. With
        // lastInDue_ at 50 and now() at 48, the next byte at 9600 baud is due at about 51.04.
        double t = std::max(now(), lastInDue_);
        for (ssize_t i = 0; i < n; ++i)
          in_.emplace_back(t += perByte, buf[i]);
        lastInDue_ = t;
        pumpIn();
      } else {
        for (ssize_t i = 0; i < n; ++i)
          feed(buf[i]);
      }
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN)
      return;
    // No slave end left (cannot happen while the pair keeps one): stop
    // listening rather than spin on the hang-up.
    if (notifier_)
      notifier_->setEnabled(false);
    return;
  }
}

// With a modem and no connection, bytes build an AT line that a CR ends. Otherwise they are unit
// traffic: outside a frame the boot code, if there is one, sees the byte first and may keep it,
// then "#" opens a frame and CR ends it. A second "#" before the CR is part of the body.
void SimUnit::feed(char c) {
  const bool commandMode = options.modem && !connected_;
  if (commandMode) {
    // Read from options at the first byte in command mode, so a test can still set modemEcho after
    // building the unit. From then on ATE0 and ATE1 change it.
    if (!echoSet_) {
      echo_ = options.modemEcho;
      echoSet_ = true;
    }
    if (echo_)
      enqueue(QByteArray(1, c), 0, 0);
    if (c == '\r') {
      const QString line = CommPort::decode1252(atBuf_).trimmed();
      atBuf_.clear();
      if (!line.isEmpty())
        handleAt(line);
    } else if (c != '\n') {
      atBuf_.append(c);
    }
    return;
  }
  if (!inFrame_ && boot_ && boot_->feedRaw(c))
    return;
  if (!inFrame_) {
    if (c == '#') {
      inFrame_ = true;
      frameBuf_ = "#";
      plusRun_ = 0;
    } else if (options.modem && c == '+') {
      if (++plusRun_ == 3) {
        // Escape to command mode; the call stays up until ATH.
        plusRun_ = 0;
        // carrier_ stays set, which is what lets ATO go back online.
        connected_ = false;
        atBuf_.clear();
        modemSay("OK");
      }
    } else {
      plusRun_ = 0;
    }
    return;
  }
  if (c == '\r') {
    inFrame_ = false;
    handleFrame(frameBuf_);
    frameBuf_.clear();
    return;
  }
  frameBuf_.append(c);
}

void SimUnit::handleFrame(const QByteArray &text) {
  // "#", two hexadecimal digits, ";", a body of at least one character.
  bool ok = text.size() >= 5 && text[3] == ';';
  if (ok) {
    // For "#64;40" the body gives 0x34 + 0x30 = 0x64 and the frame passes. The sum is taken over
    // the raw bytes, before decoding. A bad frame is counted and gets no answer.
    const uint ck = text.mid(1, 2).toUInt(&ok, 16);
    ok = ok && ck == checksum(text.mid(4));
  }
  if (!ok) {
    ++badFrames_;
    return;
  }
  const QString body = CommPort::decode1252(text.mid(4));
  frames_ << body;
  frameTimes_.push_back(now());
  // Emitted before the answer is made, so a directly connected receiver can still change the state
  // it is made from.
  emit frameReceived(body);
  handleBody(body);
}

// Puts a comma before each value, so the result can follow a reply code directly: "0" and "5" give
// ",0,5".
static QString joined(const auto &values) {
  QString s;
  for (const auto &v : values)
    s += "," + QString(v);
  return s;
}

// The first two characters choose the command, after handleProduction() has had its chance to take
// the body. Most reply codes are 0xFF minus the command code: "40" is answered with "BF", "22"
// with "DD". Branches call shapeFor() themselves, so the faults are used up where the answer is
// made.
void SimUnit::handleBody(const QString &body) {
  const QString code = body.left(2);
  const QString arg = body.mid(2);
  UnitState &u = state;

  if (handleProduction(body))
    return;
  if (code == "40") {
    reply({"BF"}, shapeFor(body));
  } else if (code == "44") {
    QStringList lines = u.infoLines;
    // Lines set in infoLines replace the whole report, extraInfo included.
    if (lines.isEmpty()) {
      lines << "VERSION," + u.version << "FEATURES," + QString::number(u.features) << "SERIAL," + u.serial
            << "VBAT," + u.vbat << "RSSI," + u.rssi << "LOG.SIZE," + u.logSize << "LOG.USE," + u.logUse;
      lines << u.extraInfo;
    }
    replyList("BB", lines, shapeFor(body));
  } else if (code == "42") {
    replyList("BD", u.dumpLines, shapeFor(body));
  } else if (code == "5D") {
    reply({"A2" + u.clock.toString("yyMMddHHmmss")}, shapeFor(body));
  } else if (code == "5C") {
    const QDateTime t = QDateTime::fromString("20" + arg, "yyyyMMddHHmmss");
    const Shape s = shapeFor(body);
    // An argument of the wrong length or an impossible time leaves the clock alone and gets no
    // answer.
    if (arg.size() == 12 && t.isValid()) {
      u.clock = t;
      reply({"A3"}, s);
    }
  } else if (code == "20") {
    QString s = "DF";
    // A text set for a counter is sent in place of its number, so a test can send a value that is
    // no number.
    for (size_t i = 0; i < u.totals.size(); ++i)
      s += "," + (u.totalsText[i].isEmpty() ? QString::number(u.totals[i]) : u.totalsText[i]);
    reply({s}, shapeFor(body));
  } else if (code == "22") {
    reply({"DD" + joined(u.flows)}, shapeFor(body));
  } else if (code == "23") {
    reply({QString("DC,%1,%2,%3").arg(u.digIn).arg(u.outputs).arg(u.flags) + joined(u.analog)}, shapeFor(body));
  } else if (code == "25") {
    QString s = "DA";
    for (int i = 0; i < 4; ++i)
      s += ",0,0,0,0," + u.analogName[i] + "," + u.analogUnit[i];
    reply({s}, shapeFor(body));
  } else if (code == "26") {
    reply({"D9" + joined(u.countName)}, shapeFor(body));
  } else if (code == "27") {
    QString s = "D8";
    for (int i = 0; i < 9; ++i)
      s += "," + u.flowName[i] + "," + u.flowUnit[i];
    reply({s}, shapeFor(body));
  } else if (code == "28") {
    reply({"D7" + joined(u.mathReg)}, shapeFor(body));
  } else if (code == "29") {
    reply({"D6" + joined(u.math)}, shapeFor(body));
  } else if (code == "2A" || code == "35") {
    QString s = code == "2A" ? "D5" : "CA";
    for (int i = 0; i < 4; ++i)
      s += code == "2A" ? ",0,0," + u.mathName[i] + "," + u.mathUnit[i]
                        : ",0,0," + u.probeName[i] + "," + u.probeUnit[i];
    reply({s}, shapeFor(body));
  } else if (code == "36") {
    reply({"C9" + joined(u.probes)}, shapeFor(body));
  } else if (code == "FA") {
    answerProbeId(body);
  } else if (code == "47" || code == "48") {
    bool ok = false;
    const int n = arg.toInt(&ok);
    // "47" sets bit n and "48" clears it: n = 3 turns outputs 0 into 8 and back. A number outside
    // 0 to 15 changes nothing but is still confirmed.
    if (ok && n >= 0 && n < 16) {
      if (code == "47")
        u.outputs |= quint16(1u << n);
      else
        u.outputs &= quint16(~(1u << n));
    }
    reply({code == "47" ? "B8" : "B7"}, shapeFor(body));
  } else if (code == "41") {
    settings_ << arg;
    bool good = true;
    if (arg.startsWith("CNT")) {
      const int eq = arg.indexOf('=');
      bool ok1 = false, ok2 = false;
      const int i = arg.mid(3, eq - 3).toInt(&ok1);
      const qint32 v = arg.mid(eq + 1).toInt(&ok2);
      // "CNT2=150" has its "=" at 4, so the index is "2" and totals[2] becomes 150. eq > 3 refuses
      // a setting without "=" or without an index.
      good = eq > 3 && ok1 && ok2 && i >= 0 && i < 9;
      if (good)
        u.totals[size_t(i)] = v;
    } else if (arg == "CLRTEL") {
      u.voiceList.clear();
    } else if (arg.startsWith("VCAUTMACRO=")) {
      bool ok = false;
      const int m = arg.mid(11).toInt(&ok);
      good = ok;
      if (ok)
        u.voiceMacro = m;
    } else if (arg == "CLRVCAUTMACRO") {
      u.voiceMacro = -1;
    }
    reply({good ? "BE1" : "BE0"}, shapeFor(body));
  } else if (code == "4E") {
    reply({"B1" + QString::number(voiceCrc(u.voiceList), 16).toUpper().rightJustified(4, '0')}, shapeFor(body));
  } else if (code == "4F") {
    QStringList lines;
    lines << "B00";
    for (const QString &n : u.voiceList)
      lines << "B01" + n;
    lines << "B02" << (u.voiceMacro < 0 ? QString("B03") : "B03" + QString::number(u.voiceMacro));
    Shape s = shapeFor(body);
    // reply() knows nothing of cutAfter, so the list is shortened here. The count includes the
    // marker lines: 1 leaves just "B00".
    if (s.cutAfter >= 0)
      lines = lines.mid(0, s.cutAfter);
    reply(lines, s);
  } else if (code == "45") {
    // "#45", the line number (three digits, four from 1000 on), the text.
    const int width = uploadSet_.size() >= 1000 ? 4 : 3;
    bool ok = false;
    const int number = arg.left(width).toInt(&ok);
    if (!ok)
      return;
    const QString text = arg.mid(width);
    if (number == 0)
      uploadSet_.clear();
    upload_.push_back({number, text});
    uploadSet_.push_back({number, text});
    if (text.startsWith("+TEL="))
      u.voiceList << text.mid(5);
    const Shape s = shapeFor(body);
    // The line number is handed over, so the rule applies only to the line its parameter names.
    if (take(Fault::RejectUploadLine, body, nullptr, nullptr, number))
      reply({"BA0"}, s);
    else if (options.ackLines)
      reply({"BA1"}, s);
  } else if (code == "46") {
    bool ok = false;
    const int count = arg.toInt(&ok);
    closings_.push_back(ok ? count : -1);
    QString answer = "B91";
    // A count that cannot be read is refused; a readable one is compared with the lines received
    // only under strictUploadCount.
    if (!ok || (options.strictUploadCount && count != int(uploadSet_.size())))
      answer = "B90";
    QString text;
    if (take(Fault::BadClosingReply, body, nullptr, &text))
      answer = text.isEmpty() ? "B90" : text;
    reply({answer}, shapeFor(body));
  } else if ((code == "F0" || code == "F1") && boot().command(body)) {
    // Answered by the boot code.
  } else if ((code == "01" || code == "04") && console().command(body)) {
    // Console text, no frame.
  } else if (code == "11") {
    // The fault is asked for only when the code is right, so a wrong code does not use it up.
    const bool right = arg == u.accessCode && !take(Fault::AccessRejected, body);
    reply({right ? "PassWord=1" : "PassWord=0"}, shapeFor(body));
  } else {
    // Unknown commands go unanswered, as on the unit; a fault on them can
    // still close the line.
    const Shape s = shapeFor(body);
    if (s.closeAfter == 0)
      reply({}, s);
  }
}

void SimUnit::handleAt(const QString &line) {
  atLines_ << line;
  emit atReceived(line);
  // A modem looks for "AT" and ignores what stands before it (a stray "+").
  const int at = line.toUpper().indexOf("AT");
  // "+ATH" has "AT" at 1 and is handled as "ATH".
  const QString up = at > 0 ? line.toUpper().mid(at) : line.toUpper();
  // The three faults here return before the command is carried out: an ATH answered by one of them
  // leaves the call up.
  if (take(Fault::AtNoResponse, up))
    return;
  QString text;
  if (take(Fault::CmeError, up)) {
    modemSay("+CME ERROR: 515");
    return;
  }
  if (take(Fault::AtReply, up, nullptr, &text)) {
    modemSay(text);
    return;
  }
  if (up.startsWith("ATD")) {
    // Keeps what follows "ATD" in upper case, dial letter included: "atdt123" is stored as "T123".
    dialled_ = up.mid(3).trimmed();
    if (take(Fault::NoCarrier, up)) {
      modemSay("NO CARRIER", options.dialDelayMs);
      return;
    }
    // Online from here on, although the connect text comes only after dialDelayMs: bytes that
    // arrive in between are read as unit traffic, not as AT commands.
    connected_ = true;
    carrier_ = true;
    inFrame_ = false;
    plusRun_ = 0;
    modemSay(options.connectText, options.dialDelayMs);
    return;
  }
  if (up.startsWith("ATH")) {
    connected_ = false;
    carrier_ = false;
    modemSay("OK");
    return;
  }
  // Goes back online only while the call is up; without a carrier, ATO falls through to the plain
  // "OK" below.
  if (up.startsWith("ATO") && carrier_) {
    connected_ = true;
    modemSay(options.connectText);
    return;
  }
  if (up.startsWith("ATE0"))
    echo_ = false;
  else if (up.startsWith("ATE1"))
    echo_ = true;
  if (up.startsWith("AT"))
    modemSay("OK");
  // A line without "AT" is no command: the modem ignores it.
}
