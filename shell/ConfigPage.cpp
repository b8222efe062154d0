#include "shell/ConfigPage.h"

#include "model/Model.h"
#include "shell/CheckText.h"
#include "shell/NavTree.h"
#include "shell/PageForm.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

ConfigPage::ConfigPage(const QString &name, QWidget *parent) : QWidget(parent), name_(name) {
  setObjectName(name);
}

void ConfigPage::hidePage() { hidePageWithFrame(this); }

void ConfigPage::ensureUi() {
  if (built_)
    return;
  built_ = true;
  buildUi();
  LoadText();
  doLoadData();
  loaded_ = true;
}

void ConfigPage::LoadText() {
  if (!built_)
    return;
  doLoadText();
  doLoadTextStates();
}

void ConfigPage::showPage() {
  ensureUi();
  showPageAtCorner(this);
}

void ConfigPage::ChangeIndex(qint16 newIndex) {
  switchRecord([&] { doChangeIndex(newIndex); });
}

void ConfigPage::switchRecord(const std::function<void()> &select) {
  keepRefused();
  StoreData();
  select();
  LoadData();
}

void ConfigPage::Clear() {
  loaded_ = false;
  kept_.clear();
  doClear();
  if (clearLoadsData())
    LoadData();
}

void ConfigPage::LoadData() {
  if (built_) {
    doLoadData();
    giveBackRefused();
    // What was loaded is painted as the checks see it at once.
    checkFields();
  }
  loaded_ = true;
}

bool ConfigPage::StoreData() {
  if (!built_ || app().ReadingConf || !loaded_)
    return false;
  // The verdicts as the boxes stand now, for the store to pass refused ones over.
  checkFields();
  doStoreData();
  return true;
}

// ---- Refused values ------------------------------------------------------------------

namespace {
// A box's caption as a message names it: its accessible name (a bound label's
// text, without mnemonic or colon), else its object name.
QString captionOf(const QLineEdit *box) {
  QString c = box->accessibleName().trimmed();
  if (c.endsWith(u':'))
    c.chop(1);
  c = c.trimmed();
  return c.isEmpty() ? box->objectName() : c;
}
} // namespace

QList<QLineEdit *> ConfigPage::refusedBoxes() {
  QList<QLineEdit *> out;
  if (!built_)
    return out;
  checkFields();
  for (QLineEdit *box : findChildren<QLineEdit *>())
    // A window the page opened (a calculator) checks boxes of its own that
    // are no value of the configuration.
    if (IsRefused(box) && box->window() == window())
      out << box;
  return out;
}

QList<RefusedField> ConfigPage::refusedFields() {
  QList<RefusedField> out;
  if (!built_)
    return out;
  const QString page = pageCaption();
  // The captions in the language in force (a page not shown since the
  // language changed still holds the last one's), and nothing more: the
  // save or upload that asks leaves every page's report as it was.
  doLoadText();
  for (QLineEdit *box : refusedBoxes()) {
    if (!valueSent(box))
      continue;
    const FieldRecord at = recordOf(box);
    out.append({page, at.record, at.slot, captionOf(box), box->text()});
  }
  for (const Kept &k : kept_)
    if (k.box && k.sent)
      out.append({page, k.at.record, k.at.slot, captionOf(k.box), k.text});
  return out;
}

void ConfigPage::keepRefused() {
  // Only boxes that show the model's record (loaded, no download running).
  if (!built_ || app().ReadingConf || !loaded_)
    return;
  for (QLineEdit *box : refusedBoxes()) {
    const FieldRecord at = recordOf(box);
    Kept k{box, at, box->text(), valueSent(box)};
    auto same = std::find_if(kept_.begin(), kept_.end(), [&](const Kept &o) { return o.box == box && o.at == at; });
    if (same != kept_.end())
      *same = k;
    else
      kept_.push_back(k);
  }
}

void ConfigPage::giveBackRefused() {
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (!it->box) {
      it = kept_.erase(it);
      continue;
    }
    if (recordOf(it->box) == it->at) {
      it->box->setText(it->text);
      it = kept_.erase(it);
      continue;
    }
    ++it;
  }
}

bool ConfigPage::valueSent(const QLineEdit *box) const {
  // The page's own state is not asked: the general page is disabled while it
  // carries the upload out.
  return box->isEnabledTo(this);
}

QString ConfigPage::treeCaption() const {
  const QList<NavNode> nodes = navNodes();
  for (const NavNode &n : nodes) {
    if (n.key != name_)
      continue;
    // The root (the product) names no branch.
    if (!nodes.isEmpty() && n.parent != nodes.first().key)
      for (const NavNode &p : nodes)
        if (p.key == n.parent)
          return p.text + QStringLiteral(" / ") + n.text;
    return n.text;
  }
  return {};
}

QString ConfigPage::pageCaption() const {
  QString c = treeCaption();
  if (c.isEmpty())
    c = windowTitle().simplified();
  if (c.isEmpty())
    if (auto *title = findChild<QLabel *>(QStringLiteral("Titulo")))
      c = title->text().simplified();
  return c.isEmpty() ? name_ : c;
}

void ConfigPage::SaveConf() {
  StoreData();
  doSaveConf();
}

bool ConfigPage::RestoreConf(QString *failedEntry) {
  Clear();
  const bool ok = doRestoreConf(failedEntry);
  if (ok)
    LoadData();
  return ok;
}

void ConfigPage::showEvent(QShowEvent *e) {
  ensureUi();
  QWidget::showEvent(e);
}

void ConfigPage::hideEvent(QHideEvent *e) {
  if (storesOnHide())
    StoreData();
  QWidget::hideEvent(e);
}
