// The bus, math, flag and cathodic-protection pages with a unit on the line:
// the simulated unit on a pseudo-terminal, reached through the program's own
// serial layer and driven from the general page's buttons.
#include "channels/CONF_MODBUS.h"
#include "channels/Pavetra.h"
#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/General.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class BusDeviceTest : public ::testing::Test {
protected:
  static constexpr int Port = 124;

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
    auto *ports = general->findChild<QComboBox *>("Puerto");
    ports->setCurrentIndex(ports->findText(QStringLiteral("COM %1").arg(Port)));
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

  QTemporaryDir dir;
  PortMap ports;
  std::unique_ptr<SimUnit> sim;
  General *general = nullptr;
};

TEST_F(BusDeviceTest, OlderUnitLocksMasterModeUntilAUnitWithSlaveModeComes) {
  auto *bus = page<CONF_MODBUS>("CONF_MODBUS");
  ASSERT_NE(bus, nullptr);
  auto *master = bus->findChild<QRadioButton *>("MasterOpt");
  auto *slave = bus->findChild<QRadioButton *>("SlaveOpt");
  auto *warning = bus->findChild<QLabel *>("WarningText");
  QTest::mouseClick(slave, Qt::LeftButton);
  bus->ChangeIndex(0);

  sim->state.features = quint32(FeatAll & ~FeatModbusSlave);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  // The page's own timer: the warning comes within its period.
  QTRY_VERIFY_WITH_TIMEOUT(warning->isVisibleTo(bus), 2500);
  EXPECT_TRUE(master->isChecked());
  EXPECT_FALSE(master->isEnabled());
  EXPECT_FALSE(slave->isEnabled());
  press("IniCom");
  ASSERT_FALSE(app().CommStarted);

  sim->state.features = quint32(FeatAll);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  QTRY_VERIFY_WITH_TIMEOUT(!warning->isVisibleTo(bus), 2500);
  EXPECT_TRUE(master->isEnabled());
  EXPECT_TRUE(slave->isEnabled());
  QTest::mouseClick(slave, Qt::LeftButton);
  EXPECT_TRUE(bus->findChild<QLineEdit *>("SlaveAddress")->isEnabled());
}

TEST_F(BusDeviceTest, DownloadShowsThePortAndCathodicProtectionLines) {
  sim->state.features = quint32(FeatAll);
  sim->state.dumpLines = {"MODBUS.PRM,9600,1,17", "PVT,2,20,0.125"};
  auto *bus = page<CONF_MODBUS>("CONF_MODBUS");
  auto *pvt = page<Pavetra>("Pavetra");
  ASSERT_TRUE(bus && pvt);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  press("Leer");
  EXPECT_EQ(general->findChild<QLabel *>("ComStat")->text(), "Configuracion descargada con exito");

  EXPECT_EQ(bus->findChild<QComboBox *>("ComboVelocidad")->currentText(), "9600");
  EXPECT_TRUE(bus->findChild<QRadioButton *>("SlaveOpt")->isChecked());
  EXPECT_EQ(bus->findChild<QLineEdit *>("SlaveAddress")->text(), " 17");
  EXPECT_EQ(pvt->findChild<QComboBox *>("ComboT_OFF")->currentText(), "2");
  EXPECT_EQ(pvt->findChild<QComboBox *>("ComboSamples")->currentText(), "20");
  EXPECT_EQ(pvt->findChild<QLineEdit *>("TextRatio")->text(), "0.125");

  // Neither is sent back in this edition (no MODBUS variables; the
  // cathodic-protection values never).
  sim->clearRecords();
  press("Escribir");
  for (const auto &l : sim->uploadSet()) {
    EXPECT_FALSE(l.text.startsWith("BAUD=")) << l.text.toStdString();
    EXPECT_FALSE(l.text.startsWith("MBSLAVE")) << l.text.toStdString();
  }
  EXPECT_FALSE(sim->uploadSet().empty());
}

} // namespace
