// Small controls that the timer pages (and any page with a time window or a
// flag condition) share: the seven week-day boxes, the flag-condition list and
// the time-of-day picker.
#pragma once

#include <QString>
#include <QTime>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QTimeEdit;

// "Lun" .. "Dom", Monday (bit 0 of the WeekMask) first. The boxes are named
// CheckLun_<k> .. CheckDom_<k> after the panel k they belong to, or CheckLun
// .. CheckDom on a page with one set (panel -1).
class WeekDayBoxes : public QWidget {
public:
  explicit WeekDayBoxes(int panel, QWidget *parent = nullptr);

  // The sum of the ticked days' bits.
  quint8 mask() const;
  // Ticks the days whose bit is set; bit 7 is ignored.
  void setMask(quint8 mask);
  void loadText();
  QCheckBox *box(int day) const { return boxes_[day]; }

private:
  std::array<QCheckBox *, 7> boxes_{};
};

// The flag condition FlagCond as a list: "TRUE", "F0" .. "F15"; the position
// is the value (its item data too). These texts are the unit's and are never
// translated.
namespace FlagCondition {
inline constexpr int Items = 17;
void fill(QComboBox *combo);
// Selects `value`; a value the list cannot show leaves nothing selected, so
// that storing the list skips the field and the value is kept.
void show(QComboBox *combo, int value);
// The selected value, -1 when nothing is selected.
int selected(const QComboBox *combo);
} // namespace FlagCondition

// A time-of-day picker in the file and unit form "H:mm:ss" (24 hours).
QTimeEdit *makeTimePicker(const QString &objectName, QWidget *parent);
// Shows `t`; a time that the picker cannot show shows as 0:00:00.
void showTime(QTimeEdit *e, const QTime &t);
// The time shown, whole seconds.
QTime shownTime(const QTimeEdit *e);

// "<base>_<panel>": the name of one element of a panel's control array;
// "<base>" alone for panel -1.
inline QString panelName(const char *base, int panel) {
  return panel < 0 ? QString::fromLatin1(base) : QString::fromLatin1(base) + '_' + QString::number(panel);
}
