/*
 * Answers console commands and runs a periodic trace, both sent as plain text through sendRaw
 * rather than as framed replies. A 01 body is recorded, echoed and closed with OK. The 041 and 040
 * bodies start and stop the timer that drives traceLine.
 */
#include "support/SimUnitConsole.h"

#include "support/SimUnit.h"

#include <algorithm>

SimConsole &SimUnit::console() {
  if (!console_)
    console_ = std::make_unique<SimConsole>(*this);
  return *console_;
}

SimConsole::SimConsole(SimUnit &unit) : unit_(unit) {
  connect(&trace_, &QTimer::timeout, this, &SimConsole::traceLine);
}

bool SimConsole::command(const QString &body) {
  if (body.startsWith(QLatin1String("01"))) {
    const QString line = body.mid(2);
    commands_ << line;
    unit_.sendRaw("> " + CommPort::encode1252(line) + "\r\n");
    if (line.trimmed().compare(QLatin1String("STATUS"), Qt::CaseInsensitive) == 0)
      unit_.sendRaw(CommPort::encode1252(QStringLiteral("FW %1 SN %2 VBAT %3 RSSI %4\r\n")
                                             .arg(unit_.state.version, unit_.state.serial, unit_.state.vbat,
                                                  unit_.state.rssi)));
    unit_.sendRaw("OK\r\n");
    return true;
  }
  if (body == QLatin1String("041")) {
    // A zero interval would fire on every pass of the event loop, hence at least 1 ms.
    trace_.start(std::max(options.traceEveryMs, 1));
    return true;
  }
  if (body == QLatin1String("040")) {
    trace_.stop();
    return true;
  }
  return false;
}

void SimConsole::traceLine() {
  // Without a master the trace stops itself, and a later 041 has to start it again.
  if (!unit_.masterOpen()) {
    trace_.stop();
    return;
  }
  const UnitState &u = unit_.state;
  // The texts rssi and vbat share one arg call, so a place marker inside either is not
  // substituted.
  unit_.sendRaw(QStringLiteral("[T%1] DI=0x%2 OUT=0x%3 FLAGS=0x%4 {GSM:%5} VBAT=%6\r\n")
                    .arg(++lines_, 6, 10, QLatin1Char('0'))
                    .arg(u.digIn, 4, 16, QLatin1Char('0'))
                    .arg(u.outputs, 4, 16, QLatin1Char('0'))
                    .arg(u.flags, 8, 16, QLatin1Char('0'))
                    .arg(u.rssi, u.vbat)
                    .toLatin1());
}
