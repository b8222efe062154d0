/*
 * Lets the user overwrite one of the unit's total counters and shows its present value. SetIndex
 * chooses the counter, and its first call also sets the captions and reads the counts from the
 * unit. OKButton_Click checks the text, writes the number and reads the counts back, so the value
 * shown comes from the unit and not from the text typed. The writing_ flag spans that exchange: it
 * turns away a second write and makes reject wait.
 */
#include "channels/SetTotal.h"

#include "link/Comms.h"
#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

SetTotal::SetTotal(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetTotal"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  auto *grid = new QGridLayout;
  LabelActual = named<QLabel>(this, "LabelActual");
  LabelPreValue = named<QLabel>(this, "LabelPreValue");
  LabelPreValue->setFrameShape(QFrame::StyledPanel);
  LabelNuevo = named<QLabel>(this, "LabelNuevo");
  TextNew = named<QLineEdit>(this, "TextNew");
  // Both values get room for the longest 32-bit number, sign included.
  const int digits = TextNew->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 16;
  LabelPreValue->setMinimumWidth(digits);
  TextNew->setMinimumWidth(digits);
  grid->addWidget(LabelActual, 0, 0);
  grid->addWidget(LabelPreValue, 0, 1);
  grid->addWidget(LabelNuevo, 1, 0);
  grid->addWidget(TextNew, 1, 1);
  root->addLayout(grid);

  LabelEstado = named<QLabel>(this, "LabelEstado");
  LabelEstado->setWordWrap(true);
  LabelEstado->setFrameShape(QFrame::StyledPanel);
  LabelEstado->setMinimumHeight(LabelEstado->fontMetrics().height() * 2 + 6);
  root->addWidget(LabelEstado);

  auto *buttons = new QHBoxLayout;
  OKButton = named<QPushButton>(this, "OKButton");
  CancelButton = named<QPushButton>(this, "CancelButton");
  // In a dialog, auto-default buttons answer the Enter key; with this off, Enter in the text field
  // does not start a write.
  OKButton->setAutoDefault(false);
  CancelButton->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  root->addLayout(buttons);

  connect(OKButton, &QPushButton::clicked, this, &SetTotal::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &SetTotal::reject);
  // The count is the unit's: gone with its connection, at once. A write
  // under way says its own outcome.
  connect(&comms(), &Comms::connectionEnded, this, [this] {
    showCount();
    // Before loading there is no status to replace, and during a write OKButton_Click sets the
    // final text itself.
    if (loaded_ && !writing_)
      LabelEstado->setText(T("Sin comunicacion"));
  });
}

void SetTotal::SetIndex(qint16 newIndex) {
  // Set before load, which uses the index to decide whether the read brought this counter.
  TotalIndex = newIndex;
  if (!loaded_)
    load();
  showCount();
}

QString SetTotal::countText(int index) {
  // Three outcomes: an index outside the table gives "0", a counter not read from the unit gives a
  // blank, and a read one gives its number.
  if (index < 0 || index >= TotalDeclared)
    return StrNum(0);
  return isRead(app().LiveRead.TotalCount, index) ? StrNum(int(app().TotalCount[index])) : QString();
}

void SetTotal::showCount() { LabelPreValue->setText(countText(TotalIndex)); }

void SetTotal::load() {
  // Set before the read below, so that a SetIndex arriving during the wait would not start a
  // second load.
  loaded_ = true;
  setWindowTitle(T("Introduzca el nuevo valor"));
  setWindowIcon(QIcon(app().IconPath));
  OKButton->setText(T("Actualizar"));
  CancelButton->setText(T("Salir"));
  LabelActual->setText(T("Valor actual:"));
  LabelNuevo->setText(T("Nuevo valor:"));
  bindLabel(LabelActual, LabelPreValue);
  bindLabel(LabelNuevo, TextNew);
  bindCaption(LabelEstado, T("Estado"));
  if (!app().CommStarted) {
    LabelEstado->setText(T("Sin comunicacion"));
    return;
  }
  LabelEstado->setText(T("Actualizando..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The read must succeed and also have brought this counter; either one missing gives the failure
  // text.
  const bool read = comms().ReadTotalCount() && isRead(app().LiveRead.TotalCount, TotalIndex);
  QApplication::restoreOverrideCursor();
  // A count this read did not carry shows blank: say why.
  LabelEstado->setText(read ? T("Preparado") : T("No se pudo leer el valor actual"));
}

void SetTotal::OKButton_Click() {
  // A write is still waiting for the unit: this one could not be sent.
  if (writing_) {
    LabelEstado->setText(T("Error!"));
    return;
  }
  const QString text = TextNew->text();
  if (!IsIntText(text)) {
    MsgBox(T("Escriba un valor numerico valido"));
    return;
  }
  if (!app().CommStarted) {
    MsgBox(T("No hay comunicacion con el dispositivo"));
    return;
  }
  // Raised only after the checks that return early, because nothing but the end of this method
  // lowers it.
  writing_ = true;
  LabelEstado->setText(T("Escribiendo..."));
  // The unit counts in 32 bits: a value beyond them is refused, not cut.
  const double value = Val(text);
  bool written = false;
  // The range is tested on the double, before conversion. For 2147483648 nothing is sent, written
  // stays false and the status is "Error!", but the counts are still read back.
  if (value >= double(std::numeric_limits<qint32>::min()) && value <= double(std::numeric_limits<qint32>::max()))
    if (const auto v = ToInt32(value))
      written = comms().SetTotalCNT(TotalIndex, *v);
  QString status = written ? T("Ok") : T("Error!");
  // The read-back is reported apart from the write, so a write that worked can end as "Ok - "
  // followed by the read failure.
  if (!comms().ReadTotalCount() || !isRead(app().LiveRead.TotalCount, TotalIndex))
    status += QStringLiteral(" - ") + T("No se pudo leer el valor actual");
  showCount();
  LabelEstado->setText(status);
  writing_ = false;
  // Comes after writing_ is lowered; otherwise reject would only postpone the closing again.
  if (closeAsked_)
    reject();
}

// The Salir button, Escape and the window's close box all come through here, so this one test
// covers each way of closing.
void SetTotal::reject() {
  // Closing while the write waits would take the window from under it: the
  // dialog closes as soon as the write is over.
  if (writing_) {
    closeAsked_ = true;
    return;
  }
  QDialog::reject();
}
