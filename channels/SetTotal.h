// The totaliser dialog: the unit's count of one flow meter's totaliser and a
// new count to preset it to ("#41CNT"). Opened modally by the flow meter
// page: SetIndex selects the totaliser and, on its first use, loads the
// window, which reads every count from a connected unit. After a write the
// dialog reads the counts back and stays open until "Salir".
//
// The link waits by running the event loop, so the buttons work while a
// write waits for the unit: a second "Actualizar" then only says "Error!",
// and closing waits until the write and its read-back are over.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class SetTotal final : public QDialog {
  Q_OBJECT
public:
  explicit SetTotal(QWidget *parent = nullptr);

  // Selects the totaliser shown and written, loading the window first when
  // this is its first use, then shows its count.
  void SetIndex(qint16 newIndex);
  qint16 totalIndex() const { return TotalIndex; }
  // A totaliser's count as the unit of this connection gave it in its last
  // read: blank until read from it, after a read that did not carry it in a
  // form that fits, and once the connection ends; " 0" for a position the
  // table lacks.
  static QString countText(int index);

  // "Actualizar".
  void OKButton_Click();

  void reject() override;

private:
  void load();
  // The count of the totaliser shown (countText).
  void showCount();

  QLabel *LabelActual = nullptr, *LabelPreValue = nullptr, *LabelNuevo = nullptr, *LabelEstado = nullptr;
  QLineEdit *TextNew = nullptr;
  QPushButton *OKButton = nullptr, *CancelButton = nullptr;

  qint16 TotalIndex = 0;
  bool loaded_ = false;
  // A write and its read-back are waiting for the unit.
  bool writing_ = false;
  bool closeAsked_ = false;
};
