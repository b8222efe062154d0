#include "link/Comms.h"

#include "model/Dialogs.h"
#include "model/Lang.h"
#include "link/Frame.h"
#include "model/Model.h"
#include "link/PWForm.h"
#include "model/Shared.h"
#include "platform/core/Ansi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {
// A frame already under way when its wait ends is let finish as long as its
// bytes keep coming (at 9600 baud one byte takes about 1 ms), so that a reply
// cut by a short wait is neither lost nor half taken.
constexpr int FrameGapMs = 20;
// Longest a write may take to leave the PC before it counts as stalled.
int writeBudget(qsizetype bytes) { return 2000 + int(bytes) * 2; }
} // namespace

class Comms::Pumping {
public:
  explicit Pumping(Comms &c) : c_(c), was_(std::exchange(c.ownerCall_, false)) {}
  ~Pumping() { c_.ownerCall_ = was_; }
  Pumping(const Pumping &) = delete;
  Pumping &operator=(const Pumping &) = delete;

private:
  Comms &c_;
  bool was_;
};

// One wait of the link: a local event loop woken by incoming data, the loss of
// the link or its own deadline. Every wait owns its deadline, so a wait started
// from an event handled inside another one leaves the outer deadline alone.
//
// A wait given `take` does not end at every byte: at 9600 baud bytes come one
// by one, and leaving and entering the loop for each cost more than the byte
// itself. `take` is called as data arrives, while this is the link's innermost
// wait (a wait started inside it owns the bytes meanwhile), and ends the wait
// by returning true. When an inner wait ends, the one around it looks at what
// came in the meantime.
class Comms::LinkWait {
public:
  LinkWait(Comms &link, qint32 ms, bool wakeOnData, std::function<bool()> take = {})
      : link_(link), outer_(link.innermost_), take_(std::move(take)) {
    link_.innermost_ = this;
    CommPort &port = *link.port_;
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &loop_, [this] {
      expired_ = true;
      loop_.quit();
    });
    if (take_)
      QObject::connect(&port, &CommPort::dataArrived, &loop_, [this] {
        if (link_.innermost_ == this && take_())
          loop_.quit();
      });
    else if (wakeOnData)
      QObject::connect(&port, &CommPort::dataArrived, &loop_, &QEventLoop::quit);
    QObject::connect(&port, &CommPort::linkLost, &loop_, &QEventLoop::quit);
    restart(ms);
  }
  ~LinkWait() {
    link_.innermost_ = outer_;
    if (outer_)
      outer_->loop_.quit();
  }
  LinkWait(const LinkWait &) = delete;
  LinkWait &operator=(const LinkWait &) = delete;
  void restart(qint32 ms) {
    expired_ = ms <= 0;
    if (!expired_)
      timer_.start(ms);
    else
      timer_.stop();
  }
  bool expired() const { return expired_; }
  // Returns when something happened (data, link lost) or the deadline passed.
  void wait() {
    if (expired_)
      return;
    Pumping p(link_);
    loop_.exec();
  }

private:
  Comms &link_;
  LinkWait *outer_;
  std::function<bool()> take_;
  QEventLoop loop_;
  QTimer timer_;
  bool expired_ = false;
};

Comms::Comms(QObject *parent) : QObject(parent), port_(new CommPort(this)) {
  connect(port_, &CommPort::OnComm, this, &Comms::onComm);
  connect(port_, &CommPort::linkLost, this, [this](const QString &why) {
    clearUnitData();
    emit linkLost(why);
    emit connectionEnded();
  });
}

Comms::~Comms() = default;

CommPort &Comms::LocalCom() { return *port_; }

bool Comms::portOpen() const { return port_->PortOpen(); }

void Comms::onComm() {
  if (port_->CommEvent() == CommPort::EvCD && !port_->CDHolding()) {
    // Shown as the unit's firmware texts are: untranslated.
    MsgBox(QStringLiteral("Se corto la comunicacion"));
    emit carrierLost();
  }
}

// ---- Port ------------------------------------------------------------------

QStringList Comms::ScanPorts() {
  QStringList found;
  // Trying numbers would drop an open connection; the page asks only while
  // none is open.
  if (port_->PortOpen())
    return found;
  const CommPort::PortMapScan scan;
  for (int n = 1; n <= 256; ++n) {
    if (CommPort::devicePath(n).isEmpty())
      continue;
    port_->setCommPort(n);
    if (!port_->setPortOpen(true))
      continue;
    port_->setPortOpen(false);
    found << QStringLiteral("COM") + StrNum(n);
  }
  return found;
}

