// The MODBUS bus page: the baud rate of the unit's MODBUS port, whether the
// unit is bus master or slave, and its own slave address. One record made of
// three model values; no alarms.
#pragma once

#include "shell/ConfigPage.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

class CONF_MODBUS final : public ConfigPage {
  Q_OBJECT
public:
  explicit CONF_MODBUS(QWidget *parent = nullptr);

  // The capability gate, every second whether shown or not; public so tests
  // can run a tick.
  void Timer1_Timer();

protected:
  void buildUi() override;
  void doLoadText() override;
  void doChangeIndex(qint16 newIndex) override;
  void doClear() override;
  void doLoadData() override;
  void doStoreData() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;

private:
  // Shows master (true) or slave mode.
  void SetMode(bool master);

  QLabel *Titulo = nullptr;
  QGroupBox *FrameVelocidad = nullptr, *FrameMasterSlave = nullptr;
  QLabel *LabelBaudios = nullptr, *LabelAddress = nullptr, *Warning = nullptr, *WarningText = nullptr;
  QComboBox *ComboVelocidad = nullptr;
  QRadioButton *MasterOpt = nullptr, *SlaveOpt = nullptr;
  QLineEdit *SlaveAddress = nullptr;
  QFrame *Line1 = nullptr;
  QTimer *Timer1 = nullptr;
  // The gate holds master mode (connected to a unit without slave mode).
  bool gateLocked_ = false;
};
