// A full save and a full open of a configuration with every table filled,
// through the pages' own SaveConf and RestoreConf in the file order, each in
// one IniBatch (one read and one write of the file), as the toolbar does it.
// Between save and open the model is reset (not timed), and after the open
// every configuration value must be the one saved: a value that differs fails
// the run with an error naming it (and the program's exit code).
#include "model/Ini.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "model/Shared.h"
#include "link/test_conf_support.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

namespace {

// What an alarm carries besides the common fields: the thresholds and the
// no-alarm actions (analog-like channels), persistence and re-arm (digital
// inputs), or neither (flag alarms).
enum class Carries { Thresholds, Digital, Flag };

// Every alarm slot in use (the last declared one of a four-slot table is not).
template <int N> void fillAlarms(AlarmFields<N> &a, int seed, Carries carries = Carries::Thresholds) {
  constexpr int used = N == SlotsDeclared4 ? SlotsUsed4 : SlotsUsed1;
  for (int s = 0; s < used; ++s) {
    a.Habil[s] = a.SMS[s] = true;
    a.Texto[s] = QStringLiteral("Alarma %1/%2").arg(seed).arg(s);
    if (carries == Carries::Thresholds) {
      a.Minimo[s] = float(seed) + 0.5f;
      a.Maximo[s] = float(seed) * 10.25f;
      a.Histeresis[s] = 1.5f;
    }
    if (carries != Carries::Flag) {
      a.Persist[s] = 3;
      a.Flag[s] = qint16(s + 1);
    }
    if (carries == Carries::Digital)
      a.Rearm[s] = 2.5f;
    a.Inicio[s] = QTime(6, 30, 0);
    a.Final[s] = QTime(22, 15, 30);
    a.Semana[s] = 0x55;
    for (int k = 0; k < ActionSlotsUsed; ++k) {
      a.ActHi[s][k] = a.ActLo[s][k] = qint16(100 + k + s);
      if (carries == Carries::Thresholds)
        a.ActNo[s][k] = qint16(100 + k + s);
    }
  }
}

// Every table of the configuration holds values in every used record.
void fillModel() {
  AppState &a = app();
  for (int i = 0; i < AnalogUsed; ++i) {
    a.AnalogInputs[i].Nombre = QStringLiteral("Analog %1").arg(i);
    a.AnalogInputs[i].Unidad = QStringLiteral("bar");
    a.AnalogInputs[i].Interfaz = 1;
    a.AnalogInputs[i].FE = 10;
    fillAlarms(a.AnalogInputs[i], i);
  }
  for (int i = 0; i < DigitalUsed; ++i) {
    a.DigitalInputs[i].Nombre = QStringLiteral("Entrada %1").arg(i);
    fillAlarms(a.DigitalInputs[i], i, Carries::Digital);
  }
  for (int i = 0; i < FlowUsed; ++i) {
    a.FlowMeters[i].Nombre = QStringLiteral("Caudal %1").arg(i);
    a.FlowMeters[i].Unidad = QStringLiteral("m3");
    a.FlowMeters[i].Ratio = 2.5f;
    fillAlarms(a.FlowMeters[i], i);
  }
  for (int i = 0; i < OneWireUsed; ++i) {
    a.OneWireProbes[i].Nombre = QStringLiteral("Sonda %1").arg(i);
    a.OneWireProbes[i].Address1 = QStringLiteral("28FF%1").arg(i);
    fillAlarms(a.OneWireProbes[i], i);
  }
  for (int i = 0; i < MathUsed; ++i) {
    a.MathChannels[i].Nombre = QStringLiteral("Calc %1").arg(i);
    a.MathChannels[i].Ecuacion = QStringLiteral("AI0*2+%1").arg(i);
    fillAlarms(a.MathChannels[i], i);
  }
  for (int i = 0; i < FlagUsed; ++i)
    fillAlarms(a.FlagAlarms[i], i, Carries::Flag);
  for (int i = 0; i < GroupUsed; ++i)
    a.GroupCfg[i] = {qint16(i % 2), 12, 150};
  for (int i = 0; i < TimerUsed; ++i) {
    a.CTimers[i].Habil = true;
    a.CTimers[i].Period = float(60 * (i + 1));
    a.CTimers[i].Inicio = QTime(1, 0, 0);
    a.CTimers[i].Final = QTime(23, 0, 0);
    a.CTimers[i].Semana = 127;
    a.WTimers[i].Habil = a.MTimers[i].Habil = a.LTimers[i].Habil = true;
    a.WTimers[i].Inicio = a.MTimers[i].Inicio = QTime(8, i, 0);
    a.WTimers[i].Semana = 0x1F;
    a.MTimers[i].Mes = 1 + i;
    a.LTimers[i].Period = qint16(i + 1);
    for (int k = 0; k < ActionSlotsUsed; ++k)
      a.CTimers[i].Act[k] = a.WTimers[i].Act[k] = a.MTimers[i].Act[k] = a.LTimers[i].Act[k] = qint16(200 + k);
  }
  a.GeneralConf = {QStringLiteral("Estacion Norte"), QStringLiteral("+34609090909"), 15, 3,
                   QStringLiteral("+34600111222"), QStringLiteral("Restablecido")};
  for (int i = 0; i < PhoneUsed; ++i) {
    a.AuthPhones.Number[i] = QStringLiteral("+346000000%1").arg(i, 2, 10, QLatin1Char('0'));
    a.AuthPhones.Prio[i] = qint16(i % 9);
    a.AuthPhones.Prv[i] = qint16(i % 4);
    a.AuthPhones.MaskMode[i] = 1;
    for (int k = 0; k < MaskUsed; ++k)
      a.AuthPhones.Mask[i][k] = TagToCode(QStringLiteral("FG%1").arg(k));
  }
  a.GprsConf = {QStringLiteral("movistar.es"), QStringLiteral("MOVISTAR"), QStringLiteral("MOVISTAR"), 5, 30, 600,
                true, true, QStringLiteral("080.058.001.200"), 5000, 60, QStringLiteral("010.000.000.001"),
                QStringLiteral("/logs"), QStringLiteral("ftpuser"), QStringLiteral("ftppass"), 3, 120};
  a.ModbusBaud = 9600;
  a.ModbusMaster = true;
  a.ModbusSlaveAddr = 7;
  for (int i = 0; i < MacroUsed; ++i)
    a.MacroLines[i] = QStringLiteral("IF DI%1 THEN F%2=1").arg(i % 9).arg(i % 16);
  a.MacroCount = MacroUsed;
  for (int i = 0; i < 250; ++i)
    a.AutVozList[i] = QStringLiteral("+34600%1").arg(i, 6, 10, QLatin1Char('0'));
  a.AutVozCount = 250;
  a.AutVozMacro = 12;
  a.AutVozAck = true;
}

void saveAll(const QString &file) {
  app().ConfFile = file;
  IniBatch batch(file);
  WriteIni(app().ProductKey, QStringLiteral("General"), QStringLiteral("VERSION"), file);
  PageRegistry::instance().forEachPage(PageOrder::Files, [](const QString &, ConfigPageInterface &p) { p.SaveConf(); });
  if (!batch.commit())
    qFatal("save failed: %s", qPrintable(batch.errorText()));
}

void openAll(const QString &file) {
  app().ConfFile = file;
  IniBatch batch(file);
  if (ReadIni(QStringLiteral("General"), QStringLiteral("VERSION"), file) != app().ProductKey)
    qFatal("marker missing");
  PageRegistry::instance().forEachPage(PageOrder::Files, [](const QString &n, ConfigPageInterface &p) {
    QString failed;
    if (!p.RestoreConf(&failed))
      qFatal("%s: %s", qPrintable(n), qPrintable(failed));
  });
}

bool anyDiffers = false;

// Back to the state of program start, every page cleared.
void resetModel() {
  resetAppState();
  setEditionValues(QString());
  PageRegistry::instance().forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
}

// Whether every configuration value is the one in `saved`; the benchmark
// fails naming the first that is not, and how many are not.
bool sameAsSaved(benchmark::State &state, const QMap<QString, QString> &saved) {
  const QMap<QString, QString> opened = conftest::describe(app());
  QString first;
  int differ = 0;
  // Not in the file: the download's macro counter, and the voice list's count
  // and CRC, which follow from the list when the page next stores it.
  static const QStringList derived{QStringLiteral("MacroCount"), QStringLiteral("AutVozCount"),
                                   QStringLiteral("AutVozCRC")};
  for (auto it = saved.cbegin(); it != saved.cend(); ++it)
    if (!derived.contains(it.key()) && opened.value(it.key()) != it.value()) {
      const QString what =
          QStringLiteral("%1 saved as \"%2\", opened as \"%3\"").arg(it.key(), it.value(), opened.value(it.key()));
      if (differ++ == 0)
        first = what;
      if (differ <= 20) // the whole list would drown the table
        qWarning().noquote() << what;
    }
  if (differ == 0)
    return true;
  static std::string message; // the library may keep the pointer
  message = QStringLiteral("%1 of %2 values differ, first %3").arg(differ).arg(saved.size()).arg(first).toStdString();
  state.SkipWithError(message.c_str());
  anyDiffers = true;
  return false;
}

struct Setup {
  QTemporaryDir dir;
  QString file;
  Setup() {
    resetAppState();
    setEditionValues(QString());
    // Pages created (and cleared) first, then shown the filled tables.
    PageRegistry::instance().forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
    fillModel();
    PageRegistry::instance().forEachPage(PageOrder::Files, [](const QString &, ConfigPageInterface &p) { p.LoadData(); });
    file = dir.filePath(QStringLiteral("full.vdk"));
  }
  ~Setup() { PageRegistry::instance().destroyAll(); }
};

void BM_SaveAndOpenFull(benchmark::State &state) {
  Setup s;
  QMap<QString, QString> saved;
  for (auto _ : state) {
    QFile::remove(s.file);
    saveAll(s.file);
    state.PauseTiming();
    saved = conftest::describe(app());
    resetModel();
    state.ResumeTiming();
    openAll(s.file);
  }
  state.counters["file_bytes"] = double(QFile(s.file).size());
  state.counters["values"] = double(saved.size());
  sameAsSaved(state, saved);
}

void BM_SaveFull(benchmark::State &state) {
  Setup s;
  for (auto _ : state) {
    QFile::remove(s.file);
    saveAll(s.file);
  }
}

void BM_OpenFull(benchmark::State &state) {
  Setup s;
  saveAll(s.file);
  const QMap<QString, QString> saved = conftest::describe(app());
  resetModel();
  for (auto _ : state)
    openAll(s.file);
  sameAsSaved(state, saved);
}

BENCHMARK(BM_SaveAndOpenFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFull)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication a(argc, argv);
  if (!installTestEnvironment()) // no real serial device, no real settings
    return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return anyDiffers ? 1 : 0;
}
