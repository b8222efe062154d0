// The configuration dump parser on its own: every line kind fills exactly the
// fields it names (checked against an all-zero model and against one where
// every field holds a value no line carries), the numbering rule, and what
// happens with indices and values that do not fit.
#include "link/ConfDownload.h"
#include "test_conf_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using conftest::valueText;
using Fields = QMap<QString, QString>;

// Every expected value is keyed by a path in the form the conftest helpers use, so a misspelt
// table or field name is caught at run time by the lookup in the first test, not by the compiler.
// For instance slot("FlowMeters", 1, 2, "Minimo") gives "FlowMeters[1].s2.Minimo". Chained arg()
// calls fill the lowest marker left, which works here because no table or field name contains a
// percent sign.
QString slot(const char *table, int i, int s, const char *field) {
  return QStringLiteral("%1[%2].s%3.%4").arg(QLatin1String(table)).arg(i).arg(s).arg(QLatin1String(field));
}
// The same kind of path for a field that exists once per record, without the slot part:
// rec("FlowMeters", 2, "Ratio") gives "FlowMeters[2].Ratio".
QString rec(const char *table, int i, const char *field) {
  return QStringLiteral("%1[%2].%3").arg(QLatin1String(table)).arg(i).arg(QLatin1String(field));
}
// The argument keeps its own type on the way to valueText, so a float such as 0.1f is turned into
// text as a float. Passing 0.1 as a double could give other digits than the model's field and fail
// the comparison.
template <class T> QString v(T x) { return valueText(x); }
// Times are expected as text. The arguments must form a valid time of day: QTime(24, 0, 0) is
// invalid and prints as an empty string, which is why the end of a full day is written t(23, 59,
// 59).
QString t(int h, int m, int s) { return QTime(h, m, s).toString("HH:mm:ss"); }

// Joins partial expectations into one map. If two parts name the same path the later part wins
// without any message, so the parts of one row should not overlap.
Fields merge(std::initializer_list<Fields> parts) {
  Fields all;
  // Inserting a whole map replaces the values of keys already present, which is what makes the
  // later part win.
  for (const Fields &p : parts)
    all.insert(p);
  return all;
}

// Telephone entry i: the given mask codes, the rest of positions 0..15 empty.
Fields phoneMask(int i, std::initializer_list<int> codes) {
  // The result names all the used mask positions, not just those with a code, because a telephone
  // line is expected to rewrite the whole mask. phoneMask(3, {21, 23, 0}) gives Mask0 = 21, Mask1
  // = 23, Mask2 = 0 and 255 from Mask3 on; 0 is a real code here, so it cannot stand for an empty
  // position.
  Fields f;
  // One counter runs through both loops: the first leaves it at the number of codes given, and the
  // second goes on from there.
  int k = 0;
  for (int c : codes)
    f.insert(QStringLiteral("AuthPhones[%1].Mask%2").arg(i).arg(k++), QString::number(c));
  // With an empty list this loop starts at 0 and marks every used position empty. Positions from
  // MaskUsed on are left out of the expectation, so any change the parser made there would be
  // reported as unexpected.
  for (; k < MaskUsed; ++k)
    f.insert(QStringLiteral("AuthPhones[%1].Mask%2").arg(i).arg(k), "255");
  return f;
}

// Action entries of a slot: triples (hi, nominal, lo) or pairs (hi, lo) of
// 1, 2, 3, ... in field order.
Fields actions(const char *table, int i, int s, bool triples) {
  // The numbers match what counting() writes into the line: entry k takes the values from 3k + 1
  // on for triples and from 2k + 1 on for pairs. Entry 1 is therefore 4, 5, 6 or 3, 4, and entry 7
  // ends at 24 or 16. As all values differ, a swapped field or a wrong stride shows up at once.
  Fields f;
  for (int k = 0; k < 8; ++k) {
    // The entry number is appended to the finished path, so the field name becomes ActHi0, ActHi1
    // and so on up to 7.
    const QString a = QString::number(k);
    if (triples) {
      f.insert(slot(table, i, s, "ActHi") + a, QString::number(3 * k + 1));
      f.insert(slot(table, i, s, "ActNo") + a, QString::number(3 * k + 2));
      f.insert(slot(table, i, s, "ActLo") + a, QString::number(3 * k + 3));
    } else {
      f.insert(slot(table, i, s, "ActHi") + a, QString::number(2 * k + 1));
      f.insert(slot(table, i, s, "ActLo") + a, QString::number(2 * k + 2));
    }
  }
  return f;
}
// Gives the code list of an action line, counting(3) being "1,2,3". It has no leading comma, so
// callers must end their own text with one. 24 numbers fill eight triples and 16 fill eight pairs;
// larger counts test that the surplus is ignored.
QString counting(int n) {
  QStringList l;
  for (int k = 1; k <= n; ++k)
    l << QString::number(k);
  return l.join(',');
}

// One line and its complete effect. A field that is not in the expectation must stay as it was, so
// an empty map means that the line may store nothing at all. This makes a row strict in both
// directions, and a new field filled by the parser needs an entry in every row it affects.
struct Case {
  // Capability bits handed to StoreConfLine with the line; the same text can store different
  // fields under different bits, as the TLF and MODBUS rows show.
  qint32 features;
  QString line; // without "#BDnnn"
  Fields expect;
};

// Window fields of a slot in one go.
Fields window(const char *table, int i, int s, const QString &start, const QString &stop, int week, bool habil,
              bool siempre) {
  // The enable flag and the "always" flag are given by the caller and not worked out here, so that
  // the parser's rule is checked against written values. In the rows that use this helper,
  // "always" is true for 0:00:00 to 23:59:59 with week 127 or 255; a stop at 86398 seconds gives
  // 23:59:58 and false.
  return {{slot(table, i, s, "Inicio"), start}, {slot(table, i, s, "Final"), stop},
          {slot(table, i, s, "Semana"), QString::number(week)}, {slot(table, i, s, "Habil"), v(habil)},
          {slot(table, i, s, "Siempre"), v(siempre)}};
}

// What an alarm line that carries only its text stores: every number that
// is missing reads 0, so the window is 0:00 to 0:00 with no day, disabled.
Fields bareAlarm(const char *table, int i, int s, char kind, bool persist) {
  // The notification flags are left out on purpose of the comparison: with no option word given,
  // none of them may change, and a change would be reported as unexpected.
  Fields f = window(table, i, s, QTime(0, 0).toString("HH:mm:ss"), QTime(0, 0).toString("HH:mm:ss"), 0, false, false);
  f.insert(slot(table, i, s, "Texto"), "X");
  // The kinds differ in the fields that follow the text. Thresholds have limits, hysteresis and
  // flag, digital alarms have persistence, rearm and flag, and kind 'F' falls through both
  // branches because it has only the window and the text.
  if (kind == 'T') {
    for (const char *n : {"Minimo", "Maximo", "Histeresis", "Flag"})
      f.insert(slot(table, i, s, n), "0");
    if (persist)
      f.insert(slot(table, i, s, "Persist"), "0");
  } else if (kind == 'D') {
    for (const char *n : {"Persist", "Rearm", "Flag"})
      f.insert(slot(table, i, s, n), "0");
  }
  return f;
}

