// Intel HEX files of an exact size for the firmware tests and benchmarks:
// data records of pseudo-random bytes, the end record and a final line break.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// One record ":" LL AAAA TT data CC and its line break.
inline QByteArray hexRecord(quint16 address, quint8 type, const QByteArray &data, const char *lineBreak = "\r\n") {
  QByteArray bytes;
  bytes.append(char(data.size()));
  bytes.append(char(address >> 8));
  bytes.append(char(address & 0xFF));
  bytes.append(char(type));
  bytes.append(data);
  unsigned sum = 0;
  for (char c : bytes)
    sum += uchar(c);
  bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
  return ":" + bytes.toHex().toUpper() + lineBreak;
}

// A valid file of exactly `size` bytes (at least 26): CR LF line ends but
// for one LF where the size needs an even remainder.
inline QByteArray makeIntelHex(qsizetype size, quint32 seed = 1) {
  Q_ASSERT(size >= 26);
  const QByteArray end = hexRecord(0, 1, {});
  QByteArray out;
  out.reserve(size);
  quint16 address = 0;
  quint32 x = seed ? seed : 1;
  auto data = [&](int n) {
    QByteArray d;
    for (int i = 0; i < n; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      d.append(char(x & 0xFF));
    }
    return d;
  };
  qsizetype rest = size - end.size();
  while (rest > 200) {
    const QByteArray r = hexRecord(address, 0, data(32));
    out += r;
    address = quint16(address + 32);
    rest -= r.size();
  }
  // A record with CR LF takes 13 + 2 L bytes, one with LF 12 + 2 L.
  if (rest % 2)
    out += hexRecord(address, 0, data(int((rest - 13) / 2)));
  else
    out += hexRecord(address, 0, data(int((rest - 12) / 2)), "\n");
  out += end;
  return out;
}
