// The text form of one authorised telephone, as the list shows it and the
// configuration file keeps it: "number,Prio=p,PRVv,MASKMODEm,TAG,TAG...".
#pragma once

#include "model/Model.h"

#include <QString>

namespace phone_entry {

// Privilege entries in list order; entry k stands for the digit 3 - k.
extern const char *const kPrivileges[4];
int privilegeDigit(int entry);
int privilegeEntry(int digit);

// "Prio=5" -> 5; -1 when the field has another form.
int fieldDigit(const QString &field, const QString &prefix, int maxDigit);

// One list entry (and "TLFM n" value) from slot i of AuthPhones.
QString entryText(const AuthPhonesRec &ph, int i);
// One list entry (or "TLFM n" value) into slot i, each field on its own.
void storeEntry(AuthPhonesRec &ph, int i, const QString &entry);
// An entry of the older "TLF n" form: no mask-mode field, channel names
// "D0".."D7" and "A0".."A3".
void storeLegacyEntry(AuthPhonesRec &ph, int i, const QString &entry);
// "TLFM" and 3 -> "TLFM 3".
QString phoneKey(const char *word, int i);

} // namespace phone_entry
