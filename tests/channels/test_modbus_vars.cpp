// The MODBUS variable page: analog and digital mode with their labels, the
// bus fields that follow the master flag, the mask as a whole number, the
// register size (SIZE32 in old files), its sections with PERSIST, and the
// bit-mask calculator.
#include "channels/AyudaHex.h"
#include "channels/E_MODBUS.h"
#include "model/Model.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Exercises the MODBUS variable page: input goes in through the widgets, and the records in
// app().ModbusChannels, the saved file or the widgets show what came of it. ChangeIndex stores the
// variable on show and loads the requested one, so calling it with the current index forces a
// store. The red marking of fields and the effect of app().ModbusMaster appear after tick(), which
// runs the timer handler directly.
class ModbusVarTest : public PageTestOf<E_MODBUS> {
protected:
  ModbusVarTest() : PageTestOf("E_MODBUS", Shown) {}
  // The calculator is not modal and may still be open when a test ends, so it is deleted before
  // the base class tears down; deleting a null pointer does nothing.
  void TearDown() override {
    delete AyudaHex::current();
    PageTestOf::TearDown();
  }
  QString label(const char *name) { return w<QLabel>(name)->text(); }
  void tick() { page->Timer1_Timer(); }
};

TEST_F(ModbusVarTest, ClearedVariablesAndTheTitle) {
  // Gives three variables spread over the range a multiplier of 5 and type 2, so that the
  // multiplier of 1 and the 16 bits below show the work of Clear().
  for (int i : {0, 17, 31}) {
    app().ModbusChannels[i].Mult = 5;
    app().ModbusChannels[i].Type = 2;
  }
  page->Clear();
  for (int i : {0, 17, 31}) {
    page->ChangeIndex(qint16(i));
    EXPECT_EQ(w<QLabel>("Titulo")->text(), QString("Configuracion canal MODBUS  %1").arg(i));
    EXPECT_EQ(w<QLineEdit>("Multiplicador")->text(), "1");
    EXPECT_EQ(w<QLineEdit>("Mascara")->text(), "0");
    EXPECT_EQ(w<QLineEdit>("SlaveAddres")->text(), " 0");
    EXPECT_EQ(w<QLineEdit>("RegAddres")->text(), " 0");
    EXPECT_TRUE(w<QRadioButton>("Size16Opt")->isChecked());
  }
  for (const char *name : {"Config1", "Config2", "Config3"})
    EXPECT_FALSE(enabled(name)) << name;
  // A cleared variable has slave address 0, which brings up this notice.
  EXPECT_EQ(label("Notice"), "Slave Address = 0 Inhibe lectura en el canal.");
  EXPECT_TRUE(w("NoticeTimer")->isVisibleTo(page));
}

TEST_F(ModbusVarTest, ModeSwitchRelabelsTheThresholds) {
  click("OptDigital");
  // Digital mode reuses the first two threshold captions and blanks the other two, so LabelMax
  // announces a persistence here and a maximum in analog mode.
  EXPECT_EQ(label("LabelMin"), "Rearme:");
  EXPECT_EQ(label("LabelMax"), "Persisten:");
  EXPECT_EQ(label("LabelHist"), "");
  EXPECT_EQ(label("LabelPersist"), "");
  for (const char *on : {"LabelMask", "Mascara", "HelpBut", "CheckNegar"})
    EXPECT_TRUE(enabled(on)) << on;
  for (const char *off : {"LabelMult", "Multiplicador", "LabelPlus", "Constante"})
    EXPECT_FALSE(enabled(off)) << off;
  page->ChangeIndex(0);
  EXPECT_FALSE(app().ModbusChannels[0].AnalogMode);

  click("OptAnalog");
  EXPECT_EQ(label("LabelMin"), "Minimo:");
  EXPECT_EQ(label("LabelMax"), "Maximo:");
  EXPECT_EQ(label("LabelHist"), "Histeresis:");
  EXPECT_EQ(label("LabelPersist"), "Persisten:");
  EXPECT_FALSE(enabled("HelpBut"));
  EXPECT_TRUE(enabled("Multiplicador"));
  page->ChangeIndex(0);
  EXPECT_TRUE(app().ModbusChannels[0].AnalogMode);
}

