/*
 * Edits a list of phone numbers with a macro and an acknowledgement flag, and carries them between
 * the controls, the model in app(), the configuration file and the connected unit. The buttons for
 * adding and deleting change only the list on screen; doStoreData is what copies it to the model,
 * with its count and CRC. Writing to the unit therefore stores first and then sends the model,
 * while reading fills the model first and then loads the controls from it. During a read, reading_
 * holds off any store, and a timer keeps the transfer buttons in step with what the unit supports.
 */
#include "shell/Aut_Voz.h"

#include "link/Comms.h"
#include "link/TransferFault.h"
#include "model/Dialogs.h"
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "link/VoiceTransfer.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("Aut_Voz", Aut_Voz)

namespace {
const QString kSection = QStringLiteral("AUT_VOZ");
// Limits what Add_Click puts in the list and gives the progress bar its starting range.
constexpr int MaxVoiceEntries = 250;
constexpr int MacroCount = 40;

// The missed-call macro a file or the unit gives: anything outside -1..39 is none.
qint16 validMacro(int m) { return m >= -1 && m < MacroCount ? qint16(m) : qint16(-1); }

// The list transfers' progress on `bar`; the page may close while one runs.
Progress barProgress(QProgressBar *bar) {
  // Both callbacks hold this guarded pointer, which turns null when the bar is destroyed, so
  // progress reported after that is dropped.
  QPointer<QProgressBar> b(bar);
  Progress p;
  // A total of 0 becomes 1, because Qt draws a bar whose minimum and maximum are both 0 as a busy
  // indicator.
  p.setMax = [b](int m) {
    if (b)
      b->setMaximum(std::max(m, 1));
  };
  // QProgressBar ignores a value outside its range, so the value is clamped first: with a maximum
  // of 40, a report of 45 shows as 40.
  p.setValue = [b](int v) {
    if (b)
      b->setValue(std::clamp(v, 0, b->maximum()));
  };
  return p;
}

// Shows the wait cursor for its own lifetime. Qt stacks override cursors, so each instance takes
// off the one it put on, also on an early return or when one transfer is started inside another.
struct WaitPointer {
  WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};
} // namespace

QString Aut_Voz::listMessageTitle() { return QStringLiteral("Ostrel"); }

void Aut_Voz::CalcCRC() { app().AutVozCRC = VoiceListCRC(); }

Aut_Voz::Aut_Voz(QWidget *parent) : ConfigPage(QStringLiteral("Aut_Voz"), parent) {
  // The timer is made before the controls exist, which is why Timer1_Timer begins by checking
  // uiBuilt.
  Timer1 = startPageTimer(this, "Timer1", 1000, [this] { Timer1_Timer(); });
  // The status of a transfer with the last unit is not this one's.
  connect(&comms(), &Comms::connectionStarting, this, &Aut_Voz::clearTransferStatus);

  // -1 stands for no macro, while 0 is a real macro number. doClear leaves the model's macro
  // alone, so the starting value is given here.
  app().AutVozMacro = -1;
}

