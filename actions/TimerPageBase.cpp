/*
 * Builds and runs a timer page of four panels over a table of timers, leaving the fields that
 * differ to hooks of the derived page. Panel k stands for timer FirstTimer + k, so loading,
 * storing and editing touch the four timers shown, while clearing, saving and restoring walk the
 * whole table. Data goes from the model to the boxes in doLoadData and back in doStoreData; saving
 * reads the model, so what is typed in the boxes reaches the file only after a store. buildUi must
 * come before the methods that load, store or translate, which use the controls without a null
 * check.
 */
#include "actions/TimerPageBase.h"

#include "actions/ActionCatalogue.h"
#include "actions/TimerWidgets.h"
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Shared.h"
#include "shell/PageForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Saving and restoring both build the key here, so the spacing StrNum gives the number is the same
// in both.
QString actKey(int j) { return "ACT(" + StrNum(j) + ")"; }
} // namespace

TimerPageBase::TimerPageBase(const QString &pageName, const QString &prefix, const char *titleSource)
    : ConfigPage(pageName), prefix_(prefix), titleSource_(titleSource) {
  // The field checks wait for the controls.
  Timer1 = startPageTimer(this, "Timer1", 1000, [this] {
    if (uiBuilt())
      checkFields();
  });
}

void TimerPageBase::buildUi() {
  Titulo = pageTitle(this, 1.2);

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  for (int k = 0; k < Panels; ++k) {
    FrameTimer[k] = new QGroupBox(this);
    FrameTimer[k]->setObjectName(panelName("FrameTimer", k));
    TimerHabil[k] = new QCheckBox(FrameTimer[k]);
    TimerHabil[k]->setObjectName(panelName("TimerHabil", k));
    FrameAcciones[k] = new QGroupBox(FrameTimer[k]);
    FrameAcciones[k]->setObjectName(panelName("FrameAcciones", k));
    BotonEditar[k] = new QPushButton(FrameAcciones[k]);
    BotonEditar[k]->setObjectName(panelName("BotonEditar", k));
    auto *actions = new QVBoxLayout(FrameAcciones[k]);
    actions->addWidget(BotonEditar[k]);

    auto *header = new QHBoxLayout;
    header->addWidget(TimerHabil[k]);
    header->addStretch();
    auto *body = new QVBoxLayout;
    auto *footer = new QHBoxLayout;
    // The page's own controls are made before the connections below, because a toggle calls
    // applyRule, which uses them.
    buildPanel(k, header, body, footer);
    footer->addWidget(FrameAcciones[k], 1);

    auto *v = new QVBoxLayout(FrameTimer[k]);
    v->addLayout(header);
    v->addLayout(body);
    v->addLayout(footer);
    v->addStretch();
    // Fills the grid row by row: panel 1 goes to row 0, column 1 and panel 2 to row 1, column 0.
    grid->addWidget(FrameTimer[k], k / 2, k % 2);

    connect(TimerHabil[k], &QCheckBox::toggled, this, [this, k] { applyRuleTo(k); });
    connect(BotonEditar[k], &QPushButton::clicked, this, [this, k] { editActions(k); });
  }

  auto *page = new QVBoxLayout(this);
  page->addWidget(Titulo);
  page->addLayout(grid);
  // The page takes the size of its content, in every language.
  page->setSizeConstraint(QLayout::SetFixedSize);
}

// Finds the panel that contains the field: with FirstTimer at 8, a box in panel 2 belongs to
// record 10. The null test covers a call before buildUi, and a field outside the panels gets the
// default record.
ConfigPage::FieldRecord TimerPageBase::recordOf(const QWidget *field) const {
  for (int k = 0; k < Panels; ++k)
    if (FrameTimer[k] && FrameTimer[k]->isAncestorOf(field))
      return {FirstTimer + k, -1};
  return {};
}

bool TimerPageBase::timerTicked(int k) const { return TimerHabil[k]->isChecked(); }

// Needs Days[k], which stays null unless the page's buildPanel sets it.
quint8 TimerPageBase::GetWeekMask(int k) const { return Days[k]->mask(); }

