// The cleared state of the channel tables: what every used field of them holds
// after a Clear, whatever it held before, and that the program starts in it.
#include "link/test_conf_support.h"
#include "model/Cleared.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Tables cleared by ClearChannelTables, with the records and slots they use.
struct Table {
  const char *name;
  int records, slotCount;
};
const Table kTables[] = {
    {"AnalogInputs", AnalogUsed, SlotsUsed4}, {"DigitalInputs", DigitalUsed, SlotsUsed4},
    {"FlowMeters", FlowUsed, SlotsUsed4},     {"OneWireProbes", OneWireUsed, SlotsUsed4},
    {"GroupCfg", GroupUsed, 0},               {"ModbusChannels", ModbusUsed, SlotsUsed1},
    {"MathChannels", MathUsed, SlotsUsed1},   {"AuxInputs", AuxUsed, SlotsUsed4},
    {"FlagAlarms", FlagUsed, SlotsUsed1},
};

enum class Kind { Other, Cleared, Kept };

// Whether ClearChannelTables resets the field at `path`, keeps it (action
// lists, spare records and slots) or does not own it.
Kind kindOf(const QString &path) {
  static const QRegularExpression re(R"(^(\w+)\[(\d+)\](?:\.s(\d+)\.)?(\w*))");
  static const QStringList single = {"ModbusBaud", "ModbusMaster", "ModbusSlaveAddr", "PvtOffTime", "PvtSampleRate",
                                     "PvtAux1Ratio"};
  if (single.contains(path))
    return Kind::Cleared;
  const auto m = re.match(path);
  if (!m.hasMatch())
    return Kind::Other;
  for (const Table &t : kTables) {
    if (m.captured(1) != QLatin1String(t.name))
      continue;
    if (m.captured(2).toInt() >= t.records)
      return Kind::Kept;
    if (m.captured(3).isEmpty())
      return Kind::Cleared;
    if (m.captured(3).toInt() >= t.slotCount || m.captured(4).startsWith("Act"))
      return Kind::Kept;
    return Kind::Cleared;
  }
  return Kind::Other;
}

TEST(ClearedState, EveryUsedFieldOfTheChannelTablesIsResetAndTheProgramStartsSo) {
  resetAppState();
  const QStringList fresh = conftest::values(app());

  AppState m;
  conftest::poison(m);
  const QStringList poisoned = conftest::values(m);
  ClearChannelTables(m);
  const QStringList cleared = conftest::values(m);

  int counted = 0;
  for (int i = 0; i < conftest::paths().size(); ++i) {
    const QString &path = conftest::paths()[i];
    SCOPED_TRACE(path.toStdString());
    switch (kindOf(path)) {
    case Kind::Cleared:
      EXPECT_EQ(cleared[i], fresh[i]);
      ++counted;
      break;
    case Kind::Kept:
    case Kind::Other:
      EXPECT_EQ(cleared[i], poisoned[i]);
      break;
    }
  }
  EXPECT_GT(counted, 1000);
}

TEST(ClearedState, ValuesThatAreNotZero) {
  resetAppState();
  const auto d = conftest::describe(app());
  const std::pair<const char *, const char *> cases[] = {
      {"FlowMeters[8].Ratio", "1"},
      {"ModbusChannels[31].Mult", "1"},
      {"OneWireProbes[3].Address1", "000.000.000.000"},
      {"OneWireProbes[3].Address2", "000.000.000.000"},
      {"OneWireProbes[3].ID", "false"},
      {"DigitalInputs[8].s3.Siempre", "true"},
      {"DigitalInputs[8].s3.Semana", "127"},
      {"DigitalInputs[8].s3.Inicio", "00:00:00"},
      {"FlagAlarms[15].s0.Semana", "127"},
      {"ModbusBaud", "1200"},
      {"ModbusMaster", "true"},
      {"ModbusSlaveAddr", "1"},
      {"PvtOffTime", "1"},
      {"PvtSampleRate", "3"},
      // The spare record and slot stay as declared.
      {"FlowMeters[9].Ratio", "0"},
      {"DigitalInputs[0].s4.Semana", "0"},
  };
  for (const auto &[path, value] : cases)
    EXPECT_EQ(d.value(path), value) << path;
}

} // namespace
