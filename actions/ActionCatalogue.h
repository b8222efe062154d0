// The actions the unit can run from a timer or an alarm, and the modal editor
// of one action list. Pages never open the editor themselves: they call
// EditActions, which hands the list over through app().ActionBuffer.
#pragma once

#include "model/Model.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class ActionCatalogue {
public:
  struct Entry {
    qint16 code;
    const char *source; // Spanish source text
    int suffixBase;     // numbered families: the suffix is " " + (code - suffixBase); -1: none
  };

  static constexpr int Count = 80;

  // The entries in ascending code order.
  static const Entry *entries();
  static bool contains(int code);
  // "<code> - <translated text><suffix>", e.g. "1 - Ejecutar macro 0"; empty
  // for a code outside the catalogue.
  static QString text(int code);
  // Every list text in catalogue order, translated now.
  static QStringList texts();
  // The code that a list text stands for: its leading number.
  static int codeOf(const QString &listText);
};

// The editor. Opened only through EditActions; reads ActionBuffer 0..7 when
// it is built and writes it back only when confirmed.
class ActEdit : public QDialog {
  Q_OBJECT
public:
  explicit ActEdit(QWidget *parent = nullptr);

  void LoadText();
  // The list text of `code` as RefList holds it; empty when not there.
  QString ActionText(int code) const;

private:
  void addClicked();
  void delClicked();
  void okClicked();
  void StoreActions();

  QLabel *LabelRef;
  QLabel *LabelDevice;
  QListWidget *RefList;
  QListWidget *DeviceList;
  QPushButton *AddButton;
  QPushButton *DelButton;
  QPushButton *OKButton;
  QPushButton *CancelButton;
};

// The hand-over: puts the list's 8 codes into ActionBuffer, runs ActEdit
// modally (as the form "ActEdit" of the dialog seam) and copies ActionBuffer
// back into the list, however the editor was closed.
void EditActions(ActionList &list, QWidget *parent = nullptr);
