/*
 * Offers the numbered actions as translated list texts and lets the user pick up to
 * ActionSlotsUsed of them in a modal dialog. One table built at compile time supplies codes and
 * captions; the dialog works on the texts and gets a code back from the number a text starts with.
 * EditActions drives a session: it fills the shared app().ActionBuffer, the dialog reads the
 * buffer while it is constructed and rewrites it on OK, and the buffer then goes back into the
 * caller's list. The buffer therefore has to be filled before the dialog is built.
 */
#include "actions/ActionCatalogue.h"

#include "model/Dialogs.h"
#include "model/Lang.h"
#include "shell/TextGuards.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace {

// Builds the table at compile time from the families of the catalogue.
constexpr std::array<ActionCatalogue::Entry, ActionCatalogue::Count> buildCatalogue() {
  std::array<ActionCatalogue::Entry, ActionCatalogue::Count> a{};
  int n = 0;
  // Appends one entry per code from first to last, both included. The calls must stay in ascending
  // code order, since entries keep the order in which they are appended. The 39 macros fill
  // indexes 0 to 38, so code 42 lands at index 39.
  auto family = [&](int first, int last, const char *src, int base) {
    for (int c = first; c <= last; ++c)
      a[n++] = {static_cast<qint16>(c), src, base};
  };
  family(1, 39, "Ejecutar macro", 1);
  family(42, 42, "Sincronizar reloj", -1);
  family(43, 43, "Encender GSM durante 5m", -1);
  family(48, 48, "Enviar SMS tipo Brannoc", -1);
  family(50, 50, "Encender GSM durante 10m", -1);
  family(51, 51, "Encender GSM durante 20m", -1);
  family(52, 52, "Encender GSM durante 30m", -1);
  family(57, 64, "Registrar contador", 57);
  family(65, 65, "Registrar caudal 0 y 1", -1);
  family(66, 66, "Registrar caudal 2 y 3", -1);
  family(67, 67, "Registrar caudal 4 y 5", -1);
  family(68, 68, "Registrar caudal 6 y 7", -1);
  family(79, 79, "Iniciar conexion GPRS", -1);
  family(80, 80, "Registrar alarma", -1);
  family(89, 89, "Iniciar conexion FTP", -1);
  family(90, 93, "Leer canal matematico", 90);
  family(94, 97, "Registrar canal matematico", 94);
  family(98, 101, "Registrar sonda", 98);
  family(102, 109, "Registrar entrada digital", 102);
  return a;
}

constexpr auto kCatalogue = buildCatalogue();
// Ties Count to the families. One code too few leaves the last entry zeroed, so its code is 0 and
// not 109; one too many writes past the array, which a constant expression may not do. Either way
// the build stops.
static_assert(kCatalogue[ActionCatalogue::Count - 1].code == 109, "the catalogue ends with code 109");

// The result points into the static table, so it stays valid and must not be deleted. Codes in the
// gaps, such as 0 or 40, give nullptr.
const ActionCatalogue::Entry *find(int code) {
  for (const auto &e : kCatalogue)
    if (e.code == code)
      return &e;
  return nullptr;
}

// A suffixBase of 0 or more adds the position within the family: code 59 with base 57 ends in "
// 2", while code 42 with base -1 gets no suffix. The code must stay at the front, as codeOf reads
// it from there.
QString entryText(const ActionCatalogue::Entry &e) {
  QString s = QString::number(e.code) + " - " + T(QString::fromUtf8(e.source));
  if (e.suffixBase >= 0)
    s += " " + QString::number(e.code - e.suffixBase);
  return s;
}

} // namespace

const ActionCatalogue::Entry *ActionCatalogue::entries() { return kCatalogue.data(); }

bool ActionCatalogue::contains(int code) { return find(code) != nullptr; }

QString ActionCatalogue::text(int code) {
  const Entry *e = find(code);
  return e ? entryText(*e) : QString();
}

QStringList ActionCatalogue::texts() {
  QStringList l;
  l.reserve(Count);
  for (const auto &e : kCatalogue)
    l << entryText(e);
  return l;
}

// Stops at the first character that is not a digit, so "12 - Ejecutar macro 11" gives 12 whatever
// the language. A text without a leading digit gives 0, and five digits at most keep v within
// 99999.
int ActionCatalogue::codeOf(const QString &listText) {
  // Only catalogue texts reach the lists, so the leading digits are short.
  int v = 0, i = 0;
  while (i < listText.size() && i < 5 && listText[i].isDigit())
    v = v * 10 + listText[i++].digitValue();
  return v;
}

// ---- ActEdit -------------------------------------------------------------------