// Builds the table in two parts: rows written out by hand, and then generated rows for the limits
// of each alarm table. Every row is run on its own copy of a model, so the order of rows does not
// matter and the same record may be used again and again.
std::vector<Case> cases() {
  // Both bits are needed for the full MODBUS channel line: with them the row for channel 32
  // expects the constant, mask, negation and register type 2, while the row with no bits expects
  // type 0 and leaves the first three alone.
  const qint32 Ext = FeatModbusExt | FeatModbusSize;
  // Some expected values are derived. RENVT 90, 150 and 29 give 2, 2 and 0, which is division by
  // 60 with halves rounded to even. Mask word 261 is 256 + 4 + 1, so bits 0, 2 and 8 give codes
  // 21, 23 and 0. Option word 19 is 16 + 2 + 1: SMS, Voz and GPRS. LTIMER 172800 seconds is 2
  // days, while 3600 is 0 days and still enabled. Index 4294967305 is 2^32 + 9, which would become
  // the valid row 9 if it were cut to 32 bits.
  std::vector<Case> c = {
      // General settings.
      {0, "DNAME,Pump 3", {{"GeneralConf.Nombre", "Pump 3"}}},
      {0, "SMC,+34600000000", {{"GeneralConf.CSM", "+34600000000"}}},
      {0, "PTLF,600111222", {{"GeneralConf.PTLF", "600111222"}}},
      {0, "RENVT,90", {{"GeneralConf.RenvT", "2"}}},
      {0, "RENVT,150", {{"GeneralConf.RenvT", "2"}}},
      {0, "RENVT,29", {{"GeneralConf.RenvT", "0"}}},
      {0, "RENVN,7", {{"GeneralConf.RenvN", "7"}}},
      {0, "RENVN,40000", {}},
      {0, "REST,Normal", {{"GeneralConf.Restore", "Normal"}}},
      // Telephones: the old mask word and the extended mask.
      {0, "TLF,3,600123456,2,1,261",
       merge({{{"AuthPhones[3].Number", "600123456"}, {"AuthPhones[3].Prio", "2"}, {"AuthPhones[3].Prv", "1"},
               {"AuthPhones[3].MaskMode", "1"}},
              phoneMask(3, {21, 23, 0})})},
      {0, "TLF,3,600123456,2,1,65535",
       merge({{{"AuthPhones[3].Number", "600123456"}, {"AuthPhones[3].Prio", "2"}, {"AuthPhones[3].Prv", "1"},
               {"AuthPhones[3].MaskMode", "0"}},
              phoneMask(3, {})})},
      {FeatLongMask, "TLF,3,600123456,2,1,65535",
       merge({{{"AuthPhones[3].Number", "600123456"}, {"AuthPhones[3].Prio", "2"}, {"AuthPhones[3].Prv", "1"},
               {"AuthPhones[3].MaskMode", "1"}},
              phoneMask(3, {21, 22, 23, 24, 25, 26, 27, 28, 0, 1, 2, 3})})},
      {FeatLongMask, "TLF,3,600123456,2,1,-1",
       merge({{{"AuthPhones[3].Number", "600123456"}, {"AuthPhones[3].Prio", "2"}, {"AuthPhones[3].Prv", "1"},
               {"AuthPhones[3].MaskMode", "0"}},
              phoneMask(3, {})})},
      {0, "TLF,3,600123456,2,1,0",
       merge({{{"AuthPhones[3].Number", "600123456"}, {"AuthPhones[3].Prio", "2"}, {"AuthPhones[3].Prv", "1"},
               {"AuthPhones[3].MaskMode", "1"}},
              phoneMask(3, {})})},
      {FeatExtPhoneMask, "TLF,20,600123456,8,3,261,2,97,105,61,12,255,255,255,255,255,255,255,255,255,255,255,255",
       merge({{{"AuthPhones[20].Number", "600123456"}, {"AuthPhones[20].Prio", "8"}, {"AuthPhones[20].Prv", "3"},
               {"AuthPhones[20].MaskMode", "2"}},
              phoneMask(20, {97, 105, 61, 12})})},
      {0, "TLF,3,600123456,99999,1,65535", // a priority that does not fit is skipped
       merge({{{"AuthPhones[3].Number", "600123456"}, {"AuthPhones[3].Prv", "1"}, {"AuthPhones[3].MaskMode", "0"}},
              phoneMask(3, {})})},
      {0, "TLF,4,123,1,1,65535", // the shortest number taken: three characters
       merge({{{"AuthPhones[4].Number", "123"}, {"AuthPhones[4].Prio", "1"}, {"AuthPhones[4].Prv", "1"},
               {"AuthPhones[4].MaskMode", "0"}},
              phoneMask(4, {})})},
      {0, "TLF,4,12,1,1,0", {}},
      {0, "TLF,21,600123456,1,1,0", {}},
      {0, "TLF,x,600123456,1,1,0", {}},
      {0, "TLF,-1,600123456,1,1,0", {}},
      // Timers.
      {0, "CTIMER,2,127,0,86400,60,3",
       {{"CTimers[2].Semana", "127"}, {"CTimers[2].Inicio", t(0, 0, 0)}, {"CTimers[2].Final", t(23, 59, 59)},
        {"CTimers[2].Period", "60"}, {"CTimers[2].Eq", "3"}, {"CTimers[2].Habil", "true"},
        {"CTimers[2].Siempre", "true"}}},
      {0, "CTIMER,16,31,3600,7200,0,0",
       {{"CTimers[16].Semana", "31"}, {"CTimers[16].Inicio", t(1, 0, 0)}, {"CTimers[16].Final", t(2, 0, 0)},
        {"CTimers[16].Period", "0"}, {"CTimers[16].Eq", "0"}, {"CTimers[16].Habil", "false"},
        {"CTimers[16].Siempre", "false"}}},
      {0, "CTIMER,2,300,0,90000,1.5,0", // week and stop out of range: they and what needs them are skipped
       {{"CTimers[2].Inicio", t(0, 0, 0)}, {"CTimers[2].Period", "1.5"}, {"CTimers[2].Eq", "0"}}},
      {0, "CTIMER,17,127,0,0,1,0", {}},
      {0, "CTIMER.ACTION,2,5,0,12,1,2,3,4,8",
       {{"CTimers[2].Act0", "5"}, {"CTimers[2].Act1", "0"}, {"CTimers[2].Act2", "12"}, {"CTimers[2].Act3", "1"},
        {"CTimers[2].Act4", "2"}, {"CTimers[2].Act5", "3"}, {"CTimers[2].Act6", "4"}, {"CTimers[2].Act7", "8"}}},
      {0, "WTIMER,1,31,3661",
       {{"WTimers[1].Semana", "31"}, {"WTimers[1].Inicio", t(1, 1, 1)}, {"WTimers[1].Habil", "true"}}},
      {0, "WTIMER,1,0,0", {{"WTimers[1].Semana", "0"}, {"WTimers[1].Inicio", t(0, 0, 0)}, {"WTimers[1].Habil", "false"}}},
      {0, "WTIMER.ACTION,15,1,2,3,4,5,6,7,8",
       {{"WTimers[15].Act0", "1"}, {"WTimers[15].Act1", "2"}, {"WTimers[15].Act2", "3"}, {"WTimers[15].Act3", "4"},
        {"WTimers[15].Act4", "5"}, {"WTimers[15].Act5", "6"}, {"WTimers[15].Act6", "7"}, {"WTimers[15].Act7", "8"}}},
      {0, "MTIMER,0,2147483649,43200",
       {{"MTimers[0].Mes", "2147483649"}, {"MTimers[0].Inicio", t(12, 0, 0)}, {"MTimers[0].Habil", "true"}}},
      {0, "MTIMER,0,-5,0", {{"MTimers[0].Inicio", t(0, 0, 0)}}},
      {0, "MTIMER.ACTION,0,9",
       {{"MTimers[0].Act0", "9"}, {"MTimers[0].Act1", "0"}, {"MTimers[0].Act2", "0"}, {"MTimers[0].Act3", "0"},
        {"MTimers[0].Act4", "0"}, {"MTimers[0].Act5", "0"}, {"MTimers[0].Act6", "0"}, {"MTimers[0].Act7", "0"}}},
      {0, "LTIMER,4,172800", {{"LTimers[4].Period", "2"}, {"LTimers[4].Habil", "true"}}},
      {0, "LTIMER,4,0", {{"LTimers[4].Period", "0"}, {"LTimers[4].Habil", "false"}}},
      {0, "LTIMER,4,3600", {{"LTimers[4].Period", "0"}, {"LTimers[4].Habil", "true"}}},
      {0, "LTIMER.ACTION,4,1,2,3,4,5,6,7,8",
       {{"LTimers[4].Act0", "1"}, {"LTimers[4].Act1", "2"}, {"LTimers[4].Act2", "3"}, {"LTimers[4].Act3", "4"},
        {"LTimers[4].Act4", "5"}, {"LTimers[4].Act5", "6"}, {"LTimers[4].Act6", "7"}, {"LTimers[4].Act7", "8"}}},
      // Groups, GPRS, Pavetra.
      {0, "GROUP,1,2,12,150.5", {{"GroupCfg[1].Salida", "2"}, {"GroupCfg[1].Voltaje", "12"}, {"GroupCfg[1].Period", "150.5"}}},
      {0, "GROUP,5,2,12,150.5", {}},
      {0, "GPRS,apn.net,pw,user,3,30,90,1,10.0.0.1,8080,200,0,ftp.host,/up,fu,fp,4,45",
       {{"GprsConf.ApnServer", "apn.net"}, {"GprsConf.ApnPass", "pw"}, {"GprsConf.ApnUser", "user"},
        {"GprsConf.ApnRetries", "3"}, {"GprsConf.ApnRetime", "30"}, {"GprsConf.ApnTimeout", "90"},
        {"GprsConf.AlwaysCon", "true"}, {"GprsConf.ServerIP", "10.0.0.1"}, {"GprsConf.ServerPort", "8080"},
        {"GprsConf.ServerTimeout", "200"}, {"GprsConf.Enabled", "false"}, {"GprsConf.FtpIP", "ftp.host"},
        {"GprsConf.FtpPath", "/up"}, {"GprsConf.FtpUser", "fu"}, {"GprsConf.FtpPass", "fp"},
        {"GprsConf.FtpRetries", "4"}, {"GprsConf.FtpRetime", "45"}}},
      {0, "PVT,2,10,1.25", {{"PvtOffTime", "2"}, {"PvtSampleRate", "10"}, {"PvtAux1Ratio", "1.25"}}},
      // Channel lines.
      {0, "DIGITAL,3,Door,1", {{rec("DigitalInputs", 3, "Nombre"), "Door"}, {rec("DigitalInputs", 3, "NC"), "true"}}},
      {0, "DIGITAL,9,Spare,0", {{rec("DigitalInputs", 9, "Nombre"), "Spare"}, {rec("DigitalInputs", 9, "NC"), "false"}}},
      {0, "DIGITAL,10,X,1", {}},
      {0, "CAUDAL,2,Water,m3,60,0.5",
       {{rec("FlowMeters", 2, "Nombre"), "Water"}, {rec("FlowMeters", 2, "Unidad"), "m3"},
        {rec("FlowMeters", 2, "TimeBase"), "60"}, {rec("FlowMeters", 2, "Interfaz"), "6"},
        {rec("FlowMeters", 2, "Ratio"), "0.5"}}},
      {0, "CAUDAL,2,W,l,0,1",
       {{rec("FlowMeters", 2, "Nombre"), "W"}, {rec("FlowMeters", 2, "Unidad"), "l"},
        {rec("FlowMeters", 2, "TimeBase"), "0"}, {rec("FlowMeters", 2, "Interfaz"), "0"},
        {rec("FlowMeters", 2, "Ratio"), "1"}}},
      {0, "ANALOG,1,Level,m,4,2,4,0,20,10",
       {{rec("AnalogInputs", 1, "Nombre"), "Level"}, {rec("AnalogInputs", 1, "Unidad"), "m"},
        {rec("AnalogInputs", 1, "Interfaz"), "7"}, {rec("AnalogInputs", 1, "Grupo"), "2"},
        {rec("AnalogInputs", 1, "IE"), "4"}, {rec("AnalogInputs", 1, "EqIE"), "0"},
        {rec("AnalogInputs", 1, "FE"), "20"}, {rec("AnalogInputs", 1, "EqFE"), "10"}}},
      {0, "ANALOG,1,L,m,5,0,0,0,0,0", // interface 5 is no code: the interface stays
       {{rec("AnalogInputs", 1, "Nombre"), "L"}, {rec("AnalogInputs", 1, "Unidad"), "m"},
        {rec("AnalogInputs", 1, "Grupo"), "0"}, {rec("AnalogInputs", 1, "IE"), "0"},
        {rec("AnalogInputs", 1, "EqIE"), "0"}, {rec("AnalogInputs", 1, "FE"), "0"},
        {rec("AnalogInputs", 1, "EqFE"), "0"}}},
      {0, "MODBUS,5,P,bar,3,40001,0.1,7,15,1,2",
       {{rec("ModbusChannels", 5, "Nombre"), "P"}, {rec("ModbusChannels", 5, "Unidad"), "bar"},
        {rec("ModbusChannels", 5, "Slave"), "3"}, {rec("ModbusChannels", 5, "RegAdd"), "40001"},
        {rec("ModbusChannels", 5, "Mult"), v(0.1f)}, {rec("ModbusChannels", 5, "Type"), "0"},
        {rec("ModbusChannels", 5, "AnalogMode"), "true"}}},
      {Ext, "MODBUS,32,P,bar,3,40001,0,7,15,1,2",
       {{rec("ModbusChannels", 32, "Nombre"), "P"}, {rec("ModbusChannels", 32, "Unidad"), "bar"},
        {rec("ModbusChannels", 32, "Slave"), "3"}, {rec("ModbusChannels", 32, "RegAdd"), "40001"},
        {rec("ModbusChannels", 32, "Mult"), "0"}, {rec("ModbusChannels", 32, "Constante"), "7"},
        {rec("ModbusChannels", 32, "Mascara"), "15"}, {rec("ModbusChannels", 32, "Negate"), "true"},
        {rec("ModbusChannels", 32, "Type"), "2"}, {rec("ModbusChannels", 32, "AnalogMode"), "false"}}},
      {0, "MODBUS.PRM,9600,1,7", {{"ModbusBaud", "9600"}, {"ModbusMaster", "true"}}},
      {FeatModbusSlave, "MODBUS.PRM,9600,1,7", {{"ModbusBaud", "9600"}, {"ModbusMaster", "false"}, {"ModbusSlaveAddr", "7"}}},
      {FeatModbusSlave, "MODBUS.PRM,19200,0,7", {{"ModbusBaud", "19200"}, {"ModbusMaster", "true"}, {"ModbusSlaveAddr", "7"}}},
      {0, "ONEWIRE,0,T1,C,1,000,000,000,000,000,000,000,000",
       {{rec("OneWireProbes", 0, "Nombre"), "T1"}, {rec("OneWireProbes", 0, "Unidad"), "C"},
        {rec("OneWireProbes", 0, "Interfaz"), "4"}, {rec("OneWireProbes", 0, "Address1"), "000.000.000.000"},
        {rec("OneWireProbes", 0, "Address2"), "000.000.000.000"}, {rec("OneWireProbes", 0, "ID"), "false"}}},
      {0, "ONEWIRE,32,H,%,2,0,0,0,0,40,1,2,3",
       {{rec("OneWireProbes", 32, "Nombre"), "H"}, {rec("OneWireProbes", 32, "Unidad"), "%"},
        {rec("OneWireProbes", 32, "Interfaz"), "5"}, {rec("OneWireProbes", 32, "Address1"), "0.0.0.0"},
        {rec("OneWireProbes", 32, "Address2"), "40.1.2.3"}, {rec("OneWireProbes", 32, "ID"), "true"}}},
      {0, "ONEWIRE,33,H,%,2,0,0,0,0,0,0,0,0", {}},
      // Address fields missing or empty: no address is stored, the rest is.
      {0, "ONEWIRE,1,T2,C,1",
       {{rec("OneWireProbes", 1, "Nombre"), "T2"}, {rec("OneWireProbes", 1, "Unidad"), "C"},
        {rec("OneWireProbes", 1, "Interfaz"), "4"}}},
      {0, "ONEWIRE,1,T2,C,1,40,1,2,3,4,5,,7",
       {{rec("OneWireProbes", 1, "Nombre"), "T2"}, {rec("OneWireProbes", 1, "Unidad"), "C"},
        {rec("OneWireProbes", 1, "Interfaz"), "4"}}},
      {0, "MATH,1,Sum,l,A+B,1",
       {{rec("MathChannels", 1, "Nombre"), "Sum"}, {rec("MathChannels", 1, "Unidad"), "l"},
        {rec("MathChannels", 1, "Ecuacion"), "A+B"}, {rec("MathChannels", 1, "Interfaz"), "6"}}},
      {0, "AUX,2,V,V,1,9,0,1,10,2",
       {{rec("AuxInputs", 2, "Nombre"), "V"}, {rec("AuxInputs", 2, "Unidad"), "V"},
        {rec("AuxInputs", 2, "Interfaz"), "6"}, {rec("AuxInputs", 2, "IE"), "0"}, {rec("AuxInputs", 2, "EqIE"), "1"},
        {rec("AuxInputs", 2, "FE"), "10"}, {rec("AuxInputs", 2, "EqFE"), "2"}}},
      // Alarm lines.
      {0, "CAUDAL.ALM,1,2,High,1,9,0.5,0,86400,127,19,3,4",
       merge({window("FlowMeters", 1, 2, t(0, 0, 0), t(23, 59, 59), 127, true, true),
              {{slot("FlowMeters", 1, 2, "Texto"), "High"}, {slot("FlowMeters", 1, 2, "Minimo"), "1"},
               {slot("FlowMeters", 1, 2, "Maximo"), "9"}, {slot("FlowMeters", 1, 2, "Histeresis"), "0.5"},
               {slot("FlowMeters", 1, 2, "SMS"), "true"}, {slot("FlowMeters", 1, 2, "Voz"), "true"},
               {slot("FlowMeters", 1, 2, "GPRS"), "true"}, {slot("FlowMeters", 1, 2, "Flag"), "3"},
               {slot("FlowMeters", 1, 2, "Persist"), "4"}}})},
      {0, "ANALOG.ALM,4,4,Lo,-1,1,0,3600,7200,0,0,0,2",
       merge({window("AnalogInputs", 4, 4, t(1, 0, 0), t(2, 0, 0), 0, false, false),
              {{slot("AnalogInputs", 4, 4, "Texto"), "Lo"}, {slot("AnalogInputs", 4, 4, "Minimo"), "-1"},
               {slot("AnalogInputs", 4, 4, "Maximo"), "1"}, {slot("AnalogInputs", 4, 4, "Histeresis"), "0"},
               {slot("AnalogInputs", 4, 4, "Flag"), "0"}, {slot("AnalogInputs", 4, 4, "Persist"), "2"}}})},
      {0, "ONEWIRE.ALM,0,0,T,1,2,3,0,86398,127,4,1,5",
       merge({window("OneWireProbes", 0, 0, t(0, 0, 0), t(23, 59, 58), 127, true, false),
              {{slot("OneWireProbes", 0, 0, "Texto"), "T"}, {slot("OneWireProbes", 0, 0, "Minimo"), "1"},
               {slot("OneWireProbes", 0, 0, "Maximo"), "2"}, {slot("OneWireProbes", 0, 0, "Histeresis"), "3"},
               {slot("OneWireProbes", 0, 0, "Rest"), "true"}, {slot("OneWireProbes", 0, 0, "Flag"), "1"},
               {slot("OneWireProbes", 0, 0, "Persist"), "5"}}})},
      {0, "MATH.ALM,0,0,M,1,2,3,0,86400,127,8,1,5",
       merge({window("MathChannels", 0, 0, t(0, 0, 0), t(23, 59, 59), 127, true, true),
              {{slot("MathChannels", 0, 0, "Texto"), "M"}, {slot("MathChannels", 0, 0, "Minimo"), "1"},
               {slot("MathChannels", 0, 0, "Maximo"), "2"}, {slot("MathChannels", 0, 0, "Histeresis"), "3"},
               {slot("MathChannels", 0, 0, "Renv"), "true"}, {slot("MathChannels", 0, 0, "Flag"), "1"},
               {slot("MathChannels", 0, 0, "Persist"), "5"}}})},
      {0, "AUX.ALM,0,3,A,1,2,3,0,86400,127,256,1,5", // option 256 has none of the five bits
       merge({window("AuxInputs", 0, 3, t(0, 0, 0), t(23, 59, 59), 127, true, true),
              {{slot("AuxInputs", 0, 3, "Texto"), "A"}, {slot("AuxInputs", 0, 3, "Minimo"), "1"},
               {slot("AuxInputs", 0, 3, "Maximo"), "2"}, {slot("AuxInputs", 0, 3, "Histeresis"), "3"},
               {slot("AuxInputs", 0, 3, "Flag"), "1"}, {slot("AuxInputs", 0, 3, "Persist"), "5"}}})},
      {0, "MODBUS.ALM,32,1,X,1,2,3,0,86400,127,16,1,5", // no persistence without the extension
       merge({window("ModbusChannels", 32, 1, t(0, 0, 0), t(23, 59, 59), 127, true, true),
              {{slot("ModbusChannels", 32, 1, "Texto"), "X"}, {slot("ModbusChannels", 32, 1, "Minimo"), "1"},
               {slot("ModbusChannels", 32, 1, "Maximo"), "2"}, {slot("ModbusChannels", 32, 1, "Histeresis"), "3"},
               {slot("ModbusChannels", 32, 1, "GPRS"), "true"}, {slot("ModbusChannels", 32, 1, "Flag"), "1"}}})},
      {FeatModbusExt, "MODBUS.ALM,0,0,X,1,2,3,0,86400,127,16,1,5",
       merge({window("ModbusChannels", 0, 0, t(0, 0, 0), t(23, 59, 59), 127, true, true),
              {{slot("ModbusChannels", 0, 0, "Texto"), "X"}, {slot("ModbusChannels", 0, 0, "Minimo"), "1"},
               {slot("ModbusChannels", 0, 0, "Maximo"), "2"}, {slot("ModbusChannels", 0, 0, "Histeresis"), "3"},
               {slot("ModbusChannels", 0, 0, "GPRS"), "true"}, {slot("ModbusChannels", 0, 0, "Flag"), "1"},
               {slot("ModbusChannels", 0, 0, "Persist"), "5"}}})},
      {0, "DIGITAL.ALM,0,1,Open,1.5,2,3600,7200,31,8,5",
       merge({window("DigitalInputs", 0, 1, t(1, 0, 0), t(2, 0, 0), 31, true, false),
              {{slot("DigitalInputs", 0, 1, "Texto"), "Open"}, {slot("DigitalInputs", 0, 1, "Persist"), "1.5"},
               {slot("DigitalInputs", 0, 1, "Rearm"), "2"}, {slot("DigitalInputs", 0, 1, "Renv"), "true"},
               {slot("DigitalInputs", 0, 1, "Flag"), "5"}}})},
      {0, "DIGITAL.ALM,9,0,,,,0,86400,127,0,0",
       merge({window("DigitalInputs", 9, 0, t(0, 0, 0), t(23, 59, 59), 127, true, true),
              {{slot("DigitalInputs", 9, 0, "Texto"), ""}, {slot("DigitalInputs", 9, 0, "Persist"), "0"},
               {slot("DigitalInputs", 9, 0, "Rearm"), "0"}, {slot("DigitalInputs", 9, 0, "Flag"), "0"}}})},
      {0, "FLAG.ALM,3,0,F,0,86399,127,4",
       merge({window("FlagAlarms", 3, 0, t(0, 0, 0), t(23, 59, 59), 127, true, true),
              {{slot("FlagAlarms", 3, 0, "Texto"), "F"}, {slot("FlagAlarms", 3, 0, "Rest"), "true"}}})},
      {0, "FLAG.ALM,3,2,F,0,86399,127,4", {}},
      {0, "CAUDAL.ALM,1,0,T,abc,1e40,2,100,90000,127,0,70000,3", // Maximo, Final, Flag do not fit
       {{slot("FlowMeters", 1, 0, "Texto"), "T"}, {slot("FlowMeters", 1, 0, "Minimo"), "0"},
        {slot("FlowMeters", 1, 0, "Histeresis"), "2"}, {slot("FlowMeters", 1, 0, "Inicio"), t(0, 1, 40)},
        {slot("FlowMeters", 1, 0, "Semana"), "127"}, {slot("FlowMeters", 1, 0, "Habil"), "true"},
        {slot("FlowMeters", 1, 0, "Persist"), "3"}}},
      {0, "CAUDAL.ALM,1,5,T,1,2,3,0,0,127,0,0,0", {}},
      {0, "CAUDAL.ALM,10,0,T,1,2,3,0,0,127,0,0,0", {}},
      {0, "CAUDAL.ALM,1.5,0,T,1,2,3,0,0,127,0,0,0", {}},
      // Action lines.
      {0, "CAUDAL.ACT,1,0," + counting(24), actions("FlowMeters", 1, 0, true)},
      {0, "ANALOG.ACT,4,3," + counting(24), actions("AnalogInputs", 4, 3, true)},
      {0, "MODBUS.ACT,32,1," + counting(24), actions("ModbusChannels", 32, 1, true)},
      {0, "ONEWIRE.ACT,3,3," + counting(24), actions("OneWireProbes", 3, 3, true)},
      {0, "MATH.ACT,0,0," + counting(24), actions("MathChannels", 0, 0, true)},
      {0, "AUX.ACT,4,4," + counting(24), actions("AuxInputs", 4, 4, true)},
      {0, "DIGITAL.ACT,2,3," + counting(16), actions("DigitalInputs", 2, 3, false)},
      {0, "FLAG.ACT,16,0," + counting(16), actions("FlagAlarms", 16, 0, false)},
      {0, "FLAG.ACT,17,0," + counting(16), {}},
      {0, "ANALOG.ACT,0,0,5,,,40000", // missing fields read 0, a code that does not fit is skipped
       {{slot("AnalogInputs", 0, 0, "ActHi0"), "5"}, {slot("AnalogInputs", 0, 0, "ActNo0"), "0"},
        {slot("AnalogInputs", 0, 0, "ActLo0"), "0"}, {slot("AnalogInputs", 0, 0, "ActNo1"), "0"},
        {slot("AnalogInputs", 0, 0, "ActLo1"), "0"}, {slot("AnalogInputs", 0, 0, "ActHi2"), "0"},
        {slot("AnalogInputs", 0, 0, "ActNo2"), "0"}, {slot("AnalogInputs", 0, 0, "ActLo2"), "0"},
        {slot("AnalogInputs", 0, 0, "ActHi3"), "0"}, {slot("AnalogInputs", 0, 0, "ActNo3"), "0"},
        {slot("AnalogInputs", 0, 0, "ActLo3"), "0"}, {slot("AnalogInputs", 0, 0, "ActHi4"), "0"},
        {slot("AnalogInputs", 0, 0, "ActNo4"), "0"}, {slot("AnalogInputs", 0, 0, "ActLo4"), "0"},
        {slot("AnalogInputs", 0, 0, "ActHi5"), "0"}, {slot("AnalogInputs", 0, 0, "ActNo5"), "0"},
        {slot("AnalogInputs", 0, 0, "ActLo5"), "0"}, {slot("AnalogInputs", 0, 0, "ActHi6"), "0"},
        {slot("AnalogInputs", 0, 0, "ActNo6"), "0"}, {slot("AnalogInputs", 0, 0, "ActLo6"), "0"},
        {slot("AnalogInputs", 0, 0, "ActHi7"), "0"}, {slot("AnalogInputs", 0, 0, "ActNo7"), "0"},
        {slot("AnalogInputs", 0, 0, "ActLo7"), "0"}}},
      // Channel lines at the last record of each table and one past it.
      {0, "CAUDAL,9,W,l,60,1",
       {{rec("FlowMeters", 9, "Nombre"), "W"}, {rec("FlowMeters", 9, "Unidad"), "l"},
        {rec("FlowMeters", 9, "TimeBase"), "60"}, {rec("FlowMeters", 9, "Interfaz"), "6"},
        {rec("FlowMeters", 9, "Ratio"), "1"}}},
      {0, "CAUDAL,10,W,l,60,1", {}},
      {0, "ANALOG,4,L,m,1,2,4,0,20,10",
       {{rec("AnalogInputs", 4, "Nombre"), "L"}, {rec("AnalogInputs", 4, "Unidad"), "m"},
        {rec("AnalogInputs", 4, "Interfaz"), "1"}, {rec("AnalogInputs", 4, "Grupo"), "2"},
        {rec("AnalogInputs", 4, "IE"), "4"}, {rec("AnalogInputs", 4, "EqIE"), "0"},
        {rec("AnalogInputs", 4, "FE"), "20"}, {rec("AnalogInputs", 4, "EqFE"), "10"}}},
      {0, "ANALOG,5,L,m,1,2,4,0,20,10", {}},
      {Ext, "MODBUS,33,P,bar,3,40001,0,7,15,1,2", {}},
      {0, "MATH,4,S,l,E,1",
       {{rec("MathChannels", 4, "Nombre"), "S"}, {rec("MathChannels", 4, "Unidad"), "l"},
        {rec("MathChannels", 4, "Ecuacion"), "E"}, {rec("MathChannels", 4, "Interfaz"), "6"}}},
      {0, "MATH,5,S,l,E,1", {}},
      {0, "AUX,4,V,V,1,9,0,1,10,2",
       {{rec("AuxInputs", 4, "Nombre"), "V"}, {rec("AuxInputs", 4, "Unidad"), "V"},
        {rec("AuxInputs", 4, "Interfaz"), "6"}, {rec("AuxInputs", 4, "IE"), "0"}, {rec("AuxInputs", 4, "EqIE"), "1"},
        {rec("AuxInputs", 4, "FE"), "10"}, {rec("AuxInputs", 4, "EqFE"), "2"}}},
      {0, "AUX,5,V,V,1,9,0,1,10,2", {}},
      {0, "GROUP,4,2,12,150.5", {{"GroupCfg[4].Salida", "2"}, {"GroupCfg[4].Voltaje", "12"}, {"GroupCfg[4].Period", "150.5"}}},
      // Action lists hold 8 codes: fields past the eighth entry are not read.
      {0, "CAUDAL.ACT,1,0," + counting(27), actions("FlowMeters", 1, 0, true)},
      {0, "DIGITAL.ACT,2,3," + counting(18), actions("DigitalInputs", 2, 3, false)},
      // Week masks at their edges: one day is a week that enables; 255 is the
      // largest byte; -1 and 256 do not fit and leave the week, the enable flag
      // and the "always" window as they were.
      {0, "FLAG.ALM,3,0,F,3600,7200,1,0",
       merge({window("FlagAlarms", 3, 0, t(1, 0, 0), t(2, 0, 0), 1, true, false), {{slot("FlagAlarms", 3, 0, "Texto"), "F"}}})},
      {0, "DIGITAL.ALM,2,0,D,0,0,3600,7200,64,0,0",
       merge({window("DigitalInputs", 2, 0, t(1, 0, 0), t(2, 0, 0), 64, true, false),
              {{slot("DigitalInputs", 2, 0, "Texto"), "D"}, {slot("DigitalInputs", 2, 0, "Persist"), "0"},
               {slot("DigitalInputs", 2, 0, "Rearm"), "0"}, {slot("DigitalInputs", 2, 0, "Flag"), "0"}}})},
      {0, "FLAG.ALM,3,0,F,0,86400,255,0",
       merge({window("FlagAlarms", 3, 0, t(0, 0, 0), t(23, 59, 59), 255, true, true), {{slot("FlagAlarms", 3, 0, "Texto"), "F"}}})},
      {0, "FLAG.ALM,3,0,F,3600,7200,256,0",
       {{slot("FlagAlarms", 3, 0, "Texto"), "F"}, {slot("FlagAlarms", 3, 0, "Inicio"), t(1, 0, 0)},
        {slot("FlagAlarms", 3, 0, "Final"), t(2, 0, 0)}}},
      {0, "FLAG.ALM,3,0,F,3600,7200,-1,0",
       {{slot("FlagAlarms", 3, 0, "Texto"), "F"}, {slot("FlagAlarms", 3, 0, "Inicio"), t(1, 0, 0)},
        {slot("FlagAlarms", 3, 0, "Final"), t(2, 0, 0)}}},
      {0, "WTIMER,1,1,60", {{"WTimers[1].Semana", "1"}, {"WTimers[1].Inicio", t(0, 1, 0)}, {"WTimers[1].Habil", "true"}}},
      {0, "WTIMER,1,255,60", {{"WTimers[1].Semana", "255"}, {"WTimers[1].Inicio", t(0, 1, 0)}, {"WTimers[1].Habil", "true"}}},
      {0, "WTIMER,1,256,60", {{"WTimers[1].Inicio", t(0, 1, 0)}}},
      {0, "WTIMER,1,-1,60", {{"WTimers[1].Inicio", t(0, 1, 0)}}},
      // A cyclic timer is enabled by a period above 0 and a week with a day.
      {0, "CTIMER,3,0,3600,7200,60,0",
       {{"CTimers[3].Semana", "0"}, {"CTimers[3].Inicio", t(1, 0, 0)}, {"CTimers[3].Final", t(2, 0, 0)},
        {"CTimers[3].Period", "60"}, {"CTimers[3].Eq", "0"}, {"CTimers[3].Habil", "false"},
        {"CTimers[3].Siempre", "false"}}},
      {0, "CTIMER,3,1,3600,7200,0.5,0",
       {{"CTimers[3].Semana", "1"}, {"CTimers[3].Inicio", t(1, 0, 0)}, {"CTimers[3].Final", t(2, 0, 0)},
        {"CTimers[3].Period", "0.5"}, {"CTimers[3].Eq", "0"}, {"CTimers[3].Habil", "true"},
        {"CTimers[3].Siempre", "false"}}},
      // Day masks: 0 and the 32 bits of every day are stored; a mask past 32
      // bits, or not whole, is not.
      {0, "MTIMER,0,0,60", {{"MTimers[0].Mes", "0"}, {"MTimers[0].Inicio", t(0, 1, 0)}, {"MTimers[0].Habil", "false"}}},
      {0, "MTIMER,0,1,60", {{"MTimers[0].Mes", "1"}, {"MTimers[0].Inicio", t(0, 1, 0)}, {"MTimers[0].Habil", "true"}}},
      {0, "MTIMER,0,4294967295,60",
       {{"MTimers[0].Mes", "4294967295"}, {"MTimers[0].Inicio", t(0, 1, 0)}, {"MTimers[0].Habil", "true"}}},
      {0, "MTIMER,0,4294967296,60", {{"MTimers[0].Inicio", t(0, 1, 0)}}},
      {0, "MTIMER,0,1.5,60", {{"MTimers[0].Inicio", t(0, 1, 0)}}},
      {0, "MTIMER,0,-1,60", {{"MTimers[0].Inicio", t(0, 1, 0)}}},
      // Long timers: one second enables; days are whole days of the seconds.
      {0, "LTIMER,4,1", {{"LTimers[4].Period", "0"}, {"LTimers[4].Habil", "true"}}},
      {0, "LTIMER,4,-1", {{"LTimers[4].Period", "0"}, {"LTimers[4].Habil", "false"}}},
      {0, "LTIMER,4,86399", {{"LTimers[4].Period", "0"}, {"LTimers[4].Habil", "true"}}},
      {0, "LTIMER,4,86400", {{"LTimers[4].Period", "1"}, {"LTimers[4].Habil", "true"}}},
      // Index digits: the characters just outside "0".."9" are no digits;
      // leading zeros are allowed however many there are; a long number is
      // refused (no overflow into a valid row).
      {0, "DIGITAL,1/,X,1", {}},
      {0, "TLF,1:,600123456,1,1,0", {}},
      {0, "DIGITAL,00009,X,1", {{rec("DigitalInputs", 9, "Nombre"), "X"}, {rec("DigitalInputs", 9, "NC"), "true"}}},
      {0, "DIGITAL,0000000009,X,1", {{rec("DigitalInputs", 9, "Nombre"), "X"}, {rec("DigitalInputs", 9, "NC"), "true"}}},
      {0, "DIGITAL,4294967305,X,1", {}},
      // An interface number below the first code is no code either.
      {0, "ANALOG,1,L,m,-1,0,0,0,0,0",
       {{rec("AnalogInputs", 1, "Nombre"), "L"}, {rec("AnalogInputs", 1, "Unidad"), "m"},
        {rec("AnalogInputs", 1, "Grupo"), "0"}, {rec("AnalogInputs", 1, "IE"), "0"},
        {rec("AnalogInputs", 1, "EqIE"), "0"}, {rec("AnalogInputs", 1, "FE"), "0"},
        {rec("AnalogInputs", 1, "EqFE"), "0"}}},
      // The first and the last address byte missing; an address that is
      // "no address" on one side only still names a probe.
      {0, "ONEWIRE,1,T2,C,1,,1,2,3,4,5,6,7",
       {{rec("OneWireProbes", 1, "Nombre"), "T2"}, {rec("OneWireProbes", 1, "Unidad"), "C"},
        {rec("OneWireProbes", 1, "Interfaz"), "4"}}},
      {0, "ONEWIRE,1,T2,C,1,40,1,2,3,4,5,6",
       {{rec("OneWireProbes", 1, "Nombre"), "T2"}, {rec("OneWireProbes", 1, "Unidad"), "C"},
        {rec("OneWireProbes", 1, "Interfaz"), "4"}}},
      {0, "ONEWIRE,2,T,C,1,000,000,000,000,040,001,002,003",
       {{rec("OneWireProbes", 2, "Nombre"), "T"}, {rec("OneWireProbes", 2, "Unidad"), "C"},
        {rec("OneWireProbes", 2, "Interfaz"), "4"}, {rec("OneWireProbes", 2, "Address1"), "000.000.000.000"},
        {rec("OneWireProbes", 2, "Address2"), "040.001.002.003"}, {rec("OneWireProbes", 2, "ID"), "true"}}},
      {0, "ONEWIRE,2,T,C,1,040,001,002,003,000,000,000,000",
       {{rec("OneWireProbes", 2, "Nombre"), "T"}, {rec("OneWireProbes", 2, "Unidad"), "C"},
        {rec("OneWireProbes", 2, "Interfaz"), "4"}, {rec("OneWireProbes", 2, "Address1"), "040.001.002.003"},
        {rec("OneWireProbes", 2, "Address2"), "000.000.000.000"}, {rec("OneWireProbes", 2, "ID"), "true"}}},
      // Keys no description names, lower-case keys included.
      {0, "dname,x", {}},
      {0, "FOO,1,2", {}},
      {0, "", {}},
  };
  // Alarm and action lines of every table: the last record and slot the
  // table holds are stored; one record or one slot further is not.
  struct Room {
    // The key starts the line and the table name starts the expected path; the two differ, as with
    // CAUDAL and FlowMeters.
    const char *key, *table;
    // Both are counts, so the last valid index is one less and the count itself is the first index
    // to be refused.
    int records, slotCount;
    char alarm; // 'T' thresholds, 'D' digital, 'F' flag
  };
  // The sizes are written out here and not taken from the model, so a table that changes its size
  // makes the matching rows fail until this list is brought into line with it.
  const Room rooms[] = {{"DIGITAL", "DigitalInputs", 10, 5, 'D'}, {"CAUDAL", "FlowMeters", 10, 5, 'T'},
                        {"ANALOG", "AnalogInputs", 5, 5, 'T'},    {"MODBUS", "ModbusChannels", 33, 2, 'T'},
                        {"ONEWIRE", "OneWireProbes", 33, 5, 'T'}, {"FLAG", "FlagAlarms", 17, 2, 'F'},
                        {"MATH", "MathChannels", 5, 2, 'T'},      {"AUX", "AuxInputs", 5, 5, 'T'}};
  // Each table adds six rows: for alarm and for action lines one at the far corner of the table,
  // one with the record too high and one with the slot too high.
  for (const Room &r : rooms) {
    const QString key = r.key;
    // For DIGITAL with 10 records of 5 slots this is record 9 and slot 4, the corner where both
    // indices are at their largest.
    const int i = r.records - 1, s = r.slotCount - 1;
    // Only the threshold tables have a nominal action between the high and the low one, so the
    // alarm kind also settles the layout of the action list.
    const bool triples = r.alarm == 'T';
    // Exactly eight entries in either layout: 8 times 3 or 8 times 2 codes.
    const QString codes = counting(triples ? 24 : 16);
    // The generated rows run with no capability bits, and then a MODBUS alarm stores no
    // persistence. bareAlarm looks at this only for threshold tables, so the value has no effect
    // for DIGITAL and FLAG.
    const bool persist = key != "MODBUS"; // without the extension
    // For DIGITAL the line is "DIGITAL.ALM,9,4,X". It stops after the text, so it also checks that
    // missing fields are read as 0.
    c.push_back({0, QString("%1.ALM,%2,%3,X").arg(key).arg(i).arg(s), bareAlarm(r.table, i, s, r.alarm, persist)});
    // Slot 0 is valid in every table, so only the record index, such as 10 for DIGITAL, can be the
    // reason for refusing the line.
    c.push_back({0, QString("%1.ALM,%2,0,X").arg(key).arg(r.records), {}});
    // The other way round: record 0 is valid and only the slot index is one too high.
    c.push_back({0, QString("%1.ALM,0,%2,X").arg(key).arg(r.slotCount), {}});
    // The code list is added with + after the markers have been filled; its own commas then
    // continue the line, as in "DIGITAL.ACT,9,4,1,2,3".
    c.push_back({0, QString("%1.ACT,%2,%3,").arg(key).arg(i).arg(s) + codes, actions(r.table, i, s, triples)});
    // An action line checks its indices like an alarm line does. The codes themselves are valid,
    // so a missing check would store them and be noticed.
    c.push_back({0, QString("%1.ACT,%2,0,").arg(key).arg(r.records) + codes, {}});
    // Slot one past the end with a valid record. In a flat layout such a write would land in a
    // neighbouring record, and the comparison of the whole model is there to notice it.
    c.push_back({0, QString("%1.ACT,0,%2,").arg(key).arg(r.slotCount) + codes, {}});
  }
  return c;
}

