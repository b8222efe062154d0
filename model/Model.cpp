/*
 * Holds the single program-wide state behind a pointer built on the first call of app(), and
 * changes it in bulk. A reset swaps in a new object, while forgetting a unit, setting the edition
 * values and restoring a snapshot assign fields of the existing one. Snapshots carry configuration
 * only, so restoring one leaves unit information, live values and edition values as they are.
 */
#include "model/Model.h"

#include "model/Cleared.h"

#include <QDir>
#include <memory>

namespace {
// The start-up state: zero everywhere but the channel tables, which start
// cleared, as every download does.
std::unique_ptr<AppState> freshState() {
  auto a = std::make_unique<AppState>();
  // The new state is passed in because app() here would re-enter the static initialization in
  // instance() that is still running.
  ClearChannelTables(*a);
  return a;
}

std::unique_ptr<AppState> &instance() {
  static std::unique_ptr<AppState> s = freshState();
  return s;
}
} // namespace

AppState &app() { return *instance(); }

// Destroys the old state, so references taken from app() earlier dangle. The edition values are
// empty again until setEditionValues runs.
void resetAppState() { instance() = freshState(); }

void clearUnitData() {
  AppState &a = app();
  // Zero also makes featuresKnown() false, so Features = 0 reads as unknown, not as a unit without
  // capabilities.
  a.InfoRead = 0;
  a.FirmVersion = 0;
  a.Features = 0;
  a.SerialNum.clear();
  a.VBat = 0;
  a.RSSI = 0;
  a.LogSize = a.LogUse = 0;
  a.LiveRead = {};
  a.TotalCount = {};
  a.DeviceRTC = QDateTime();
  a.RtDigIn = a.RtOutputs = 0;
  a.RtFlags = 0;
  a.RtAnalog = a.RtProbe = a.RtMath = a.RtAux = {};
  for (auto *names : {&a.RtAnalogName, &a.RtAnalogUnit, &a.RtProbeName, &a.RtProbeUnit, &a.RtMathName, &a.RtMathUnit})
    names->fill(QString());
  a.RtCount = {};
  a.RtFlow = {};
  for (auto *names : {&a.RtCountName, &a.RtFlowName, &a.RtFlowUnit})
    names->fill(QString());
  a.RtMathReg.fill(QString());
}

void setEditionValues(const QString &programDir) {
  AppState &a = app();
  a.ProductName = edition::ProductName;
  a.ProductKey = edition::ProductKey;
  a.MakerName = edition::MakerName;
  // Lang::Init fails while this path is empty, so the edition values must be set before it.
  a.IconPath = QDir(programDir).filePath(edition::IconFile);
  a.AnalogCount = edition::AnalogCount;
  a.DigitalCount = edition::DigitalCount;
  a.FlowCount = edition::FlowCount;
  a.ModbusCount = edition::ModbusCount;
  a.OneWireCount = edition::OneWireCount;
  a.OutputCount = edition::OutputCount;
  // AuxCount is never assigned by the start-up: it stays 0.
}

// Both copy directions expand this one list. A ConfigSnapshot member missing here would be neither
// saved nor restored, and a plain number would stay uninitialized.
#define OSTREL_SNAPSHOT_FIELDS(X)                                                                  \
  X(AnalogInputs) X(DigitalInputs) X(FlowMeters) X(OneWireProbes) X(GroupCfg) X(ModbusChannels)    \
  X(MathChannels) X(AuxInputs) X(FlagAlarms) X(CTimers) X(WTimers) X(MTimers) X(LTimers)          \
  X(GeneralConf) X(AuthPhones) X(GprsConf) X(ModbusBaud) X(ModbusMaster) X(ModbusSlaveAddr)        \
  X(MacroLines) X(MacroCount) X(PvtOffTime) X(PvtSampleRate) X(PvtAux1Ratio) X(AutVozList)         \
  X(AutVozCount) X(AutVozMacro) X(AutVozAck) X(AutVozCRC)

ConfigSnapshot takeSnapshot() {
  const AppState &a = app();
  ConfigSnapshot s;
#define X(f) s.f = a.f;
  OSTREL_SNAPSHOT_FIELDS(X)
#undef X
  return s;
}

void restoreSnapshot(const ConfigSnapshot &s) {
  AppState &a = app();
#define X(f) a.f = s.f;
  OSTREL_SNAPSHOT_FIELDS(X)
#undef X
}
