// The serial-port control the device link drives, with the properties and the
// event of the classic serial control it stands in for, over QSerialPort.
//
// Port numbers map to devices through a per-user port map (lines
// "<number>=<device path>", in the file named by OSTREL_PORT_MAP, else
// "portmap.txt" beside the per-user settings); unmapped numbers follow
// COM1-32 = /dev/ttyS0-31, COM33-64 = /dev/ttyUSB0-31, COM65-96 = /dev/ttyACM0-31.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

// Where the modem-line states come from. A pseudo-terminal has no modem lines,
// so tests install their own source.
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
  enum Handshake { HandshakeNone = 0, HandshakeXonXoff = 1, HandshakeRtsCts = 2 };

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
  // sentence (permission: the dialout group; busy; missing device).
  bool setPortOpen(bool open);
  bool PortOpen() const;
  QString errorText() const { return error_; }

  int InBufferCount() const;
  // Up to InputLen characters (all when InputLen is 0), Windows-1252 decoded.
  QString Input();
  QByteArray InputBytes(int max);
  // Queues text (Windows-1252 encoded). Returns false when the port is closed.
  bool Output(const QString &text);
  bool OutputBytes(const QByteArray &bytes);
  // Waits (event-driven) until every queued byte has left, at most timeoutMs.
  bool waitAllWritten(int timeoutMs);

  int CommEvent() const { return commEvent_; }
  bool CDHolding();

  // The device behind a port number, and the map file in use.
  static QString devicePath(int portNumber);
  static QString portMapFile();

  // Replaces where carrier detect and CTS come from (not owned; nullptr: the
  // serial driver's own lines).
  static void setLineStateSource(LineStateSource *src);

signals:
  void OnComm();
  // New input arrived (wakes the link's waits).
  void dataArrived();
  // The link was lost (read or resource error: unplugged, pty closed); the port
  // has been closed. Emitted once per loss.
  void linkLost(const QString &why);

private:
  std::unique_ptr<QSerialPort> port_;
  QString error_;
  int commEvent_ = 0;
  bool lastCd_ = false;
  class QTimer *cdPoll_ = nullptr;
  void pollCarrier();
};