// Runs every row against both models and checks two things: each expected field holds its value
// afterwards, and no other field has changed. The zero model alone is not enough. If a priority
// that does not fit were stored as 0 instead of being skipped, only the filled model would show
// it.
TEST(ConfParse, EveryLineKindFillsExactlyItsFields) {
  auto zero = std::make_unique<AppState>();
  auto poisoned = std::make_unique<AppState>();
  // Has to happen before the snapshot below, since that text is the baseline for all later
  // comparisons with the filled model.
  conftest::poison(*poisoned);
  // The lists hold the text of all fields in one fixed order, the order that pathIndex() refers
  // to. They are taken once and serve all rows, because the two base models are never written to
  // after this.
  const QStringList zeroText = conftest::values(*zero), poisonText = conftest::values(*poisoned);
  for (const Case &c : cases()) {
    // Each pass pairs a base model with its own baseline. A copy compared with the baseline of the
    // other model would report nearly everything as changed.
    for (const auto &[base, baseText] : {std::pair{zero.get(), &zeroText}, std::pair{poisoned.get(), &poisonText}}) {
      // A fresh copy for each line keeps the rows independent; without it, fields stored by one
      // row would appear as changes in the next.
      auto m = std::make_unique<AppState>(*base);
      // StoreConfLine gets no read state, so the number is not checked against a sequence and
      // every row can use 000. The six characters in front must still be there, because the stored
      // lines are given without them.
      StoreConfLine("#BD000" + c.line, *m, c.features);
      const QStringList after = conftest::values(*m);
      // Holds the path and new text of each field that differs from the baseline. A field
      // rewritten with the value it already had does not appear here.
      const Fields changed = conftest::changes(*baseText, after);
      const std::string what = c.line.toStdString() + (base == zero.get() ? " (zero model)" : " (filled model)");
      // The values are read from the whole list and not from the changes: a field expected to be
      // "0" does not change on the zero model, and looking it up among the changes would fail
      // although it is right.
      for (auto it = c.expect.begin(); it != c.expect.end(); ++it) {
        // A path the model does not know gives a negative index. The assertion ends the whole test
        // at that point, since the next line would otherwise index the list with it.
        const int at = conftest::pathIndex(it.key());
        ASSERT_GE(at, 0) << "no field " << it.key().toStdString();
        EXPECT_EQ(after[at], it.value()) << what << ": " << it.key().toStdString();
      }
      // The opposite direction: whatever changed must have been announced by the row. This is the
      // only check that a row with an empty expectation gets.
      for (auto it = changed.begin(); it != changed.end(); ++it)
        EXPECT_TRUE(c.expect.contains(it.key()))
            << what << ": unexpected change of " << it.key().toStdString() << " to " << it.value().toStdString();
    }
  }
}

