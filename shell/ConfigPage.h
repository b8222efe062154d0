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
//
// Refused values
// --------------
// A page's field checks (checkFields: what its periodic tick runs) paint a
// box refused through CheckText / PaintCheck, which leaves the verdict on the
// box. Storing runs the checks first, so a page's store can pass over a
// refused box and the model keeps the value it held (a refused text read as
// a number would be 0). The upload asks every page that has been shown for
// its refused fields (refusedFields) and sends nothing while there is one.
// When the page shows another record (ChangeIndex, or a page's own switch
// through switchRecord), the refused texts of the record it leaves are kept
// by the page: they still stop an upload, and they are back in their boxes,
// still refused, when that record is shown again. Clear (and so a download or
// a file open) drops them with the rest of the page's values.
#pragma once

#include "model/PageRegistry.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLineEdit;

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
  // The boxes of the page refused by its checks (run now), then the refused
  // texts kept for records no longer shown; a box whose value is not sent
  // (valueSent) is not counted. None while the page has never been shown (its
  // controls are not built).
  QList<RefusedField> refusedFields() override;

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
  // The captions in the language in force, and nothing else: a caption
  // refresh (refusedFields, before a save or an upload names a field) runs
  // it alone, so it must leave every status, selection and value as it is.
  virtual void doLoadText() = 0;
  // What a whole text load (LoadText, and the building of the controls) sets
  // besides the captions: a status back to its first words, displays worded
  // again. Never run by a caption refresh.
  virtual void doLoadTextStates() {}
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

  // The page's field checks, painting each box through CheckText or
  // PaintCheck: the code its periodic tick runs. Called only once the
  // controls are built.
  virtual void checkFields() {}
  // Where a box's value belongs, as the page shows it now.
  struct FieldRecord {
    int record = -1; // channel, timer, group; -1: the page has none
    int slot = -1;   // alarm configuration; -1: none
    bool operator==(const FieldRecord &) const = default;
  };
  virtual FieldRecord recordOf(const QWidget *field) const {
    Q_UNUSED(field);
    return {};
  }
  // Whether the value of `box` goes to the unit as the page stands: by
  // default while the box is enabled (an alarm or timer switched off sends
  // none of its values).
  virtual bool valueSent(const QLineEdit *box) const;
  // The page as the user finds it: its node in the navigation tree (after
  // the branch above it), else its window caption or title.
  virtual QString pageCaption() const;
  // The text of the page's node in the navigation tree, after the branch
  // above it when that is not the root ("Temporizadores / Ciclicos"); empty
  // when the tree has none.
  QString treeCaption() const;
  // Shows another record: keeps the refused texts of the record shown,
  // stores it, lets `select` choose the other one and loads it (ChangeIndex
  // does this; so does a page's own choice of record, such as an alarm
  // configuration).
  void switchRecord(const std::function<void()> &select);

  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  // A refused text of a record no longer shown.
  struct Kept {
    QPointer<QLineEdit> box;
    FieldRecord at;
    QString text;
    bool sent = true; // its value was to be sent
  };
  // The boxes of this page (not of a window it opened) its checks refuse.
  QList<QLineEdit *> refusedBoxes();
  void keepRefused();
  void giveBackRefused();

  QString name_;
  bool loaded_ = false;
  bool built_ = false;
  std::vector<Kept> kept_;
};
