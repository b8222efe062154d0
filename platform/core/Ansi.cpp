/*
 * Translates between UTF-16 text and Windows-1252 bytes through one 32-entry table: decoding
 * indexes it by byte minus 0x80, encoding searches it for the character and turns the position
 * found back into a byte.
 */
#include "platform/core/Ansi.h"

namespace {
// Characters of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char toByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return char(c);
  // The euro sign 0x20AC sits at index 0 and becomes 0x80; 0x2122 at index 25 becomes 0x99.
  for (int i = 0; i < 32; ++i)
    if (High[i] == c)
      return char(0x80 + i);
  return '?';
}
} // namespace

QString AnsiToString(QByteArrayView bytes) {
  QString s(bytes.size(), Qt::Uninitialized);
  QChar *out = s.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[i] = (b >= 0x80 && b < 0xA0) ? QChar(High[b - 0x80]) : QChar(char16_t(b));
  }
  return s;
}

QByteArray StringToAnsi(QStringView text) {
  QByteArray out(text.size(), Qt::Uninitialized);
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A surrogate pair is one character: one "?".
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    out[n++] = toByte(c.unicode());
  }
  // Skipped low surrogates leave n below the text length, so the unused tail is cut.
  out.truncate(n);
  return out;
}
