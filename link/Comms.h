// The device link: the one object that talks to the unit. Owns the serial
// port, opens it on a cable or through a GSM modem data call, frames every
// command ("#", checksum, ";", body, CR), sends with retries and keeps the last
// valid reply in RxBuf for GetField. Every wait runs a local event loop woken
// by incoming data or its own deadline.
#pragma once

#include "platform/core/CommPort.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

// Progress of a transfer (stands in for the progress bar the operations drive):
// called with the maximum once, then with each new value.
struct Progress {
  std::function<void(int)> setMax;
  std::function<void(int)> setValue;
  void max(int m) const { if (setMax) setMax(m); }
  void value(int v) const { if (setValue) setValue(v); }
};

class Comms : public QObject {
  Q_OBJECT
public:
  explicit Comms(QObject *parent = nullptr);
  ~Comms() override;

  // Public state.
  QString RxBuf;
  QString TxBuf;
  QString PassWord;
  bool CommsBusy = false;

  // Port list: "COM n" entries of the ports that open.
  QStringList ScanPorts();
  // Starts from nothing of the last unit (clearUnitData, connectionStarting)
  // before it opens the port.
  bool StartComs(qint16 port, const QString &addres);
  // Ends the connection: the port closes and nothing of the unit is kept
  // (clearUnitData, connectionEnded).
  void CloseComs(bool modem);
  // Counts the connections started: each StartComs takes the next number, so
  // an operation that spans waits can tell whether the connection it started
  // on is still the one in force (see connectionEnded).
  quint64 connectionNumber() const { return connectionNumber_; }
  // Why the last StartComs returned false.
  enum class StartFault { None, PortNotOpen, NoCall, NoGreeting, LinkLost };
  StartFault startFault() const { return startFault_; }
  // That reason in words, naming the port: empty after a start that worked.
  QString startFaultText() const;
  // The same for a given reason and opening fault (what a start left).
  QString startFaultText(StartFault why, CommPort::OpenFault open) const;
  // The port of the last start as the user knows it, with the device that
  // start opened or tried: "COM 5 (/dev/ttyS4)". A map changed since, or a
  // port scan, does not change what it names.
  QString portName() const;
  // "The connection with <port> was lost", in the language in force.
  QString linkLostText() const;
  // How the access code of the last start went. A modem start goes on to the
  // greeting after three attempts the unit did not accept: the connection is
  // then open without an accepted code.
  enum class AccessCode {
    NotAsked, // a cable start, or the start ended before the prompt
    Accepted, // the unit answered "#PassWord=1"
    Refused,  // codes were sent and none was accepted
    NotGiven, // every prompt was cancelled: no code was sent
  };
  AccessCode accessCode() const { return accessCode_; }

  // Configuration transfer.
  bool ReadConf(const Progress &progress = {});
  bool WriteConf(const Progress &progress = {});

  // Device information and single commands.
  bool ReadInfo();
  bool WriteAutVoz(const Progress &progress = {});
  bool ReadAutVozList(const Progress &progress = {});
  static bool CheckSiempre(qint32 startSOD, qint32 stopSOD, quint8 week);
  bool ReadTotalCount();
  void ReadDeviceRTC();
  bool WriteDeviceRTC();
  bool ReadIOParameter();
  bool ReadRealTime();
  bool SetOutput(qint16 output);
  bool SetSingleOutput(qint16 output, bool value);
  bool SetTotalCNT(qint16 index, qint32 newVal);
  // Asks the unit for the identifier of the one 1-Wire probe on its bus
  // ("#FA", answered "#05" and eight comma-separated octets; 500 ms a try).
  // True with the octets the reply holds, in order (fewer than eight when it
  // is short); false without a reply of its own, and at once while busy or
  // with the port closed.
  bool ReadProbeID(QStringList &octets);

