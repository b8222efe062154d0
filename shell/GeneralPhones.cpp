// The authorised-telephone editor of the general page and the text form of
// one telephone entry.
#include "shell/General.h"
#include "shell/GeneralPhones.h"

#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

namespace phone_entry {

// Privilege entries in list order and the digit each stands for.
const char *const kPrivileges[4] = {"Brannoc", "Administrador", "U. Avanzado", "Usuario"};
// The digits run against the list order: entry 1 goes out as PRV2, entry 3 as PRV0. The argument
// must lie in 0 to 3; an index of -1 would give 4, which fieldDigit refuses for PRV on the way
// back.
int privilegeDigit(int entry) { return 3 - entry; }
int privilegeEntry(int digit) { return 3 - digit; }

// "Prio=5" -> 5; -1 when the field has another form.
int fieldDigit(const QString &field, const QString &prefix, int maxDigit) {
  // Exactly one character may follow the prefix, so "Prio=10" is refused, and the at() below stays
  // inside the string.
  if (field.size() != prefix.size() + 1 || !field.startsWith(prefix))
    return -1;
  const QChar c = field.at(prefix.size());
  if (c < QLatin1Char('0') || c > QLatin1Char('0' + maxDigit))
    return -1;
  return c.digitValue();
}

// A channel tag of a telephone mask; a tag that is not in the table is an
// empty position, never the code 0 (which names AI0).
static qint16 maskCode(const QString &tag) {
  if (tag.isEmpty() || !IsChannelTag(tag))
    return MaskEmpty;
  return TagToCode(tag);
}

// One list entry (and "TLFM n" value) from slot i of AuthPhones.
QString entryText(const AuthPhonesRec &ph, int i) {
  // Builds, for example, "600,Prio=5,PRV2,MASKMODE1,DI0,AI3". The order is fixed, because
  // storeEntry and ListaTlf_DblClick read the fields by position.
  QString e = ph.Number[i] + QStringLiteral(",Prio=") + QString::number(ph.Prio[i]) + QStringLiteral(",PRV") +
              QString::number(ph.Prv[i]) + QStringLiteral(",MASKMODE") + QString::number(ph.MaskMode[i]);
  for (int k = 0; k < MaskUsed; ++k) {
    // Empty mask positions are left out, so the tags close up: DI0, empty, AI3 is written as
    // "DI0,AI3" and read back into positions 0 and 1.
    const QString tag = CodeToTag(ph.Mask[i][k]);
    if (!tag.isEmpty())
      e += QLatin1Char(',') + tag;
  }
  return e;
}

// One list entry (or "TLFM n" value) into slot i, each field on its own.
void storeEntry(AuthPhonesRec &ph, int i, const QString &entry) {
  // The number is always overwritten, but a priority, privilege or mask mode that fieldDigit
  // refuses leaves the slot's earlier value in place.
  ph.Number[i] = GetCsvField(entry, 1);
  if (int p = fieldDigit(GetCsvField(entry, 2), QStringLiteral("Prio="), 8); p >= 0)
    ph.Prio[i] = qint16(p);
  if (int v = fieldDigit(GetCsvField(entry, 3), QStringLiteral("PRV"), 3); v >= 0)
    ph.Prv[i] = qint16(v);
  if (int m = fieldDigit(GetCsvField(entry, 4), QStringLiteral("MASKMODE"), 2); m >= 0)
    ph.MaskMode[i] = qint16(m);
  // Fields count from 1 and four come before the tags, so position 0 reads field 5. All positions
  // are written, so no code of an earlier entry survives.
  for (int k = 0; k < MaskUsed; ++k)
    ph.Mask[i][k] = maskCode(GetCsvField(entry, k + 5));
}

// An entry of the older "TLF n" form: no mask-mode field, channel names "D0".."D7"
// and "A0".."A3".
void storeLegacyEntry(AuthPhonesRec &ph, int i, const QString &entry) {
  ph.Number[i] = GetCsvField(entry, 1);
  // This form states no mode: it is 0 until a channel name turns up below, then 1, never 2.
  ph.MaskMode[i] = 0;
  if (int p = fieldDigit(GetCsvField(entry, 2), QStringLiteral("Prio="), 8); p >= 0)
    ph.Prio[i] = qint16(p);
  if (int v = fieldDigit(GetCsvField(entry, 3), QStringLiteral("PRV"), 3); v >= 0)
    ph.Prv[i] = qint16(v);
  for (int k = 0; k < MaskUsed; ++k) {
    // Without a mask-mode field the names begin one field earlier than in storeEntry.
    const QString name = GetCsvField(entry, k + 4);
    if (name.isEmpty()) {
      ph.Mask[i][k] = MaskEmpty;
      continue;
    }
    ph.MaskMode[i] = 1;
    QString tag;
    if (name.size() == 2 && name[0] == QLatin1Char('D') && name[1] >= QLatin1Char('0') && name[1] <= QLatin1Char('7'))
      tag = QStringLiteral("DI") + name[1];
    else if (name.size() == 2 && name[0] == QLatin1Char('A') && name[1] >= QLatin1Char('0') &&
             name[1] <= QLatin1Char('3'))
      tag = QStringLiteral("AI") + name[1];
    // "D3" becomes "DI3"; a name outside both ranges, such as "A5", leaves the tag empty and so
    // stores MaskEmpty.
    ph.Mask[i][k] = maskCode(tag);
  }
}

QString phoneKey(const char *word, int i) { return QLatin1String(word) + StrNum(i); }

} // namespace phone_entry

using namespace phone_entry;

