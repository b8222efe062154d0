// The receive path: the same configuration dump (the maximal configuration,
// one "#BDnnn" frame a line) sent by the simulated unit in a process of its
// own at 9600 baud, received
//  - by the program's own link, as the download reads it (the "#42" request,
//    then one RxSer a line until the bare "#BD"), and
//  - by a minimal QSerialPort reader (readyRead, readAll, look for the end),
// in turn, several rounds. Reported: the CPU of this process per received
// byte for both (min/median/max over the rounds) and the ratio of the
// medians. Target: ratio <= 1.2.
#include "BenchProgram.h"
#include "MaximalDump.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QSerialPort>
#include <QTemporaryFile>

namespace {

using namespace bench;

constexpr int Rounds = 3;

struct Sample {
  double cpuUsPerByte = 0;
  qint64 bytes = 0;
};

// The link: what the download does with each line, without the model.
bool linkRound(Probe &link, Sample &out) {
  const double c0 = cpuSeconds();
  link.TxSer(QStringLiteral("#42"), link.DefTimeOut);
  qint64 bytes = 0;
  while (link.RxBuf.startsWith(QLatin1String("#BD")) && link.RxBuf != QLatin1String("#BD")) {
    // "#" and the body are in RxBuf; the checksum, separator and CR came too.
    bytes += link.RxBuf.size() + 4;
    if (!link.RxSer(link.DefTimeOut))
      return false;
  }
  if (link.RxBuf != QLatin1String("#BD"))
    return false;
  bytes += 7;
  out.bytes = bytes;
  out.cpuUsPerByte = (cpuSeconds() - c0) * 1e6 / double(bytes);
  return true;
}

// The least a Qt program can do to receive the same bytes.
bool readerRound(const QString &device, Sample &out) {
  QSerialPort port(device);
  if (!port.open(QIODevice::ReadWrite))
    return false;
  port.setBaudRate(9600);
  const double c0 = cpuSeconds();
  // "#42" framed: checksum 0x34 + 0x32 = 0x66.
  port.write("#66;42\r");
  QByteArray tail;
  qint64 bytes = 0;
  bool done = false;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&port, &QSerialPort::readyRead, &loop, [&] {
    const QByteArray got = port.readAll();
    bytes += got.size();
    tail = (tail + got).right(16);
    // The bare end frame "#BD": checksum 0x42 + 0x44 = 0x86.
    if (tail.endsWith("#86;BD\r")) {
      done = true;
      loop.quit();
    }
  });
  deadline.start(120000);
  loop.exec();
  out.bytes = bytes;
  out.cpuUsPerByte = (cpuSeconds() - c0) * 1e6 / double(qMax<qint64>(1, bytes));
  return done;
}

void BM_ReceiveDumpCpuPerByte(benchmark::State &state) {
  QTemporaryFile dump;
  if (!dump.open()) {
    state.SkipWithError("no temporary file");
    return;
  }
  const QStringList lines = maximalDump();
  for (const QString &l : lines)
    dump.write(CommPort::encode1252(l) + '\n');
  dump.flush();
  UnitProcess unit;
  if (!unit.start(FeatAll, {"--dump", dump.fileName()})) {
    state.SkipWithError("simulated unit did not start");
    return;
  }
  PortMap ports;
  ports.map(Port, unit.path());
  Probe link;
  link.LocalCom().setCommPort(Port);
  link.LocalCom().Handshaking = CommPort::HandshakeRtsCts;
  link.DefTimeOut = 5000;
  std::vector<double> program, reader;
  qint64 bytes = 0;
  for (auto _ : state) {
    for (int r = 0; r < Rounds; ++r) {
      Sample s;
      if (!link.LocalCom().setPortOpen(true) || !linkRound(link, s)) {
        state.SkipWithError("the link did not receive the dump");
        return;
      }
      link.LocalCom().setPortOpen(false);
      program.push_back(s.cpuUsPerByte);
      bytes = s.bytes;
      if (!readerRound(unit.path(), s)) {
        state.SkipWithError("the reader did not receive the dump");
        return;
      }
      reader.push_back(s.cpuUsPerByte);
    }
  }
  state.counters["lines"] = double(lines.size());
  state.counters["bytes"] = double(bytes);
  reportPaired(state, reader, program, "us_per_byte", 1.2);
}
BENCHMARK(BM_ReceiveDumpCpuPerByte)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
