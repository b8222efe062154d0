// The configuration dump parser fed arbitrary lines under arbitrary capability
// words: no crash, no index outside a table, and the model stays well formed
// (times of day valid, the macro counter within its table, the numbering only
// moving forward one line at a time).
#include "link/ConfDownload.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const char *const Keys[] = {
    "DNAME",       "SMC",         "PTLF",          "RENVT",         "RENVN",         "REST",
    "TLF",         "CTIMER",      "CTIMER.ACTION", "WTIMER",        "WTIMER.ACTION", "MTIMER",
    "MTIMER.ACTION", "LTIMER",    "LTIMER.ACTION", "GROUP",         "MACROS",        "F",
    "GPRS",        "PVT",         "DIGITAL",       "DIGITAL.ALM",   "DIGITAL.ACT",   "CAUDAL",
    "CAUDAL.ALM",  "CAUDAL.ACT",  "ANALOG",        "ANALOG.ALM",    "ANALOG.ACT",    "MODBUS",
    "MODBUS.PRM",  "MODBUS.ALM",  "MODBUS.ACT",    "ONEWIRE",       "ONEWIRE.ALM",   "ONEWIRE.ACT",
    "FLAG.ALM",    "FLAG.ACT",    "MATH",          "MATH.ALM",      "MATH.ACT",      "AUX",
    "AUX.ALM",     "AUX.ACT",
};
constexpr int KeyCount = int(sizeof Keys / sizeof Keys[0]);

template <class Rec, std::size_t N> bool timesValid(const std::array<Rec, N> &table) {
  for (const Rec &r : table)
    for (int s = 0; s < Rec::Slots; ++s)
      if (!r.Inicio[s].isValid() || !r.Final[s].isValid())
        return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_confline";
  static char *argv[] = {name, nullptr};
  static QCoreApplication qapp(argc, argv);
  if (size < 4)
    return 0;
  qint32 features = 0;
  std::memcpy(&features, data, 4);
  // Lines as the wire carries them: one byte per character (Windows-1252).
  const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

  auto m = std::make_unique<AppState>();
  ConfReadState st;
  for (const QString &raw : text.split(QLatin1Char('\n'))) {
    // The first character picks a key so most lines reach a key's fields; a
    // second form feeds the line as it came, numbering and all.
    QString line;
    if (!raw.isEmpty() && raw[0].unicode() < 0x80)
      line = QStringLiteral("#BD%1").arg(st.LineCnt, 3, 10, QLatin1Char('0')) +
             QLatin1String(Keys[raw[0].unicode() % KeyCount]) + QLatin1Char(',') + raw.mid(1);
    else
      line = raw.mid(1);
    const qint16 expected = st.LineCnt;
    const bool taken = ParseConfLine(line, st, *m, features);
    if (st.LineCnt != expected + (taken ? 1 : 0))
      abort();
    if (m->MacroCount < 0 || m->MacroCount > MacroDeclared)
      abort();
  }
  for (const auto &t : m->CTimers)
    if (!t.Inicio.isValid() || !t.Final.isValid())
      abort();
  if (!timesValid(m->DigitalInputs) || !timesValid(m->FlowMeters) || !timesValid(m->OneWireProbes) ||
      !timesValid(m->FlagAlarms) || !timesValid(m->ModbusChannels))
    abort();
  return 0;
}
