// The cathodic-protection page of the Pavetra variant: the OFF time, the
// sample frequency of the OFF measurements and the shunt coefficient of
// auxiliary input 1. Downloaded and shown, never uploaded.
#pragma once

#include "shell/ConfigPage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

class Pavetra final : public ConfigPage {
  Q_OBJECT
public:
  explicit Pavetra(QWidget *parent = nullptr);

  // Besides showing the values, loading puts an OFF time or sample frequency
  // that the lists do not offer back to their first entry, in the model too
  // (whether or not the controls exist yet).
  void LoadData() override;

  // The coefficient's numeric check, every 500 ms; public so tests can tick.
  void Timer1_Timer();
  // Never uploaded: nothing here can stop an upload.
  QList<RefusedField> refusedFields() override { return {}; }

protected:
  void buildUi() override;
  void doLoadText() override;
  void doChangeIndex(qint16 newIndex) override;
  void doClear() override;
  bool clearLoadsData() const override { return false; }
  void doLoadData() override;
  void doStoreData() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;

private:
  // Empties and fills both lists and selects their first entries.
  void fillLists();

  QLabel *Titulo = nullptr;
  QGroupBox *FrameOff = nullptr, *FrameRatio = nullptr;
  QLabel *LabelOff = nullptr, *LabelFreq = nullptr, *LabelRatio = nullptr, *LabelSec = nullptr, *LabelHz = nullptr;
  QComboBox *ComboT_OFF = nullptr, *ComboSamples = nullptr;
  QLineEdit *TextRatio = nullptr;
  QTimer *Timer1 = nullptr;
};
