// The firmware update: the user picks the firmware image (Intel HEX) and the
// unit's RAM loader (the Burnlet file) and starts the update; the page checks
// both files whole, then runs the boot dialogue of the device link
// (link/FirmwareUpdate.h) with the navigation, its own controls and the link
// held for the whole update, and asks the connection driver to close the
// connection once the unit copies the new image into its flash.
#pragma once

#include "link/FirmwareUpdate.h"
#include "service/ToolWindow.h"

#include <QByteArray>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class Firm final : public ToolWindow {
  Q_OBJECT
public:
  explicit Firm(QWidget *parent = nullptr);

  // Runs the whole update; reports through LabelInfo, PBar and messages.
  void SendFirmware();
  bool updating() const { return updating_; }
  // The handshake's waits (the unit's own times by default; tests shorten them).
  void setWaits(const FirmwareUpdate::Waits &w) { waits_ = w; }

  void FirmBut_Click();
  void LoaderBut_Click();
  void StarBut_Click();

  // The loader's file name carries this word (exact case).
  static constexpr const char *LoaderWord = "Burnlet";
  // Larger files are no firmware of this unit (and are not read whole).
  static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

protected:
  void buildUi() override;
  void doLoadText() override;

private:
  // Reads `path` whole and checks it; false (the user has been told which
  // file and why) when it cannot be sent.
  bool readChecked(const QString &path, const QString &which, QByteArray &out);
  QString chooseFile();
  // Shows the status whose Spanish source text is `source`.
  void setStatus(const QString &source);
  void setControlsEnabled(bool on);

  QLabel *Titulo = nullptr;
  QLabel *LabelFirm = nullptr;
  QLineEdit *FirmPath = nullptr;
  QPushButton *FirmBut = nullptr;
  QLabel *LabelLoader = nullptr;
  QLineEdit *LoaderPath = nullptr;
  QPushButton *LoaderBut = nullptr;
  QPushButton *StarBut = nullptr;
  QLabel *LabelInfo = nullptr;
  QProgressBar *PBar = nullptr;
  QTimer *Timer1 = nullptr;

  FirmwareUpdate::Waits waits_;
  QString status_ = QStringLiteral("Preparado");
  bool updating_ = false;
  friend class UpdateHold;
};