void Comms::setReplyTimeOutOverride(qint32 ms) { replyTimeOutOverride_ = std::clamp(ms, 0, 65535); }

QString Comms::portName() const {
  const QString com = QStringLiteral("COM") + StrNum(startPort_);
  return startDevice_.isEmpty() ? com : com + QStringLiteral(" (") + startDevice_ + QLatin1Char(')');
}

QString Comms::startFaultText() const { return startFaultText(startFault_, port_->openFault()); }

QString Comms::startFaultText(StartFault why, CommPort::OpenFault open) const {
  const QString port = portName();
  switch (why) {
  case StartFault::None:
    return {};
  case StartFault::PortNotOpen:
    switch (open) {
    case CommPort::OpenFault::NoDevice:
      return T("No se pudo abrir %1: ningun dispositivo corresponde a ese puerto").arg(port);
    case CommPort::OpenFault::Missing:
      return T("No se pudo abrir %1: el dispositivo no existe").arg(port);
    case CommPort::OpenFault::Permission:
      return T("No se pudo abrir %1: no hay permiso para usar el dispositivo").arg(port);
    case CommPort::OpenFault::InUse:
      return T("No se pudo abrir %1: otro programa lo esta usando").arg(port);
    case CommPort::OpenFault::NotSerial:
      return T("No se pudo abrir %1: no es un puerto serie").arg(port);
    case CommPort::OpenFault::Settings:
    case CommPort::OpenFault::Other:
    case CommPort::OpenFault::None:
      break;
    }
    return T("No se pudo abrir %1").arg(port);
  case StartFault::NoCall:
    return T("El modem de %1 no establecio la llamada").arg(port);
  case StartFault::NoGreeting:
    return T("La unidad no responde en %1").arg(port);
  case StartFault::LinkLost:
    return linkLostText();
  }
  return {};
}

QString Comms::linkLostText() const { return T("Se perdio la comunicacion con %1").arg(portName()); }

void Comms::endConnection() {
  clearUnitData();
  emit connectionEnded();
}

bool Comms::StartComs(qint16 port, const QString &addres) {
  // A connection still open is replaced: it ends here, as a close ends it.
  if (port_->PortOpen()) {
    port_->setPortOpen(false);
    endConnection();
  }
  // Nothing of the last unit outlives its connection.
  clearUnitData();
  ++connectionNumber_;
  startPort_ = port;
  startFault_ = StartFault::None;
  accessCode_ = AccessCode::NotAsked;
  emit connectionStarting();
  // Every way out below that fails says why.
  auto failed = [this](StartFault why) {
    startFault_ = why;
    port_->setPortOpen(false);
    return false;
  };
  port_->setCommPort(port);
  port_->Settings = QStringLiteral("9600,N,8,1");
  port_->InputLen = 1;
  port_->InBufferSize = 8192;
  port_->Handshaking = CommPort::HandshakeRtsCts;
  port_->RTSEnable = false;
  port_->DTREnable = true;
  const bool opened = port_->setPortOpen(true);
  startDevice_ = port_->triedDevice();
  if (!opened) {
    failed(StartFault::PortNotOpen);
    // What failed, then what the serial layer knows of it (the device, what
    // to check), unless that only says the same again.
    const bool more = port_->openFault() != CommPort::OpenFault::InUse && !port_->errorText().isEmpty();
    MsgBox(more ? startFaultText() + QStringLiteral("\n\n") + port_->errorText() : startFaultText(), MsgButtons::Ok,
           MsgIcon::Exclamation);
    return false;
  }

  if (!addres.isEmpty()) {
    DefTimeOut = replyTimeOutOverride_ > 0 ? replyTimeOutOverride_ : 10000;
    for (const char *at : {"ATE0", "AT\\Q3", "AT\\N5", "AT+IFC=2,2"})
      TxGsm(QString::fromLatin1(at), 1000);
    TxGsm(QStringLiteral("ATD") + addres, DefTimeOut + 30000);
    if (!portOpen())
      return failed(StartFault::LinkLost);
    if (!RxBuf.startsWith(QLatin1String("CONNECT")))
      return failed(StartFault::NoCall);
    accessCode_ = AccessCode::NotGiven;
    for (int attempt = 0; attempt < 3 && portOpen(); ++attempt) {
      PassWord.clear();
      PWForm().Show(*this);
      if (PassWord.isEmpty())
        continue;
      TxFresh(QStringLiteral("#11") + PassWord, DefTimeOut);
      // The code is not kept once it has gone out.
      PassWord.clear();
      if (RxBuf == QLatin1String("#PassWord=1")) {
        accessCode_ = AccessCode::Accepted;
        break;
      }
      accessCode_ = AccessCode::Refused;
    }
  } else {
    DefTimeOut = replyTimeOutOverride_ > 0 ? replyTimeOutOverride_ : 5000;
    while (RxSer(1000)) {
    }
  }

  TxFresh(QStringLiteral("#40"), DefTimeOut);
  if (portOpen() && RxBuf.startsWith(QLatin1String("#BF"))) {
    CommsBusy = false;
    return true;
  }
  return failed(portOpen() ? StartFault::NoGreeting : StartFault::LinkLost);
}

