// The simulated unit: answers the unit protocol on the master side of a
// pseudo-terminal, driven entirely by the Qt event loop of the thread that
// owns it (the program under test runs in the same loop, so nothing here ever
// blocks). The program opens slavePath() through its own serial layer.
//
//   SimUnit sim;                       // state and options are plain structs
//   sim.state.features = 0x40;
//   sim.state.dumpLines = {"DNAME,Pump 3", "SMC,+34600000000"};
//   sim.addFault({SimUnit::Fault::BadChecksum, "40", 1});   // first greeting only
//   port.setCommPort(n) with a port map line "n=" + sim.slavePath()
//
// Frames are "#", two hexadecimal checksum digits, ";", body, CR; the sim
// records every valid body it receives (frames()) and answers from `state`.
#pragma once

#include "platform/core/CommPort.h"
#include "support/SimUnitProduction.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <array>
#include <deque>
#include <memory>
#include <vector>

class Pty;
class SimBoot;
class SimConsole;
class QSocketNotifier;
class QTimer;

// What the unit holds. Fields that go out as reply fields are texts, so a test
// can send anything, malformed values included.
struct UnitState {
  UnitState();

  // Device information ("#44" -> numbered "#BB" lines).
  QString version = "402";
  quint32 features = 0;
  QString serial = "OS0012345";
  QString vbat = "12.5";
  QString rssi = "18";
  QString logSize = "20000";
  QString logUse = "150";
  // Further info lines ("KEY,value") sent after the known ones.
  QStringList extraInfo;
  // When not empty, replaces the whole info list (lines "KEY,value").
  QStringList infoLines;

  // Clock ("#5D" -> "#A2YYMMDDhhmmss"; "#5C..." sets it -> "#A3").
  QDateTime clock{QDate(2011, 5, 30), QTime(23, 59, 59)};

  // Totalisers ("#20" -> "#DF"; "#41CNTi=v" sets one).
  std::array<qint32, 9> totals{};
  // Live values.
  std::array<QString, 9> flows;        // "#22" -> "#DD"
  quint16 digIn = 0;                   // "#23" -> "#DC", digIn,outputs,flags,analog 0..3
  quint16 outputs = 0;                 // "#47n" sets bit n, "#48n" clears it
  quint32 flags = 0;
  std::array<QString, 4> analog;
  std::array<QString, 4> math;         // "#29" -> "#D6"
  std::array<QString, 8> mathReg;      // "#28" -> "#D7"
  std::array<QString, 4> probes;       // "#36" -> "#C9"
  // Names and units.
  std::array<QString, 4> analogName, analogUnit;   // "#25" -> "#DA" (6 fields per input)
  std::array<QString, 9> countName;                // "#26" -> "#D9"
  std::array<QString, 9> flowName, flowUnit;       // "#27" -> "#D8" (name, unit)
  std::array<QString, 4> mathName, mathUnit;       // "#2A" -> "#D5" (4 fields per channel)
  std::array<QString, 4> probeName, probeUnit;     // "#35" -> "#CA" (4 fields per probe)

  // Voice list ("#4F", "#4E"; written by "#41CLRTEL", "#45nnn+TEL=...", "#46nnn").
  QStringList voiceList;
  int voiceMacro = -1;                 // -1: none

  // Access code of a modem connection ("#11" & code -> "#PassWord=1").
  QString accessCode = "1234";

  // The one 1-Wire probe on the bus ("#FA" -> "#05" & octet 1, ",", octets 2
  // to 8, as given); no answer while empty (no probe).
  QStringList probeId;

  // Configuration dump ("#42" -> "#BD000" & line, ..., then "#BD"): line texts
  // without the reply code and number, e.g. "DNAME,Pump 3".
  QStringList dumpLines;

  // A totaliser field sent as this text instead of its count when not empty
  // (a count out of range, "3000000000").
  std::array<QString, 9> totalsText;
};

