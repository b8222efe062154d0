#include "shell/ConfigPage.h"

#include "model/Model.h"

#include <QMdiSubWindow>

ConfigPage::ConfigPage(const QString &name, QWidget *parent) : QWidget(parent), name_(name) {
  setObjectName(name);
}

static QWidget *frameOf(QWidget *w) {
  if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
    return sub;
  return w;
}

void ConfigPage::hidePage() {
  QWidget *f = frameOf(this);
  if (f != this)
    f->hide();
  hide();
}

void ConfigPage::ensureUi() {
  if (built_)
    return;
  built_ = true;
  buildUi();
  doLoadText();
  doLoadData();
  loaded_ = true;
}

void ConfigPage::LoadText() {
  if (built_)
    doLoadText();
}

void ConfigPage::showPage() {
  ensureUi();
  QWidget *f = frameOf(this);
  show();
  if (f != this) {
    f->show();
    f->move(0, 0);
    f->raise();
    f->activateWindow();
  } else {
    move(0, 0);
  }
}

void ConfigPage::ChangeIndex(qint16 newIndex) {
  StoreData();
  doChangeIndex(newIndex);
  LoadData();
}

void ConfigPage::Clear() {
  loaded_ = false;
  doClear();
  if (clearLoadsData())
    LoadData();
}

void ConfigPage::LoadData() {
  if (built_)
    doLoadData();
  loaded_ = true;
}

bool ConfigPage::StoreData() {
  if (!built_ || app().ReadingConf || !loaded_)
    return false;
  doStoreData();
  return true;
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
