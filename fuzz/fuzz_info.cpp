// The reply parsers fed frames with valid checksums and arbitrary bodies: the
// information line parser, every live-value and name-table reply, the clock
// and the voice-list checksum reply. The first byte picks a reply code so the
// bodies reach past the code checks.
#include "link/Comms.h"
#include "link/Frame.h"
#include "model/Model.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {
// ParseInfoLine reads the expected line number from LineCnt.
struct Probe : Comms {
  void setLine(qint16 n) { LineCnt = n; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_info";
  static char *argv[] = {name, nullptr};
  static QCoreApplication qapp(argc, argv);
  static Probe link;
  if (size < 2)
    return 0;

  static const char *const codes[] = {"BB000", "BB001", "BB", "DF", "A2", "CA", "D9", "D8", "DA", "D5",
                                      "DD", "DC", "D6", "D7", "C9", "B1", ""};
  constexpr int nCodes = int(sizeof codes / sizeof *codes);
  QByteArray body(codes[data[0] % nCodes]);
  for (size_t i = 2; i < size; ++i)
    if (data[i] != '\r')
      body += char(data[i]);

  // Through the receiver, as the link takes it off the wire.
  QByteArray wire = "#" + FrameChecksum(body) + ";" + body + "\r";
  FrameReceiver rx;
  FrameReceiver::Step last = FrameReceiver::Step::Idle;
  for (char c : wire)
    last = rx.feed(c);
  if (body.isEmpty() || body.size() > FrameReceiver::MaxLength - 4)
    return 0;
  if (last != FrameReceiver::Step::Valid)
    abort();

  link.RxBuf = rx.text();
  link.setLine(qint16(data[1] % 3));
  (void)link.ParseInfoLine();
  for (int k = 0; k < Comms::ReplyKinds; ++k)
    (void)link.StoreReply(Comms::Reply(k));
  (void)Comms::VoiceCRCMatches(link.RxBuf, qint32(data[1]) - 128);
  const AppState &a = app();
  // Nothing outside the used positions is ever filled, nor marked read.
  if (a.RSSI < -32768 || a.TotalCount[9] != 0 || isRead(a.LiveRead.TotalCount, TotalUsed) ||
      isRead(a.LiveRead.RtFlow, RtNineUsed) || isRead(a.LiveRead.RtProbe, RtFourUsed))
    abort();
  return 0;
}