struct SimOptions {
  // Modem in front of the unit: AT commands until "CONNECT", frames after it;
  // "+++" returns to command mode, "ATH" hangs up.
  bool modem = false;
  bool modemEcho = false;               // echo AT command characters (ATE0 turns it off)
  QString connectText = "CONNECT 9600";
  int dialDelayMs = 20;
  // Real line timing: one character per 10 bits at `baud`.
  bool paced = false;
  int baud = 9600;
  // How the PC's serial hardware hands the bytes on: each as it comes (0: a
  // UART without receive FIFO, the worst case), or what has come at most
  // every `deliveryMs` (a receive FIFO's trigger level and time-out, a USB
  // adapter's latency timer).
  int deliveryMs = 0;
  // Delay before every reply (on top of pacing).
  int replyDelayMs = 0;
  // Per-byte gap of the Trickle fault, and delay of the LateReply fault when
  // its rule gives none.
  int trickleMs = 2;
  int lateReplyMs = 6000;
  // How accepted configuration lines are answered: not at all (the unit's
  // usual way) or "#BA1".
  bool ackLines = false;
  // "#46nnn" is answered "#B90" when nnn differs from the lines received since
  // line 000.
  bool strictUploadCount = true;
};

class SimUnit : public QObject {
  Q_OBJECT
public:
  enum class Fault {
    NoReply,            // the command gets no answer
    LateReply,          // answered after param ms (default options.lateReplyMs)
    Trickle,            // reply bytes one at a time, param ms apart (default options.trickleMs)
    BadChecksum,        // checksum digits that do not match the body
    Noise,              // stray characters before the "#"
    LowerCaseChecksum,  // checksum digits in lower case
    WrongLineNumber,    // numbered list: line `param` carries the next number
    ListCutShort,       // numbered list: only `param` lines, no end frame
    CloseMidExchange,   // close the master after `param` reply frames
    // Modem.
    AtNoResponse,       // AT command not answered
    AtReply,            // AT command answered with `text` (e.g. "ERROR", "BUSY")
    NoCarrier,          // ATD answered "NO CARRIER"
    CmeError,           // answered "+CME ERROR: 515" (limit with `times`)
    AccessRejected,     // "#11" & code answered "#PassWord=0" even when right
    // Transfers.
    DumpOutOfSequence,  // as WrongLineNumber, for "#42" unless a command is given
    DumpNoEnd,          // as ListCutShort, for "#42" unless a command is given
    RejectUploadLine,   // "#45" line number `param` answered "#BA0"
    BadClosingReply,    // "#46" answered with `text` (default "B90") instead of "B91"
  };
  struct FaultRule {
    Fault fault;
    QString command;    // body (or AT line) prefix it applies to; "" = any
    int times = -1;     // the first N occurrences; -1 = every one
    int param = 0;
    QString text;
  };
  struct UploadLine {
    int number;
    QString text;
  };

  explicit SimUnit(QObject *parent = nullptr);
  ~SimUnit() override;

  bool ok() const;
  QString slavePath() const;

  UnitState state;
  SimOptions options;
  // The production-test dialogue (SimUnitProduction.h).
  ProductionDialogue production;

  void addFault(const FaultRule &rule) { faults_.push_back(rule); }
  void addFault(Fault f, const QString &command = {}, int times = -1, int param = 0, const QString &text = {}) {
    faults_.push_back({f, command, times, param, text});
  }
  void clearFaults() { faults_.clear(); }

  // Modem lines as the unit drives them; install lines() in CommPort to let
  // the program see them (a pty has none of its own).
  LineStateSource *lines();
  void setCarrier(bool on) { carrier_ = on; }
  bool carrier() const { return carrier_; }
  void setClearToSend(bool on) { cts_ = on; }
  bool connected() const { return connected_; }

  // Closes the master: the program's side loses the device.
  void closeMaster();
  bool masterOpen() const;

  // What was received.
  const QStringList &frames() const { return frames_; }          // valid bodies, in order
  const std::vector<double> &frameTimes() const { return frameTimes_; } // when each of frames() came, clockMs()
  const QStringList &atLines() const { return atLines_; }        // modem command lines
  const QByteArray &rawInput() const { return raw_; }            // every byte
  int badFrames() const { return badFrames_; }
  qint64 bytesSent() const { return bytesSent_; }                  // every byte the unit wrote
  // For each reply the program answered with a frame: ms from the reply's
  // last byte leaving the unit to the "#" of the program's next frame
  // reaching it (before the unit's own input pacing), what the program adds.
  const std::vector<double> &replyGaps() const { return replyGaps_; }
  const std::vector<UploadLine> &uploadLines() const { return upload_; }   // every "#45" line
  const std::vector<UploadLine> &uploadSet() const { return uploadSet_; }  // lines since the last 000
  const std::vector<int> &closings() const { return closings_; }           // "#46" counts
  const QStringList &settings() const { return settings_; }                // "#41" settings
  QString dialled() const { return dialled_; }
  int countFrames(const QString &prefix) const;
  void clearRecords();