TEST_F(ModbusVarTest, BusFieldsFollowTheMasterFlagAndStillStore) {
  const char *bus[] = {"Label8", "Label9", "SlaveAddres", "RegAddres", "Size16Opt", "Size32Opt", "SizeFloatOpt"};
  app().ModbusMaster = true;
  tick();
  for (const char *name : bus)
    EXPECT_TRUE(enabled(name)) << name;
  type("SlaveAddres", "12");
  // 40001 is above 32767, so the register address would not fit a signed 16-bit integer.
  type("RegAddres", "40001");
  app().ModbusMaster = false;
  tick();
  for (const char *name : bus)
    EXPECT_FALSE(enabled(name)) << name;
  // The fields were typed into while enabled and are disabled by now; the store must still take
  // them, and the load of variable 2 below must still fill them.
  page->ChangeIndex(1);
  EXPECT_EQ(app().ModbusChannels[0].Slave, 12);
  EXPECT_EQ(app().ModbusChannels[0].RegAdd, 40001);
  app().ModbusChannels[2].Slave = 7;
  page->ChangeIndex(2);
  EXPECT_EQ(w<QLineEdit>("SlaveAddres")->text(), " 7");
}

TEST_F(ModbusVarTest, MaskIsAWholeNumber) {
  // A mask that single precision cannot hold survives a visit.
  app().ModbusChannels[4].Mascara = 305419896;
  // Passed through a float, the mask would come back as 305419904, since floats of this size are
  // 32 apart.
  page->ChangeIndex(4);
  EXPECT_EQ(w<QLineEdit>("Mascara")->text(), "305419896");
  page->ChangeIndex(5);
  EXPECT_EQ(app().ModbusChannels[4].Mascara, 305419896);

  click("OptDigital");
  struct Case {
    const char *typed;
    bool red;
    qint32 stored;
  } cases[] = {{"12.5", true, 0}, {"65535", false, 65535}, {"2147483648", true, 65535}, {"-2147483648", false, INT32_MIN}};
  // The order of the cases matters, because a refused mask leaves the value held: 2147483648 is
  // one over the largest qint32, so the 65535 of the case before stays, while -2147483648 just
  // fits.
  for (const Case &c : cases) {
    w<QLineEdit>("Mascara")->setText(c.typed);
    tick();
    EXPECT_EQ(red("Mascara"), c.red) << c.typed;
    page->ChangeIndex(5);
    EXPECT_EQ(app().ModbusChannels[5].Mascara, c.stored) << c.typed;
  }
}

TEST_F(ModbusVarTest, PersistenceIsCheckedAsAWholeNumberAndRefusedIsNotStored) {
  check("AlarmaHabil", true);
  type("Persist", "2.5");
  tick();
  EXPECT_TRUE(red("Persist"));
  page->ChangeIndex(0);
  EXPECT_EQ(app().ModbusChannels[0].Persist[0], 0.0f);
  type("Persist", "3");
  page->ChangeIndex(0);
  EXPECT_EQ(app().ModbusChannels[0].Persist[0], 3.0f);
}

