/*
 * Each click on one of the sixteen check boxes adds up the ticked bits afresh and writes the
 * decimal sum to the result line. The boxes hold the only state: text typed into the result is
 * never read back.
 */
#include "channels/AyudaHex.h"

#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AyudaHex::AyudaHex(QWidget *parent) : OneWindow(parent, QStringLiteral("AyudaHex")) {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  auto *bits = new QGridLayout;
  for (int i = 0; i < int(BitCheck.size()); ++i) {
    auto *b = new QCheckBox(QStringLiteral("Bit %1").arg(i), this);
    b->setObjectName(QStringLiteral("BitCheck%1").arg(i));
    // The clicked signal comes from the user, not from setChecked, so code that ticks a box must
    // call BitCheck_Click itself.
    connect(b, &QCheckBox::clicked, this, &AyudaHex::BitCheck_Click);
    // Bit 15 top left, bit 0 bottom right, as the bits of a word are written.
    const int pos = int(BitCheck.size()) - 1 - i;
    // Four boxes to a row: bit 4 has pos 11, so row 2, column 3.
    bits->addWidget(b, pos / 4, pos % 4);
    BitCheck[i] = b;
  }
  root->addLayout(bits);

  Resultado = new QLineEdit(this);
  Resultado->setObjectName(QStringLiteral("Resultado"));
  QFont f = Resultado->font();
  f.setPointSize(18);
  Resultado->setFont(f);
  Resultado->setAccessibleName(T(QStringLiteral("Resultado")));
  root->addWidget(Resultado);

  CancelButton = new QPushButton(T(QStringLiteral("Salir")), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CancelButton);
  root->addLayout(buttons);
}

void AyudaHex::BitCheck_Click() {
  // Bits 0 and 3 give 1 + 8 = 9; all sixteen give 65535, too large for a qint16.
  qint32 sum = 0;
  for (int i = 0; i < int(BitCheck.size()); ++i)
    if (BitCheck[i]->checkState() == Qt::Checked)
      sum += qint32(1) << i;
  Resultado->setText(StrNum(int(sum)));
}
