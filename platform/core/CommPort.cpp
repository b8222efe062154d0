/*
 * Runs a serial line over QSerialPort: finds the device for a port number, opens and locks it,
 * moves bytes both ways and reports faults by signals. Opening resolves the number through the
 * cached port map, checks the device, takes the lock, applies the settings and starts the carrier
 * poll. Output goes straight to the port, or into held_ while CTS is low until the poll releases
 * it; the stall timer drops output that stops moving. A lost link is closed by a queued call. The
 * map cache, timeouts and line source are shared by all CommPort objects.
 */
#include "platform/core/CommPort.h"

#include "platform/core/SysText.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSettings>
#include <QTimer>

#include <QHash>

#include <cerrno>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Process-wide state behind the static setters. The write timeout is read whenever the stall timer
// is armed, the poll interval at construction and again at each opening, so a port already open
// keeps its old interval.
LineStateSource *g_source = nullptr;
int g_writeTimeout = 10000;
int g_pollInterval = 200;
bool g_defaultDevices = true;

// Windows-1252 code points of the bytes 0x80..0x9F; 0 marks the five bytes the
// code page leaves undefined (they pass through as the C1 control of the same
// number, as Windows does).
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The defaults spell 9600,N,8,1 and serve as the fallback in charTimeNs when the settings text
// does not parse.
struct PortSettings {
  qint32 baud = 9600;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits data = QSerialPort::Data8;
  QSerialPort::StopBits stop = QSerialPort::OneStop;
};

// "9600,N,8,1" as the classic control takes it.
bool parseSettings(const QString &text, PortSettings &s) {
  // Exactly four fields are needed; blanks around each are ignored and the parity letter may be in
  // either case. Fields are stored as they are read, so after a false return s may be half filled
  // and must not be used.
  const QStringList f = text.split(',');
  if (f.size() != 4)
    return false;
  bool ok = false;
  const int baud = f[0].trimmed().toInt(&ok);
  if (!ok || baud <= 0)
    return false;
  s.baud = baud;
  const QString p = f[1].trimmed().toUpper();
  if (p == "N") s.parity = QSerialPort::NoParity;
  else if (p == "E") s.parity = QSerialPort::EvenParity;
  else if (p == "O") s.parity = QSerialPort::OddParity;
  else if (p == "M") s.parity = QSerialPort::MarkParity;
  else if (p == "S") s.parity = QSerialPort::SpaceParity;
  else return false;
  const QString d = f[2].trimmed();
  if (d == "5") s.data = QSerialPort::Data5;
  else if (d == "6") s.data = QSerialPort::Data6;
  else if (d == "7") s.data = QSerialPort::Data7;
  else if (d == "8") s.data = QSerialPort::Data8;
  else return false;
  const QString st = f[3].trimmed();
  if (st == "1") s.stop = QSerialPort::OneStop;
  else if (st == "1.5") s.stop = QSerialPort::OneAndHalfStop;
  else if (st == "2") s.stop = QSerialPort::TwoStop;
  else return false;
  return true;
}

// What a serial-port error code means, in the program's words (the port's own
// description is in the system's language).
QString serialCause(QSerialPort::SerialPortError e) {
  switch (e) {
  case QSerialPort::DeviceNotFoundError:
    return SysText::Translate(QStringLiteral("el dispositivo no existe"));
  case QSerialPort::PermissionError:
    return SysText::Translate(QStringLiteral("otro programa lo tiene abierto o no hay permiso"));
  case QSerialPort::OpenError:
    return SysText::Translate(QStringLiteral("ya esta abierto"));
  case QSerialPort::WriteError:
    return SysText::Translate(QStringLiteral("fallo al enviar datos"));
  case QSerialPort::ReadError:
    return SysText::Translate(QStringLiteral("fallo al recibir datos"));
  case QSerialPort::ResourceError:
    return SysText::Translate(QStringLiteral("el dispositivo ya no esta disponible (desconectado)"));
  case QSerialPort::UnsupportedOperationError:
    return SysText::Translate(QStringLiteral("el dispositivo no admite la operacion"));
  case QSerialPort::TimeoutError:
    return SysText::Translate(QStringLiteral("el dispositivo no respondio a tiempo"));
  case QSerialPort::NotOpenError:
    return SysText::Translate(QStringLiteral("el puerto no esta abierto"));
  case QSerialPort::NoError:
  case QSerialPort::UnknownError:
    break;
  }
  return SysText::Translate(QStringLiteral("error desconocido del puerto serie"));
}

} // namespace

