// The configuration download: the unit answers "#42" with numbered "#BDnnn"
// lines ("#BD" reply code, three-digit line number, key, then comma-separated
// fields) and ends the list with a bare "#BD". ParseConfLine checks one line's
// number and stores its fields into the model; Comms::ReadConf drives the list.
//
// Values from the unit are never trusted: an index (telephone, timer, group,
// channel, alarm slot, macro position) outside its table makes the line be
// ignored (it still counts as received), and a field that does not convert or
// does not fit its target is skipped, leaving the target as it was. A value
// computed from several fields (a timer's enable flag, a slot's "always"
// window) is only written when every field it needs converted.
#pragma once

#include "model/Model.h"

#include <QString>
#include <QStringList>

// Numbering of the list being received.
struct ConfReadState {
  qint16 LineCnt = 0;   // number expected next
  qint16 RxLineCnt = 0; // number of the line just parsed
};

// One reply body as it sits in RxBuf ("#BDnnnKEY,field2,..."). False when it is
// not a dump line or its number is not st.LineCnt; else st.LineCnt advances,
// the fields are stored as the key says (an unknown key is ignored) and the
// result is true.
bool ParseConfLine(const QString &rxBuf, ConfReadState &st, AppState &m, qint32 features);

// The storing half alone: `line` is a dump line whose numbering was checked
// ("#BDnnnKEY,..."); the key starts at its 7th character.
void StoreConfLine(const QString &line, AppState &m, qint32 features);

// What the last successful download could not keep (macro lines beyond the 56
// the page holds); empty when it had none or failed. The general page shows it.
const QStringList &lastDownloadNotices();