void Aut_Voz::buildUi() {
  auto *root = new QVBoxLayout(this);
  // Holds the page at its layout's size hint, so it follows the length of the captions and cannot
  // be resized by hand.
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);

  auto *cols = new QHBoxLayout;
  cols->setSpacing(16);
  root->addLayout(cols);

  // List column.
  auto *left = new QVBoxLayout;
  cols->addLayout(left);
  auto *entry = new QHBoxLayout;
  PhoneLabel = named<QLabel>(this, "PhoneLabel");
  PhoneText = named<QLineEdit>(this, "PhoneText");
  guardUnitText(PhoneText, 16);
  entry->addWidget(PhoneLabel);
  entry->addWidget(PhoneText, 1);
  left->addLayout(entry);
  auto *buttons = new QHBoxLayout;
  Add = named<QPushButton>(this, "Add");
  Del = named<QPushButton>(this, "Del");
  SearchBut = named<QPushButton>(this, "SearchBut");
  buttons->addWidget(Add);
  buttons->addWidget(Del);
  buttons->addWidget(SearchBut);
  left->addLayout(buttons);
  PhoneList = named<QListWidget>(this, "PhoneList");
  PhoneList->setFixedHeight(fontMetrics().height() * 14);
  left->addWidget(PhoneList);
  connect(Add, &QPushButton::clicked, this, &Aut_Voz::Add_Click);
  connect(Del, &QPushButton::clicked, this, &Aut_Voz::Del_Click);
  connect(SearchBut, &QPushButton::clicked, this, &Aut_Voz::SearchBut_Click);

  // Macro, acknowledgement and transfer column.
  auto *right = new QVBoxLayout;
  cols->addLayout(right);
  MacroLabel = named<QLabel>(this, "MacroLabel");
  MacroLabel->setWordWrap(true);
  // The signal connected below is activated, which comes only from a choice by the user. Setting
  // the index in code, as loading and refilling do, does not raise it and so leaves the transfer
  // status alone.
  PNMacro = named<QComboBox>(this, "PNMacro");
  right->addWidget(MacroLabel);
  right->addWidget(PNMacro, 0, Qt::AlignLeft);
  // The macro goes to the unit with the list: a new choice is not written yet.
  connect(PNMacro, &QComboBox::activated, this, &Aut_Voz::clearTransferStatus);
  ACKCheck = named<QCheckBox>(this, "ACKCheck");
  right->addWidget(ACKCheck);
  right->addSpacing(12);
  auto *transfer = new QHBoxLayout;
  ReadBut = named<QPushButton>(this, "ReadBut");
  WriteBut = named<QPushButton>(this, "WriteBut");
  transfer->addWidget(ReadBut);
  transfer->addWidget(WriteBut);
  right->addLayout(transfer);
  connect(ReadBut, &QPushButton::clicked, this, &Aut_Voz::ReadBut_Click);
  connect(WriteBut, &QPushButton::clicked, this, &Aut_Voz::WriteBut_Click);
  StateLabel = named<QLabel>(this, "StateLabel");
  StateLabel->setFrameShape(QFrame::StyledPanel);
  right->addWidget(StateLabel);
  PBar = named<QProgressBar>(this, "PBar");
  PBar->setRange(0, MaxVoiceEntries);
  PBar->setValue(0);
  right->addWidget(PBar);
  auto *warn = new QHBoxLayout;
  Warning = named<QLabel>(this, "Warning");
  Warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  WarningText = named<QLabel>(this, "WarningText");
  WarningText->setWordWrap(true);
  warn->addWidget(Warning, 0, Qt::AlignTop);
  warn->addWidget(WarningText, 1);
  right->addLayout(warn);
  right->addStretch(1);
  // Measured in digits of the current font, so the column scales with it.
  const int rightWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 34;
  for (QWidget *w : {static_cast<QWidget *>(MacroLabel), static_cast<QWidget *>(StateLabel),
                     static_cast<QWidget *>(PBar)})
    w->setFixedWidth(rightWidth);
  // The 40 pixels left over hold the 32-pixel icon and the gap beside it.
  WarningText->setFixedWidth(rightWidth - 40);
  Warning->hide();
  WarningText->hide();
  // Run now so the buttons are right from the first display, not a tick later. The uiBuilt check
  // passes because ensureUi sets its flag before it calls buildUi.
  Timer1_Timer();
}

// Position i in the box stands for macro i - 1: position 0 is "No" (-1), position 1 is macro 0 and
// position 40 is macro 39. doLoadData adds the 1 and doStoreData takes it off, so all three must
// change together.
void Aut_Voz::fillMacros() {
  // The choice is kept by position, so a new language keeps the macro shown.
  const int keep = PNMacro->currentIndex();
  PNMacro->clear();
  PNMacro->addItem(T(QStringLiteral("No")));
  for (int m = 0; m < MacroCount; ++m)
    PNMacro->addItem(StrNum(m));
  // On the first fill the box was still empty and keep is -1, which selects "No".
  PNMacro->setCurrentIndex(keep < 0 ? 0 : keep);
}

void Aut_Voz::doLoadText() {
  Titulo->setText(T(QStringLiteral("Autorizados llamada de voz")));
  ACKCheck->setText(T(QStringLiteral("Habilitar acuse de recibo")));
  Add->setText(T(QStringLiteral("Añadir")));
  Del->setText(T(QStringLiteral("Borrar")));
  MacroLabel->setText(T(QStringLiteral("Macro a ejecutar por llamada de voz:")));
  PhoneLabel->setText(T(QStringLiteral("Telefono:")));
  ReadBut->setText(T(QStringLiteral("Leer")));
  SearchBut->setText(T(QStringLiteral("Buscar")));
  WriteBut->setText(T(QStringLiteral("Escribir")));
  Warning->setAccessibleName(T(QStringLiteral("Aviso")));
  // The product name is taken as it stands now; another one shows only when the captions are set
  // again.
  WarningText->setText(T(QStringLiteral("La version de firmware del")) + QLatin1Char(' ') + app().ProductName +
                       QLatin1Char(' ') +
                       T(QStringLiteral("no soporta la funcion de ejecucion de macro por llamada perdida")));
  bindLabel(PhoneLabel, PhoneText);
  bindLabel(MacroLabel, PNMacro);
  PhoneList->setAccessibleName(Titulo->text());
  bindCaption(StateLabel, T(QStringLiteral("Estado")));
  bindCaption(PBar, T(QStringLiteral("Progreso")));
  fillMacros();
}

