// The simulated unit's own console, what the device console talks to: "#01"
// and a command line is answered with console text (the line echoed, then
// "OK"), raw, outside any frame; "#041" starts the trace (one line every
// `traceEveryMs`, as the unit prints it), "#040" stops it. Neither is
// answered with a frame.
//
//   sim.console().options.traceEveryMs = 20;
//   sim.console().commands();   // console lines received, in order
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class SimUnit;

struct ConsoleOptions {
  int traceEveryMs = 250;
};

class SimConsole : public QObject {
public:
  explicit SimConsole(SimUnit &unit);

  ConsoleOptions options;

  bool tracing() const { return trace_.isActive(); }
  const QStringList &commands() const { return commands_; }
  // "01..." and "04..."; false for other bodies.
  bool command(const QString &body);

private:
  void traceLine();

  SimUnit &unit_;
  QTimer trace_;
  int lines_ = 0;
  QStringList commands_;
};