void Comms::CloseComs(bool modem) {
  // Hanging up a line that is already gone only costs time.
  if (modem && port_->PortOpen()) {
    Delay(1000);
    port_->Output(QStringLiteral("+"));
    Delay(200);
    port_->Output(QStringLiteral("+"));
    Delay(200);
    port_->Output(QStringLiteral("+"));
    Delay(1000);
    TxGsm(QStringLiteral("ATH"), 5000);
  }
  port_->setPortOpen(false);
  endConnection();
}

// ---- Plain exchange --------------------------------------------------------

void Comms::TxSer(const QString &text, qint32 timeOut) { exchange(text, timeOut, false); }

void Comms::exchange(const QString &text, qint32 timeOut, bool pendingOnly) {
  if (!port_->PortOpen())
    return;
  if (shutOut()) {
    if (timeOut >= 1)
      RxBuf.clear();
    return;
  }
  QByteArray frame = BuildFrame(text);
  frame += '\r';
  auto send = [&] {
    if (!port_->OutputBytes(frame))
      return;
    Pumping p(*this);
    port_->waitAllWritten(writeBudget(frame.size()));
  };
  if (timeOut < 1) {
    send();
    return;
  }
  if (pendingOnly) {
    // A frame already under way is let finish; a quiet line costs nothing.
    while (port_->InBufferCount() > 0 && RxSer(FrameGapMs)) {
    }
  } else {
    while (RxSer(100)) {
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (!port_->PortOpen()) {
      RxBuf.clear();
      return;
    }
    send();
    if (RxSer(timeOut))
      return;
  }
  RxBuf.clear();
}

bool Comms::RxSer(qint32 timeOut) {
  if (!port_->PortOpen())
    return false;
  if (shutOut()) {
    RxBuf.clear();
    return false;
  }
  return readFrame(timeOut);
}

bool Comms::readFrame(qint32 timeOut) {
  FrameReceiver rx;
  FrameReceiver::Step end = FrameReceiver::Step::Idle;
  bool inGrace = false;
  LinkWait *wait = nullptr;
  // Takes what has arrived, up to the end of a frame (what follows it stays
  // for the next read); true when a frame ended.
  auto take = [&] {
    bool got = false;
    char byte = 0;
    while (end == FrameReceiver::Step::Idle && port_->getByte(&byte)) {
      got = true;
      const FrameReceiver::Step step = rx.feed(byte);
      if (step == FrameReceiver::Step::Valid || step == FrameReceiver::Step::Invalid)
        end = step;
    }
    if (inGrace && got && end == FrameReceiver::Step::Idle)
      wait->restart(FrameGapMs);
    return end != FrameReceiver::Step::Idle;
  };
  LinkWait w(*this, timeOut, true, take);
  wait = &w;
  for (;;) {
    if (take() || !port_->PortOpen())
      break;
    if (w.expired()) {
      if (!rx.collecting() || inGrace)
        break;
      inGrace = true;
      w.restart(FrameGapMs);
    }
    w.wait();
  }
  if (end == FrameReceiver::Step::Valid) {
    RxBuf = rx.text();
    return true;
  }
  RxBuf.clear();
  return false;
}

void Comms::TxGsm(const QString &text, qint32 timeOut) {
  if (!port_->PortOpen() || shutOut())
    return;
  while (RxGsm(100)) {
  }
  const QByteArray line = StringToAnsi(text) + '\r';
  for (int i = 0; i < 4; ++i) {
    if (!port_->PortOpen())
      return;
    if (port_->OutputBytes(line))
      port_->waitAllWritten(writeBudget(line.size()));
    if (timeOut == 0)
      return;
    if (RxGsm(timeOut) && RxBuf != QLatin1String("+CME ERROR: 515"))
      return;
  }
}

bool Comms::RxGsm(qint32 timeOut) {
  if (!port_->PortOpen())
    return false;
  if (shutOut()) {
    RxBuf.clear();
    return false;
  }
  LinkWait w(*this, timeOut, true);
  QByteArray line;
  bool started = false;
  for (;;) {
    while (port_->InBufferCount() > 0) {
      const QByteArray b = port_->InputBytes(1);
      if (b.isEmpty())
        break;
      const auto c = static_cast<unsigned char>(b[0]);
      if (!started) {
        if (c < 33 || c > 126)
          continue;
        started = true;
        line += char(c);
        continue;
      }
      if (c == '\r') {
        RxBuf = AnsiToString(line);
        return true;
      }
      if (line.size() < FrameReceiver::MaxLength)
        line += char(c);
    }
    if (!port_->PortOpen() || w.expired())
      break;
    w.wait();
  }
  RxBuf.clear();
  return false;
}

QString Comms::GetChar(qint32 timeOut) {
  if (shutOut())
    return QString();
  auto take = [this] {
    if (port_->InBufferCount() <= 0)
      return QString();
    return AnsiToString(port_->InputBytes(1));
  };
  // A character already waiting, or none wanted after a wait, needs no wait.
  if (QString c = take(); !c.isEmpty() || timeOut <= 0)
    return c;
  LinkWait w(*this, timeOut, true);
  for (;;) {
    if (QString c = take(); !c.isEmpty())
      return c;
    if (!port_->PortOpen() || w.expired())
      return QString();
    w.wait();
  }
}

void Comms::Delay(qint32 timeOut) {
  LinkWait w(*this, timeOut, false);
  while (!w.expired())
    w.wait();
}

QString Comms::GetField(qint16 field) const { return GetCsvField(RxBuf, field); }

QString Comms::GetField1(qint16 field) const {
  qsizetype start = 0;
  for (int n = 1; n < field; ++n) {
    const qsizetype brace = RxBuf.indexOf(QLatin1Char('{'), start);
    if (brace < 0)
      return QString();
    start = brace + 1;
  }
  const qsizetype end = RxBuf.indexOf(QLatin1Char('}'), start);
  return RxBuf.mid(start, end < 0 ? -1 : end - start);
}

// ---- Helpers of the command operations -------------------------------------

void Comms::TxFresh(const QString &text, qint32 timeOut) {
  if (!port_->PortOpen()) {
    RxBuf.clear();
    return;
  }
  TxSer(text, timeOut);
  if (timeOut >= 1 && !port_->PortOpen())
    RxBuf.clear();
}

void Comms::TxPoll(const QString &text, qint32 timeOut) {
  if (!port_->PortOpen()) {
    RxBuf.clear();
    return;
  }
  exchange(text, timeOut, true);
  if (!port_->PortOpen())
    RxBuf.clear();
}

bool Comms::RxFresh(qint32 timeOut) {
  if (RxSer(timeOut))
    return true;
  RxBuf.clear();
  return false;
}

void Comms::Drain() {
  while (RxSer(100)) {
  }
}

bool Comms::RxAfterLines(qint32 timeOut) {
  if (!port_->PortOpen()) {
    RxBuf.clear();
    return false;
  }
  QDeadlineTimer deadline(timeOut, Qt::PreciseTimer);
  for (;;) {
    const qint64 left = deadline.remainingTime();
    if (left <= 0 || !readFrame(qint32(left))) {
      RxBuf.clear();
      return false;
    }
    if (!RxBuf.startsWith(QLatin1String("#BA1")))
      return true;
  }
}

bool Comms::SendConfLine(const Progress &progress) {
  if (!port_->PortOpen()) {
    RxBuf.clear();
    return false;
  }
  TxSer(QStringLiteral("#45") + QString::number(LineCnt).rightJustified(3, QLatin1Char('0')) + TxBuf, 0);
  ++LineCnt;
  progress.value(LineCnt);
  RxFresh((app().Features & FeatFastAck) ? 10 : 200);
  if (!port_->PortOpen())
    return false;
  return !RxBuf.contains(QLatin1String("#BA0"));
}

// ---- The one link ----------------------------------------------------------

Comms &comms() {
  static QPointer<Comms> link;
  if (!link)
    link = new Comms(QCoreApplication::instance());
  return *link;
}