void Aut_Voz::doLoadTextStates() {
  // A new language starts the transfer status over.
  StateLabel->setText(T(QStringLiteral("Preparado")));
}

// Empties controls only; the model keeps its list. clearLoadsData is false for this page, since a
// load straight after would bring the model's numbers back. Clear has also reset the base's loaded
// flag, so StoreData refuses until the next load and the emptied list cannot overwrite the model.
void Aut_Voz::doClear() {
  if (!uiBuilt())
    return;
  PhoneList->clear();
  PhoneText->clear();
  PNMacro->setCurrentIndex(0);
}

// Empty slots are skipped, so gaps close: numbers in slots 0 and 2 appear as rows 0 and 1, and the
// next store puts them in slots 0 and 1.
void Aut_Voz::doLoadData() {
  const AppState &a = app();
  PhoneList->clear();
  for (int i = 0; i < VoiceDeclared; ++i)
    if (!a.AutVozList[i].isEmpty())
      PhoneList->addItem(a.AutVozList[i]);
  // The result is a position in the box: macro 5 selects entry 6, and a value out of range such as
  // 77 becomes -1 and selects entry 0, "No".
  PNMacro->setCurrentIndex(validMacro(a.AutVozMacro) + 1);
  ACKCheck->setChecked(a.AutVozAck);
}

void Aut_Voz::doStoreData() {
  // Leaving the page while the unit's list is read would copy the list shown
  // over the one arriving.
  if (reading_)
    return;
  AppState &a = app();
  const int n = std::min(PhoneList->count(), VoiceDeclared);
  // Slots past the end of the list are emptied, so deleted numbers do not linger in the model.
  for (int i = 0; i < VoiceDeclared; ++i)
    a.AutVozList[i] = i < n ? PhoneList->item(i)->text() : QString();
  a.AutVozCount = qint16(n);
  CalcCRC();
  // "No" is the first entry: decided by position, whatever the language.
  if (const int sel = PNMacro->currentIndex(); sel >= 0)
    a.AutVozMacro = qint16(sel - 1);
  a.AutVozAck = ACKCheck->isChecked();
}

void Aut_Voz::doSaveConf() {
  const AppState &a = app();
  const QString &f = a.ConfFile;
  WriteIni(StrNum(int(a.AutVozMacro)), kSection, QStringLiteral("MACRO"), f);
  WriteIni(BoolToStr(a.AutVozAck), kSection, QStringLiteral("SEND_ACK"), f);
  // Empty slots are written too, so a file that held a longer list does not keep its old numbers.
  for (int i = 0; i < VoiceDeclared; ++i)
    WriteIni(a.AutVozList[i], kSection, QStringLiteral("TEL") + StrNum(i), f);
}

// An unusable macro is replaced instead of refused, so this restore does not fail and names no
// entry.
bool Aut_Voz::doRestoreConf(QString *) {
  AppState &a = app();
  const QString &f = a.ConfFile;
  // A missing key reads as 0; a value outside -1..39 (or not a 16-bit number) is none.
  const auto m = TextToInt16(ReadIni(kSection, QStringLiteral("MACRO"), f));
  a.AutVozMacro = m ? validMacro(*m) : qint16(-1);
  a.AutVozAck = StrToBool(ReadIni(kSection, QStringLiteral("SEND_ACK"), f));
  for (int i = 0; i < VoiceDeclared; ++i)
    a.AutVozList[i] = ReadIni(kSection, QStringLiteral("TEL") + StrNum(i), f);
  return true;
}

void Aut_Voz::listMessage(const QString &text, bool information) {
  MessageRequest r;
  r.text = text;
  r.title = listMessageTitle();
  r.icon = information ? MsgIcon::Information : MsgIcon::Exclamation;
  r.buttons = MsgButtons::Ok;
  dialogs().message(r);
}

