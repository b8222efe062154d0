/*
 * Checks a whole Intel HEX file and stops at the first fault. CheckIntelHex cuts the text at line
 * breaks and passes each line to checkRecord, which judges it alone. Rules that span records, such
 * as nothing following the end record, rest on the flag carried from one line to the next.
 */
#include "link/IntelHex.h"

#include "link/Frame.h"

namespace {
bool isBreak(char c) { return c == '\r' || c == '\n'; }

// One record without its line break; sets `end` for an end record.
HexCheck::Fault checkRecord(QByteArrayView rec, bool &end) {
  // The caller passes at least one character, so front() has something to read.
  if (rec.front() != ':')
    return HexCheck::Fault::NotARecord;
  const qsizetype digits = rec.size() - 1;
  // A stray character is named as such even where it also makes the count odd.
  for (qsizetype i = 1; i < rec.size(); ++i)
    if (HexDigitValue(rec[i]) < 0)
      return HexCheck::Fault::BadDigits;
  if (digits % 2 != 0)
    return HexCheck::Fault::OddDigits;
  unsigned sum = 0;
  int count = -1, type = -1;
  for (qsizetype i = 1; i + 1 < rec.size(); i += 2) {
    const int hi = HexDigitValue(rec[i]), lo = HexDigitValue(rec[i + 1]);
    if (hi < 0 || lo < 0)
      return HexCheck::Fault::BadDigits;
    const int b = hi * 16 + lo;
    const qsizetype index = (i - 1) / 2;
    if (index == 0)
      count = b;
    else if (index == 3)
      type = b;
    sum += unsigned(b);
  }
  // LL, AAAA, TT and CC: five bytes at least.
  const qsizetype bytes = digits / 2;
  // For ":00000001FF", ten digits make five bytes, which fits a count of 0. Length is tested
  // before the sum, so a truncated record is reported as BadLength.
  if (bytes < 5 || bytes != count + 5)
    return HexCheck::Fault::BadLength;
  // In the same record 01 + FF is 0x100, whose low byte is 0.
  if ((sum & 0xFF) != 0)
    return HexCheck::Fault::BadChecksum;
  switch (type) {
  case 0:
    break;
  case 1:
    if (count != 0)
      return HexCheck::Fault::BadTypeLength;
    end = true;
    break;
  case 2:
  case 4:
    if (count != 2)
      return HexCheck::Fault::BadTypeLength;
    break;
  case 3:
  case 5:
    if (count != 4)
      return HexCheck::Fault::BadTypeLength;
    break;
  default:
    return HexCheck::Fault::BadType;
  }
  return HexCheck::Fault::None;
}
} // namespace

HexCheck CheckIntelHex(QByteArrayView file) {
  HexCheck r;
  if (file.isEmpty()) {
    r.fault = HexCheck::Fault::Empty;
    return r;
  }
  bool ended = false;
  int line = 1;
  qsizetype i = 0;
  while (i < file.size()) {
    // Empty lines are passed over but still counted, which keeps the reported line number true.
    if (isBreak(file[i])) {
      // CR LF counts as one line break.
      if (file[i] == '\n' || i + 1 >= file.size() || file[i + 1] != '\n')
        ++line;
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < file.size() && !isBreak(file[j]))
      ++j;
    if (ended) {
      r.fault = HexCheck::Fault::AfterEnd;
      r.line = line;
      return r;
    }
    bool end = false;
    const HexCheck::Fault f = checkRecord(file.sliced(i, j - i), end);
    if (f != HexCheck::Fault::None) {
      r.fault = f;
      r.line = line;
      return r;
    }
    ++r.records;
    ended = end;
    // Stops on the break itself, so that the next pass counts the line.
    i = j;
  }
  if (!ended)
    r.fault = HexCheck::Fault::NoEndRecord;
  else if (!isBreak(file.back()))
    r.fault = HexCheck::Fault::NoFinalLineBreak;
  return r;
}
