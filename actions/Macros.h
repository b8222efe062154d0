// The macro and equation page: the unit's macros ("MACRO<n>={command}" with
// an optional ",NAME=<name>") and the equations of the flags F0..F15
// ("F<n>={expression}"), kept as one list of lines, MacroLines.
#pragma once

#include "shell/ConfigPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Macros : public ConfigPage {
  Q_OBJECT
public:
  static constexpr int MemorySize = 1024;

  Macros();

  // The remaining memory as the gauge shows it.
  int freeMemory() const;

protected:
  void buildUi() override;
  void doLoadText() override;
  void doClear() override;
  bool clearLoadsData() const override { return false; }
  void doLoadData() override;
  void doStoreData() override;
  void doSaveConf() override;
  bool doRestoreConf(QString *failedEntry) override;
  void showEvent(QShowEvent *e) override;

private:
  void addMacro();
  void addEquation();
  void deleteLine();
  // Appends `line` and moves the number on (up to `lastNumber`).
  void appendLine(const QString &line, int n, int lastNumber);
  bool listFull() const;
  void UpdateFreeMem();

  QLabel *Titulo;
  QLabel *Label4, *Label1, *Label2;
  QComboBox *MacroNum;
  QLineEdit *MacroName, *MacroCommand;
  QPushButton *AddBut, *AddEqBut, *DelBut;
  QLabel *FreeMem;
  QListWidget *MacroPool;
};
