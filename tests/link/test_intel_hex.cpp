// The firmware file check: what the unit's boot code can take, and a clear
// reason with its line for what it cannot.
#include "link/IntelHex.h"
#include "support/HexImage.h"

#include <gtest/gtest.h>

namespace {

using F = HexCheck::Fault;

TEST(IntelHex, FilesAndTheirVerdicts) {
  const QByteArray data = hexRecord(0x0100, 0, QByteArray::fromHex("0102030405"));
  const QByteArray end = ":00000001FF\r\n";
  struct Case {
    const char *what;
    QByteArray file;
    F fault;
    int line;
  };
  // Line numbers start at 1, and 0 goes with a verdict on the file as a whole. Some rows hold two
  // faults and fix which one is reported: "FFG" is odd in length but expects BadDigits, and the
  // record with count 05 also sums to 0x102 but expects BadLength. The type rows carry correct
  // checksums, such as 06 + FA = 0x100, so only the type or its length is at fault.
  const Case cases[] = {
      {"data and end, CR LF", data + end, F::None, 0},
      {"LF only, lower case digits", ":0300300002337a1e\n:00000001ff\n", F::None, 0},
      {"address and start records", ":020000040800F2\r\n:0400000508000131BD\r\n" + data + end, F::None, 0},
      {"blank line between records", data + "\r\n" + end, F::None, 0},
      {"empty", "", F::Empty, 0},
      {"no end record", data, F::NoEndRecord, 0},
      {"no final line break", data + ":00000001FF", F::NoFinalLineBreak, 0},
      {"Ctrl-Z after the end", data + end + "\x1a", F::AfterEnd, 3},
      {"record after the end", end + data, F::AfterEnd, 2},
      {"text before the first record", "hello\r\n" + end, F::NotARecord, 1},
      {"leading blank", data + " " + end, F::NotARecord, 2},
      {"odd digit count", data + ":00000001F\r\n" + end, F::OddDigits, 2},
      {"odd digit count with a stray character", ":00000001FFG\r\n", F::BadDigits, 1},
      {"not a hex digit", ":0G000001FF\r\n", F::BadDigits, 1},
      {"count longer than the record", ":05010000010203F6\r\n" + end, F::BadLength, 1},
      {"too short", ":0000FF\r\n", F::BadLength, 1},
      {"checksum off by one", ":0300300002337B1E\r\n" + end, F::BadChecksum, 1},
      {"unknown type", ":00000006FA\r\n" + end, F::BadType, 1},
      {"end record with data", ":01000001AA54\r\n", F::BadTypeLength, 1},
      {"address record of one byte", ":0100000400FB\r\n" + end, F::BadTypeLength, 1},
  };
  for (const Case &c : cases) {
    const HexCheck r = CheckIntelHex(c.file);
    EXPECT_EQ(r.fault, c.fault) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
  }
}

TEST(IntelHex, GeneratedImagesOfExactSizesPass) {
  for (qsizetype size : {26, 27, 200, 3000, 20000, 65536}) {
    const QByteArray f = makeIntelHex(size, quint32(size));
    // The exact size matters beyond this test: the update tests derive their byte counts from the
    // size they ask for, such as 19999 sent of 20000.
    EXPECT_EQ(f.size(), size);
    const HexCheck r = CheckIntelHex(f);
    EXPECT_TRUE(r.ok()) << size << " line " << r.line << " fault " << int(r.fault);
  }
}

} // namespace
