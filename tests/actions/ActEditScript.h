// The action and timer page tests: the page fixture and a script for the
// action editor (ActEdit) that a page's edit button opens.
#pragma once

#include "actions/ActionCatalogue.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <vector>

// The next ActEdit: adds the catalogue rows `addRows`, then confirms (OK) or
// cancels.
inline void expectActEdit(std::vector<int> addRows, bool confirm) {
  scripted().expectExec("ActEdit", [addRows, confirm](QObject *o) {
    auto *d = qobject_cast<QDialog *>(o);
    EXPECT_NE(d, nullptr);
    if (!d)
      return 0;
    auto *ref = control<QListWidget>(*d, "RefList");
    for (int r : addRows) {
      ref->setCurrentRow(r);
      control<QPushButton>(*d, "AddButton")->click();
    }
    control<QPushButton>(*d, confirm ? "OKButton" : "CancelButton")->click();
    return d->result();
  });
}