TEST(ConfParse, NumberingDecidesWhetherALineIsTaken) {
  AppState m;
  ConfReadState st;
  EXPECT_TRUE(ParseConfLine("#BD000DNAME,A", st, m, 0));
  EXPECT_EQ(st.LineCnt, 1);
  EXPECT_TRUE(ParseConfLine("#BD001SMC,B", st, m, 0));
  EXPECT_EQ(m.GeneralConf.CSM, "B");
  // Out of sequence, another reply, a broken number: refused, nothing stored.
  const char *refused[] = {"#BD003PTLF,C", "#BD001PTLF,C", "#BB002PTLF,C", "#BD0a2PTLF,C", "#BD", "#BD00", ""};
  // The rejected lines are, in order, one number ahead, a repeat of the last line, the right
  // number under another reply code, a letter among the digits, and four texts cut short or empty
  // or nearly so.
  for (const char *line : refused) {
    EXPECT_FALSE(ParseConfLine(line, st, m, 0)) << line;
    // Checked after each line, because a refused line that moved the counter would make the lines
    // after it fail or pass for the wrong reason.
    EXPECT_EQ(st.LineCnt, 2) << line;
  }
  // All refused lines that get as far as a key carry PTLF, so one look at this field shows that
  // none of them was stored.
  EXPECT_EQ(m.GeneralConf.PTLF, "");
  EXPECT_TRUE(ParseConfLine("#BD002whatever", st, m, 0)); // unknown key: taken, ignored
  // The two counters differ by one after a line is taken: this one holds the number of the line
  // itself, 2, and LineCnt the number expected next, 3.
  EXPECT_EQ(st.RxLineCnt, 2);
  EXPECT_EQ(st.LineCnt, 3);
}

