// Arbitrary bytes as a firmware file: the check never crashes or reads out of
// bounds, names a line that exists, and passes only files the unit's boot
// code can take (records, an end record, a final line break).
#include "link/IntelHex.h"

#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  const HexCheck r = CheckIntelHex(file);
  const qsizetype lines = file.count('\n') + file.count('\r') + 1;
  if (r.line < 0 || r.line > lines)
    std::abort();
  if ((r.fault == HexCheck::Fault::Empty) != file.isEmpty())
    std::abort();
  if (r.ok()) {
    if (r.records < 1 || (file.back() != '\n' && file.back() != '\r'))
      std::abort();
    // Leaving the last byte out, as the transfer does, loses no record.
    const QByteArray sent = file.left(file.size() - 1) + '\n';
    if (!CheckIntelHex(sent).ok())
      std::abort();
  }
  return 0;
}