  // Plain exchange.
  void TxGsm(const QString &text, qint32 timeOut);
  bool RxGsm(qint32 timeOut);
  void TxSer(const QString &text, qint32 timeOut);
  bool RxSer(qint32 timeOut);
  QString GetChar(qint32 timeOut);
  void Delay(qint32 timeOut);
  QString GetField(qint16 field) const;
  QString GetField1(qint16 field) const;

  // The serial control, for the raw transfers of the firmware update.
  CommPort &LocalCom();
  qint32 defTimeOut() const { return DefTimeOut; }
  // Reply time-out that StartComs takes instead of its fixed 5000 ms (cable)
  // or 10000 ms (modem); 0 = none, the fixed values. For tests of a unit that
  // stops answering, and for links slower than the fixed values allow. Takes
  // effect at the next StartComs; kept to 0..65535 ms, the range of a wait.
  void setReplyTimeOutOverride(qint32 ms);
  qint32 replyTimeOutOverride() const { return replyTimeOutOverride_; }

  // Reply parsers: each takes the reply in RxBuf into the data model when it
  // carries the expected reply code, skipping every field that does not fit
  // its target. A live value (and an information field) is marked read
  // (AppState::LiveRead, InfoRead) exactly when the reply carried it in a form
  // that fits: a skipped or missing field is not current, whatever the model
  // still holds. Used by the operations below and driven directly by the
  // fuzzer.
  // One device-information line ("#BB" & line number & key,value); accepted
  // lines advance LineCnt.
  bool ParseInfoLine();
  enum class Reply {
    TotalCount,  // "#DF" -> TotalCount
    DeviceRTC,   // "#A2" -> DeviceRTC
    ProbeNames,  // "#CA"
    CountNames,  // "#D9"
    FlowNames,   // "#D8"
    AnalogNames, // "#DA"
    MathNames,   // "#D5"
    Counts,      // "#DF" -> RtCount
    Flows,       // "#DD"
    States,      // "#DC"
    MathValues,  // "#D6"
    MathRegs,    // "#D7"
    Probes,      // "#C9"
  };
  static constexpr int ReplyKinds = int(Reply::Probes) + 1;
  bool StoreReply(Reply kind);
  // What the last information read (its last attempt) carried: the fields it
  // stored (InfoFields), and whether its list came (lines taken to the last
  // one, whatever keys they held, its end frame there or lost).
  qint32 lastInfoFields() const { return infoFields_; }
  bool lastInfoAnswered() const { return infoAnswered_; }
  // The unit's "#B1" checksum reply against the program's CRC, both taken as
  // 16-bit values.
  static bool VoiceCRCMatches(const QString &reply, qint32 crc);

  // Holds CommsBusy for one command operation (or a tool that
  // drives the unit itself) and clears it on every way out.
  // False when the link was already busy (the operation returns at once).
  class Busy {
  public:
    explicit Busy(Comms &c) : c_(c), owned_(!c.CommsBusy) { c_.CommsBusy = true; }
    ~Busy() {
      if (owned_)
        c_.CommsBusy = false;
    }
    explicit operator bool() const { return owned_; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

  private:
    Comms &c_;
    bool owned_;
  };

  // The firmware update's hold on the link, for the whole update: while it
  // lives, the plain exchange (TxSer, RxSer, TxGsm, RxGsm, GetChar) of
  // everybody else sends and reads nothing, so no other window or timer can
  // put a frame into the update's stream or take the unit's replies and
  // progress text out of it. The holder's own exchange goes through the
  // hold's members (also while it waits: what runs inside its waits is
  // somebody else). Released on every way out.
  class Exclusive {
  public:
    explicit Exclusive(Comms &c) : c_(c) { ++c_.exclusive_; }
    ~Exclusive() { --c_.exclusive_; }
    Exclusive(const Exclusive &) = delete;
    Exclusive &operator=(const Exclusive &) = delete;
    void TxSer(const QString &text, qint32 timeOut) {
      Owner o(c_);
      c_.TxSer(text, timeOut);
    }
    bool RxSer(qint32 timeOut) {
      Owner o(c_);
      return c_.RxSer(timeOut);
    }