void TimerPageBase::SetWeekMask(quint8 mask, int k) { Days[k]->setMask(mask); }

void TimerPageBase::applyRuleTo(int k) {
  const bool e = timerTicked(k);
  BotonEditar[k]->setEnabled(e);
  applyRule(k, e);
}

void TimerPageBase::doLoadText() {
  // With FirstTimer at 4 the title ends in 4 and 4 + 4 - 1 = 7. No space follows the "a" because
  // StrNum brings its own.
  Titulo->setText(T(titleSource_) + StrNum(int(FirstTimer)) + " a" + StrNum(FirstTimer + Panels - 1));
  for (int k = 0; k < Panels; ++k) {
    FrameTimer[k]->setTitle(T("Temporizador ") + StrNum(FirstTimer + k));
    FrameAcciones[k]->setTitle(T("Acciones a ejecutar"));
    TimerHabil[k]->setText(T("Habilitar temporiz."));
    BotonEditar[k]->setText(T("Editar"));
    // All four buttons read "Editar", so the accessible name adds the panel's title. It is read
    // back from the frames, whose titles must therefore be set first; simplified() folds the
    // double space before the number.
    BotonEditar[k]->setAccessibleName(FrameTimer[k]->title().simplified() + ": " + FrameAcciones[k]->title());
    panelText(k);
  }
}

void TimerPageBase::doChangeIndex(qint16 newIndex) {
  // Only the first timer of a group selects anything; another number would
  // show timers that do not exist.
  if (!isGroupStart(newIndex))
    return;
  FirstTimer = newIndex;
  LoadText();
}

void TimerPageBase::doClear() {
  for (int t = 0; t < Timers; ++t) {
    habil(t) = false;
    clearFields(t);
  }
}

void TimerPageBase::doLoadData() {
  for (int k = 0; k < Panels; ++k) {
    const int t = FirstTimer + k;
    TimerHabil[k]->setChecked(habil(t));
    loadFields(k, t);
    // Called explicitly because setChecked emits toggled only when the state changes; a panel
    // whose box already stood right would otherwise keep its old enabling.
    applyRuleTo(k);
  }
}

void TimerPageBase::doStoreData() {
  for (int k = 0; k < Panels; ++k) {
    const int t = FirstTimer + k;
    habil(t) = TimerHabil[k]->isChecked();
    storeFields(k, t);
  }
}

void TimerPageBase::doSaveConf() {
  for (int t = 0; t < Timers; ++t) {
    const TimerSection s(prefix_, t);
    s.put("HABIL", BoolToStr(habil(t)));
    saveFields(s, t);
    for (int j = 0; j < ActionSlotsUsed; ++j)
      s.put(actKey(j), StrNum(int(actions(t)[j])));
  }
}

// Restores timer by timer straight into the model. A bad action key either leaves that slot as it
// was or, if actionsStopRestore() says so, ends the restore with its name in failedEntry. There is
// no rollback: if timer 5 fails, timers 0 to 4 keep their new values.
bool TimerPageBase::doRestoreConf(QString *failedEntry) {
  for (int t = 0; t < Timers; ++t) {
    const TimerSection s(prefix_, t);
    habil(t) = StrToBool(s.get("HABIL"));
    bool ok = restoreFields(s, t, failedEntry);
    for (int j = 0; ok && j < ActionSlotsUsed; ++j) {
      if (auto v = TextToInt16(s.get(actKey(j))))
        actions(t)[j] = *v;
      else if (actionsStopRestore()) {
        if (failedEntry)
          *failedEntry = s.entry(actKey(j));
        ok = false;
      }
    }
    if (!ok) {
      // The panels show what the model now holds, so that a later store
      // cannot write stale boxes back.
      doLoadData();
      return false;
    }
  }
  return true;
}

void TimerPageBase::editActions(int k) {
  // A download is replacing the model: an edit now would mix into it.
  if (app().ReadingConf)
    return;
  // The timer is worked out at the click, not when the button was connected, so the same button
  // follows a change of group.
  EditActions(actions(FirstTimer + k), this);
}
