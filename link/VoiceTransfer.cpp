// Voice-list transfer: the numbers authorised to call the unit by voice and
// the macro it runs on a missed call from one of them, written as numbered
// configuration lines and read back as "#B0x" frames, each way checked with
// the list's CRC.
#include "link/VoiceTransfer.h"

#include "link/Comms.h"
#include "link/TransferFault.h"
#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "platform/core/Ansi.h"

#include <algorithm>

namespace {
int usedEntries() { return std::clamp(int(app().AutVozCount), 0, VoiceDeclared); }

// Wait after each entry line, on top of its reply wait.
constexpr int EntryPauseMs = 50;

// Why an attempt ended at `reply`, not the one awaited, `lines` lines or
// entries into it (Silent after 0 lines reads as no answer).
TransferFault replyFault(bool open, const QString &reply, int lines) {
  if (!open)
    return {TransferFault::LinkLost, lines};
  if (reply.isEmpty())
    return {TransferFault::Silent, lines};
  return {TransferFault::BadReply, lines};
}
} // namespace

qint16 VoiceListCRC() {
  qint16 crc = qint16(0xFFFF);
  const int n = usedEntries();
  for (int i = 0; i < n; ++i)
    for (char c : StringToAnsi(app().AutVozList[i]))
      CRC16Update(crc, quint8(c));
  return crc;
}

int VoiceListBadEntry() {
  const int n = usedEntries();
  for (int i = 0; i < n; ++i)
    if (FindLineBreaker(app().AutVozList[i]) >= 0)
      return i;
  return -1;
}

bool Comms::VoiceCRCMatches(const QString &reply, qint32 crc) {
  if (!reply.startsWith(QLatin1String("#B1")))
    return false;
  const QString digits = reply.mid(3, 4);
  bool ok = false;
  const uint v = digits.toUInt(&ok, 16);
  // Only plain hexadecimal digits (toUInt would take a sign or blanks).
  for (QChar c : digits)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
      ok = false;
  return ok && !digits.isEmpty() && (v & 0xFFFF) == (quint32(crc) & 0xFFFF);
}

