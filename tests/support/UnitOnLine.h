// Fixture of the page tests that need a unit on the line: the simulated unit
// on a pseudo-terminal, a port map of the test's own pointing `port` at it,
// every page of the start-up created and cleared, and the general page shown
// with its connection timer stopped, so that a test presses the general
// page's buttons and runs the tick that carries each press out.
//
//   class MyDeviceTest : public UnitOnLineTest {
//   protected:
//     MyDeviceTest() : UnitOnLineTest(126) {}   // a COM number of its own
//   };
//   TEST_F(MyDeviceTest, Download) {
//     sim->state.dumpLines = {...};
//     press("IniCom");   // connect
//     press("Leer");     // download
//     const QStringList lines = upload();
//   }
#pragma once

#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/General.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

class UnitOnLineTest : public ::testing::Test {
protected:
  explicit UnitOnLineTest(int port) : Port(port) {}

  void SetUp() override {
    resetAppState();
    setEditionValues(QString());
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime();
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    PageRegistry &reg = PageRegistry::instance();
    reg.forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
    general = dynamic_cast<General *>(reg.page("General"));
    ASSERT_NE(general, nullptr);
    general->findChild<QTimer *>("TimerComms")->stop();
    general->ensureUi();
    auto *list = general->findChild<QComboBox *>("Puerto");
    list->setCurrentIndex(list->findText(QStringLiteral("COM %1").arg(Port)));
    ASSERT_EQ(general->selectedPortNumber(), Port);
    // Transfers run while the general page is the one shown.
    general->show();
  }
  void TearDown() override {
    if (app().CommStarted)
      comms().CloseComs(false);
    PageRegistry::instance().destroyAll();
    sim.reset();
    comms().CommsBusy = false;
  }

  // The registry's page `name` as a P, its controls built.
  template <class P> P *page(const char *name) {
    auto *p = dynamic_cast<P *>(PageRegistry::instance().page(name));
    EXPECT_NE(p, nullptr) << name;
    if (p)
      p->ensureUi();
    return p;
  }
  // One press of a general-page button, carried out by one tick.
  void press(const char *button) {
    QTest::mouseClick(general->findChild<QPushButton *>(button), Qt::LeftButton);
    general->TimerComms_Timer();
  }
  // An upload from the general page: the lines the unit recorded.
  QStringList upload() {
    sim->clearRecords();
    press("Escribir");
    QStringList lines;
    for (const auto &u : sim->uploadSet())
      lines << u.text;
    return lines;
  }

  const int Port;
  QTemporaryDir dir;
  PortMap ports;
  std::unique_ptr<SimUnit> sim;
  General *general = nullptr;
};
