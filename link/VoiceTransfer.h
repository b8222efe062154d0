// The voice list's checksum: CRC-16/MODBUS (start 0xFFFF, reflected polynomial
// 0xA001, no final inversion) over the Windows-1252 bytes of AutVozList entries
// 0 .. AutVozCount - 1 written one after the other. Returned as the signed
// 16-bit value the data model holds in AutVozCRC (an empty list gives -1).
#pragma once

#include <QtGlobal>

qint16 VoiceListCRC();
// The first entry among 0 .. AutVozCount - 1 that cannot go into a line for
// the unit ("," or a control character), or -1.
int VoiceListBadEntry();
