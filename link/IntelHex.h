// The check a firmware file passes before anything of it goes to the unit:
// the unit's boot code takes the file raw, so a file it cannot take must be
// refused while the unit still holds its old firmware.
//
// Intel HEX text: records ":" LL AAAA TT data CC, each of hexadecimal digit
// pairs (either case), LL the number of data bytes, CC the two's complement of
// the sum of the other bytes (all bytes add up to 0 modulo 256), record types
// 00 (data), 01 (end, no data), 02 and 04 (two address bytes), 03 and 05 (four
// start-address bytes). Records are separated by line breaks (CR, LF or both);
// after the end record only line breaks may follow, and the file ends with
// one, because the transfer leaves the file's last byte out.
#pragma once

#include <QByteArrayView>

struct HexCheck {
  enum class Fault {
    None,
    Empty,            // no bytes at all
    NotARecord,       // a line that does not begin with ":"
    BadDigits,        // a character that is not a hexadecimal digit
    BadLength,        // the byte count LL does not match the record, or a record too short
    BadChecksum,      // the record's bytes do not add up to 0
    BadType,          // a record type other than 00 to 05
    BadTypeLength,    // an end or address record with the wrong number of data bytes
    NoEndRecord,      // the file has no end record
    AfterEnd,         // something other than line breaks after the end record
    NoFinalLineBreak, // the last byte is not a line break
    OddDigits,        // hexadecimal digits only, but an odd number of them
  };
  Fault fault = Fault::None;
  // 1-based line of the fault; 0 when it concerns the whole file.
  int line = 0;
  int records = 0;
  bool ok() const { return fault == Fault::None; }
};

HexCheck CheckIntelHex(QByteArrayView file);
