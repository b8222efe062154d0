/*
 * Writes a fixed header, then converts the text in one pass, one UTF-16 unit at a time, and closes
 * the group opened by the header.
 */
#include "model/Rtf.h"

#include "platform/core/Ansi.h"

namespace {
const char Hex[] = "0123456789abcdef";
}

QByteArray PlainTextToRtf(QStringView text) {
  QByteArray out;
  out.reserve(text.size() + text.size() / 8 + 160);
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
         "\\uc1\\pard\\f0\\fs20 ";
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      out += "\\par\r\n";
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      // Other control characters have no place in the document.
    } else if (c < 0x80) {
      out += char(c);
    } else {
      const QByteArray b = StringToAnsi(text.sliced(i, 1));
      // A "?" here means the code page lacks the character, since a real question mark was already
      // written by the branch below 0x80.
      if (b != "?" && b.size() == 1) {
        const auto v = static_cast<unsigned char>(b[0]);
        out += "\\'";
        out += Hex[v >> 4];
        out += Hex[v & 0xF];
      } else {
        // \uN takes a signed 16-bit number; "?" is what readers without
        // Unicode show.
        out += "\\u" + QByteArray::number(qint16(c)) + '?';
      }
    }
  }
  out += "\r\n}\r\n";
  return out;
}
