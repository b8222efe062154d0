// The program-wide configuration data model: every record, table and encoding
// of one unit's configuration, the edition values, the unit's information and
// live values, and the connection flags. Pages edit these records directly; the
// download fills them, the upload and the configuration files read them.
//
// Arrays are declared with the sizes the unit's firmware and file formats were
// built around (the "declared" range) while only part of them is used; the
// spare elements are never shown, saved or sent. Both sizes are named below.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>

// ---- Value types ---------------------------------------------------------

// 8 action codes (0 = none). Declared 0..8, used 0..7.
inline constexpr int ActionSlotsDeclared = 9;
inline constexpr int ActionSlotsUsed = 8;
using ActionList = std::array<qint16, ActionSlotsDeclared>;

// Alarm slots of one channel: declared 0..4 / used 0..3 on analog, digital,
// flow, 1-Wire and auxiliary records; declared 0..1 / used 0 on MODBUS, math
// and flag records.
inline constexpr int SlotsDeclared4 = 5;
inline constexpr int SlotsUsed4 = 4;
inline constexpr int SlotsDeclared1 = 2;
inline constexpr int SlotsUsed1 = 1;

// WeekMask: bit 0 Monday .. bit 6 Sunday; 127 = every day.
inline constexpr quint8 WeekEveryDay = 127;
// DayMask bit 31: the last day of the month.
inline constexpr double DayMaskLastDay = 2147483648.0;
inline constexpr double DayMaskMax = 4294967295.0;
// Empty position of a telephone channel mask.
inline constexpr qint16 MaskEmpty = 255;

// Interface codes (`Interfaz`), one code space for every record.
enum InterfaceCode : qint16 {
  IfOff = 0,
  If4_20mA = 1,
  If0_5V = 2,
  If0_10V = 3,
  IfTemperature = 4,
  IfHumidity = 5,
  IfEnabled = 6,
  IfPressure = 7,
};

// ---- Capability bits of `Features` -----------------------------------------

enum FeatureBits : qint32 {
  FeatRetry = 0x1,
  FeatGprs = 0x2,
  FeatFlagAlarms = 0x4,
  FeatAnalogPersist = 0x8,
  FeatFtp = 0x10,
  FeatModbusExt = 0x20,
  FeatMath = 0x40,
  FeatDigitalNC = 0x80,
  FeatLongMask = 0x100,
  FeatModbusSize = 0x200,
  FeatFastAck = 0x400,
  FeatMTimer = 0x800,
  FeatMissedCallMacro = 0x1000,
  FeatModbusSlave = 0x2000,
  FeatExtPhoneMask = 0x10000,
};
inline constexpr qint32 FeatAll = 0x1ffff & ~0xc000;

// The unit's information fields a connection has read (`InfoRead`). The
// capability word counts as read also from a whole list without it: that
// unit has none of the capabilities, and once read in a connection it stays
// known. Every other field counts as read only while the last information
// read carried it in a form that fits.
enum InfoFields : qint32 {
  InfoVersion = 0x1,
  InfoFeatures = 0x2,
  InfoSerial = 0x4,
  InfoVBat = 0x8,
  InfoRSSI = 0x10,
  InfoLogSize = 0x20,
  InfoLogUse = 0x40,
};
// The fields the pages show as the unit's current information.
inline constexpr qint32 InfoShown = InfoVersion | InfoSerial | InfoVBat | InfoRSSI | InfoLogSize | InfoLogUse;

// Which live values the unit of this connection carried, in a form that
// fits, in the last read of each (`LiveRead`): bit i of a table's mask for
// element i. A value its reply did not carry, or carried out of range, is not
// read, whatever the table still holds, and shows blank.
struct LiveMarks {
  quint32 TotalCount = 0; // the totaliser read ("#DF")
  // The real-time poll, and the clock read with it.
  quint32 RtCount = 0, RtFlow = 0, RtAnalog = 0, RtMath = 0, RtMathReg = 0, RtProbe = 0;
  bool RtDigIn = false, RtOutputs = false, RtFlags = false;
  bool DeviceRTC = false;
  // Everything read: for a model filled by other means than the reads
  // (pictures of the views).
  static LiveMarks all() { return {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, true, true, true, true}; }
};
inline bool isRead(quint32 marks, int i) { return i >= 0 && i < 32 && ((marks >> i) & 1u); }
inline void setRead(quint32 &marks, int i, bool read) {
  if (read)
    marks |= 1u << i;
  else
    marks &= ~(1u << i);
}