// Works on single UTF-16 units, so a character outside the basic plane (a surrogate pair) gives
// two "?" bytes here.
QByteArray CommPort::encode1252(const QString &text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.append(char(u));
      continue;
    }
    char b = '?';
    for (int i = 0; i < 32; ++i) {
      // A zero entry matches only the control character of its own number: U+0081 meets the zero
      // at index 1 and becomes byte 0x81. Without the second test it would turn into "?".
      if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) {
        b = char(0x80 + i);
        break;
      }
    }
    out.append(b);
  }
  return out;
}

QString CommPort::decode1252(const QByteArray &bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xA0)
      out.append(QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b)));
    else
      out.append(QChar(char16_t(b)));
  }
  return out;
}

CommPort::CommPort(QObject *parent) : QObject(parent) {
  cdPoll_ = new QTimer(this);
  cdPoll_->setInterval(g_pollInterval);
  connect(cdPoll_, &QTimer::timeout, this, &CommPort::pollCarrier);
  stall_ = new QTimer(this);
  stall_->setSingleShot(true);
  connect(stall_, &QTimer::timeout, this, &CommPort::writeStalled);
}

CommPort::~CommPort() {
  if (port_ && port_->isOpen())
    port_->close();
}

namespace {

// What identifies one version of the map file: a change of any of these
// means it was written again.
struct MapStamp {
  QString path;
  bool exists = false;
  qint64 size = 0, inode = 0, mtimeNs = 0, ctimeNs = 0;
  bool operator==(const MapStamp &) const = default;
};

// A file that cannot be examined gives a stamp with its path and exists = false. That stamp is
// cached too, so a missing map is noticed as soon as it appears.
MapStamp stampOf(const QString &path) {
  MapStamp s;
  s.path = path;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return s;
  s.exists = true;
  s.size = st.st_size;
  s.inode = qint64(st.st_ino);
  s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

QHash<int, QString> readMap(const QString &path) {
  QHash<int, QString> ports;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return ports;
  while (!f.atEnd()) {
    const QString line = QString::fromLocal8Bit(f.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
      continue;
    // Only the first "=" splits the line, so a device path may contain further ones. A line with
    // no "=" or nothing before it is skipped.
    const int eq = line.indexOf('=');
    if (eq <= 0)
      continue;
    bool ok = false;
    // A number with an empty path is kept: "5=" maps 5 to an empty text, which devicePath returns
    // in place of /dev/ttyS4, so that port has no device.
    const int n = line.left(eq).trimmed().toInt(&ok);
    // The first line for a number holds.
    if (ok && !ports.contains(n))
      ports.insert(n, line.mid(eq + 1).trimmed());
  }
  return ports;
}

// The map as last read. While a scan holds it, it is taken as it is: a scan
// of every number reads the file (and works out its name) once.
struct MapCache {
  MapStamp stamp;
  QHash<int, QString> ports;
  bool valid = false;
  int pins = 0;
};
MapCache g_map;

QString mapFileName() {
  const QByteArray env = qgetenv("OSTREL_PORT_MAP");
  if (!env.isEmpty())
    return QString::fromLocal8Bit(env);
  // The folder of the per-user settings of the maker (the program's settings
  // file lives there too).
  const QSettings s(QSettings::IniFormat, QSettings::UserScope, "Corvane", "Ostrel");
  return QFileInfo(s.fileName()).absolutePath() + "/portmap.txt";
}

// Returns a reference into g_map, whose contents are replaced when a later call finds the file
// changed; callers should use it at once and not keep it.
const QHash<int, QString> &currentMap() {
  if (g_map.valid && g_map.pins > 0)
    return g_map.ports;
  // The stamp is taken before the file is read. If the file is rewritten in between, the stored
  // stamp is the older one, so the next lookup outside a scan sees a difference and reads again.
  MapStamp now = stampOf(mapFileName());
  if (!g_map.valid || !(now == g_map.stamp)) {
    g_map.ports = now.exists ? readMap(now.path) : QHash<int, QString>();
    g_map.stamp = std::move(now);
    g_map.valid = true;
  }
  return g_map.ports;
}

} // namespace

// The map is brought up to date before the pin is added, because a pinned valid map is no longer
// checked. Pins are counted, so scans may overlap and the map stays fixed until the last one ends.
CommPort::PortMapScan::PortMapScan() {
  currentMap();
  ++g_map.pins;
}

CommPort::PortMapScan::~PortMapScan() { --g_map.pins; }

// Does nothing during a scan, which keeps one unchanged map for its whole length.
void CommPort::reloadPortMap() {
  if (g_map.pins == 0)
    g_map.valid = false;
}

QString CommPort::portMapFile() {
  if (g_map.valid && g_map.pins > 0)
    return g_map.stamp.path;
  return mapFileName();
}

// A map line wins over the fixed ranges. Without one, 1 gives /dev/ttyS0, 33 gives /dev/ttyUSB0
// and 65 gives /dev/ttyACM0; zero, negative numbers and those above 96 give an empty text.
QString CommPort::devicePath(int portNumber) {
  const QHash<int, QString> &ports = currentMap();
  const auto it = ports.constFind(portNumber);
  if (it != ports.constEnd())
    return *it;
  if (!g_defaultDevices)
    return {};
  if (portNumber >= 1 && portNumber <= 32)
    return QString("/dev/ttyS%1").arg(portNumber - 1);
  if (portNumber >= 33 && portNumber <= 64)
    return QString("/dev/ttyUSB%1").arg(portNumber - 33);
  if (portNumber >= 65 && portNumber <= 96)
    return QString("/dev/ttyACM%1").arg(portNumber - 65);
  return {};
}

void CommPort::setLineStateSource(LineStateSource *src) { g_source = src; }
LineStateSource *CommPort::lineStateSource() { return g_source; }
// Zero and negative values become 1 ms. A stall timer already running keeps the time it was
// started with.
void CommPort::setWriteTimeout(int ms) { g_writeTimeout = qMax(1, ms); }
int CommPort::writeTimeout() { return g_writeTimeout; }
void CommPort::setPollInterval(int ms) { g_pollInterval = qMax(1, ms); }
int CommPort::pollInterval() { return g_pollInterval; }
void CommPort::setDefaultDevices(bool on) { g_defaultDevices = on; }
bool CommPort::defaultDevices() { return g_defaultDevices; }

// While the port is open the answer is the stored device, since CommPort_ or the map may have
// changed after the opening.
QString CommPort::deviceName() const {
  return (port_ && port_->isOpen()) ? device_ : devicePath(CommPort_);
}

bool CommPort::PortOpen() const { return port_ && port_->isOpen(); }

// Needs port_ to exist; setPortOpen calls it on the open port, so the device's refusals show up
// here. The reason is written to why only on a false return.
bool CommPort::applySettings(QString *why) {
  PortSettings s;
  if (!parseSettings(Settings, s)) {
    *why = SysText::Translate(QStringLiteral("Ajustes de puerto no validos \"%1\" (se esperaba, por ejemplo, \"9600,N,8,1\")."))
               .arg(Settings);
    return false;
  }
  // The chain stops at the first refused value, so the error read below belongs to that value.
  const bool ok = port_->setBaudRate(s.baud) && port_->setParity(s.parity) &&
                  port_->setDataBits(s.data) && port_->setStopBits(s.stop);
  if (!ok) {
    *why = SysText::Translate(QStringLiteral("El puerto %1 no acepta los ajustes \"%2\": %3."))
               .arg(device_, Settings, serialCause(port_->error()));
    return false;
  }
  // QSerialPort takes a single flow-control mode, so HandshakeRtsXonXoff runs as hardware control,
  // the same as HandshakeRtsCts.
  QSerialPort::FlowControl fc = QSerialPort::NoFlowControl;
  if (Handshaking == HandshakeXonXoff)
    fc = QSerialPort::SoftwareControl;
  else if (Handshaking == HandshakeRtsCts || Handshaking == HandshakeRtsXonXoff)
    fc = QSerialPort::HardwareControl;
  if (!port_->setFlowControl(fc)) {
    *why = SysText::Translate(QStringLiteral("El puerto %1 no admite el control de flujo pedido: %2."))
               .arg(device_, serialCause(port_->error()));
    return false;
  }
  return true;
}

// Opening a port that is already open returns true and changes nothing: new values in Settings or
// CommPort_ take effect only after a close. A failed opening leaves the port closed, with
// openFault_ and error_ filled in.
bool CommPort::setPortOpen(bool open) {
  if (!open) {
    // Both timers stop and held output is discarded before the port closes, so closing on purpose
    // raises no writeFailed. error_ is left alone, which lets loseLink set its text first.
    cdPoll_->stop();
    stall_->stop();
    held_.clear();
    if (port_ && port_->isOpen())
      port_->close();
    return true;
  }
  if (PortOpen())
    return true;
  error_.clear();
  openFault_ = OpenFault::None;
  // Returns false itself, so a check can record its cause and leave in one return statement.
  auto fail = [this](OpenFault why, const QString &text) {
    openFault_ = why;
    error_ = text;
    return false;
  };
  device_ = devicePath(CommPort_);
  if (device_.isEmpty())
    return fail(OpenFault::NoDevice,
                SysText::Translate(QStringLiteral("COM %1 no tiene dispositivo serie (solo los puertos 1 a 96, o una "
                                                  "linea en %2)."))
                    .arg(CommPort_)
                    .arg(portMapFile()));
  const QFileInfo fi(device_);
  if (!fi.exists())
    return fail(OpenFault::Missing,
                SysText::Translate(QStringLiteral("El dispositivo serie %1 (COM %2) no existe: compruebe que el cable o "
                                                  "el adaptador esta conectado, o asigne el numero de puerto en %3."))
                    .arg(device_)
                    .arg(CommPort_)
                    .arg(portMapFile()));
  if (fi.isDir())
    return fail(OpenFault::NotSerial,
                SysText::Translate(QStringLiteral("%1 (COM %2) es una carpeta, no un dispositivo serie."))
                    .arg(device_)
                    .arg(CommPort_));
  const QByteArray dev = QFile::encodeName(device_);
  // Only a refusal for lack of rights ends here; other failures of access() go on to the real
  // opening, which names them more exactly.
  if (::access(dev.constData(), R_OK | W_OK) != 0 && errno == EACCES)
    return fail(OpenFault::Permission,
                SysText::Translate(QStringLiteral("No hay permiso para usar %1 (COM %2): el usuario debe estar en el "
                                                  "grupo \"dialout\" (sudo usermod -aG dialout $USER, y volver a "
                                                  "iniciar la sesion)."))
                    .arg(device_)
                    .arg(CommPort_));

  // A fresh port object per opening, so nothing of a lost link lingers. The
  // old one may be the sender of the signal being handled: it goes later.
  if (port_) {
    // Disconnecting first keeps late signals of the old port from reaching the slots that now
    // serve the new one.
    port_->disconnect(this);
    port_.release()->deleteLater();
  }
  port_ = std::make_unique<QSerialPort>();
  port_->setPortName(device_);
  // QSerialPort takes 0 as an unlimited read buffer, so a zero or negative InBufferSize means no
  // limit.
  port_->setReadBufferSize(InBufferSize > 0 ? InBufferSize : 0);
  // Must be cleared for the new port, since onError ignores everything while it is set.
  lost_ = false;
  QSerialPort *p = port_.get();
  connect(p, &QSerialPort::readyRead, this, &CommPort::dataArrived);
  connect(p, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(int(e)); });
  connect(p, &QSerialPort::bytesWritten, this, &CommPort::onBytesWritten);

  if (!p->open(QIODevice::ReadWrite)) {
    // The code has to be copied before port_.reset(), which destroys the object p points to.
    const auto e = p->error();
    port_.reset();
    // Rights were looked at above: a refusal now is the device's lock (the
    // terminal's exclusive mode or another program's lock file).
    if (e == QSerialPort::PermissionError)
      return fail(OpenFault::InUse,
                  SysText::Translate(QStringLiteral("El dispositivo serie %1 (COM %2) esta en uso por otro programa."))
                      .arg(device_)
                      .arg(CommPort_));
    if (e == QSerialPort::DeviceNotFoundError)
      return fail(OpenFault::Missing, SysText::Translate(QStringLiteral("El dispositivo serie %1 (COM %2) no existe."))
                                          .arg(device_)
                                          .arg(CommPort_));
    // The terminal calls fail on anything that is not a terminal.
    if (e == QSerialPort::UnsupportedOperationError)
      return fail(OpenFault::NotSerial,
                  SysText::Translate(QStringLiteral("%1 (COM %2) no es un dispositivo serie."))
                      .arg(device_)
                      .arg(CommPort_));
    return fail(OpenFault::Other,
                SysText::Translate(QStringLiteral("No se puede abrir el dispositivo serie %1 (COM %2): %3."))
                    .arg(device_)
                    .arg(CommPort_)
                    .arg(serialCause(e)));
  }
  // The terminal's exclusive mode does not keep out a program running as
  // root, which would then share the line and take the unit's replies: a
  // lock on the open device, which every opening here takes, does.
  if (::flock(int(p->handle()), LOCK_EX | LOCK_NB) != 0) {
    // Closing the descriptor also gives up a lock, so no explicit unlock is needed here or in
    // setPortOpen(false). The lock belongs to the opening and not to the process, so a second
    // CommPort in this program is refused as well.
    p->close();
    port_.reset();
    return fail(OpenFault::InUse,
                SysText::Translate(QStringLiteral("El dispositivo serie %1 (COM %2) esta en uso por otro programa."))
                    .arg(device_)
                    .arg(CommPort_));
  }
  QString why;
  if (!applySettings(&why)) {
    p->close();
    port_.reset();
    return fail(OpenFault::Settings, why);
  }
  // Modem lines: a device without them (a pseudo-terminal) refuses these
  // calls, which is no fault of the link. With RTS/CTS handshaking the driver
  // owns RTS.
  lineCall_ = true;
  p->setDataTerminalReady(DTREnable);
  if (p->flowControl() != QSerialPort::HardwareControl)
    p->setRequestToSend(RTSEnable);
  // Drops the error a refused line call may have left; lineCall_ is still set, so onError does not
  // take it for a lost link.
  p->clearError();
  lineCall_ = false;

  commEvent_ = 0;
  // The present carrier state is the starting point: a carrier already up at opening raises no
  // OnComm, only a later change does.
  lastCd_ = CDHolding();
  cdPoll_->setInterval(g_pollInterval);
  cdPoll_->start();
  return true;
}

// An installed source answers even while the port is closed. Otherwise a closed port or a failed
// read counts as no carrier.
bool CommPort::CDHolding() {
  if (g_source)
    return g_source->carrierDetect();
  if (!PortOpen())
    return false;
  lineCall_ = true;
  const auto pins = port_->pinoutSignals();
  port_->clearError();
  lineCall_ = false;
  return pins & QSerialPort::DataCarrierDetectSignal;
}

bool CommPort::CTSHolding() {
  if (g_source)
    return g_source->clearToSend();
  if (!PortOpen())
    return false;
  lineCall_ = true;
  const auto pins = port_->pinoutSignals();
  // The error must be read before it is cleared. A failed read counts as clear to send, so a
  // device without modem lines does not hold back output forever.
  const bool failed = port_->error() != QSerialPort::NoError;
  port_->clearError();
  lineCall_ = false;
  return failed || (pins & QSerialPort::ClearToSendSignal);
}

// CTS matters only in the two RTS modes; in the others output is not held, whatever the line says.
bool CommPort::ctsBlocked() {
  if (Handshaking != HandshakeRtsCts && Handshaking != HandshakeRtsXonXoff)
    return false;
  return !CTSHolding();
}

// The poll is also what notices CTS rising: held output leaves on the next tick, so with a 200 ms
// interval it may wait up to about that long after the line goes high.
void CommPort::pollCarrier() {
  if (!PortOpen()) {
    cdPoll_->stop();
    return;
  }
  if (!held_.isEmpty())
    releaseHeld();
  const bool cd = CDHolding();
  if (cd != lastCd_) {
    // Stored before the signal, so a slot that runs an event loop does not get the same change
    // reported again.
    lastCd_ = cd;
    commEvent_ = EvCD;
    emit OnComm();
  }
}

// Only read, write and resource errors mean a lost link; other codes are ignored here, and errors
// raised by modem-line calls are filtered out by lineCall_.
void CommPort::onError(int error) {
  if (lineCall_ || lost_ || !port_)
    return;
  switch (error) {
  case QSerialPort::ReadError:
  case QSerialPort::ResourceError:
  case QSerialPort::WriteError:
    break;
  default:
    return;
  }
  lost_ = true;
  const QString why = SysText::Translate(QStringLiteral("Se perdio la conexion en %1 (%2)."))
                          .arg(device_, serialCause(QSerialPort::SerialPortError(error)));
  // Closing from inside the port's own notification is not safe, and until it
  // is closed the port repeats the error on every turn of the loop: the flag
  // above swallows those repeats, the queued call closes.
  QMetaObject::invokeMethod(this, [this, why] { loseLink(why); }, Qt::QueuedConnection);
}

void CommPort::loseLink(const QString &why) {
  // If the port was closed and opened again before this queued call ran, lost_ has been reset and
  // the new link must not be closed.
  if (!lost_)
    return;
  error_ = why;
  // The port is closed before the signal goes out, so a slot of linkLost finds it closed and can
  // open it again.
  setPortOpen(false);
  emit linkLost(why);
}

int CommPort::InBufferCount() const { return PortOpen() ? int(port_->bytesAvailable()) : 0; }

QByteArray CommPort::InputBytes(int max) {
  if (!PortOpen())
    return {};
  // Zero or a negative max takes everything buffered; otherwise fewer than max bytes come back
  // when fewer are there.
  return max <= 0 ? port_->readAll() : port_->read(max);
}

bool CommPort::getByte(char *byte) { return PortOpen() && port_->getChar(byte); }

QString CommPort::Input() { return decode1252(InputBytes(InputLen)); }

bool CommPort::Output(const QString &text) { return OutputBytes(encode1252(text)); }

bool CommPort::OutputBytes(const QByteArray &bytes) {
  if (!PortOpen())
    return false;
  if (bytes.isEmpty())
    return true;
  // Once something is held, later bytes queue behind it even if CTS has risen meanwhile; writing
  // them directly would send them ahead of the older ones.
  if (!held_.isEmpty() || ctsBlocked()) {
    held_.append(bytes);
    if (!stall_->isActive())
      armStall();
    return true;
  }
  if (port_->write(bytes) < 0)
    return false;
  // A running timer is not restarted by new output, or a caller that keeps sending would put off
  // the timeout for ever. Only progress, in onBytesWritten or releaseHeld, restarts it.
  if (!stall_->isActive())
    armStall();
  return true;
}

int CommPort::OutBufferCount() const {
  return PortOpen() ? int(port_->bytesToWrite()) + int(held_.size()) : 0;
}

int CommPort::unsentCount() const {
  if (!PortOpen())
    return 0;
  int driver = 0;
  // TIOCOUTQ: what the serial driver still has to transmit. A device that
  // cannot tell (a pseudo-terminal) counts as having sent it.
  if (::ioctl(int(port_->handle()), TIOCOUTQ, &driver) != 0 || driver < 0)
    driver = 0;
  return OutBufferCount() + driver;
}

// Pure arithmetic on Settings, so it works with the port closed as well.
qint64 CommPort::charTimeNs() const {
  PortSettings s;
  if (!parseSettings(Settings, s))
    s = PortSettings();
  // Stop bits in halves, so 1.5 counts exactly.
  const int halfStops = s.stop == QSerialPort::OneAndHalfStop ? 3 : s.stop == QSerialPort::TwoStop ? 4 : 2;
  // The leading 1 is the start bit. For 9600,N,8,1 this is 2 * (1 + 8 + 0) + 2 = 20 half bits, and
  // 20 * 500000000 / 9600 gives 1041666 ns, rounded down.
  const int halfBits = 2 * (1 + int(s.data) + (s.parity == QSerialPort::NoParity ? 0 : 1)) + halfStops;
  return qint64(halfBits) * 500000000LL / s.baud;
}

void CommPort::releaseHeld() {
  if (held_.isEmpty() || ctsBlocked() || !PortOpen())
    return;
  // Emptying held_ along with the copy keeps OutBufferCount from counting these bytes twice and
  // lets the next OutputBytes write directly.
  const QByteArray out = std::exchange(held_, {});
  port_->write(out);
  armStall();
}

void CommPort::armStall() { stall_->start(g_writeTimeout); }

// Bytes moved, so whatever remains gets a full timeout again. The timer is settled before
// bytesSent goes out, because a slot may queue more output.
void CommPort::onBytesWritten(qint64 n) {
  if (OutBufferCount() > 0)
    armStall();
  else
    stall_->stop();
  emit bytesSent(n);
}

void CommPort::writeStalled() {
  if (!PortOpen() || OutBufferCount() == 0)
    return;
  // Noted before held_ is emptied, since it decides which of the two messages is given: held bytes
  // mean CTS was low, otherwise the port itself stalled.
  const bool cts = !held_.isEmpty();
  held_.clear();
  port_->clear(QSerialPort::Output);
  error_ = cts ? SysText::Translate(QStringLiteral("Los datos para %1 no se pudieron enviar en %2 ms: la unidad no "
                                                   "activa CTS (listo para enviar). Compruebe el cable y que la unidad "
                                                   "esta encendida."))
                     .arg(device_)
                     .arg(g_writeTimeout)
               : SysText::Translate(QStringLiteral("Los datos para %1 no se pudieron enviar en %2 ms: el puerto no los "
                                                   "admite (control de flujo o controlador detenido)."))
                     .arg(device_)
                     .arg(g_writeTimeout);
  emit writeFailed(error_);
}

// Runs a nested event loop, so other slots run during the wait and may send more, close the port
// or reopen it. It covers held and port-buffered bytes, not those still in the driver's queue,
// which unsentCount adds.
bool CommPort::waitAllWritten(int timeoutMs) {
  if (!PortOpen())
    return false;
  if (OutBufferCount() == 0)
    return true;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  // Dropped output and a closed port both bring OutBufferCount to 0, which would look like
  // success; this flag tells them apart.
  bool failed = false;
  connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The local loop is the context object of these connections, so they end with it and the
  // captured references are not used after the return.
  connect(this, &CommPort::bytesSent, &loop, [&] {
    if (OutBufferCount() == 0)
      loop.quit();
  });
  connect(this, &CommPort::writeFailed, &loop, [&] {
    failed = true;
    loop.quit();
  });
  connect(this, &CommPort::linkLost, &loop, [&] {
    failed = true;
    loop.quit();
  });
  deadline.start(qMax(0, timeoutMs));
  loop.exec();
  // Checked afresh, because the loop may also end by the deadline, and a port closed by a plain
  // setPortOpen(false) counts 0 bytes without setting failed.
  return !failed && PortOpen() && OutBufferCount() == 0;
}
