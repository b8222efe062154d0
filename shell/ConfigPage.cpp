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

void ConfigPage::showPage() {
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
  doLoadData();
  loaded_ = true;
}

bool ConfigPage::StoreData() {
  if (app().ReadingConf || !loaded_)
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

void ConfigPage::hideEvent(QHideEvent *e) {
  if (storesOnHide())
    StoreData();
  QWidget::hideEvent(e);
}