// ---- Edition values of this build ------------------------------------------

namespace edition {
inline const char *const ProductName = "Pellik Ostrel";
inline const char *const ProductKey = "PELLIK_OSTREL";
inline const char *const MakerName = "Corvane";
inline const char *const IconFile = "corvane.ico";
inline constexpr qint16 AnalogCount = 0;
inline constexpr qint16 DigitalCount = 9;
inline constexpr qint16 FlowCount = 8;
inline constexpr qint16 ModbusCount = 0;
inline constexpr qint16 OneWireCount = 4;
inline constexpr qint16 OutputCount = 2;
inline constexpr qint16 AuxCount = 0;
inline constexpr int VersionMajor = 4;
inline constexpr int VersionMinor = 2;
} // namespace edition

// ---- Alarm configuration ---------------------------------------------------

// One channel's alarm slots, held field by field (each field an array over the
// slots). Digital inputs use `Persist` and `Rearm` instead of the thresholds and
// have no `ActNo`; flag alarms have no thresholds, `Persist`, `Flag` or `ActNo`.
// Those fields exist on every record but are never read for those kinds.
template <int N> struct AlarmFields {
  std::array<bool, N> Habil{};
  std::array<bool, N> Rest{};
  std::array<bool, N> Renv{};
  std::array<bool, N> SMS{};
  std::array<bool, N> Voz{};
  std::array<bool, N> GPRS{};
  std::array<QString, N> Texto{};
  std::array<float, N> Minimo{};
  std::array<float, N> Maximo{};
  std::array<float, N> Histeresis{};
  std::array<float, N> Persist{};
  std::array<float, N> Rearm{};
  std::array<bool, N> Siempre{};
  std::array<QTime, N> Inicio = midnights();
  std::array<QTime, N> Final = midnights();
  std::array<quint8, N> Semana{};
  std::array<qint16, N> Flag{};
  std::array<ActionList, N> ActHi{};
  std::array<ActionList, N> ActLo{};
  std::array<ActionList, N> ActNo{};

  static constexpr int Slots = N;

private:
  static std::array<QTime, N> midnights() {
    std::array<QTime, N> a;
    a.fill(QTime(0, 0, 0));
    return a;
  }
};

// ---- Channel records ---------------------------------------------------------

struct AnalogInput : AlarmFields<SlotsDeclared4> {
  QString Nombre, Unidad;
  qint16 Interfaz = 0;
  float IE = 0, FE = 0, EqIE = 0, EqFE = 0;
  qint16 Grupo = 0;
};

struct DigitalInput : AlarmFields<SlotsDeclared4> {
  QString Nombre;
  bool NC = false;
};

struct FlowMeter : AlarmFields<SlotsDeclared4> {
  QString Nombre, Unidad;
  qint16 Interfaz = 0;
  float Ratio = 0;
  qint16 TimeBase = 0;
};

struct OneWireProbe : AlarmFields<SlotsDeclared4> {
  QString Nombre, Unidad;
  qint16 Interfaz = 0;
  bool ID = false;
  QString Address1, Address2;
};

struct ModbusChannel : AlarmFields<SlotsDeclared1> {
  QString Nombre, Unidad;
  bool AnalogMode = false;
  qint16 Slave = 0;
  qint32 RegAdd = 0;
  qint16 Type = 0; // 0 16-bit register, 1 32-bit register, 2 float
  float Mult = 0, Constante = 0;
  qint32 Mascara = 0;
  bool Negate = false;
};

struct MathChannel : AlarmFields<SlotsDeclared1> {
  QString Nombre, Unidad;
  qint16 Interfaz = 0;
  QString Ecuacion;
};

struct AuxInput : AlarmFields<SlotsDeclared4> {
  QString Nombre, Unidad;
  qint16 Interfaz = 0;
  float IE = 0, FE = 0, EqIE = 0, EqFE = 0;
};

struct FlagAlarm : AlarmFields<SlotsDeclared1> {};

// ---- Timer and group records -------------------------------------------------

struct CTimerRec {
  bool Habil = false;
  float Period = 0; // seconds
  bool Siempre = false;
  QTime Inicio{0, 0, 0}, Final{0, 0, 0};
  quint8 Semana = 0;
  qint16 Eq = 0; // FlagCond
  ActionList Act{};
};

struct WTimerRec {
  bool Habil = false;
  QTime Inicio{0, 0, 0};
  quint8 Semana = 0;
  ActionList Act{};
};