void Aut_Voz::Add_Click() {
  const QString n = PhoneText->text();
  if (n.isEmpty()) {
    PhoneText->setFocus();
    return;
  }
  if (!IsIntText(n)) {
    listMessage(T(QStringLiteral("Numero de telefono invalido")), false);
    PhoneText->setFocus();
    return;
  }
  // With 249 rows the number becomes the 250th; with 250 the message appears instead. Either way
  // the box is then emptied for the next number, whereas an invalid number stays in it to be
  // corrected. A number already listed is added again.
  if (PhoneList->count() < MaxVoiceEntries) {
    PhoneList->addItem(n);
    clearTransferStatus();
  } else
    listMessage(T(QStringLiteral("Imposible añadir, se ha alcanzado el numero maximo de entradas en la lista de "
                                 "numeros autorizados")),
                true);
  PhoneText->clear();
  PhoneText->setFocus();
}

void Aut_Voz::Del_Click() {
  const int row = PhoneList->currentRow();
  // A list can have a current row that is not selected, so both are checked before deleting.
  if (row < 0 || !PhoneList->item(row)->isSelected())
    return;
  // takeItem hands the item over to the caller, which has to delete it.
  delete PhoneList->takeItem(row);
  clearTransferStatus();
}

// A starting connection can call this before the page was ever shown, when there is no label or
// bar yet.
void Aut_Voz::clearTransferStatus() {
  if (!uiBuilt())
    return;
  StateLabel->clear();
  PBar->setValue(PBar->minimum());
}

void Aut_Voz::SearchBut_Click() {
  const QString n = PhoneText->text();
  if (n.isEmpty())
    return;
  if (!IsIntText(n)) {
    listMessage(T(QStringLiteral("Numero de telefono invalido")), false);
    PhoneText->setFocus();
    return;
  }
  // The texts are compared exactly, so 0123 does not find 123. The first match becomes the current
  // row, which is also the row Del_Click would remove.
  for (int i = 0; i < PhoneList->count(); ++i) {
    if (PhoneList->item(i)->text() == n) {
      PhoneList->setCurrentRow(i);
      PhoneList->setFocus();
      return;
    }
  }
  listMessage(T(QStringLiteral("No se ha encontrado")), false);
}

// "Error!" and why the transfer failed; the bar goes back to its start, so a
// failed transfer does not look partly done.
QString Aut_Voz::failedStatus() {
  PBar->setValue(PBar->minimum());
  return TransferFailedStatus();
}

void Aut_Voz::ReadBut_Click() {
  // The page can be destroyed while the transfer runs, so no member may be touched after it until
  // self is checked.
  QPointer<Aut_Voz> self(this);
  WaitPointer wait;
  StateLabel->setText(T(QStringLiteral("Leyendo...")));
  // A second click during a read is refused by the busy link and must leave
  // the first read's flag as it found it.
  const bool outerRead = reading_;
  reading_ = true;
  const bool ok = comms().ReadAutVozList(barProgress(PBar));
  if (!self)
    return;
  reading_ = outerRead;
  if (ok) {
    StateLabel->setText(T(QStringLiteral("Lista leida con exito")));
    // The unit's list is in the model now and the controls still show the old one. They are loaded
    // before anything can store them over it; the success text stays, as loading does not touch
    // the status.
    LoadData();
  } else {
    StateLabel->setText(failedStatus());
  }
}

void Aut_Voz::WriteBut_Click() {
  // The transfer sends the model, so the controls go in first, which also brings the count and the
  // CRC up to date.
  StoreData();
  QPointer<Aut_Voz> self(this);
  WaitPointer wait;
  StateLabel->setText(T(QStringLiteral("Escribiendo...")));
  const bool ok = comms().WriteAutVoz(barProgress(PBar));
  if (!self)
    return;
  // failedStatus runs only on failure, so after a success the bar stays where the transfer left
  // it.
  StateLabel->setText(ok ? T(QStringLiteral("Lista escrita con exito")) : failedStatus());
}

void Aut_Voz::Timer1_Timer() {
  if (!uiBuilt())
    return;
  // Only the capability word read from this unit tells whether it has the list.
  const bool connected = app().CommStarted && featuresKnown(app());
  const bool has = app().Features & FeatMissedCallMacro;
  // Three cases: connected with the feature enables the buttons, connected without it shows the
  // warning, and not connected does neither, because the feature bits then say nothing about a
  // unit.
  Warning->setVisible(connected && !has);
  WarningText->setVisible(connected && !has);
  ReadBut->setEnabled(connected && has);
  WriteBut->setEnabled(connected && has);
}
