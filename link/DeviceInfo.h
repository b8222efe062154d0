// What the general page shows of the unit's information, formatted from the
// data model (the link emits Comms::infoChanged() after reading it).
#pragma once

#include <QString>
#include <optional>

class Comms;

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

// What one read of the unit's information list gave: a field is set only when
// this read carried its key with a value that fits. For a check that must
// judge the unit as it answers now, never what an earlier unit or read left
// in the data model.
struct DeviceInfoRecord {
  std::optional<QString> SerialNum;
  std::optional<float> VBat;
  std::optional<qint16> RSSI;
  // The list came: its lines, whatever keys they held, with or without its
  // end frame.
  bool answered = false;
};
// Comms::ReadInfo (which updates the data model as ever), and what this read
// set. An attempt that the link starts again drops what the earlier one got.
DeviceInfoRecord readDeviceInfo(Comms &link);
