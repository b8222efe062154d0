// The serial-port control the device link drives, with the properties and the
// event of the classic serial control it stands in for, over QSerialPort.
//
// Port numbers map to devices through a per-user port map (lines
// "<number>=<device path>", in the file named by OSTREL_PORT_MAP, else
// "portmap.txt" in the folder of the per-user settings, i.e. beside
// QSettings(IniFormat, UserScope, "Corvane", ...): ~/.config/Corvane/portmap.txt
// on Linux); unmapped numbers follow COM1-32 = /dev/ttyS0-31,
// COM33-64 = /dev/ttyUSB0-31, COM65-96 = /dev/ttyACM0-31; higher numbers have
// no device. Tests turn those ranges off (setDefaultDevices), so that only
// devices they map themselves can ever be opened.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;
class QTimer;

// Where the modem-line states come from. A pseudo-terminal has no modem lines,
// so tests (and the simulated unit) install their own source.
class LineStateSource {
public:
  virtual ~LineStateSource() = default;
  virtual bool carrierDetect() = 0;
  virtual bool clearToSend() = 0;
};

class CommPort : public QObject {
  Q_OBJECT
public:
  enum CommEventCode { EvCD = 5 };
  enum Handshake { HandshakeNone = 0, HandshakeXonXoff = 1, HandshakeRtsCts = 2, HandshakeRtsXonXoff = 3 };

  explicit CommPort(QObject *parent = nullptr);
  ~CommPort() override;

  // Properties, set before PortOpen = true as the link does.
  int CommPort_ = 1;          // CommPort
  QString Settings = "9600,N,8,1";
  int InputLen = 1;
  int InBufferSize = 8192;
  int Handshaking = HandshakeNone;
  bool RTSEnable = false;
  bool DTREnable = true;

  void setCommPort(int n) { CommPort_ = n; }
  int commPort() const { return CommPort_; }

  // PortOpen = true / false. Opening fails with errorText() set to a clear
  // sentence (permission: the dialout group; busy; missing device; bad
  // settings). Closing always succeeds.
  bool setPortOpen(bool open);
  bool PortOpen() const;
  QString errorText() const { return error_; }
  // Why the last opening failed, for callers that word it themselves.
  enum class OpenFault {
    None,
    NoDevice,   // the number names no device (no map line, outside the ranges)
    Missing,    // the device named does not exist
    Permission, // the user may not open it
    InUse,      // another program (or another opening) holds it
    NotSerial,  // it exists but is no serial device (a file, a directory)
    Settings,   // the device does not take the settings or handshaking
    Other,
  };
  OpenFault openFault() const { return openFault_; }
  // The device the port was opened on (or would be opened on).
  QString deviceName() const;
  // The device the last opening used or tried ("" when its number named none).
  QString triedDevice() const { return device_; }

  int InBufferCount() const;
  // Up to InputLen characters (all when InputLen is 0), Windows-1252 decoded.
  QString Input();
  QByteArray InputBytes(int max);
  // One byte from the input buffer, the cheap way a receiver reads byte by
  // byte; false when none is there or the port is closed.
  bool getByte(char *byte);
  // Queues text (Windows-1252 encoded). Returns false when the port is closed.
  bool Output(const QString &text);
  bool OutputBytes(const QByteArray &bytes);
  // Bytes queued on the PC side that have not yet been handed to the device.
  int OutBufferCount() const;
  // Bytes that have not yet left the PC: those above plus, where the driver
  // tells, those still in its transmit queue.
  int unsentCount() const;
  // How long one character takes on the line at Settings (start bit, data
  // bits, parity, stop bits), in nanoseconds; 9600,N,8,1 when the settings
  // do not read.
  qint64 charTimeNs() const;
  // Waits (local event loop woken by written bytes, a write failure, the loss
  // of the link or the deadline) until every queued byte has left, at most
  // timeoutMs. False when bytes are still queued, the write failed or the
  // port is closed.
  bool waitAllWritten(int timeoutMs);

  int CommEvent() const { return commEvent_; }
  bool CDHolding();
  // Clear to send as the line source reports it (true when it cannot be read).
  bool CTSHolding();

  // The device behind a port number ("" when there is none), and the map
  // file in use. The map is kept in memory and read again only when its file
  // changes (another name, size, times or inode).
  static QString devicePath(int portNumber);
  static QString portMapFile();
  // While one lives, the map is taken as last read without looking at the
  // file again: a scan of every port number reads it once.
  class PortMapScan {
  public:
    PortMapScan();
    ~PortMapScan();
    PortMapScan(const PortMapScan &) = delete;
    PortMapScan &operator=(const PortMapScan &) = delete;
  };
  // Forgets the map held (outside a scan), so the next lookup reads it.
  static void reloadPortMap();
  // Whether unmapped numbers fall back on the fixed device ranges (default
  // on). Off, a number the map does not name has no device.
  static void setDefaultDevices(bool on);
  static bool defaultDevices();

  // Replaces where carrier detect and CTS come from (not owned; nullptr: the
  // serial driver's own lines). The caller removes it before deleting it.
  static void setLineStateSource(LineStateSource *src);
  static LineStateSource *lineStateSource();

  // Queued output that makes no progress for this long (CTS never raised, a
  // stalled driver) is dropped and reported by writeFailed. Default 10000 ms.
  static void setWriteTimeout(int ms);
  static int writeTimeout();
  // Interval of the carrier-detect poll while open. Default 200 ms.
  static void setPollInterval(int ms);
  static int pollInterval();

  // Windows-1252, the code page of everything on the wire.
  static QByteArray encode1252(const QString &text);
  static QString decode1252(const QByteArray &bytes);

signals:
  void OnComm();
  // New input arrived (wakes the link's waits).
  void dataArrived();
  // The link was lost (read or resource error: unplugged, pty closed); the port
  // has been closed. Emitted once per loss.
  void linkLost(const QString &why);
  // Queued output could not leave within the write timeout and was dropped;
  // the port stays open. errorText() holds the same sentence.
  void writeFailed(const QString &why);
  // Progress of the output queue (bytes handed to the device).
  void bytesSent(qint64 n);

private:
  std::unique_ptr<QSerialPort> port_;
  QString error_;
  OpenFault openFault_ = OpenFault::None;
  QString device_;
  int commEvent_ = 0;
  bool lastCd_ = false;
  bool lost_ = false;
  bool lineCall_ = false;     // a modem-line call is running: its errors are not link faults
  QByteArray held_;           // output held back while CTS is low
  QTimer *cdPoll_ = nullptr;
  QTimer *stall_ = nullptr;
  void pollCarrier();
  void onError(int error);
  void onBytesWritten(qint64 n);
  void loseLink(const QString &why);
  void releaseHeld();
  void armStall();
  void writeStalled();
  bool ctsBlocked();
  bool applySettings(QString *why);
};
