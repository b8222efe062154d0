// The monthly timer page: sixteen timers that run their actions once at a
// time of day on the ticked days of the month, the last day of the month being
// a day of its own. The days are the DayMask: bit n-1 for day n, bit 31
// (2147483648) for the last day, held as a whole number in a double.
#pragma once

#include "actions/TimerPageBase.h"

class QTimeEdit;

class MTimer : public TimerPage<MTimerRec, &AppState::MTimers> {
public:
  static constexpr int DayBoxes = 32;

  MTimer();

  // 32 characters "0"/"1", character i (from 1) for bit i-1 of n. A fraction
  // is dropped, a number below 1 gives no bit, 4294967295 and above every bit.
  static QString Dec2Bin(double n);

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
  double GetDayMask(int k) const;
  void SetDayMask(double mask, int k);

  std::array<QGroupBox *, Panels> FrameHorario{};
  std::array<QLabel *, Panels> Label5{};
  std::array<QTimeEdit *, Panels> HoraInicio{};
  std::array<std::array<QCheckBox *, DayBoxes>, Panels> Check{}; // Check1 .. Check32
};
