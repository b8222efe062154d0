// Common ground of the real-time view tests: the main window with its real
// pages, the simulated unit on a real pseudo-terminal reached through the
// program's serial layer (a port map of the test's own), the general page
// that connects to it, and the per-user settings in a temporary folder. The
// tests run the views' ticks themselves; the general page's connection timer
// is stopped.
#pragma once

#include "blinkor/LedMedio.h"
#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "platform/widgets/DigitBox.h"
#include "service/RealTimeView.h"
#include "shell/General.h"
#include "shell/Main.h"
#include "support/PortMap.h"
#include "support/TestEnvironment.h"
#include "support/ScriptedDialogs.h"
#include "support/SimUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

class RealTimeFixture : public ::testing::Test {
protected:
  static constexpr int Port = 123;

  void SetUp() override {
    resetAppState();
    ASSERT_TRUE(dir.isValid());
    setSettingsFolder(dir.filePath("settings"));
    storeStartSettings(QStringLiteral(" 1"), QStringLiteral(" 1"));
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime(); // no clock question at connection
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));

    main = std::make_unique<Main>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    general = dynamic_cast<General *>(PageRegistry::instance().page("General"));
    ASSERT_NE(general, nullptr);
    general->findChild<QTimer *>("TimerComms")->stop();
    general->ensureUi();
    auto *ports = general->findChild<QComboBox *>("Puerto");
    ports->setCurrentIndex(ports->findText(QString("COM %1").arg(Port)));
    ASSERT_EQ(general->selectedPortNumber(), Port);
  }

  void TearDown() override {
    if (app().CommStarted)
      comms().CloseComs(false);
    main.reset();
    PageRegistry::instance().destroyAll();
    sim.reset();
    comms().CommsBusy = false;
    comms().setReplyTimeOutOverride(0);
    QLocale::setDefault(locale);
    setSettingsFolder(testSettingsFolder());
    resetAppState();
  }

  // The general page connects, as its button and next tick do; the records
  // of the connection's own reads are dropped.
  void connectUnit() {
    general->IniCom_Click();
    general->TimerComms_Timer();
    ASSERT_TRUE(app().CommStarted);
    sim->clearRecords();
  }
  void disconnectUnit() {
    general->IniCom_Click();
    general->TimerComms_Timer();
    ASSERT_FALSE(app().CommStarted);
  }

  // A click on the tree node `key`; the view shown, with its own timer
  // stopped so that the test runs each tick.
  template <class V> V *open(const char *key, const char *page) {
    main->NodeClick(QLatin1String(key));
    auto *v = dynamic_cast<V *>(PageRegistry::instance().existing(QLatin1String(page)));
    EXPECT_NE(v, nullptr) << page;
    if (v)
      v->template findChild<QTimer *>("Timer1")->stop();
    return v;
  }

  template <class W> static W *w(QWidget *page, const QString &name) {
    W *x = page->findChild<W *>(name);
    EXPECT_NE(x, nullptr) << name.toStdString();
    return x;
  }
  static QString digits(QWidget *page, const QString &name) { return w<DigitBox>(page, name)->digitDisplay(); }
  static int colour(QWidget *page, const QString &name) { return w<LedMedio>(page, name)->Colore(); }
  static QString text(QWidget *page, const QString &name) { return w<QLabel>(page, name)->text(); }

  QTemporaryDir dir;
  const QLocale locale; // put back after tests that change the regional settings
  std::unique_ptr<SimUnit> sim;
  PortMap ports;
  std::unique_ptr<Main> main;
  General *general = nullptr;
};