// The three number characters at their edges: the characters just outside
// "0".."9" would make the number expected next out of other digits; a line
// that is only its number has an empty key and is taken.
TEST(ConfParse, ALineNumberIsThreeDigitsExactly) {
  // One attempt with its own expected number, independent of the other rows.
  struct Case {
    qint16 expected;
    const char *line;
    bool taken;
  };
  // The character before '0' is '/', worth -1 in plain digit arithmetic, so "01/" would make 0 +
  // 10 - 1 = 9; ':' follows '9' and is worth 10, so "00:" would make 10. Each is tried while
  // exactly that number is expected, so only a real digit check can refuse it. 999 is the largest
  // number three digits can hold.
  const Case cases[] = {
      {9, "#BD009DNAME,A", true},  {9, "#BD01/DNAME,A", false}, {10, "#BD010DNAME,A", true},
      {10, "#BD00:DNAME,A", false}, {0, "#BD000", true},        {0, "#BD00", false},
      {999, "#BD999DNAME,A", true},
  };
  for (const Case &c : cases) {
    AppState m;
    ConfReadState st;
    // Setting the counter directly reaches any point of the sequence without sending the lines
    // before it, 999 of them in the last row.
    st.LineCnt = c.expected;
    EXPECT_EQ(ParseConfLine(c.line, st, m, 0), c.taken) << c.line;
    EXPECT_EQ(st.LineCnt, c.taken ? c.expected + 1 : c.expected) << c.line;
    // "#BD000" has exactly six characters, so a longer accepted line carries the DNAME key and
    // must set the name to "A". The line that is only a number is taken too, but must leave the
    // name empty.
    EXPECT_EQ(m.GeneralConf.Nombre, c.taken && QString(c.line).size() > 6 ? "A" : "") << c.line;
  }
}

