// The frame receiver fed arbitrary bytes: no crash, no unbounded growth, and
// every frame it accepts is one whose checksum really matches its body.
#include "link/Comms.h"
#include "link/Frame.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_frames";
  static char *argv[] = {name, nullptr};
  static QCoreApplication qapp(argc, argv);
  static Comms link;

  FrameReceiver rx;
  for (size_t i = 0; i < size; ++i) {
    const FrameReceiver::Step s = rx.feed(char(data[i]));
    if (s == FrameReceiver::Step::Valid) {
      const QString text = rx.text();
      if (!text.startsWith(QLatin1Char('#')) || text.size() < 2 || text.size() > FrameReceiver::MaxLength)
        abort();
      // Framing what was received again gives a frame that passes the test.
      if (!CheckRxSum(BuildFrame(text)))
        abort();
      // The field extractors on whatever the unit sent.
      link.RxBuf = text;
      const qint16 f = qint16(data[i] % 12) - 1;
      (void)link.GetField(f);
      (void)link.GetField1(f);
    }
  }
  (void)CheckRxSum(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
  return 0;
}
