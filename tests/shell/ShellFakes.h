// Stand-in pages for the main-window tests: every page and tool window name
// gets a recording page for the duration of a test (the real factories are
// put back afterwards), so the start-up, navigation and file framing can be
// watched call by call.
#pragma once

#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/ConfigPage.h"

#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <map>

// Call log shared by every fake: "Clear:Caudal", "ChangeIndex:E_Digital:8"...
QStringList &fakeLog();
// Names whose RestoreConf refuses the entry (the file framing tests).
QSet<QString> &fakeRestoreFails();

class FakePage : public ConfigPage {
public:
  explicit FakePage(const QString &name, bool clearLoads = true);
  void hidePage() override;
  void showPage() override;
  QLineEdit *edit() const { return edit_; }
  int stores = 0;
  // The model field this page edits (a spare text of the model that the
  // configuration snapshot carries).
  static QString &field(const QString &name);

protected:
  void doLoadText() override {}
  void doChangeIndex(qint16 i) override;
  void doClear() override;
  bool clearLoadsData() const override { return clearLoads_; }
  void doLoadData() override;
  void doStoreData() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;

private:
  QLineEdit *edit_;
  bool clearLoads_;
};

// Every name the start-up, navigation and files visit, plus the console.
QStringList allPageNames();

// Puts fakes in place of the registered pages (except `keepReal`) and puts
// the originals back when it goes.
class PageSwap {
public:
  explicit PageSwap(const QStringList &keepReal = {});
  ~PageSwap();

private:
  std::map<QString, PageRegistry::Factory> saved_;
};