// Lines are placed by a running counter and not by their macro number, so macro 3 stands at
// position 0 when it arrives first. MACROS and F lines share the table and the counter; the prefix
// of the stored text tells them apart.
TEST(ConfParse, MacroLinesStandInTheirOrderOfArrivalUpToTheTable) {
  AppState m;
  // The position of the first line comes from this counter, so it has to be set before any line is
  // stored.
  m.MacroCount = 0;
  StoreConfLine("#BD000MACROS,3,{A1,B2}", m, 0);
  StoreConfLine("#BD001F,1,{X=Y+1}", m, 0);
  // The stored text is expected with a closing brace although the line has none.
  StoreConfLine("#BD002MACROS,7,{C", m, 0);      // no closing brace: to the end of the line
  StoreConfLine("#BD003MACROS,x,{D}", m, 0);     // macro number not a whole number: ignored
  StoreConfLine("#BD004MACROS,2,{E}}more", m, 0); // up to the first closing brace
  EXPECT_EQ(m.MacroLines[0], "MACRO3={A1,B2}");
  EXPECT_EQ(m.MacroLines[1], "F1={X=Y+1}");
  // Position 2 goes to the third line, and the ignored line after it leaves no gap: the next valid
  // one is at position 3.
  EXPECT_EQ(m.MacroLines[2], "MACRO7={C}");
  EXPECT_EQ(m.MacroLines[3], "MACRO2={E}");
  // Five lines were sent and four counted, as the one with the number "x" does not count.
  EXPECT_EQ(m.MacroCount, 4);
  // The macro number is chosen equal to the position the line should get, 4 for the first, so the
  // stored text itself shows whether the position is right. 76 lines bring the count from 4 to 80,
  // well beyond the table.
  for (int i = 4; i < 80; ++i)
    StoreConfLine(QString("#BD000F,%1,{Q}").arg(i), m, 0);
  // The lines beyond those the page holds are counted (the download tells
  // how many), not stored.
  EXPECT_EQ(m.MacroCount, 80);
  // As number and position agree, F55 in the last used place also ties MacroUsed to 56.
  EXPECT_EQ(m.MacroLines[MacroUsed - 1], "F55={Q}");
  // The array is longer than its used part, so this element exists and can be read; it must not
  // have received F56.
  EXPECT_EQ(m.MacroLines[MacroUsed], "");
}

