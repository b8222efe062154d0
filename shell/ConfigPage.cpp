#include "shell/ConfigPage.h"

#include "model/Model.h"
#include "shell/PageForm.h"

ConfigPage::ConfigPage(const QString &name, QWidget *parent) : QWidget(parent), name_(name) {
  setObjectName(name);
}

void ConfigPage::hidePage() { hidePageWithFrame(this); }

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
  showPageAtCorner(this);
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