ActEdit::ActEdit(QWidget *parent) : QDialog(parent) {
  setObjectName("ActEdit");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  if (!app().IconPath.isEmpty())
    setWindowIcon(QIcon(app().IconPath));

  LabelRef = new QLabel(this);
  LabelRef->setObjectName("LabelRef");
  LabelDevice = new QLabel(this);
  LabelDevice->setObjectName("LabelDevice");
  RefList = new QListWidget(this);
  RefList->setObjectName("RefList");
  DeviceList = new QListWidget(this);
  DeviceList->setObjectName("DeviceList");
  AddButton = new QPushButton(this);
  AddButton->setObjectName("AddButton");
  DelButton = new QPushButton(this);
  DelButton->setObjectName("DelButton");
  OKButton = new QPushButton(this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName("CancelButton");
  LabelRef->setBuddy(RefList);
  LabelDevice->setBuddy(DeviceList);
  // QDialog lets Enter press an auto-default button; without this, Enter in a list could add,
  // delete or confirm.
  for (QPushButton *b : {AddButton, DelButton, OKButton, CancelButton})
    b->setAutoDefault(false);

  RefList->setMinimumSize(260, 300);
  DeviceList->setMinimumWidth(260);
  DeviceList->setFixedHeight(180); // room for the eight actions of a list

  auto *buttons = new QVBoxLayout;
  buttons->addWidget(AddButton);
  buttons->addWidget(DelButton);
  buttons->addSpacing(24);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();

  auto *grid = new QGridLayout(this);
  grid->addWidget(LabelRef, 0, 0);
  grid->addWidget(RefList, 1, 0, 2, 1);
  grid->addLayout(buttons, 1, 1, 2, 1);
  grid->addWidget(LabelDevice, 0, 2);
  grid->addWidget(DeviceList, 1, 2, Qt::AlignTop);
  grid->setRowStretch(2, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(RefList, AddButton);
  setTabOrder(AddButton, DeviceList);
  setTabOrder(DeviceList, DelButton);
  setTabOrder(DelButton, OKButton);
  setTabOrder(OKButton, CancelButton);

  connect(AddButton, &QPushButton::clicked, this, &ActEdit::addClicked);
  connect(DelButton, &QPushButton::clicked, this, &ActEdit::delClicked);
  connect(OKButton, &QPushButton::clicked, this, &ActEdit::okClicked);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  LoadText();
  // RefList has to be filled before the loop below, because ActionText searches its rows. Slots
  // holding 0 match no row and are skipped, so 5, 0, 7 shows as two rows and is stored on OK as 5,
  // 7 and then zeros.
  RefList->addItems(ActionCatalogue::texts());
  const ActionList &buf = app().ActionBuffer;
  for (int k = 0; k < ActionSlotsUsed; ++k) {
    const QString t = ActionText(buf[k]);
    if (!t.isEmpty())
      DeviceList->addItem(t);
  }
}

void ActEdit::LoadText() {
  setWindowTitle(T("Editar acciones"));
  LabelRef->setText(T("Acciones disponibles:"));
  LabelDevice->setText(T("Acciones configuradas:"));
  bindLabel(LabelRef, RefList);
  bindLabel(LabelDevice, DeviceList);
  AddButton->setText(T("Añadir --->"));
  DelButton->setText(T("Eliminar"));
  OKButton->setText(T("Aceptar"));
  CancelButton->setText(T("Cancelar"));
}

QString ActEdit::ActionText(int code) const {
  for (int i = 0; i < RefList->count(); ++i) {
    const QString t = RefList->item(i)->text();
    if (ActionCatalogue::codeOf(t) == code)
      return t;
  }
  return {};
}

// An item can be current without being selected, so both are checked. The same action may be added
// twice; only the number of rows is limited, so that each row has a slot in StoreActions.
void ActEdit::addClicked() {
  QListWidgetItem *sel = RefList->currentItem();
  if (!sel || !sel->isSelected())
    return;
  if (DeviceList->count() < ActionSlotsUsed) {
    DeviceList->addItem(sel->text());
    return;
  }
  MsgBox(T("No se pueden añadir mas de") + " " + QString::number(ActionSlotsUsed) + T(" acciones"));
}

// takeItem detaches the row and hands over its ownership, so the delete is what frees it.
void ActEdit::delClicked() {
  QListWidgetItem *sel = DeviceList->currentItem();
  if (sel && sel->isSelected())
    delete DeviceList->takeItem(DeviceList->row(sel));
}

// Writes every used slot, with 0 after the last row, which clears codes left over from a longer
// list.
void ActEdit::StoreActions() {
  ActionList &buf = app().ActionBuffer;
  for (int k = 0; k < ActionSlotsUsed; ++k)
    buf[k] = k < DeviceList->count() ? static_cast<qint16>(ActionCatalogue::codeOf(DeviceList->item(k)->text())) : 0;
}

// The buffer must be written before the dialog ends, as EditActions copies it once exec returns.
// Cancel goes to reject and leaves the buffer as it was filled.
void ActEdit::okClicked() {
  StoreActions();
  accept();
}

// ---- Hand-over ------------------------------------------------------------------

void EditActions(ActionList &list, QWidget *parent) {
  ActionList &buf = app().ActionBuffer;
  for (int k = 0; k < ActionSlotsUsed; ++k)
    buf[k] = list[k];
  {
    // The inner scope destroys the dialog before the copy back. After a cancel the buffer still
    // holds the caller's codes, so copying without looking at the result changes nothing.
    ActEdit dlg(parent);
    dialogs().exec(&dlg, "ActEdit");
  }
  for (int k = 0; k < ActionSlotsUsed; ++k)
    list[k] = buf[k];
}
