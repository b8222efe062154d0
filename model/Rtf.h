// Plain text as a Rich Text document (the console log files). Whatever the
// text holds, the result is valid RTF that reads back to the same text:
// "\", "{" and "}" are escaped, characters above 0x7F are written as their
// Windows-1252 byte (\'hh), or as \uN when that code page has none, line ends
// (CR LF, CR or LF) become \par, a tab \tab, and the other control characters
// are left out.
#pragma once

#include <QByteArray>
#include <QStringView>

QByteArray PlainTextToRtf(QStringView text);
