// Base of every configuration page: a child window that edits its share of the
// program-wide model. The base owns the one rule that keeps what a page shows
// and what the model holds in step: a page copies its controls into the model
// (StoreData) only when they were loaded from the model since its last Clear,
// and never while a download runs.
//
// A page builds its controls only when it is first needed (shown, or asked
// for by ensureUi): start-up clears every page but shows none. Until then the
// page works on the model alone: Clear, ChangeIndex, SaveConf and RestoreConf
// must not touch controls, and LoadText, LoadData and StoreData do nothing.
#pragma once

#include "model/PageRegistry.h"

#include <QWidget>

class ConfigPage : public QWidget, public ConfigPageInterface {
  Q_OBJECT
public:
  explicit ConfigPage(const QString &name, QWidget *parent = nullptr);

  QString pageName() const { return name_; }

  // ConfigPageInterface
  QObject *object() override { return this; }
  void hidePage() override;
  void showPage() override;
  void LoadText() override;
  void ChangeIndex(qint16 newIndex) override;
  void Clear() override;
  void LoadData() override;
  void SaveConf() override;
  bool RestoreConf(QString *failedEntry = nullptr) override;

  // Copies the controls into the model, unless ruling out (see above).
  // Returns whether the page stored.
  bool StoreData();
  bool loadedSinceClear() const { return loaded_; }

  // Builds the controls if they are not built yet, translates them and loads
  // them from the model.
  void ensureUi();
  bool uiBuilt() const { return built_; }

protected:
  // What each page fills in.
  // Creates the controls (once). Pages that still build in their constructor
  // call markUiBuilt() there instead.
  virtual void buildUi() {}
  void markUiBuilt() { built_ = true; }
  virtual void doLoadText() = 0;
  // Selects the record or group shown; the base has already stored and loads
  // afterwards. Pages without records ignore it.
  virtual void doChangeIndex(qint16 newIndex) { Q_UNUSED(newIndex); }
  // Resets the page's share of the model (and controls where the page says
  // so). The base then calls LoadData unless clearLoadsData() is false.
  virtual void doClear() = 0;
  virtual bool clearLoadsData() const { return true; }
  virtual void doLoadData() = 0;
  virtual void doStoreData() = 0;
  virtual void doSaveConf() = 0;
  // Reads the page's sections; false (with the entry named) when an entry
  // that the page does not skip could not be taken.
  virtual bool doRestoreConf(QString *failedEntry) = 0;
  // Whether leaving the page (it stops being the shown page) stores it.
  virtual bool storesOnHide() const { return true; }

  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  QString name_;
  bool loaded_ = false;
  bool built_ = false;
};
