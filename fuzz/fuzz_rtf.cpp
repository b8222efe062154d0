// Arbitrary bytes from the unit as a console log saved as Rich Text: the
// file is always well formed and a reader gets back the log as shown (line
// ends as line ends, control characters but the tab left out).
#include "model/Rtf.h"
#include "platform/core/Ansi.h"
#include "tests/support/RtfReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString text = AnsiToString(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
  const QByteArray rtf = PlainTextToRtf(text);
  for (char b : rtf)
    if (uchar(b) >= 0x80 || (uchar(b) < 0x20 && b != '\r' && b != '\n'))
      std::abort();
  const RtfRead r = readRtf(rtf);
  if (!r.wellFormed)
    std::abort();
  QString expected;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      expected += u'\n';
    } else if (c == u'\t' || (c >= 0x20 && c != 0x7F)) {
      expected += text[i];
    }
  }
  if (r.text != expected)
    std::abort();
  return 0;
}
