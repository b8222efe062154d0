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
  bool StartComs(qint16 port, const QString &addres);
  void CloseComs(bool modem);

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

signals:
  // Device information was read (the general page shows it).
  void infoChanged();
  // The carrier was lost ("Se corto la comunicacion" has been shown).
  void carrierLost();

protected:
  qint32 DefTimeOut = 0;
  qint16 LineCnt = 0;
  qint16 RxLineCnt = 0;
  bool SendConfLine(const Progress &progress);
};

// The one link of the program.
Comms &comms();