struct MTimerRec {
  bool Habil = false;
  QTime Inicio{0, 0, 0};
  double Mes = 0; // DayMask, 0 .. 4294967295
  ActionList Act{};
};

struct LTimerRec {
  bool Habil = false;
  qint16 Period = 0; // days
  ActionList Act{};
};

struct GroupRec {
  qint16 Salida = 0;
  qint16 Voltaje = 0; // 0, 12 or 24
  float Period = 0;   // hundredths of a second
};

// ---- Tables: declared sizes and used counts ---------------------------------

inline constexpr int AnalogDeclared = 5, AnalogUsed = 4;
inline constexpr int DigitalDeclared = 10, DigitalUsed = 9;
inline constexpr int FlowDeclared = 10, FlowUsed = 9;
inline constexpr int OneWireDeclared = 33, OneWireUsed = 4;
inline constexpr int GroupDeclared = 5, GroupUsed = 4;
inline constexpr int ModbusDeclared = 33, ModbusUsed = 32;
inline constexpr int MathDeclared = 5, MathUsed = 4;
inline constexpr int AuxDeclared = 5, AuxUsed = 4;
inline constexpr int FlagDeclared = 17, FlagUsed = 16;
inline constexpr int TimerDeclared = 17, TimerUsed = 16;
inline constexpr int PhoneDeclared = 21, PhoneUsed = 20;
inline constexpr int MaskDeclared = 17, MaskUsed = 16;
inline constexpr int MacroDeclared = 57, MacroUsed = 56;
inline constexpr int MacroSent = 40; // the upload carries entries 0..39
inline constexpr int VoiceDeclared = 251;
inline constexpr int TotalDeclared = 10, TotalUsed = 9;
inline constexpr int RtFourDeclared = 5, RtFourUsed = 4;
inline constexpr int RtNineDeclared = 10, RtNineUsed = 9;
inline constexpr int RtMathRegDeclared = 9, RtMathRegUsed = 8;

// ---- Page data ---------------------------------------------------------------

struct GeneralConfRec {
  QString Nombre, CSM;
  qint32 RenvT = 0; // minutes between resends
  qint16 RenvN = 0;
  QString PTLF, Restore;
};

struct AuthPhonesRec {
  std::array<QString, PhoneDeclared> Number{};
  std::array<qint16, PhoneDeclared> Prio{};
  std::array<qint16, PhoneDeclared> Prv{};
  std::array<qint16, PhoneDeclared> MaskMode{}; // 0 none, 1 only listed, 2 all but listed
  std::array<std::array<qint16, MaskDeclared>, PhoneDeclared> Mask{};
};

struct GprsConfRec {
  QString ApnServer, ApnPass, ApnUser;
  qint16 ApnRetries = 0, ApnRetime = 0, ApnTimeout = 0;
  bool AlwaysCon = false, Enabled = false;
  QString ServerIP;
  qint32 ServerPort = 0;
  qint16 ServerTimeout = 0;
  QString FtpIP, FtpPath, FtpUser, FtpPass;
  qint16 FtpRetries = 0, FtpRetime = 0;
};

// ---- The whole program-wide state ------------------------------------------

struct AppState {
  // Edition values (set once by the start-up).
  QString ProductName, ProductKey, MakerName, IconPath;
  qint16 AnalogCount = 0, DigitalCount = 0, FlowCount = 0, ModbusCount = 0, OneWireCount = 0,
         OutputCount = 0, AuxCount = 0;

  // Connection state.
  bool CommStarted = false;
  bool ReadingConf = false;
  QString ConfFile;
  ActionList ActionBuffer{};

  // Unit information, of the unit of the current connection only: cleared
  // when a connection starts or ends, `InfoRead` telling what has been read
  // since.
  qint32 InfoRead = 0;
  float FirmVersion = 0;
  qint32 Features = 0;
  QString SerialNum;
  float VBat = 0;
  qint16 RSSI = 0;
  double LogSize = 0, LogUse = 0;

  // Live data, `LiveRead` telling what of it is current.
  LiveMarks LiveRead;
  std::array<qint32, TotalDeclared> TotalCount{};
  QDateTime DeviceRTC;
  qint16 RtDigIn = 0, RtOutputs = 0;
  qint32 RtFlags = 0;
  std::array<float, RtFourDeclared> RtAnalog{}, RtProbe{}, RtMath{}, RtAux{};
  std::array<QString, RtFourDeclared> RtAnalogName{}, RtAnalogUnit{}, RtProbeName{}, RtProbeUnit{},
      RtMathName{}, RtMathUnit{};
  std::array<qint32, RtNineDeclared> RtCount{};
  std::array<float, RtNineDeclared> RtFlow{};
  std::array<QString, RtNineDeclared> RtCountName{}, RtFlowName{}, RtFlowUnit{};
  std::array<QString, RtMathRegDeclared> RtMathReg{};

