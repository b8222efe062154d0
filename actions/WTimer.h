// The weekly timer page: sixteen timers that run their actions once at a time
// of day on the ticked week days.
#pragma once

#include "actions/TimerPageBase.h"

class QTimeEdit;

class WTimer : public TimerPage<WTimerRec, &AppState::WTimers> {
public:
  WTimer();

protected:
  void buildPanel(int k, QHBoxLayout *header, QVBoxLayout *body, QHBoxLayout *footer) override;
  void panelText(int k) override;
  void clearFields(int t) override;
  void loadFields(int k, int t) override;
  void storeFields(int k, int t) override;
  void applyRule(int k, bool enabled) override;
  void saveFields(const TimerSection &s, int t) override;
  bool restoreFields(const TimerSection &s, int t, QString *failedEntry) override;

private:
  std::array<QGroupBox *, Panels> FrameHorario{};
  std::array<QLabel *, Panels> Label5{};
  std::array<QTimeEdit *, Panels> HoraInicio{};
};
