// The voice-authorisation page: the numbers that may call the unit by voice,
// the acknowledgement flag and the macro the unit runs on a missed call from
// one of them. Its list reaches the unit only through its own Read and Write
// buttons, never through the configuration transfers.
#pragma once

#include "shell/ConfigPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

class Aut_Voz final : public ConfigPage {
  Q_OBJECT
public:
  explicit Aut_Voz(QWidget *parent = nullptr);

  // AutVozCRC from AutVozList(0 .. AutVozCount-1): CRC-16/MODBUS (0xFFFF, no
  // final inversion) of the numbers' Windows-1252 bytes, one after the other,
  // held as the signed 16-bit value.
  static void CalcCRC();

  // The capability gate, every second; public so tests can run it.
  void Timer1_Timer();

  // The title of the page's three list messages (the program's default title,
  // not the product name).
  static QString listMessageTitle();

protected:
  void buildUi() override;
  void doLoadText() override;
  void doLoadTextStates() override;
  void doClear() override;
  bool clearLoadsData() const override { return false; }
  void doLoadData() override;
  void doStoreData() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;

public:
  void clearTransferStatus() override;

private:
  void Add_Click();
  void Del_Click();
  void SearchBut_Click();
  void ReadBut_Click();
  void WriteBut_Click();
  QString failedStatus();
  void fillMacros();
  void listMessage(const QString &text, bool information);

  QLabel *Titulo = nullptr, *PhoneLabel = nullptr, *MacroLabel = nullptr, *StateLabel = nullptr, *Warning = nullptr,
         *WarningText = nullptr;
  QLineEdit *PhoneText = nullptr;
  QPushButton *Add = nullptr, *Del = nullptr, *SearchBut = nullptr, *ReadBut = nullptr, *WriteBut = nullptr;
  QListWidget *PhoneList = nullptr;
  QComboBox *PNMacro = nullptr;
  QCheckBox *ACKCheck = nullptr;
  QProgressBar *PBar = nullptr;
  QTimer *Timer1 = nullptr;
  // A list read is filling the model: the page does not store over it.
  bool reading_ = false;
};