TEST_F(ModbusVarTest, SectionKeysInOrderWithPersist) {
  page->ChangeIndex(6);
  type("Nombre", "Caudal");
  type("Unidad", "l/s");
  type("SlaveAddres", "3");
  type("RegAddres", "100");
  click("Size32Opt");
  click("OptDigital");
  type("Mascara", "255");
  check("CheckNegar", true);
  save();
  // The size chosen with Size32Opt is written as TYPE= 1, with no SIZE32 key. These 26 lines and
  // the 24 added below make 50.
  QStringList expected = {"NOMBRE=Caudal", "UNIDAD=l/s", "SLAVE= 3", "REGADD= 100", "MULT= 1", "ANALOG_MODE=False",
                          "CONSTANTE= 0", "MASCARA= 255", "NEGATE=True", "TYPE= 1", "HABIL( 0)=False",
                          "REST( 0)=False", "RENV( 0)=False", "SMS( 0)=False", "VOZ( 0)=False", "GPRS( 0)=False",
                          "TEXTO( 0)=", "MINIMO( 0)= 0", "MAXIMO( 0)= 0", "HISTERESIS( 0)= 0", "PERSIST( 0)= 0",
                          "SIEMPRE( 0)=True", "INICIO( 0)=0:00:00", "FINAL( 0)=0:00:00", "SEMANA( 0)= 127",
                          "FLAG( 0)= 0"};
  for (int k = 0; k < 8; ++k)
    for (const char *word : {"ACTHI", "ACTLO", "ACTNO"})
      expected << QString("%1( 0 %2)= 0").arg(word).arg(k);
  EXPECT_TRUE(savedSectionIs("MODBUS 6", expected));
  EXPECT_EQ(section("MODBUS 31").size(), expected.size());

  page->Clear();
  ASSERT_TRUE(restore());
  const ModbusChannel &c = app().ModbusChannels[6];
  EXPECT_EQ(c.Nombre, "Caudal");
  EXPECT_EQ(c.Slave, 3);
  EXPECT_EQ(c.RegAdd, 100);
  EXPECT_EQ(c.Type, 1);
  EXPECT_FALSE(c.AnalogMode);
  EXPECT_EQ(c.Mascara, 255);
  EXPECT_TRUE(c.Negate);
}

TEST_F(ModbusVarTest, RegisterSizeFromFiles) {
  // SIZE32=True overrides TYPE, whereas SIZE32=False leaves it as read. 99999 does not fit a
  // qint16 and gives 0, yet restore() still succeeds. Type 3 fits but belongs to no option, so no
  // button is checked and the 3 is kept.
  struct Case {
    const char *keys;
    qint16 type;
    const char *shown; // the size option selected, "" for none
  } cases[] = {
      {"SIZE32=False\r\nTYPE= 2\r\n", 2, "SizeFloatOpt"},
      {"TYPE= 1\r\n", 1, "Size32Opt"},
      {"SIZE32=True\r\nTYPE= 2\r\n", 1, "Size32Opt"}, // old files: a 32-bit register
      {"TYPE= 3\r\n", 3, ""},
      {"TYPE= 99999\r\n", 0, "Size16Opt"},            // out of range: the cleared 16 bits
  };
  for (const Case &c : cases) {
    // The variable shown before holds "float".
    app().ModbusChannels[1].Type = 2;
    writeFile(QByteArray("[MODBUS 0]\r\n") + c.keys);
    ASSERT_TRUE(restore());
    EXPECT_EQ(app().ModbusChannels[0].Type, c.type) << c.keys;
    // Going through variable 1 makes the load of variable 0 start from another variable's size
    // option, which must not stay checked when type 3 selects none.
    page->ChangeIndex(1);
    page->ChangeIndex(0);
    for (const char *opt : {"Size16Opt", "Size32Opt", "SizeFloatOpt"})
      EXPECT_EQ(w<QRadioButton>(opt)->isChecked(), QString(opt) == c.shown) << c.keys << opt;
    // Stored again as it was, not as the variable shown before.
    page->ChangeIndex(1);
    EXPECT_EQ(app().ModbusChannels[0].Type, c.type) << c.keys;
  }
}

TEST_F(ModbusVarTest, HelpButtonOpensTheCalculatorInDigitalMode) {
  click("OptAnalog");
  EXPECT_FALSE(enabled("HelpBut"));
  click("OptDigital");
  click("HelpBut");
  AyudaHex *d = AyudaHex::current();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->isModal());
  // A second click must keep the open window, not make another; the button can still be used
  // because the window is not modal.
  click("HelpBut");
  EXPECT_EQ(AyudaHex::current(), d);
}

} // namespace