// Appends only, without clearing what the list already holds. The text before the first comma must
// be the bare channel tag: Anadir_Click cuts it out for the entry, and ListaTlf_DblClick matches
// on it.
void General::LoadMaskSelection() {
  const AppState &a = app();
  auto add = [this](const QString &word, int count, const QString &kind) {
    for (int i = 0; i < count; ++i)
      MaskSelection->addItem(word + QString::number(i) + QStringLiteral(", ") + kind);
  };
  add(QStringLiteral("DI"), a.DigitalCount, QStringLiteral("Dig. In"));
  add(QStringLiteral("AI"), a.AnalogCount, QStringLiteral("Analog. In"));
  add(QStringLiteral("FL"), a.FlowCount, QStringLiteral("QMeter"));
  add(QStringLiteral("MB"), a.ModbusCount, QStringLiteral("MODBUS"));
  add(QStringLiteral("PB"), a.OneWireCount, QStringLiteral("Temp/Hum"));
  add(QStringLiteral("FG"), 16, QStringLiteral("Flag"));
}

void General::resetEditor() {
  NewTlf->clear();
  NewTlf->setFocus();
  PrioBox->setCurrentIndex(0);
  Privilegios->setCurrentIndex(1);
  CheckMask->setChecked(false);
  MaskSelection->clearSelection();
  // setChecked does not emit clicked, so the handler is called directly to bring the mask controls
  // in line.
  CheckMask_Click();
}

// An empty number adds nothing and only resets the editor. A refused number returns early, keeping
// the other choices for another try.
void General::Anadir_Click() {
  const QString n = NewTlf->text();
  if (!n.isEmpty() && !IsIntText(n)) {
    MsgBox(T(QStringLiteral("Error, no es un numero de telefono correcto")), MsgButtons::Ok, MsgIcon::Exclamation);
    NewTlf->setFocus();
    return;
  }
  if (!n.isEmpty()) {
    if (ListaTlf->count() >= PhoneUsed) {
      MsgBox(T(QStringLiteral("Lista llena")), MsgButtons::Ok, MsgIcon::Information);
    } else {
      QString e = n + QStringLiteral(",Prio=") + QString::number(PrioBox->currentIndex() < 0 ? 0 : PrioBox->currentIndex()) +
                  QStringLiteral(",PRV") + QString::number(privilegeDigit(std::max(0, Privilegios->currentIndex())));
      if (CheckMask->isChecked()) {
        e += MaskExclude->isChecked() ? QStringLiteral(",MASKMODE2") : QStringLiteral(",MASKMODE1");
        int selected = 0;
        for (int i = 0; i < MaskSelection->count(); ++i) {
          QListWidgetItem *it = MaskSelection->item(i);
          if (!it->isSelected())
            continue;
          ++selected;
          // Only the tag is taken ("DI3, Dig. In" gives "DI3"); the description's comma would add
          // a field and shift the later tags.
          e += QLatin1Char(',') + it->text().section(QLatin1Char(','), 0, 0);
        }
        // Checked before the entry is added: the early return leaves both list and editor as they
        // were, so some channels can be deselected.
        if (selected > MaskUsed) {
          MsgBox(T(QStringLiteral("No puede añadir mas de 16 canales a la mascara")), MsgButtons::Ok,
                 MsgIcon::Exclamation);
          return;
        }
      } else {
        e += QStringLiteral(",MASKMODE0");
      }
      ListaTlf->addItem(e);
    }
  }
  resetEditor();
}

void General::Borrar_Click() {
  const int row = ListaTlf->currentRow();
  // The current row can be one that is not selected; only a selected entry is deleted.
  if (row < 0 || !ListaTlf->item(row)->isSelected())
    return;
  // takeItem hands ownership to the caller, hence the delete.
  delete ListaTlf->takeItem(row);
}

// Copies the entry into the editor and leaves it in the list; Anadir_Click afterwards appends a
// further entry instead of replacing this one.
void General::ListaTlf_DblClick() {
  QListWidgetItem *it = ListaTlf->currentItem();
  if (!it)
    return;
  const QString e = it->text();
  NewTlf->setText(GetCsvField(e, 1));
  if (int p = fieldDigit(GetCsvField(e, 2), QStringLiteral("Prio="), 8); p >= 0)
    PrioBox->setCurrentIndex(p);
  if (int v = fieldDigit(GetCsvField(e, 3), QStringLiteral("PRV"), 3); v >= 0)
    Privilegios->setCurrentIndex(privilegeEntry(v));
  const int m = fieldDigit(GetCsvField(e, 4), QStringLiteral("MASKMODE"), 2);
  if (m >= 0) {
    const bool was = CheckMask->isChecked();
    CheckMask->setChecked(m != 0);
    if (m == 1)
      MaskInclude->setChecked(true);
    else if (m == 2)
      MaskExclude->setChecked(true);
    // When the mask is switched on, the handler only enables the controls, so the include or
    // exclude choice just made is kept.
    if (was != CheckMask->isChecked())
      CheckMask_Click();
  }
  MaskSelection->clearSelection();
  // Fields 5 to 20 are the 16 tag positions. A tag with no row in the list selects nothing.
  for (int f = 5; f <= 20; ++f) {
    const QString tag = GetCsvField(e, f);
    if (tag.isEmpty())
      continue;
    for (int i = 0; i < MaskSelection->count(); ++i)
      if (MaskSelection->item(i)->text().section(QLatin1Char(','), 0, 0) == tag)
        MaskSelection->item(i)->setSelected(true);
  }
}

void General::CheckMask_Click() {
  const bool on = CheckMask->isChecked();
  MaskSelection->setEnabled(on);
  // Switching the mask off also returns the choice to include, so an earlier exclude does not
  // carry over to the next mask.
  if (!on)
    MaskInclude->setChecked(true);
  MaskInclude->setEnabled(on);
  MaskExclude->setEnabled(on);
}
