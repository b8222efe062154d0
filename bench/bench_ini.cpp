// Saving and opening a configuration file of n keys the way a full save and
// open do it: every WriteIni of the save inside one IniBatch (one write to
// disk), every ReadIni of the open inside another. Keys are spread over
// sections of ten, like the timer and channel sections.
#include "model/Ini.h"
#include "model/Shared.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Names {
  std::vector<QString> sections, keys, values;
  explicit Names(int n) {
    for (int s = 0; s < n / 10; ++s)
      sections.push_back(QStringLiteral("CTIMER") + StrNum(s));
    for (int k = 0; k < 10; ++k)
      keys.push_back(QStringLiteral("Key") + QString::number(k));
    for (int i = 0; i < n; ++i)
      values.push_back(StrNum(float(i) * 1.5f));
  }
};

void save(const Names &names, const QString &file) {
  IniBatch batch(file);
  WriteIni(QStringLiteral("PELLIK_OSTREL"), QStringLiteral("VERSION"), QStringLiteral("KEY"), file);
  int i = 0;
  for (const QString &s : names.sections)
    for (const QString &k : names.keys)
      WriteIni(names.values[size_t(i++)], s, k, file);
  if (!batch.commit())
    qFatal("save failed: %s", qPrintable(batch.errorText()));
}

qsizetype open(const Names &names, const QString &file) {
  IniBatch batch(file);
  qsizetype total = ReadIni(QStringLiteral("version"), QStringLiteral("key"), file).size();
  for (const QString &s : names.sections)
    for (const QString &k : names.keys)
      total += ReadIni(s, k, file).size();
  return total;
}

void BM_SaveAndOpen(benchmark::State &state) {
  const Names names(int(state.range(0)));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.vdk"));
  for (auto _ : state) {
    QFile::remove(file);
    save(names, file);
    benchmark::DoNotOptimize(open(names, file));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Save(benchmark::State &state) {
  const Names names(int(state.range(0)));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.vdk"));
  for (auto _ : state) {
    QFile::remove(file);
    save(names, file);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Open(benchmark::State &state) {
  const Names names(int(state.range(0)));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.vdk"));
  save(names, file);
  for (auto _ : state)
    benchmark::DoNotOptimize(open(names, file));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SaveAndOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
