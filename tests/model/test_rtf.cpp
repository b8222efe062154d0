// The console log as Rich Text: whatever the unit sent, the file is valid RTF
// and a reader gets back the text as the console shows it.
#include "model/Rtf.h"
#include "support/RtfReader.h"

#include <gtest/gtest.h>

namespace {

TEST(Rtf, AnyTextReadsBackAsShown) {
  struct Case {
    const char *what;
    QString text;
    QString shown; // line ends as "\n", control characters gone
  };
  const Case cases[] = {
      {"plain", "STATUS OK", "STATUS OK"},
      {"braces and backslashes", "{a}\\b\\par {\\rtf1}", "{a}\\b\\par {\\rtf1}"},
      {"line ends of every kind", "a\r\nb\rc\nd\r\n\r\n", "a\nb\nc\nd\n\n"},
      {"Windows-1252 letters", QString::fromUtf8("año € ü \u0081"), QString::fromUtf8("año € ü \u0081")},
      {"controls dropped, tab kept", QString::fromLatin1("a\x01\x07\x1b[0m\x7f\tb\0c", 12), "a[0m\tbc"},
      {"outside the code page", QString::fromUtf8("Ω→x"), QString::fromUtf8("Ω→x")},
      {"control words in the text", "\\u65?\\'41 par", "\\u65?\\'41 par"},
      {"empty", "", ""},
  };
  for (const Case &c : cases) {
    const QByteArray rtf = PlainTextToRtf(c.text);
    const RtfRead r = readRtf(rtf);
    EXPECT_TRUE(r.wellFormed) << c.what << ": " << rtf.toStdString();
    EXPECT_EQ(r.text, c.shown) << c.what << ": " << rtf.toStdString();
    // Plain 7-bit text, so no reader depends on the file's code page.
    for (char b : rtf)
      EXPECT_TRUE(uchar(b) < 0x80 && (uchar(b) >= 0x20 || b == '\r' || b == '\n')) << c.what;
  }
}

TEST(Rtf, EveryByteTheUnitCanSendIsValid) {
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(char(b));
  const QString text = AnsiToString(all);
  const RtfRead r = readRtf(PlainTextToRtf(text));
  ASSERT_TRUE(r.wellFormed);
  QString expected;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\r' || c == u'\n')
      expected += u'\n';
    else if (c == u'\t' || (c >= 0x20 && c != 0x7F))
      expected += text[i];
  }
  // CR then LF (bytes 13 and 10 are not adjacent in this order) are two line ends.
  EXPECT_EQ(r.text, expected);
}

} // namespace
