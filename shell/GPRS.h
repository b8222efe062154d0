// The GPRS/FTP page: how the unit reaches the mobile data network, the data
// server it reports to and the FTP server it uses.
#pragma once

#include "shell/ConfigPage.h"

class IPBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

class GPRS final : public ConfigPage {
  Q_OBJECT
public:
  explicit GPRS(QWidget *parent = nullptr);

  // The numeric-field check, every second; public so tests can run it.
  void Timer1_Timer();

protected:
  void buildUi() override;
  void doLoadText() override;
  void doClear() override;
  void doLoadData() override;
  void doStoreData() override;
  void checkFields() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;

private:
  QLabel *Titulo = nullptr;
  QGroupBox *FrameAPN = nullptr, *FrameGPRS = nullptr, *FrameFTP = nullptr;
  QLineEdit *TextAPNServer = nullptr, *TextAPNPassword = nullptr, *TextAPNUserName = nullptr, *TextAPNRetry = nullptr,
            *TextAPNRetryTime = nullptr, *TextConTimeOut = nullptr, *TextPort = nullptr, *TextTimeout = nullptr,
            *TextRuta = nullptr, *TextFTPUser = nullptr, *TextFTPPass = nullptr, *TextFTPRetry = nullptr,
            *TextFTPRetryTime = nullptr;
  QCheckBox *CheckMantener = nullptr, *CheckHabilGPRS = nullptr;
  IPBox *IPInputBox = nullptr, *IPInputBox1 = nullptr;
  QLabel *LabelAPNServer = nullptr, *LabelAPNPassword = nullptr, *LabelAPNUserName = nullptr, *LabelAPNRetry = nullptr,
         *LabelAPNRetryTime = nullptr, *LabelSegundos = nullptr, *LabelConTimeOut = nullptr, *LabelSegundos1 = nullptr,
         *LabelIP = nullptr, *LabelPort = nullptr, *LabelTimeout = nullptr, *LabelSegundos2 = nullptr,
         *LabelIP_FTP = nullptr, *LabelRuta = nullptr, *LabelFTPUser = nullptr, *LabelFTPPass = nullptr,
         *LabelFTPRetry = nullptr, *LabelFTPRetryTime = nullptr, *LabelSegundos3 = nullptr;
  QTimer *Timer1 = nullptr;
};
