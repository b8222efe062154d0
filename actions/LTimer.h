// The long timer page: sixteen timers that run their actions every so many
// days. The page and the file hold the period in days (the upload sends it in
// seconds).
#pragma once

#include "actions/TimerPageBase.h"

class QLineEdit;

class LTimer : public TimerPage<LTimerRec, &AppState::LTimers> {
public:
  LTimer();

protected:
  void buildPanel(int k, QHBoxLayout *header, QVBoxLayout *body, QHBoxLayout *footer) override;
  void panelText(int k) override;
  void clearFields(int t) override;
  void loadFields(int k, int t) override;
  void storeFields(int k, int t) override;
  void applyRule(int k, bool enabled) override;
  void saveFields(const TimerSection &s, int t) override;
  bool restoreFields(const TimerSection &s, int t, QString *failedEntry) override;
  bool actionsStopRestore() const override { return true; }
  // The panels' field checks, every second.
  void checkFields() override;

private:
  std::array<QGroupBox *, Panels> FrameHorario{};
  std::array<QLabel *, Panels> LabelCada{}, LabelDias{};
  std::array<QLineEdit *, Panels> Period{};
};
