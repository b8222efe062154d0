// The simulated unit on its own: a pseudo-terminal that answers like a unit,
// so the program can be tried without one. Prints the device path to map a
// COM number onto, and the line for the program's port map.
#include "support/SimUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("ostrel-simunit");

  QCommandLineParser p;
  p.setApplicationDescription("Simulated Ostrel unit on a pseudo-terminal.");
  p.addHelpOption();
  p.addOption({"modem", "Put a GSM modem in front of the unit (AT commands, dial, access code)."});
  p.addOption({"code", "Access code of modem connections (default 1234).", "code", "1234"});
  p.addOption({"features", "Capability word reported as FEATURES (decimal or 0x hex).", "n", "0"});
  p.addOption({"version", "Firmware version x 100 (default 402).", "n", "402"});
  p.addOption({"paced", "Send replies at the real 9600 baud rate."});
  p.addOption({"delivery-ms", "Paced bytes reach the program at most every n ms, as a UART's receive FIFO or a "
                              "USB adapter hands them on (default 0: each byte as it comes).", "n", "0"});
  p.addOption({"dump", "Configuration dump: a text file with one line per configuration line "
                       "(e.g. \"DNAME,Pump 3\"), Windows-1252.", "file"});
  p.addOption({"info", "One line of the information list (e.g. \"VBAT,12.5\"); given once or more, these lines "
                       "replace the unit's own list.", "line"});
  p.addOption({"ack", "Answer accepted configuration lines with #BA1."});
  p.addOption({"verbose", "Print every frame received."});
  p.addOption({"control", "Answer lines on standard input: \"stats\" prints one line \"stats bytes_sent=n "
                          "bytes_received=n upload_set=n gaps=ms,ms,...\" (gaps: from each reply's end to the "
                          "program's next frame), \"clear\" forgets what was received and prints \"cleared\"."});
  p.process(app);

  SimUnit sim;
  if (!sim.ok()) {
    std::fprintf(stderr, "cannot open a pseudo-terminal\n");
    return 1;
  }
  sim.options.modem = p.isSet("modem");
  sim.options.paced = p.isSet("paced");
  sim.options.deliveryMs = p.value("delivery-ms").toInt();
  sim.options.ackLines = p.isSet("ack");
  sim.state.accessCode = p.value("code");
  bool ok = false;
  sim.state.features = p.value("features").toUInt(&ok, 0);
  if (!ok) {
    std::fprintf(stderr, "--features: not a number\n");
    return 2;
  }
  sim.state.version = p.value("version");
  sim.state.dumpLines = {"DNAME,Simulated unit", "SMC,+34600000000", "PTLF,+34611111111", "RENVT,600",
                         "RENVN,3", "REST,Restored"};
  if (p.isSet("dump")) {
    QFile f(p.value("dump"));
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "--dump: cannot read %s\n", qPrintable(p.value("dump")));
      return 2;
    }
    sim.state.dumpLines.clear();
    for (QByteArray line : f.readAll().split('\n')) {
      line = line.trimmed();
      if (!line.isEmpty())
        sim.state.dumpLines << CommPort::decode1252(line);
    }
  }
  sim.state.infoLines = p.values("info");
  sim.state.clock = QDateTime::currentDateTime();

  // The unit's clock runs: it keeps the offset from the PC clock that the
  // last "#5C" set.
  QTextStream out(stdout);
  const bool verbose = p.isSet("verbose");
  qint64 clockOffset = 0;
  QObject::connect(&sim, &SimUnit::frameReceived, [&](const QString &body) {
    if (body.startsWith("5C")) {
      const QDateTime t = QDateTime::fromString("20" + body.mid(2), "yyyyMMddHHmmss");
      if (t.isValid())
        clockOffset = QDateTime::currentDateTime().secsTo(t);
    }
    if (body.startsWith("5D"))
      sim.state.clock = QDateTime::currentDateTime().addSecs(clockOffset);
    // The access code is a secret: never printed.
    if (verbose)
      out << "<- " << (body.startsWith("11") ? QString("11****") : body) << Qt::endl;
  });
  QObject::connect(&sim, &SimUnit::atReceived, [&](const QString &line) {
    if (verbose)
      out << "<- " << line << Qt::endl;
  });

  // Benchmarks read the unit's records from here, the unit being in a process
  // of its own so that only the program's CPU is counted.
  QSocketNotifier *control = nullptr;
  QByteArray pending;
  if (p.isSet("control")) {
    control = new QSocketNotifier(0, QSocketNotifier::Read, &app);
    QObject::connect(control, &QSocketNotifier::activated, [&] {
      char buf[256];
      const ssize_t n = ::read(0, buf, sizeof buf);
      if (n <= 0) {
        control->setEnabled(false); // standard input closed: nobody asks any more
        return;
      }
      pending.append(buf, qsizetype(n));
      for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
        const QByteArray command = pending.left(end).trimmed();
        if (command == "stats") {
          QStringList gaps;
          for (double g : sim.replyGaps())
            gaps << QString::number(g, 'f', 3);
          out << "stats bytes_sent=" << sim.bytesSent() << " bytes_received=" << sim.rawInput().size()
              << " upload_set=" << sim.uploadSet().size() << " gaps=" << gaps.join(',') << Qt::endl;
        } else if (command == "clear") {
          sim.clearRecords();
          out << "cleared" << Qt::endl;
        }
      }
    });
  }

  out << sim.slavePath() << Qt::endl;
  // The map the program reads when OSTREL_PORT_MAP is not set (in this
  // process the variable may be set: the hint names the default either way).
  const QByteArray mapVariable = qgetenv("OSTREL_PORT_MAP");
  qunsetenv("OSTREL_PORT_MAP");
  const QString map = CommPort::portMapFile();
  if (!mapVariable.isEmpty())
    qputenv("OSTREL_PORT_MAP", mapVariable);
  out << "To reach it as COM 5, put this line in the program's port map (" << map
      << ", or the file OSTREL_PORT_MAP names):" << Qt::endl
      << "  5=" << sim.slavePath() << Qt::endl
      << "e.g.: mkdir -p \"" << QFileInfo(map).absolutePath() << "\" && echo \"5=" << sim.slavePath()
      << "\" > \"" << map << "\"" << Qt::endl;
  if (sim.options.modem)
    out << "Modem mode: dial any number; access code " << sim.state.accessCode << "." << Qt::endl;
  return app.exec();
}