  // Configuration tables.
  std::array<AnalogInput, AnalogDeclared> AnalogInputs{};
  std::array<DigitalInput, DigitalDeclared> DigitalInputs{};
  std::array<FlowMeter, FlowDeclared> FlowMeters{};
  std::array<OneWireProbe, OneWireDeclared> OneWireProbes{};
  std::array<GroupRec, GroupDeclared> GroupCfg{};
  std::array<ModbusChannel, ModbusDeclared> ModbusChannels{};
  std::array<MathChannel, MathDeclared> MathChannels{};
  std::array<AuxInput, AuxDeclared> AuxInputs{};
  std::array<FlagAlarm, FlagDeclared> FlagAlarms{};
  std::array<CTimerRec, TimerDeclared> CTimers{};
  std::array<WTimerRec, TimerDeclared> WTimers{};
  std::array<MTimerRec, TimerDeclared> MTimers{};
  std::array<LTimerRec, TimerDeclared> LTimers{};

  GeneralConfRec GeneralConf;
  AuthPhonesRec AuthPhones;
  GprsConfRec GprsConf;

  qint32 ModbusBaud = 0;
  bool ModbusMaster = false;
  qint16 ModbusSlaveAddr = 0;

  std::array<QString, MacroDeclared> MacroLines{};
  qint16 MacroCount = 0;

  qint16 PvtOffTime = 0, PvtSampleRate = 0;
  float PvtAux1Ratio = 0;

  std::array<QString, VoiceDeclared> AutVozList{};
  qint16 AutVozCount = 0;
  qint16 AutVozMacro = 0; // -1 = none, 0..39
  bool AutVozAck = false;
  qint32 AutVozCRC = 0; // CRC-16 held as a signed 16-bit value
};

// The one program-wide instance.
AppState &app();

// Back to the state of program start (tests use it between cases): zero
// everywhere but the channel tables, which hold their cleared state
// (model/Cleared.h).
void resetAppState();

// Forgets everything of the last unit (its information, capability word,
// clock, live values and names, and what of them was read), as a connection
// starts or ends: nothing of one unit is ever shown or used as another's, nor
// after its connection.
void clearUnitData();
// The capability word has been read from the unit of this connection.
inline bool featuresKnown(const AppState &a) { return a.InfoRead & InfoFeatures; }

// Sets the edition values of this build; `programDir` is the folder of the
// program file, where the icon lives.
void setEditionValues(const QString &programDir);

// The configuration part of the state (what the download replaces), used to
// bring back the configuration held before a failed transfer or file open.
struct ConfigSnapshot {
  std::array<AnalogInput, AnalogDeclared> AnalogInputs;
  std::array<DigitalInput, DigitalDeclared> DigitalInputs;
  std::array<FlowMeter, FlowDeclared> FlowMeters;
  std::array<OneWireProbe, OneWireDeclared> OneWireProbes;
  std::array<GroupRec, GroupDeclared> GroupCfg;
  std::array<ModbusChannel, ModbusDeclared> ModbusChannels;
  std::array<MathChannel, MathDeclared> MathChannels;
  std::array<AuxInput, AuxDeclared> AuxInputs;
  std::array<FlagAlarm, FlagDeclared> FlagAlarms;
  std::array<CTimerRec, TimerDeclared> CTimers;
  std::array<WTimerRec, TimerDeclared> WTimers;
  std::array<MTimerRec, TimerDeclared> MTimers;
  std::array<LTimerRec, TimerDeclared> LTimers;
  GeneralConfRec GeneralConf;
  AuthPhonesRec AuthPhones;
  GprsConfRec GprsConf;
  qint32 ModbusBaud;
  bool ModbusMaster;
  qint16 ModbusSlaveAddr;
  std::array<QString, MacroDeclared> MacroLines;
  qint16 MacroCount;
  qint16 PvtOffTime, PvtSampleRate;
  float PvtAux1Ratio;
  std::array<QString, VoiceDeclared> AutVozList;
  qint16 AutVozCount, AutVozMacro;
  bool AutVozAck;
  qint32 AutVozCRC;
};

ConfigSnapshot takeSnapshot();
void restoreSnapshot(const ConfigSnapshot &s);
