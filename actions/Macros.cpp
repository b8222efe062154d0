#include "actions/Macros.h"

#include "model/Dialogs.h"
#include "model/Ini.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

OSTREL_REGISTER_PAGE("Macros", Macros)
OSTREL_FIELD_CAPTIONS("Macros", {"MacroLines", "Macro / Equacion:"})

namespace {
constexpr int LastMacroStep = 39;    // the number moves on after a macro up to here
constexpr int EquationCount = 16;    // F0 .. F15
const char *const kSection = "MACROS";
QString lineKey(int i) { return "LINE(" + StrNum(i) + ")"; }
} // namespace

Macros::Macros() : ConfigPage("Macros") {}

void Macros::buildUi() {
  Titulo = pageTitle(this, 1.2);

  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");
  MacroNum = new QComboBox(this);
  MacroNum->setObjectName("MacroNum");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  MacroName = new QLineEdit(this);
  MacroName->setObjectName("MacroName");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  MacroCommand = new QLineEdit(this);
  MacroCommand->setObjectName("MacroCommand");
  AddBut = new QPushButton(this);
  AddBut->setObjectName("AddBut");
  AddEqBut = new QPushButton(this);
  AddEqBut->setObjectName("AddEqBut");
  DelBut = new QPushButton(this);
  DelBut->setObjectName("DelBut");
  FreeMem = new QLabel(this);
  FreeMem->setObjectName("FreeMem");
  MacroPool = new QListWidget(this);
  MacroPool->setObjectName("MacroPool");

  // Name and command stand inside the braces of a unit line: "}" would end
  // them early (a download cuts the line there) and a control character would
  // break the line. "," separates the command's own items, so the command may
  // hold it; the name may not. Their length is not limited.
  guardBracedText(MacroName, false);
  guardBracedText(MacroCommand, true);
  MacroName->setMinimumWidth(120);
  MacroCommand->setMinimumWidth(300);
  MacroPool->setMinimumSize(720, 320);

  auto *fields = new QHBoxLayout;
  fields->addWidget(Label4);
  fields->addWidget(MacroNum);
  fields->addSpacing(12);
  fields->addWidget(Label1);
  fields->addWidget(MacroName);
  fields->addSpacing(12);
  fields->addWidget(Label2);
  fields->addWidget(MacroCommand, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddBut);
  buttons->addWidget(AddEqBut);
  buttons->addWidget(DelBut);
  buttons->addStretch();

  auto *page = new QVBoxLayout(this);
  page->addWidget(Titulo);
  page->addLayout(fields);
  page->addLayout(buttons);
  page->addWidget(FreeMem);
  page->addWidget(MacroPool);
  page->setSizeConstraint(QLayout::SetFixedSize);

  connect(AddBut, &QPushButton::clicked, this, &Macros::addMacro);
  connect(AddEqBut, &QPushButton::clicked, this, &Macros::addEquation);
  connect(DelBut, &QPushButton::clicked, this, &Macros::deleteLine);

  for (int i = 0; i < MacroUsed; ++i)
    MacroNum->addItem(StrNum(i));
  MacroNum->setCurrentIndex(0);
}

void Macros::doLoadText() {
  Titulo->setText(T("Configuracion Macros / Ecuaciones"));
  AddBut->setText(T("Añadir Macro"));
  AddEqBut->setText(T("Añadir Ecuacion"));
  DelBut->setText(T("Eliminar"));
  Label1->setText(T("Nombre:"));
  Label2->setText(T("Comando:"));
  Label4->setText(T("Macro / Equacion:"));
  bindLabel(Label1, MacroName);
  bindLabel(Label2, MacroCommand);
  bindLabel(Label4, MacroNum);
  MacroPool->setAccessibleName(Titulo->text());
  UpdateFreeMem();
}

void Macros::doClear() {
  // Only the controls: the download empties MacroLines itself and a restore
  // overwrites every entry.
  if (!uiBuilt())
    return;
  MacroNum->setCurrentIndex(0);
  MacroName->clear();
  MacroCommand->clear();
  MacroPool->clear();
}

void Macros::doLoadData() {
  MacroPool->clear();
  for (int i = 0; i < MacroUsed; ++i)
    if (!app().MacroLines[i].isEmpty())
      MacroPool->addItem(app().MacroLines[i]);
  UpdateFreeMem();
}

void Macros::doStoreData() {
  for (int i = 0; i < MacroUsed; ++i)
    app().MacroLines[i] = i < MacroPool->count() ? MacroPool->item(i)->text() : QString();
}

void Macros::doSaveConf() {
  for (int i = 0; i < MacroUsed; ++i)
    WriteIni(app().MacroLines[i], kSection, lineKey(i), app().ConfFile);
}

bool Macros::doRestoreConf(QString *) {
  for (int i = 0; i < MacroUsed; ++i)
    app().MacroLines[i] = ReadIni(kSection, lineKey(i), app().ConfFile);
  return true;
}

void Macros::showEvent(QShowEvent *e) {
  // After a Clear the list is empty while MacroLines may still hold lines;
  // shown that way, an edit would store the empty list over them. The page
  // therefore shows the model whenever it has not been loaded since.
  if (!loadedSinceClear())
    LoadData();
  ConfigPage::showEvent(e);
}

bool Macros::listFull() const {
  if (MacroPool->count() < MacroUsed)
    return false;
  MsgBox(T("No se pueden añadir mas de") + " " + QString::number(MacroUsed) + T(" lineas"));
  return true;
}

void Macros::appendLine(const QString &line, int n, int lastNumber) {
  MacroPool->addItem(line);
  UpdateFreeMem();
  StoreData();
  if (n < lastNumber)
    MacroNum->setCurrentIndex(n + 1);
  MacroCommand->clear();
  MacroName->clear();
}

void Macros::addMacro() {
  const QString command = MacroCommand->text();
  if (command.isEmpty() || listFull())
    return;
  const int n = qMax(0, MacroNum->currentIndex());
  QString line = "MACRO" + QString::number(n) + "={" + command;
  if (!MacroName->text().isEmpty())
    line += ",NAME=" + MacroName->text();
  line += "}";
  appendLine(line, n, LastMacroStep);
}

void Macros::addEquation() {
  const QString expression = MacroCommand->text();
  if (expression.isEmpty())
    return;
  const int n = qMax(0, MacroNum->currentIndex());
  if (n >= EquationCount) {
    MsgBox(T("Debe seleccionar un numero de ecuacion menor a") + " " + QString::number(EquationCount));
    return;
  }
  if (listFull())
    return;
  if (!MacroName->text().isEmpty())
    MsgBox(T("El campo nombre se descartara"));
  appendLine("F" + QString::number(n) + "={" + expression + "}", n, EquationCount - 1);
}

void Macros::deleteLine() {
  QListWidgetItem *sel = MacroPool->currentItem();
  if (sel && sel->isSelected())
    delete MacroPool->takeItem(MacroPool->row(sel));
  UpdateFreeMem();
  StoreData();
}

int Macros::freeMemory() const {
  qint64 used = 0;
  for (int i = 0; i < MacroPool->count() && i < MacroUsed; ++i)
    used += MacroPool->item(i)->text().size();
  // The unit counts in a 16-bit number: a list past its range shows the
  // lowest value rather than a wrapped one.
  return int(qMax<qint64>(std::numeric_limits<qint16>::min(), MemorySize - used));
}

void Macros::UpdateFreeMem() { FreeMem->setText(T("Memoria restante") + StrNum(freeMemory())); }
