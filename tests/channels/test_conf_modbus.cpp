// The MODBUS bus page through its widgets: the cleared state, rates the list
// lacks, the address box, its section of the configuration file (old files
// included) and the capability gate.
#include "channels/CONF_MODBUS.h"
#include "model/Model.h"
#include "support/PageTest.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ConfModbusTest : public PageTestOf<CONF_MODBUS> {
protected:
  ConfModbusTest() : PageTestOf("CONF_MODBUS") {}
  QComboBox *combo() { return w<QComboBox>("ComboVelocidad"); }
  QRadioButton *opt(const char *name) { return w<QRadioButton>(name); }
  bool warningShown() { return w<QLabel>("Warning")->isVisibleTo(page) && w<QLabel>("WarningText")->isVisibleTo(page); }
};

TEST_F(ConfModbusTest, ClearShowsMaster1200AndAddressOne) {
  app().ModbusBaud = 9600;
  app().ModbusMaster = false;
  app().ModbusSlaveAddr = 7;
  page->Clear();
  EXPECT_EQ(combo()->currentText(), "1200");
  EXPECT_TRUE(opt("MasterOpt")->isChecked());
  EXPECT_EQ(w<QLineEdit>("SlaveAddress")->text(), " 1");
  EXPECT_FALSE(w<QLineEdit>("SlaveAddress")->isEnabled());
  EXPECT_FALSE(w<QLabel>("LabelAddress")->isEnabled());
  EXPECT_FALSE(w<QFrame>("Line1")->isVisibleTo(page));
  EXPECT_EQ(app().ModbusBaud, 1200);
  EXPECT_TRUE(app().ModbusMaster);
  EXPECT_EQ(app().ModbusSlaveAddr, 1);

  // Slave mode enables the address and shows the connector.
  QTest::mouseClick(opt("SlaveOpt"), Qt::LeftButton);
  EXPECT_TRUE(w<QLineEdit>("SlaveAddress")->isEnabled());
  EXPECT_TRUE(w<QFrame>("Line1")->isVisibleTo(page));
  page->ChangeIndex(0);
  EXPECT_FALSE(app().ModbusMaster);
}

TEST_F(ConfModbusTest, ARateTheListLacksStaysUntilTheNextStore) {
  app().ModbusBaud = 19200;
  page->LoadData();
  ASSERT_EQ(combo()->currentText(), "19200");
  app().ModbusBaud = 300;
  page->LoadData();
  EXPECT_EQ(combo()->currentText(), "19200");
  EXPECT_EQ(app().ModbusBaud, 300);
  page->ChangeIndex(0);
  EXPECT_EQ(app().ModbusBaud, 19200);
}

TEST_F(ConfModbusTest, AddressBoxStoresItsLeadingNumber) {
  struct Case {
    const char *text;
    qint16 stored;
  } cases[] = {{"12ab", 12}, {"", 0}, {"abc", 0}, {" 300", 300}, {"99999", 5}};
  app().ModbusMaster = false;
  for (const Case &c : cases) {
    app().ModbusSlaveAddr = 5;
    page->LoadData();
    w<QLineEdit>("SlaveAddress")->setText(c.text);
    page->ChangeIndex(0);
    EXPECT_EQ(app().ModbusSlaveAddr, c.stored) << c.text;
  }
  // Typing stops at four characters.
  QTest::mouseClick(opt("SlaveOpt"), Qt::LeftButton);
  type("SlaveAddress", "123456");
  EXPECT_EQ(w<QLineEdit>("SlaveAddress")->text(), "1234");
}

TEST_F(ConfModbusTest, SectionHasThreeKeysInOrderAndRoundTrips) {
  combo()->setCurrentIndex(combo()->findText("9600"));
  QTest::mouseClick(opt("SlaveOpt"), Qt::LeftButton);
  type("SlaveAddress", "12");
  save();
  EXPECT_TRUE(savedSectionIs("MODBUS", {"BAUD= 9600", "MASTER=False", "SLAVE_ADDRESS= 12"}));

  page->Clear();
  ASSERT_TRUE(restore());
  EXPECT_EQ(app().ModbusBaud, 9600);
  EXPECT_FALSE(app().ModbusMaster);
  EXPECT_EQ(app().ModbusSlaveAddr, 12);
  EXPECT_TRUE(opt("SlaveOpt")->isChecked());
  EXPECT_EQ(w<QLineEdit>("SlaveAddress")->text(), " 12");
}

