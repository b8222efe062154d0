// The general page: the unit's general settings and authorised telephones,
// the device information panel, the configuration-file toolbar, and the
// connection driver: the only place that opens and closes the link and starts
// a configuration download or upload.
#pragma once

#include "shell/ConfigPage.h"

#include <QString>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolBar;
struct Progress;

class General final : public ConfigPage {
  Q_OBJECT
public:
  explicit General(QWidget *parent = nullptr);
  ~General() override;

  // The main window's whole-file operations, run by the toolbar after its file
  // dialog has set ConfFile. The restore hook returns whether the file was
  // taken (it shows its own messages).
  static void setFileHooks(std::function<void()> saveConf, std::function<bool()> restoreConf);

  // Public operations other windows call.
  void LoadMaskSelection();
  void CSMCheck();
  // Asks for a start (no connection open) or a stop; the next idle tick of the
  // connection driver carries it out.
  void IniCom_Click();
  // The selected entry of the port list ("COM 3"), empty when none; the main
  // window stores it at shut-down.
  QString selectedPortEntry() const;
  // The number after "COM" of the selected entry, 0 when there is none.
  int selectedPortNumber() const;
  // The progress of downloads and uploads, bound to PBar.
  Progress progress();

  // The page's timers; public so that tests can run a tick without waiting.
  void Timer1_Timer();
  void TimerComms_Timer();

  // The file dialogs behind the toolbar buttons.
  void OpenConfFile();
  void SaveConfFileAs();

  bool isActivePage() const { return active_; }

  void clearTransferStatus() override;

protected:
  void buildUi() override;
  void doLoadText() override;
  void doLoadTextStates() override;
  void doClear() override;
  void doLoadData() override;
  void doStoreData() override;
  void checkFields() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;
  // The 500 ms timer stores twice a second; leaving the page does not.
  bool storesOnHide() const override { return false; }

  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  void buildForm();
  void showInfo();
  void Toolbar_ButtonClick(const QString &key);
  void Anadir_Click();
  void Borrar_Click();
  void ListaTlf_DblClick();
  void CheckMask_Click();
  void ModemCheck_Click();
  void SearchBut_Click();
  // The port list's tip and description name the chosen entry's device.
  void showPortDevice();
  void Leer_Click();
  void Escribir_Click();
  void selectCsm(QRadioButton *option);
  void resetEditor();
  void updatePointer();
  // `status`: the status line; empty for the usual text of the state.
  void setConnectedState(bool open, std::function<QString()> status = {});
  // The status line is kept as the way to word it, not as words: a change of
  // language words it again, as it does the captions.
  void setStatus(std::function<QString()> text);
  // The status of the failed transfer just ended (the bar reset), worded
  // from its fault as it stands now.
  std::function<QString()> failureStatus();
  // The serial layer closed the port on a device error: the page is at once
  // as after a stop.
  void onLinkLost();
  // The capability warning, shown while connected to a unit that lacks the
  // extended masks.
  void showWarning();
  void offerClockSync();
  static std::array<int, 4> captionKey();

  // Settings.
  QLineEdit *NameBox = nullptr, *SMSCBox = nullptr, *RENVT = nullptr, *RENVN = nullptr, *PTLF = nullptr,
            *RestoreText = nullptr;
  QRadioButton *CSMAmen = nullptr, *CSMMovi = nullptr, *CSMVoda = nullptr, *CSMOtro = nullptr;
  QGroupBox *FrameNombre = nullptr, *FrameCSM = nullptr, *FrameReenv = nullptr, *FrameTRenv = nullptr,
            *FrameOwn = nullptr, *FrameRest = nullptr, *FrameInfo = nullptr, *FramePort = nullptr,
            *FrameTelefonos = nullptr, *FrameMask = nullptr;
  QLabel *Titulo = nullptr, *Label3 = nullptr, *Warning = nullptr, *WarningText = nullptr;

  // Telephones.
  QLineEdit *NewTlf = nullptr;
  QComboBox *PrioBox = nullptr, *Privilegios = nullptr;
  QCheckBox *CheckMask = nullptr;
  QRadioButton *MaskInclude = nullptr, *MaskExclude = nullptr;
  QListWidget *MaskSelection = nullptr, *ListaTlf = nullptr;
  QPushButton *Anadir = nullptr, *Borrar = nullptr;
  QLabel *Label8 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label13 = nullptr;

  // Connection.
  QComboBox *Puerto = nullptr;
  QPushButton *SearchBut = nullptr, *IniCom = nullptr, *Leer = nullptr, *Escribir = nullptr;
  QCheckBox *ModemCheck = nullptr;
  QLineEdit *CallNum = nullptr;
  QLabel *ComStat = nullptr;
  std::function<QString()> status_;
  // The part of the status that tells the connection's state (started, not
  // started, lost, a failed start): what stays when a transfer's is cleared.
  std::function<QString()> connectionStatus_;
  QProgressBar *PBar = nullptr;

  // Device information.
  QLabel *FirmText = nullptr, *SerialText = nullptr, *VBatText = nullptr, *Label9 = nullptr, *MaxHText = nullptr,
         *UsedHText = nullptr;
  QProgressBar *RSSIBar = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
         *Label7 = nullptr;

  QToolBar *Toolbar = nullptr;
  QAction *actAbrir = nullptr, *actGuardar = nullptr, *actIdioma = nullptr;
  QTimer *Timer1 = nullptr, *TimerComms = nullptr;

  // Connection driver state.
  bool StartStopRequest = false;
  // The start or stop asked for was asked while a connection was open (a
  // stop, which a lost link has already carried out).
  bool stopRequested_ = false;
  bool ReadRequest = false;
  bool WriteRequest = false;
  bool active_ = false;
  bool ticking_ = false;
  bool pointerShown_ = false;
  std::array<int, 4> captionsFor_{};
};