bool Comms::WriteAutVoz(const Progress &progress) {
  if (!portOpen() || CommsBusy) {
    setLastTransferFault({TransferFault::NotConnected, 0});
    return false;
  }
  Busy busy(*this);
  AppState &a = app();
  // A "," or control character would split or break the unit's line: stop
  // before anything is sent and say which entry it is.
  if (const int bad = VoiceListBadEntry(); bad >= 0) {
    setLastTransferFault({TransferFault::BadText, 0});
    MsgBox(T(QStringLiteral("La entrada %1 de la lista contiene una coma o un caracter de control")).arg(bad + 1),
           MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  // The checksum of exactly the list that goes out.
  a.AutVozCRC = VoiceListCRC();
  const int n = usedEntries();
  // An empty list still runs the whole exchange; its bar just fills at the end.
  progress.max(std::max(n, 1));
  progress.value(0);
  TransferFault fault{TransferFault::LinkLost, 0};
  for (int attempt = 0; attempt < 3 && portOpen(); ++attempt) {
    LineCnt = 0;
    // The replies of a failed attempt may still be arriving.
    if (attempt > 0)
      Drain();
    TxFresh(QStringLiteral("#41CLRTEL"), 0);
    RxFresh(DefTimeOut + 10000);
    if (!RxBuf.startsWith(QLatin1String("#BE1"))) {
      fault = replyFault(portOpen(), RxBuf, 0);
      continue;
    }
    bool ok = true;
    for (int j = 0; j < n && ok; ++j) {
      if (a.AutVozList[j].isEmpty())
        continue;
      TxBuf = QStringLiteral("+TEL=") + a.AutVozList[j];
      ok = SendConfLine(progress);
      if (ok)
        Delay(EntryPauseMs);
    }
    if (!ok) {
      // The line counter counts the line the unit refused.
      fault = {portOpen() ? TransferFault::Refused : TransferFault::LinkLost, LineCnt};
      continue;
    }
    TxFresh(QStringLiteral("#46") + QString::number(LineCnt).rightJustified(3, QLatin1Char('0')), 0);
    RxAfterLines(DefTimeOut);
    if (!RxBuf.startsWith(QLatin1String("#B91"))) {
      fault = {portOpen() ? TransferFault::NotConfirmed : TransferFault::LinkLost, LineCnt};
      continue;
    }
    TxFresh(QStringLiteral("#4E"), 0);
    RxFresh(DefTimeOut);
    if (!VoiceCRCMatches(RxBuf, a.AutVozCRC)) {
      fault = replyFault(portOpen(), RxBuf, LineCnt);
      if (fault.kind == TransferFault::BadReply && RxBuf.startsWith(QLatin1String("#B1")))
        fault = {TransferFault::ChecksumDiffers, LineCnt};
      continue;
    }
    if (a.AutVozMacro < 0)
      TxFresh(QStringLiteral("#41CLRVCAUTMACRO"), 0);
    else
      TxFresh(QStringLiteral("#41VCAUTMACRO=") + QString::number(a.AutVozMacro), 0);
    RxFresh(DefTimeOut);
    if (!RxBuf.startsWith(QLatin1String("#BE1"))) {
      fault = replyFault(portOpen(), RxBuf, LineCnt);
      continue;
    }
    progress.value(std::max(n, 1));
    setLastTransferFault({});
    return true;
  }
  setLastTransferFault(fault);
  return false;
}

bool Comms::ReadAutVozList(const Progress &progress) {
  if (!portOpen() || CommsBusy) {
    setLastTransferFault({TransferFault::NotConnected, 0});
    return false;
  }
  Busy busy(*this);
  AppState &a = app();
  // A failed read gives back the list held before it.
  const auto oldList = a.AutVozList;
  const qint16 oldCount = a.AutVozCount, oldMacro = a.AutVozMacro;
  const qint32 oldCRC = a.AutVozCRC;
  progress.max(VoiceDeclared - 1);
  progress.value(0);
  TransferFault fault{TransferFault::LinkLost, 0};
  for (int attempt = 0; attempt < 3 && portOpen(); ++attempt) {
    if (attempt > 0)
      Drain();
    TxFresh(QStringLiteral("#4F"), 0);
    RxFresh(DefTimeOut);
    if (!RxBuf.startsWith(QLatin1String("#B00"))) {
      fault = replyFault(portOpen(), RxBuf, 0);
      continue;
    }
    std::array<QString, VoiceDeclared> list{};
    int j = 0;
    // At most 251 entries are stored; with a 251st the frame at hand is that
    // entry, not the end mark, and the attempt fails.
    while (j < VoiceDeclared) {
      progress.value(j);
      RxFresh(DefTimeOut);
      if (!RxBuf.startsWith(QLatin1String("#B01")))
        break;
      list[j++] = RxBuf.mid(4);
    }
    if (!RxBuf.startsWith(QLatin1String("#B02"))) {
      // Another frame, or an entry beyond the last the list holds (the
      // frame at hand is then that entry), stands where the end mark should.
      fault = replyFault(portOpen(), RxBuf, j);
      if (fault.kind == TransferFault::BadReply)
        fault = {TransferFault::UnexpectedLine, j == VoiceDeclared ? j : j + 1};
      continue;
    }
    RxFresh(DefTimeOut);
    if (!RxBuf.startsWith(QLatin1String("#B03"))) {
      fault = replyFault(portOpen(), RxBuf, j);
      continue;
    }
    // A macro number that does not fit is skipped: the macro keeps its value.
    qint16 macro = oldMacro;
    if (RxBuf.size() == 4)
      macro = -1;
    else if (const auto m = ToInt16(Val(RxBuf.mid(4))))
      macro = *m;
    a.AutVozList = list;
    a.AutVozCount = qint16(j);
    a.AutVozMacro = macro;
    a.AutVozCRC = VoiceListCRC();
    TxFresh(QStringLiteral("#4E"), 0);
    RxFresh(DefTimeOut);
    if (!VoiceCRCMatches(RxBuf, a.AutVozCRC)) {
      fault = replyFault(portOpen(), RxBuf, j);
      if (fault.kind == TransferFault::BadReply && RxBuf.startsWith(QLatin1String("#B1")))
        fault = {TransferFault::ChecksumDiffers, j};
      continue;
    }
    progress.value(VoiceDeclared - 1);
    setLastTransferFault({});
    return true;
  }
  setLastTransferFault(fault);
  a.AutVozList = oldList;
  a.AutVozCount = oldCount;
  a.AutVozMacro = oldMacro;
  a.AutVozCRC = oldCRC;
  return false;
}