  // The unit's own clock: ms since it was made (monotonic), for tests that
  // bound how long the program took without sleeping themselves.
  double clockMs() const { return now(); }

  // Bytes still to be sent (paced, delayed or trickled replies).
  int pendingOutput() const;
  // Bytes read from the line that the paced unit has not taken in yet.
  int pendingInput() const { return int(in_.size()); }

  // Bytes the unit sends of its own accord (its console trace), paced like
  // its replies.
  void sendRaw(const QByteArray &bytes) { enqueue(bytes, 0, 0); }

  // The boot code's dialogue of the firmware update ("#F0", "#F1", the raw
  // image and loader): SimUnitBoot.h.
  SimBoot &boot();
  // The unit's console ("#01" commands, "#041"/"#040" trace): SimUnitConsole.h.
  SimConsole &console();

  // Frame helpers (also for tests that write frames by hand).
  static QByteArray frame(const QString &body, bool lowerCase = false, bool badSum = false);
  static quint8 checksum(const QByteArray &body);
  static quint16 voiceCrc(const QStringList &list);

signals:
  void frameReceived(const QString &body);
  void atReceived(const QString &line);
  void masterClosed();

private:
  friend class SimBoot;
  struct Out {
    double due;
    QByteArray bytes;
    bool closeAfter = false;
  };
  struct Shape {              // how one reply goes out
    bool none = false;
    double delay = 0;
    double perByte = 0;
    bool badSum = false, lower = false, noise = false;
    int wrongLine = -1, cutAfter = -1, closeAfter = -1;
  };
  class Lines;
  class DueTimer;

  std::unique_ptr<Pty> pty_;
  std::unique_ptr<Lines> lines_;
  QSocketNotifier *notifier_ = nullptr;
  // Paced bytes go out at their due time to within microseconds: a Qt timer
  // counts whole milliseconds, which at 9600 baud (1.04 ms a character) would
  // add most of a character to every paced byte.
  std::unique_ptr<DueTimer> sendTimer_;
  qint64 epochNs_ = 0;         // CLOCK_MONOTONIC at construction; now() counts from it
  std::deque<Out> out_;
  double lastDue_ = 0;
  // Paced input: bytes reach the unit at the line rate too.
  std::deque<std::pair<double, char>> in_;
  double lastInDue_ = 0;
  std::unique_ptr<DueTimer> inTimer_;
  std::vector<FaultRule> faults_;
  std::unique_ptr<SimBoot> boot_;
  std::unique_ptr<SimConsole> console_;

  // Receive state.
  bool inFrame_ = false;
  QByteArray frameBuf_;
  QByteArray atBuf_;
  int plusRun_ = 0;
  bool carrier_ = false;
  bool cts_ = true;
  bool connected_ = false;
  bool echo_ = false;
  bool echoSet_ = false;

  QStringList frames_, atLines_, settings_;
  std::vector<double> frameTimes_;
  QByteArray raw_;
  int badFrames_ = 0;
  qint64 bytesSent_ = 0;
  double replyEnd_ = -1;
  double lastDelivery_ = -1e9;
  std::vector<double> replyGaps_;
  std::vector<UploadLine> upload_, uploadSet_;
  std::vector<int> closings_;
  QString dialled_;

  double now() const;
  qint64 dueNs(double ms) const;   // a time on now()'s scale as CLOCK_MONOTONIC ns
  void onReadable();
  void feed(char c);
  void handleFrame(const QByteArray &text);
  void handleBody(const QString &body);
  // The production-test commands; false when `body` is none of them.
  bool handleProduction(const QString &body);
  void handleAt(const QString &line);
  void answerProbeId(const QString &body); // SimUnitOneWire.cpp
  bool take(Fault f, const QString &cmd, int *param = nullptr, QString *text = nullptr, int line = -1);
  Shape shapeFor(const QString &cmd);
  void reply(const QStringList &bodies, const Shape &shape);
  void replyList(const QString &code, const QStringList &lines, const Shape &shape);
  void modemSay(const QString &text, double delay = 0);
  void enqueue(const QByteArray &bytes, double delay, double perByte, bool closeAfter = false);
  void pump();
  void pumpIn();
};
