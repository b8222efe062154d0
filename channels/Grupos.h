// The analog channel group page: the four groups of analog inputs whose
// sensors the unit powers together, all shown at once, each with the output
// that supplies them, the excitation voltage and the activation period.
#pragma once

#include "shell/ConfigPage.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

class Grupos final : public ConfigPage {
  Q_OBJECT
public:
  static constexpr int Groups = 4;

  explicit Grupos(QWidget *parent = nullptr);

  // One tick of Timer1 (public so that tests can run one).
  void Timer1_Timer();

protected:
  void buildUi() override;
  void doLoadText() override;
  void doChangeIndex(qint16 newIndex) override;
  void doClear() override;
  void doLoadData() override;
  void doStoreData() override;
  void checkFields() override;
  void doSaveConf() override;
  // The first entry that does not convert ends the restore with an error.
  bool doRestoreConf(QString *failedEntry) override;

private:
  QLabel *Titulo = nullptr;
  std::array<QGroupBox *, Groups> FrameGrupo{};
  std::array<QComboBox *, Groups> ComboSalida{}, ComboTension{};
  std::array<QLineEdit *, Groups> Period{};
  std::array<QLabel *, Groups> LabelSalida{}, LabelTension{}, LabelVoltios{}, LabelPeriod{}, LabelSec{};
  QTimer *Timer1 = nullptr;
};
