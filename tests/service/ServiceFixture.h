// Common ground of the service tool tests: the page fixture (fresh model,
// settings and port map of the test's own, scripted dialogs), the program's
// one device link opened on a simulated unit as a connection would leave it,
// paced at `baud` on both sides, and the main window for tests that go
// through the program's own navigation.
#pragma once

#include "link/Comms.h"
#include "model/Model.h"
#include "support/PageTest.h"
#include "shell/Main.h"
#include "support/SimUnit.h"
#include "support/TestEnvironment.h"


#include <memory>

class ServiceTest : public PageTest {
protected:
  static constexpr int Port = 7;

  void TearDown() override {
    main.reset();
    disconnectUnit();
    PageTest::TearDown();
    sim.reset();
  }

  // A unit on a pty, the link opened on it, CommStarted set.
  void connectUnit(int baud = 115200) {
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->options.paced = true;
    sim->options.baud = baud;
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    CommPort &p = comms().LocalCom();
    p.setCommPort(Port);
    p.Settings = QStringLiteral("%1,N,8,1").arg(baud);
    p.Handshaking = CommPort::HandshakeRtsCts;
    ASSERT_TRUE(p.setPortOpen(true)) << p.errorText().toStdString();
    app().CommStarted = true;
  }
  void disconnectUnit() {
    comms().LocalCom().setPortOpen(false);
    comms().LocalCom().Settings = QStringLiteral("9600,N,8,1");
    comms().CommsBusy = false;
    app().CommStarted = false;
  }

  // The main window as a second start leaves it (the language is not asked),
  // shown, with the tool of the tree node `node` shown in it.
  template <class Tool> Tool *startMain(const QString &node, const QString &page) {
    storeStartSettings(QStringLiteral(" 1"), QStringLiteral(" %1").arg(Port));
    main = std::make_unique<Main>();
    main->show();
    main->NodeClick(node);
    auto *tool = dynamic_cast<Tool *>(PageRegistry::instance().existing(page));
    EXPECT_NE(tool, nullptr) << page.toStdString();
    if (tool) {
      EXPECT_TRUE(tool->isVisible());
      use(*tool);
    }
    return tool;
  }

  std::unique_ptr<SimUnit> sim;
  std::unique_ptr<Main> main;
};
