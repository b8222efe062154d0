// The cyclic timer page: sixteen timers that run their actions every Period
// seconds, at any time ("Siempre") or inside a time window on chosen week
// days, while their flag condition holds.
#pragma once

#include "actions/TimerPageBase.h"

class QComboBox;
class QLineEdit;
class QTimeEdit;

class CTimer : public TimerPage<CTimerRec, &AppState::CTimers> {
public:
  CTimer();

protected:
  void buildPanel(int k, QHBoxLayout *header, QVBoxLayout *body, QHBoxLayout *footer) override;
  void panelText(int k) override;
  void clearFields(int t) override;
  void loadFields(int k, int t) override;
  void storeFields(int k, int t) override;
  void applyRule(int k, bool enabled) override;
  void saveFields(const TimerSection &s, int t) override;
  bool restoreFields(const TimerSection &s, int t, QString *failedEntry) override;
  // The panels' field checks, every second.
  void checkFields() override;

private:
  std::array<QLabel *, Panels> LabelFlag{}, LabelTrue{}, Label5{}, Label6{}, LabelSeg{};
  std::array<QComboBox *, Panels> FlagCombo{};
  std::array<QGroupBox *, Panels> FrameHorario{}, FramePeriodo{};
  std::array<QCheckBox *, Panels> HorarioHabil{};
  std::array<QTimeEdit *, Panels> HoraInicio{}, HoraFinal{};
  std::array<QLineEdit *, Panels> Period{};
};
