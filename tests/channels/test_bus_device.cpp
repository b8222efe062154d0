// The bus, math, flag and cathodic-protection pages with a unit on the line:
// the simulated unit on a pseudo-terminal, reached through the program's own
// serial layer and driven from the general page's buttons.
#include "channels/CONF_MODBUS.h"
#include "channels/E_Math.h"
#include "channels/Flags.h"
#include "channels/Pavetra.h"
#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/General.h"
#include "support/UnitOnLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test sets the simulated unit's capability bits and dump lines first, then presses the
// general page's buttons: IniCom opens or closes the link, Leer downloads and Escribir uploads.
// The results are read from the pages or from the lines the unit recorded.
class BusDeviceTest : public UnitOnLineTest {
protected:
  BusDeviceTest() : UnitOnLineTest(124) {}
};

TEST_F(BusDeviceTest, OlderUnitLocksMasterModeUntilAUnitWithSlaveModeComes) {
  auto *bus = page<CONF_MODBUS>("CONF_MODBUS");
  ASSERT_NE(bus, nullptr);
  auto *master = bus->findChild<QRadioButton *>("MasterOpt");
  auto *slave = bus->findChild<QRadioButton *>("SlaveOpt");
  auto *warning = bus->findChild<QLabel *>("WarningText");
  // Slave mode is chosen and stored before connecting, so the later switch to master can only come
  // from the capability gate.
  QTest::mouseClick(slave, Qt::LeftButton);
  bus->ChangeIndex(0);

  // Every known capability except slave mode; set before IniCom so that the new connection finds
  // it.
  sim->state.features = quint32(FeatAll & ~FeatModbusSlave);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  // The page's own timer: the warning comes within its period.
  QTRY_VERIFY_WITH_TIMEOUT(warning->isVisibleTo(bus), 2500);
  EXPECT_TRUE(master->isChecked());
  EXPECT_FALSE(master->isEnabled());
  EXPECT_FALSE(slave->isEnabled());
  // IniCom is a toggle: this press closes the link, and the next one opens it to a unit with other
  // capabilities.
  press("IniCom");
  ASSERT_FALSE(app().CommStarted);

  sim->state.features = quint32(FeatAll);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  QTRY_VERIFY_WITH_TIMEOUT(!warning->isVisibleTo(bus), 2500);
  EXPECT_TRUE(master->isEnabled());
  EXPECT_TRUE(slave->isEnabled());
  // The gate left master checked and only gave the options back, so slave has to be chosen again
  // before the address box opens.
  QTest::mouseClick(slave, Qt::LeftButton);
  EXPECT_TRUE(bus->findChild<QLineEdit *>("SlaveAddress")->isEnabled());
}

TEST_F(BusDeviceTest, DownloadShowsThePortAndCathodicProtectionLines) {
  sim->state.features = quint32(FeatAll);
  // On the port line the 1 selects slave mode and 17 is its address; the address box shows it as "
  // 17", with the space of a positive number.
  sim->state.dumpLines = {"MODBUS.PRM,9600,1,17", "PVT,2,20,0.125"};
  auto *bus = page<CONF_MODBUS>("CONF_MODBUS");
  auto *pvt = page<Pavetra>("Pavetra");
  ASSERT_TRUE(bus && pvt);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  press("Leer");
  EXPECT_EQ(general->findChild<QLabel *>("ComStat")->text(), "Configuracion descargada con exito");

  // The pages were fetched before the download and are not reloaded here, so the download itself
  // must refresh them.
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
  // Without this an upload that sent nothing would pass the loop above.
  EXPECT_FALSE(sim->uploadSet().empty());
}