// The macro counter and the macro number at the edges of their ranges: a
// counter that cannot count further (negative, or at its largest) stores and
// counts nothing; a macro number is a 16-bit index with any leading zeros.
TEST(ConfParse, MacroCounterAndNumberStayWithinTheirRanges) {
  // One line sent to a model whose counter already stands at a chosen value.
  struct Case {
    qint16 count; // MacroCount before the line
    const char *line;
    qint16 countAfter;
    // Three meanings: a text is what must be stored, an empty string means that the position
    // exists but has to stay empty, and a null pointer means that the count lies outside the array
    // and must not be used as an index.
    const char *stored; // at the count's position when it is inside the table
  };
  // The counter is a 16-bit number, so 32767 is its largest value: from 32766 one more step is
  // allowed, from 32767 none. The macro number has the same limit, and 32768 makes the line count
  // for nothing. At MacroUsed the line is counted but not stored.
  const Case cases[] = {
      {-1, "MACROS,1,{A}", -1, nullptr},
      {0, "MACROS,1,{A}", 1, "MACRO1={A}"},
      {MacroUsed - 1, "MACROS,1,{A}", MacroUsed, "MACRO1={A}"},
      {MacroUsed, "MACROS,1,{A}", MacroUsed + 1, ""},
      {32766, "MACROS,1,{A}", 32767, nullptr},
      {32767, "MACROS,1,{A}", 32767, nullptr},
      {0, "MACROS,32767,{A}", 1, "MACRO32767={A}"},
      {0, "MACROS,32768,{A}", 0, ""},
      {0, "F,000007,{A}", 1, "F7={A}"},
  };
  for (const Case &c : cases) {
    auto m = std::make_unique<AppState>();
    // The starting count is set before the line arrives; reaching 32766 by sending lines would
    // take as many calls.
    m->MacroCount = c.count;
    StoreConfLine(QString("#BD000") + c.line, *m, 0);
    EXPECT_EQ(m->MacroCount, c.countAfter) << c.count << " " << c.line;
    // Keeps counts such as -1 or 32766 from being used as an index into the table.
    if (c.stored) {
      EXPECT_EQ(m->MacroLines[c.count], c.stored) << c.count << " " << c.line;
    }
    // Goes through the whole declared array, including the part after MacroUsed, so that a line
    // stored in a wrong place is found wherever it is.
    for (int i = 0; i < MacroDeclared; ++i) {
      // Leaves out just the position compared above. Where no position was compared, all of them
      // have to be empty.
      if (!c.stored || i != c.count) {
        EXPECT_EQ(m->MacroLines[i], "") << c.count << " " << c.line << ": position " << i;
      }
    }
  }
}

