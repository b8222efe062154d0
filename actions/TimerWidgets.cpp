/*
 * Supplies the controls that turn a week mask, a flag condition or a time of day into something
 * the user can edit, and back. Each has a showing and a reading half that must agree: bit d is box
 * d, and a list position is the flag value.
 */
#include "actions/TimerWidgets.h"

#include "model/Lang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTimeEdit>

namespace {
// The index is the day's bit number, so both tables must keep the same order. These names are
// fixed, while kDayTexts goes through T().
const char *const kDayNames[7] = {"CheckLun", "CheckMar", "CheckMie", "CheckJue", "CheckVie", "CheckSab", "CheckDom"};
const char *const kDayTexts[7] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};
} // namespace

WeekDayBoxes::WeekDayBoxes(int panel, QWidget *parent) : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (int d = 0; d < 7; ++d) {
    boxes_[d] = new QCheckBox(this);
    boxes_[d]->setObjectName(panelName(kDayNames[d], panel));
    row->addWidget(boxes_[d]);
  }
  row->addStretch();
}

// Lun and Mie ticked give 1 + 4 = 5; all seven give 127.
quint8 WeekDayBoxes::mask() const {
  quint8 m = 0;
  for (int d = 0; d < 7; ++d)
    if (boxes_[d]->isChecked())
      m |= quint8(1u << d);
  return m;
}

void WeekDayBoxes::setMask(quint8 mask) {
  for (int d = 0; d < 7; ++d)
    boxes_[d]->setChecked(mask & (1u << d));
}

void WeekDayBoxes::loadText() {
  for (int d = 0; d < 7; ++d)
    boxes_[d]->setText(T(kDayTexts[d]));
}

void FlagCondition::fill(QComboBox *combo) {
  combo->clear();
  combo->addItem("TRUE", 0);
  // Position 0 is "TRUE", so the flag numbers lag by one: value 1 shows "F0" and value 16 shows
  // "F15".
  for (int n = 1; n < Items; ++n)
    combo->addItem("F" + QString::number(n - 1), n);
}

void FlagCondition::show(QComboBox *combo, int value) {
  // The list must be filled first, since the range is taken from its count; an empty one selects
  // nothing.
  combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

int FlagCondition::selected(const QComboBox *combo) {
  const int i = combo->currentIndex();
  return i < 0 ? -1 : combo->itemData(i).toInt();
}

QTimeEdit *makeTimePicker(const QString &objectName, QWidget *parent) {
  auto *e = new QTimeEdit(parent);
  e->setObjectName(objectName);
  e->setDisplayFormat("H:mm:ss");
  e->setTime(QTime(0, 0, 0));
  return e;
}

void showTime(QTimeEdit *e, const QTime &t) {
  // Rebuilding the time from its parts drops the milliseconds.
  e->setTime(t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0, 0));
}

QTime shownTime(const QTimeEdit *e) {
  const QTime t = e->time();
  return QTime(t.hour(), t.minute(), t.second());
}