// The unit's math and flag lines reach the pages; what the pages hold goes
// back only to a unit that has math channels and flag alarms.
TEST_F(BusDeviceTest, MathAndFlagAlarmsComeInAndGoOutByTheCapabilityBits) {
  sim->state.features = quint32(FeatAll);
  sim->state.dumpLines = {"MATH,1,Suma,m3,C0+C1,1",
                          "MATH.ALM,1,0,Alto,1.5,9,0.5,0,86400,127,16,3,2",
                          "MATH.ACT,1,0,5,0,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                          "FLAG.ALM,3,0,Flag tres,0,86400,127,1",
                          "FLAG.ACT,3,0,4,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0"};
  auto *math = page<E_Math>("E_Math");
  auto *flags = page<Flags>("Flags");
  ASSERT_TRUE(math && flags);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  press("Leer");
  ASSERT_EQ(general->findChild<QLabel *>("ComStat")->text(), "Configuracion descargada con exito");

  // The download filled channel 1, but the page shows one channel at a time, so it must be moved
  // there before its boxes are read.
  math->ChangeIndex(1);
  EXPECT_EQ(math->findChild<QLineEdit *>("Nombre")->text(), "Suma");
  EXPECT_EQ(math->findChild<QLineEdit *>("Ecuacion")->text(), "C0+C1");
  EXPECT_TRUE(math->findChild<QRadioButton *>("Int_Habil")->isChecked());
  EXPECT_EQ(math->findChild<QLineEdit *>("Minimo")->text(), "1.5");
  EXPECT_TRUE(math->findChild<QRadioButton *>("NotGPRS")->isChecked());
  // The list counts flags from F0 while the line counts from 1: the 3 received shows as F2 and
  // goes out again as EQ= 3.
  EXPECT_EQ(math->findChild<QComboBox *>("FlagCombo")->currentText(), "F2");
  flags->ChangeIndex(3);
  EXPECT_EQ(flags->findChild<QLineEdit *>("TextoAlarma")->text(), "Flag tres");
  EXPECT_TRUE(flags->findChild<QCheckBox *>("AlarmaHabil")->isChecked());
  EXPECT_TRUE(flags->findChild<QRadioButton *>("NotSMS")->isChecked());

  // An edit on the page goes out once the page is left.
  auto *name = math->findChild<QLineEdit *>("Nombre");
  name->clear();
  QTest::keyClicks(name, "Total");
  math->ChangeIndex(0);
  // Forgets the lines recorded so far, then uploads and returns the new ones as a separate list,
  // so the two uploads compared below cannot mix.
  const auto upload = [this] {
    sim->clearRecords();
    press("Escribir");
    EXPECT_EQ(general->findChild<QLabel *>("ComStat")->text(), "Configuracion escrita con exito");
    QStringList lines;
    for (const auto &l : sim->uploadSet())
      lines << l.text;
    return lines;
  };
  const QStringList all = upload();
  // Channel 0 was never configured and goes out as a disable line, DISMC0. Channel 1 carries the
  // edited name with the downloaded unit and equation. Slots not in use are sent with a minus,
  // those in use with a plus.
  for (const char *line : {"DISMC0", "MCCONF1=Total,UNIT=m3,EQ=C0+C1", "-ALMM0,INDEX= 0",
                           "+ALMM1=Alto,INDEX= 0,MAX= 9,MIN= 1.5,HIST= .5,P= 2,GPRS,EQ= 3,ACTHI= 5,ACTLO= 7,ACTNOM=",
                           "-ALMF0,INDEX= 0", "+ALMF3=Flag tres,INDEX= 0,ACTHI= 4,ACTLO= 6", "-ALMF15,INDEX= 0"})
    EXPECT_TRUE(all.contains(line)) << line << "\n" << all.join("\n").toStdString();

  // A unit without math channels and flag alarms gets none of those lines.
  press("IniCom");
  ASSERT_FALSE(app().CommStarted);
  // Clears both bits at once; the model still holds the math channel and flag alarm, so their
  // absence from the next upload is due to the capabilities and not to empty data.
  sim->state.features = quint32(FeatAll & ~(FeatMath | FeatFlagAlarms));
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  const QStringList older = upload();
  // The loop below would pass on an empty list, so the upload must be shown to hold something.
  EXPECT_FALSE(older.isEmpty());
  // The optional sign covers alarm lines such as "+ALMM1" and "-ALMF15", and the digit after the
  // word ties the match to numbered lines.
  static const QRegularExpression mathOrFlag(QStringLiteral("^[+-]?(MCCONF|DISMC|ALMM|ALMF)[0-9]"));
  for (const QString &l : older)
    EXPECT_FALSE(mathOrFlag.match(l).hasMatch()) << l.toStdString();
}

} // namespace
