// Shared fixture of the device-link tests: a simulated unit on a real
// pseudo-terminal, reached through the program's own serial layer by a port
// map that points COM 7 at the pty slave.
#pragma once

#include "link/Comms.h"
#include "model/Model.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"
#include "support/SimUnit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The link with its protected parts reachable from the tests.
class LinkProbe : public Comms {
public:
  using Comms::DefTimeOut;
  using Comms::LineCnt;
  using Comms::RxAfterLines;
  using Comms::SendConfLine;
};

class CommsTest : public ::testing::Test {
protected:
  static constexpr int Port = 7;

  void SetUp() override {
    resetAppState();
    app().ProductName = QString::fromLatin1(edition::ProductName);
    app().OutputCount = edition::OutputCount;
    ASSERT_TRUE(dir.isValid());
    freshUnit();
  }

  // A new simulated unit on a new pty, with a new link, the port mapped to it.
  void freshUnit() {
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    link = std::make_unique<LinkProbe>();
  }

  void TearDown() override {
    CommPort::setPollInterval(pollInterval);
    if (linesInstalled)
      CommPort::setLineStateSource(nullptr);
    link.reset();
    sim.reset();
  }

  // Opens the port as StartComs does, without the greeting and its drains;
  // `defTimeOut` stands for the cable's 5000 ms where a test waits for time-outs.
  void open(int defTimeOut = 1000) {
    CommPort &p = link->LocalCom();
    p.setCommPort(Port);
    p.Settings = "9600,N,8,1";
    p.Handshaking = CommPort::HandshakeRtsCts;
    ASSERT_TRUE(p.setPortOpen(true)) << p.errorText().toStdString();
    link->DefTimeOut = defTimeOut;
  }

  void useSimLines() {
    CommPort::setLineStateSource(sim->lines());
    linesInstalled = true;
  }

  QStringList sent() const { return sim->frames(); }

  QTemporaryDir dir;
  PortMap ports;
  std::unique_ptr<SimUnit> sim;
  std::unique_ptr<LinkProbe> link;
  bool linesInstalled = false;
  // A test may poll the carrier faster; TearDown puts the interval back.
  const int pollInterval = CommPort::pollInterval();
};
