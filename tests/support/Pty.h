// A pseudo-terminal pair for the simulated unit: the master side stays here,
// the program under test opens the slave path like any serial device.
#pragma once

#include <QString>

class Pty {
public:
  // Opens the pair, puts it into raw mode (before anything is written) and
  // makes the master non-blocking. ok() tells whether it worked.
  Pty();
  ~Pty();
  Pty(const Pty &) = delete;
  Pty &operator=(const Pty &) = delete;

  bool ok() const { return master_ >= 0; }
  int masterFd() const { return master_; }
  QString slavePath() const { return slavePath_; }
  QString error() const { return error_; }

  // Closes the master: the program's end sees the device vanish (reads fail).
  void closeMaster();

private:
  int master_ = -1;
  // A slave descriptor held open for the life of the pair, so the master does
  // not see a hang-up while the program has the port closed.
  int keeper_ = -1;
  QString slavePath_;
  QString error_;
};