  private:
    struct Owner {
      explicit Owner(Comms &c) : c(c), was(std::exchange(c.ownerCall_, true)) {}
      ~Owner() { c.ownerCall_ = was; }
      Comms &c;
      bool was;
    };
    Comms &c_;
  };
  // An exclusive hold is in force.
  bool heldExclusively() const { return exclusive_ > 0; }

signals:
  // Device information was read (the general page shows it).
  void infoChanged();
  // The carrier was lost ("Se corto la comunicacion" has been shown).
  void carrierLost();
  // The serial layer closed the port on a device error (unit unplugged,
  // adapter removed); `why` is its own sentence. The connection is gone.
  void linkLost(const QString &why);
  // A connection is about to start: whatever a window shows of the last
  // unit (a transfer's status among it) is to go.
  void connectionStarting();
  // The connection ended: closed, its port lost, or about to be replaced by
  // a new start. The unit's data is already cleared; whatever a window shows
  // of it is to go.
  void connectionEnded();

protected:
  qint32 DefTimeOut = 0;
  qint16 LineCnt = 0;
  qint16 RxLineCnt = 0;
  // Sends TxBuf as the next numbered configuration line ("#45" & LineCnt in
  // three digits & TxBuf), once, then waits 10 ms (FeatFastAck) or 200 ms for
  // a reply. False (rejected) only when the reply holds "#BA0", or when the
  // port is closed.
  bool SendConfLine(const Progress &progress);

  bool portOpen() const;
  // Forgets the unit of the connection that just ended and tells the windows.
  void endConnection();
  // TxSer / RxSer for command operations: on a closed port (or one lost
  // mid-way) RxBuf becomes "" so that an older reply is never taken as the
  // answer to this command.
  void TxFresh(const QString &text, qint32 timeOut);
  bool RxFresh(qint32 timeOut);
  // TxFresh for the commands of a real-time poll, which follow one another
  // twice a second: before sending it drops only what has already arrived
  // instead of waiting 100 ms for stray frames, which before each of a poll's
  // seven commands would take longer than the poll's interval.
  void TxPoll(const QString &text, qint32 timeOut);
  // Reads the reply to the command that closes a run of configuration lines
  // ("#46"): acknowledgements "#BA1" of the last lines that arrive late are
  // passed over within the same deadline; anything else (a late "#BA0"
  // included) is left in RxBuf for the caller to judge.
  bool RxAfterLines(qint32 timeOut);
  // Discards what is left of an earlier exchange: reads frames until 100 ms
  // pass without a valid one (the drain TxSer does before a command). Used
  // before a retry whose first command is sent without that drain.
  void Drain();

private:
  CommPort *port_ = nullptr;
  qint32 replyTimeOutOverride_ = 0;
  StartFault startFault_ = StartFault::None;
  AccessCode accessCode_ = AccessCode::NotAsked;
  int startPort_ = 0;
  QString startDevice_; // the device the last start opened or tried ("": none)
  quint64 connectionNumber_ = 0;
  bool featuresLine_ = false; // the information list being read had a FEATURES line
  qint32 infoFields_ = 0; // InfoFields stored by the last information read's last attempt
  bool infoAnswered_ = false;
  int exclusive_ = 0;
  bool ownerCall_ = false; // the exclusive holder's own exchange is running
  // The plain exchange is refused: another caller than the exclusive holder.
  bool shutOut() const { return exclusive_ > 0 && !ownerCall_; }
  // Events handled while a wait pumps them are not the holder's calls.
  class Pumping;
  class LinkWait;
  LinkWait *innermost_ = nullptr;
  void onComm();
  bool readFrame(qint32 timeOut);
  // TxSer; `pendingOnly`: the drain before the first send takes only what
  // has already arrived.
  void exchange(const QString &text, qint32 timeOut, bool pendingOnly);
};

// The one link of the program.
Comms &comms();
