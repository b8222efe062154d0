// What the general page shows of the unit's information, formatted from the
// data model (the link emits Comms::infoChanged() after reading it).
#pragma once

#include <QString>

struct DeviceInfoTexts {
  QString FirmText;  // FirmVersion / 100 with two decimals and ".": "4.02"
  QString SerialText;
  QString VBatText;  // StrNum(VBat) & "V": " 12.5V"
  int RSSIBar = 0;   // RSSI held to the bar's range 0..32
  QString Label9;    // "(" & RSSI & ")": "(18)", "(99)"
  QString MaxHText;  // StrNum(LogSize) & " Registros"
  QString UsedHText; // StrNum(LogUse) & " Registros"
};

DeviceInfoTexts deviceInfoTexts();