// Every capability bit on its own and every bit missing from all the others:
// each field a bit decides is stored with that bit alone (bit values written
// out, so a constant off by one bit fails here).
TEST(ConfParse, EachCapabilityBitDecidesItsOwnFieldsAlone) {
  // All four lines go into one model for each set of bits. Their values are chosen so that a
  // stored field differs from an empty one: constant 7, mask 15, type 2, persistence 9, slave
  // address 7. The telephone line ends with an extended mask, mode 2 and codes 97 and 12, which
  // counts only with its own bit.
  const char *lines[] = {"MODBUS,5,P,bar,3,40001,0.5,7,15,1,2", "MODBUS.ALM,5,0,X,1,2,3,0,86400,127,0,1,9",
                         "MODBUS.PRM,9600,1,7", "TLF,3,600123456,2,1,65535,2,97,12"};
  // A group of fields, the bits that decide it, and a test that tells from the finished model
  // whether the group was stored.
  struct Part {
    qint32 needs, without; // stored with every bit of `needs` and none of `without`
    const char *what;
    // Must return false on a model where the group was not stored, or the rows without the bit
    // would fail. It should therefore compare with values that are not the default.
    std::function<bool(const AppState &)> stored;
  };
  // The two bits of the telephone line depend on each other. When 0x10000 is set, the extended
  // mask takes over and the mode is 2, so the long mask word can be seen only without it. That is
  // why the last entry alone has a bit in `without`.
  const Part parts[] = {
      {0x20, 0, "MODBUS constant, mask, negation", [](const AppState &m) {
         // The three fields hang on one bit and are tested together, so this entry also fails if
         // only some of them are stored.
         const ModbusChannel &c = m.ModbusChannels[5];
         return c.Constante == 7 && c.Mascara == 15 && c.Negate;
       }},
      {0x20, 0, "MODBUS alarm persistence", [](const AppState &m) { return m.ModbusChannels[5].Persist[0] == 9; }},
      {0x200, 0, "MODBUS register type", [](const AppState &m) { return m.ModbusChannels[5].Type == 2; }},
      {0x2000, 0, "MODBUS slave mode and address",
       [](const AppState &m) { return !m.ModbusMaster && m.ModbusSlaveAddr == 7; }},
      {0x10000, 0, "extended telephone mask",
       [](const AppState &m) { return m.AuthPhones.MaskMode[3] == 2 && m.AuthPhones.Mask[3][0] == 97; }},
      // 65535 is "no mask" in the 16-bit word; in the long one it names channels.
      {0x100, 0x10000, "long telephone mask word", [](const AppState &m) { return m.AuthPhones.MaskMode[3] == 1; }},
  };
  // Starts with no bit and with all 17 bits, 0 to 16. The loop adds two rows for each bit, which
  // makes 2 + 2 * 17 = 36 rows.
  std::vector<qint32> rows{0, 0x1ffff};
  // For bit 5 the two rows are 0x20 and 0x1ffdf. The first shows that the bit is enough by itself,
  // the second that no other bit can take its place. Bits that no entry names are tried too, and
  // must have no influence on these groups.
  for (int bit = 0; bit < 17; ++bit)
    rows.insert(rows.end(), {1 << bit, 0x1ffff & ~(1 << bit)});
  // The new model in each round matters here: fields stored under an earlier set of bits would
  // otherwise look as if the current set had stored them.
  for (qint32 features : rows) {
    auto m = std::make_unique<AppState>();
    for (const char *line : lines)
      StoreConfLine(QString("#BD000") + line, *m, features);
    // Each result is compared with the rule itself, so a group that is stored without its bit
    // fails just like one that is missing.
    for (const Part &p : parts)
      EXPECT_EQ(p.stored(*m), (features & p.needs) == p.needs && (features & p.without) == 0)
          << "features 0x" << std::hex << features << ": " << p.what;
  }
}

// Each bit of the words a line carries on its own: the option word of an alarm
// (five notification flags) and the old telephone mask word (DI0..DI7, then
// AI0..AI3), with the bits above them that name nothing.
TEST(ConfParse, EachBitOfAWordStoresItsOwnFlag) {
  // The order is the order of the bits, from bit 0 for SMS to bit 4 for GPRS, and has to agree
  // with the order in which the flags are read from the model below.
  const char *flags[] = {"SMS", "Voz", "Rest", "Renv", "GPRS"};
  // Bits 5 to 7 go beyond the five flags; for them no k equals the bit, so all flags are expected
  // to be false.
  for (int bit = 0; bit < 8; ++bit) {
    auto m = std::make_unique<AppState>();
    // The option word is the last field of the line: bit 2 sends 4 and must set Rest alone. The
    // rest of the line is the same in each round.
    StoreConfLine(QString("#BD000FLAG.ALM,3,0,F,0,86399,127,%1").arg(1 << bit), *m, 0);
    const FlagAlarm &a = m->FlagAlarms[3];
    // Slot 0 is read because the line names alarm 3, slot 0.
    const bool set[] = {a.SMS[0], a.Voz[0], a.Rest[0], a.Renv[0], a.GPRS[0]};
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(set[k], k == bit) << "option word " << (1 << bit) << ": " << flags[k];
  }
  // The index is the bit number and the value is the code stored for it: bits 0 to 7 give 21 to
  // 28, bits 8 to 11 give 0 to 3. The high codes come first, so the list is not in ascending
  // order.
  const int codes[] = {21, 22, 23, 24, 25, 26, 27, 28, 0, 1, 2, 3};
  // Bits 12 and 13 lie above the last entry of the code list. With them the mask is expected to
  // name nothing.
  for (int bit = 0; bit < 14; ++bit) {
    auto m = std::make_unique<AppState>();
    // Without capability bits the mask field is read as the old word, which is the one under test
    // here.
    StoreConfLine(QString("#BD000TLF,3,600123456,2,1,%1").arg(1 << bit), *m, 0);
    // The braces set all declared positions to 0. Only the used ones are changed to 255 below, so
    // the comparison also demands that those behind them stay 0.
    std::array<qint16, MaskDeclared> want{};
    for (int k = 0; k < MaskUsed; ++k)
      want[k] = 255;
    // A single set bit puts its code at position 0, whatever the number of the bit: codes are
    // packed from the front. The test also keeps bits 12 and 13 from reading past the end of the
    // code list.
    if (bit < 12)
      want[0] = qint16(codes[bit]);
    // The mode is 1 even for bits 12 and 13, where no code is stored: a mask that names nothing is
    // still a mask, unlike the word 65535, which gives mode 0.
    EXPECT_EQ(m->AuthPhones.MaskMode[3], 1) << "mask word " << (1 << bit);
    // Compares the whole array at once, so a code stored twice or at a second position fails as
    // well.
    EXPECT_EQ(m->AuthPhones.Mask[3], want) << "mask word " << (1 << bit);
  }
}

} // namespace
