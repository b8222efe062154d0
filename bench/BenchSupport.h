// Common ground of the link benchmarks: the link against the simulated unit on
// a real pseudo-terminal, reached through the program's serial layer by a port
// map that points COM 7 at the pty slave, and the measures they report.
#pragma once

#include "link/Comms.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"

#include <sys/resource.h>

namespace bench {

constexpr int Port = 7;
// One byte at 9600 baud (start, 8 data and stop bits), in ms.
constexpr double ByteMs = 10000.0 / 9600.0;

class Probe : public Comms {
public:
  using Comms::DefTimeOut;
};

struct Rig {
  PortMap ports;
  SimUnit sim;
  Probe link;
  bool ok = false;
  // `paced`: the unit answers at 9600 baud from the start.
  explicit Rig(bool paced = false) {
    if (!ports.map(Port, sim.slavePath()))
      return;
    sim.options.paced = paced;
    sim.options.baud = 9600;
    CommPort &p = link.LocalCom();
    p.setCommPort(Port);
    p.Handshaking = CommPort::HandshakeRtsCts;
    ok = sim.ok() && p.setPortOpen(true);
    link.DefTimeOut = 5000;
  }
};

// CPU time of the process so far (user and system), in seconds.
inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Time the frame around `body` takes on the wire at 9600 baud, in ms.
inline double wireMs(const QString &body) { return double(SimUnit::frame(body).size()) * ByteMs; }

} // namespace bench
