// What the four timer pages have in common: sixteen timers shown four at a
// time in panels laid out two by two, the group selected by FirstTimer (0, 4,
// 8 or 12), the "Habilitar temporiz." box and the "Editar" action button of
// each panel, the 1000 ms tick, and the file sections "<KIND> <t>" with
// "HABIL" first and the action keys "ACT( 0)" .. "ACT( 7)" last. A timer page
// adds the fields that make it different. Pages with week days (cyclic and
// weekly) put each panel's WeekDayBoxes in Days[k] and read and show them
// through GetWeekMask / SetWeekMask.
#pragma once

#include "model/Model.h"
#include "shell/ConfigPage.h"
#include "shell/PageSection.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class WeekDayBoxes;

// One timer's section of the configuration file.
using TimerSection = PageSection;

class TimerPageBase : public ConfigPage {
  Q_OBJECT
public:
  static constexpr int Panels = 4;
  static constexpr int Timers = TimerUsed;

  qint16 firstTimer() const { return FirstTimer; }
  // Whether `index` names a group of four: 0, 4, 8 or 12.
  static bool isGroupStart(int index) { return index >= 0 && index <= Timers - Panels && index % Panels == 0; }

protected:
  // `prefix`: the file sections' prefix ("CTIMER"); `titleSource`: the
  // Spanish title before the timer numbers.
  TimerPageBase(const QString &pageName, const QString &prefix, const char *titleSource);

  // Builds the panels (through the hooks below) when the page is first
  // needed; the base then translates and loads them.
  void buildUi() override;

  // ---- Hooks: the fields of one kind of timer --------------------------------
  // Adds the panel's own controls: `header` is the row of "Habilitar
  // temporiz.", `body` the space below it, `footer` the row that ends with
  // the actions frame (added by the base after what the page puts there).
  virtual void buildPanel(int k, QHBoxLayout *header, QVBoxLayout *body, QHBoxLayout *footer) = 0;
  virtual void panelText(int k) = 0;
  virtual bool &habil(int t) = 0;
  virtual ActionList &actions(int t) = 0;
  // The cleared state of timer t, Habil and the action list apart.
  virtual void clearFields(int t) = 0;
  virtual void loadFields(int k, int t) = 0;
  virtual void storeFields(int k, int t) = 0;
  // Enables the panel's own controls for `enabled` (its timer is ticked).
  virtual void applyRule(int k, bool enabled) = 0;
  // The keys between "HABIL" and the action keys.
  virtual void saveFields(const TimerSection &s, int t) = 0;
  virtual bool restoreFields(const TimerSection &s, int t, QString *failedEntry) = 0;
  // Whether an action key that does not fit ends the restore (else skipped).
  virtual bool actionsStopRestore() const { return false; }

  // Applies the enabling rule to panel k as its boxes stand.
  void applyRuleTo(int k);
  bool timerTicked(int k) const;

  // The week days ticked in panel k's Days, and showing `mask` there.
  quint8 GetWeekMask(int k) const;
  void SetWeekMask(quint8 mask, int k);

  // ConfigPage
  void doLoadText() override;
  void doChangeIndex(qint16 newIndex) override;
  void doClear() override;
  void doLoadData() override;
  void doStoreData() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;
  // A panel's box belongs to the timer the panel shows.
  FieldRecord recordOf(const QWidget *field) const override;

  qint16 FirstTimer = 0;
  QLabel *Titulo = nullptr;
  std::array<QGroupBox *, Panels> FrameTimer{};
  std::array<QCheckBox *, Panels> TimerHabil{};
  std::array<QGroupBox *, Panels> FrameAcciones{};
  std::array<QPushButton *, Panels> BotonEditar{};
  // Each panel's week-day boxes, on the pages that have them (else null).
  std::array<WeekDayBoxes *, Panels> Days{};
  QTimer *Timer1 = nullptr;

private:
  void editActions(int k);

  QString prefix_;
  const char *titleSource_;
};

// The table behind a page: Rec is the record type, Table its array in AppState.
template <typename Rec, std::array<Rec, TimerDeclared> AppState::*Table>
class TimerPage : public TimerPageBase {
protected:
  using TimerPageBase::TimerPageBase;
  static Rec &rec(int t) { return (app().*Table)[t]; }
  bool &habil(int t) override { return rec(t).Habil; }
  ActionList &actions(int t) override { return rec(t).Act; }
};