TEST_F(ConfModbusTest, RestoreTakesOldFilesAndSkipsBadEntries) {
  struct Case {
    const char *section;
    qint32 baud;
    bool master;
    qint16 addr;
  } cases[] = {
      {"BAUD= 4800\r\n", 4800, true, 0},                                      // written before slave mode
      {"BAUD= 4800\r\nMASTER=\r\nSLAVE_ADDRESS= 9\r\n", 4800, true, 0},       // empty MASTER: address not read
      {"MASTER=False\r\n", 0, false, 0},                                      // missing entries read as 0
      {"BAUD= 2400\r\nMASTER=true\r\nSLAVE_ADDRESS= 3\r\n", 2400, false, 3},  // only "True" is true
      {"BAUD=99999999999\r\nMASTER=True\r\nSLAVE_ADDRESS=40000\r\n", 1200, true, 1}, // out of range: cleared
      {"BAUD=300\r\nMASTER=True\r\nSLAVE_ADDRESS=2.5\r\n", 300, true, 2},     // halves to the even neighbour
  };
  for (const Case &c : cases) {
    writeFile(QByteArray("[General]\r\nVERSION=X\r\n[MODBUS]\r\n") + c.section);
    ASSERT_TRUE(restore()) << c.section;
    EXPECT_EQ(app().ModbusBaud, c.baud) << c.section;
    EXPECT_EQ(app().ModbusMaster, c.master) << c.section;
    EXPECT_EQ(app().ModbusSlaveAddr, c.addr) << c.section;
    EXPECT_EQ(opt("MasterOpt")->isChecked(), c.master) << c.section;
  }
}

TEST_F(ConfModbusTest, GateHoldsMasterWhileAnOlderUnitIsConnectedAndLetsGoAfter) {
  EXPECT_EQ(w<QLabel>("WarningText")->text(),
            "La version de firmware del Pellik Ostrel no soporta el modo esclavo en MODBUS.");
  QTest::mouseClick(opt("SlaveOpt"), Qt::LeftButton);
  page->ChangeIndex(0);
  ASSERT_FALSE(app().ModbusMaster);

  // Not connected: nothing changes.
  page->Timer1_Timer();
  EXPECT_FALSE(warningShown());
  EXPECT_TRUE(opt("SlaveOpt")->isChecked());

  // Connected, but the unit's capability word not read: it cannot tell.
  app().CommStarted = true;
  app().Features = 0;
  page->Timer1_Timer();
  EXPECT_FALSE(warningShown());
  EXPECT_TRUE(opt("SlaveOpt")->isChecked());

  app().InfoRead = InfoFeatures;
  app().Features = FeatAll & ~FeatModbusSlave;
  page->Timer1_Timer();
  EXPECT_TRUE(warningShown());
  EXPECT_TRUE(opt("MasterOpt")->isChecked());
  EXPECT_FALSE(opt("MasterOpt")->isEnabled());
  EXPECT_FALSE(opt("SlaveOpt")->isEnabled());
  EXPECT_FALSE(w<QLineEdit>("SlaveAddress")->isEnabled());
  EXPECT_FALSE(w<QFrame>("Line1")->isVisibleTo(page));
  // Only the controls changed; the model follows at the next store.
  EXPECT_FALSE(app().ModbusMaster);
  page->ChangeIndex(0);
  EXPECT_TRUE(app().ModbusMaster);

  // The link closes: both options come back with the mode shown.
  app().CommStarted = false;
  page->Timer1_Timer();
  EXPECT_FALSE(warningShown());
  EXPECT_TRUE(opt("MasterOpt")->isEnabled());
  EXPECT_TRUE(opt("SlaveOpt")->isEnabled());
  EXPECT_TRUE(opt("MasterOpt")->isChecked());
  QTest::mouseClick(opt("SlaveOpt"), Qt::LeftButton);
  EXPECT_TRUE(w<QLineEdit>("SlaveAddress")->isEnabled());

  // A unit that has slave mode leaves the page alone.
  app().CommStarted = true;
  app().Features = FeatModbusSlave;
  page->Timer1_Timer();
  EXPECT_FALSE(warningShown());
  EXPECT_TRUE(opt("SlaveOpt")->isChecked());
  EXPECT_TRUE(opt("MasterOpt")->isEnabled());
}

TEST_F(ConfModbusTest, TimerWaitsForTheShowAndLeavesAnUnbuiltPageAlone) {
  PageRegistry::instance().destroyAll();
  auto *fresh = dynamic_cast<CONF_MODBUS *>(PageRegistry::instance().page("CONF_MODBUS"));
  ASSERT_NE(fresh, nullptr);
  auto *timer = fresh->findChild<QTimer *>("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1000);
  app().CommStarted = true;
  fresh->Timer1_Timer();
  EXPECT_FALSE(fresh->uiBuilt());
  fresh->Clear();
  EXPECT_EQ(app().ModbusBaud, 1200);
}

// The gate reads the slave-mode bit (0x2000) alone: its neighbours do not open
// it, and no other bit closes it.
TEST_F(ConfModbusTest, TheGateReadsTheSlaveModeBitAlone) {
  app().CommStarted = true;
  app().InfoRead = InfoFeatures;
  for (qint32 features : {0x1000, 0x2000, 0x4000, 0x1ffff & ~0x2000, 0x1ffff}) {
    app().Features = features;
    page->Timer1_Timer();
    const bool slave = features & 0x2000;
    EXPECT_EQ(warningShown(), !slave) << std::hex << features;
    EXPECT_EQ(opt("SlaveOpt")->isEnabled(), slave) << std::hex << features;
  }
}

} // namespace
