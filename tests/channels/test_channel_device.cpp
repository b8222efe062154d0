// The digital input, 1-Wire probe, analog input and group pages with a unit
// on the line: the
// simulated unit on a pseudo-terminal, reached through the program's own
// serial layer and driven from the general page's buttons. A download shows
// on the pages; an edit on the pages goes out as the upload's lines.
#include "channels/E_Analog.h"
#include "channels/E_Digital.h"
#include "channels/E_OneWire.h"
#include "channels/Grupos.h"
#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "platform/widgets/IPBox.h"
#include "shell/General.h"
#include "support/UnitOnLine.h"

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

class ChannelDeviceTest : public UnitOnLineTest {
protected:
  ChannelDeviceTest() : UnitOnLineTest(126) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UnitOnLineTest::SetUp());
    digital = page<E_Digital>("E_Digital");
    probes = page<E_OneWire>("E_OneWire");
    ASSERT_TRUE(digital && probes);
  }

  // Shows `page` at `channel` as the navigation does, the general page hidden.
  void show(ConfigPage *page, int channel) {
    general->hide();
    page->ChangeIndex(qint16(channel));
    page->showPage();
  }
  void leave(ConfigPage *page) {
    page->hidePage();
    general->show();
  }
  template <class W> W *on(QWidget *page, const char *name) {
    W *w = page->findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  E_Digital *digital = nullptr;
  E_OneWire *probes = nullptr;
};

TEST_F(ChannelDeviceTest, ADownloadShowsOnThePagesAndEditsGoOutAsTheirLines) {
  sim->state.features = quint32(FeatAll);
  sim->state.dumpLines = {"DIGITAL,2,Puerta,1",
                          "DIGITAL.ALM,2,0,Abierta,3,1,0,86400,127,17,2",
                          "DIGITAL.ACT,2,0,5,6",
                          "ONEWIRE,0,Tanque,C,1,040,001,002,003,004,005,006,007",
                          "ONEWIRE.ALM,0,1,Alta,1,30,2,3600,7200,31,1,0,5"};
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  press("Leer");
  EXPECT_EQ(on<QLabel>(general, "ComStat")->text(), "Configuracion descargada con exito");

  show(digital, 2);
  EXPECT_EQ(on<QLineEdit>(digital, "Nombre")->text(), "Puerta");
  EXPECT_TRUE(on<QRadioButton>(digital, "Int_NC")->isChecked());
  EXPECT_TRUE(on<QRadioButton>(digital, "NotGPRS")->isChecked());
  EXPECT_EQ(on<QLineEdit>(digital, "Persist")->text(), " 3");
  EXPECT_EQ(on<QComboBox>(digital, "FlagCombo")->currentText(), "F1");
  leave(digital);

  show(probes, 0);
  EXPECT_EQ(on<QLineEdit>(probes, "Nombre")->text(), "Tanque");
  EXPECT_TRUE(on<QRadioButton>(probes, "Int_1WTemp")->isChecked());
  EXPECT_TRUE(on<QRadioButton>(probes, "OptionId")->isChecked());
  EXPECT_EQ(on<IPBox>(probes, "ID1")->longAddress(), "004.005.006.007");
  // The second probe: switched off on the page.
  probes->ChangeIndex(1);
  QTest::mouseClick(on<QRadioButton>(probes, "Int_1WHum"), Qt::LeftButton);
  on<QLineEdit>(probes, "Nombre")->setText("Humedad");
  probes->ChangeIndex(0);
  QTest::mouseClick(on<QRadioButton>(probes, "Int_NoHabil"), Qt::LeftButton);
  leave(probes);

  // Edits on the digital page.
  show(digital, 2);
  QTest::mouseClick(on<QRadioButton>(digital, "NotSMS"), Qt::LeftButton);
  EXPECT_TRUE(on<QRadioButton>(digital, "NotSMS")->isChecked());
  leave(digital);
  EXPECT_FALSE(app().DigitalInputs[2].GPRS[0]);

  const QStringList lines = upload();
  ASSERT_FALSE(lines.isEmpty());
  for (const char *l : {"DINAME2=Puerta,NC", "+ALMD2=Abierta,INDEX= 0,PC= 3,PO= 1,EQ= 2,ACTCLOSE= 5,ACTOPEN= 6",
                        "-ALMD2,INDEX= 1", "DISONEW0",
                        "ONEWCONF1=Humedad,UNIT=,ONEWADD=000.000.000.000.000.000.000.000,1WHUM", "DISONEW2"})
    EXPECT_TRUE(lines.contains(l)) << l << "\n" << lines.filter("ALMD2").join("\n").toStdString();

  // Without the capability bit the contact type is not sent.
  press("IniCom");
  sim->state.features = quint32(FeatAll & ~FeatDigitalNC);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  EXPECT_TRUE(upload().contains("DINAME2=Puerta"));
}

// This edition has no analog inputs: what the unit reports of them still
// shows on the analog and group pages, and the upload sends none of it.
TEST_F(ChannelDeviceTest, AnalogInputsAndGroupsComeWithTheDownloadAndStayOffTheUpload) {
  sim->state.features = quint32(FeatAll);
  sim->state.dumpLines = {"ANALOG,1,Nivel,m,3,2,4,0,20,10", "ANALOG.ALM,1,0,Alto,1,9,.5,0,86400,127,1,3,2",
                          "GROUP,2,1,24,150"};
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  press("Leer");
  EXPECT_EQ(on<QLabel>(general, "ComStat")->text(), "Configuracion descargada con exito");

  auto *analog = page<E_Analog>("E_Analog");
  auto *groups = page<Grupos>("Grupos");
  ASSERT_TRUE(analog && groups);
  show(analog, 1);
  EXPECT_EQ(on<QLineEdit>(analog, "Nombre")->text(), "Nivel");
  EXPECT_TRUE(on<QRadioButton>(analog, "Int_0_10")->isChecked());
  EXPECT_EQ(on<QComboBox>(analog, "Grupo")->currentText(), "2");
  EXPECT_EQ(on<QLineEdit>(analog, "EqFE")->text(), "10");
  EXPECT_EQ(on<QLineEdit>(analog, "Maximo")->text(), "9");
  EXPECT_TRUE(on<QRadioButton>(analog, "NotSMS")->isChecked());
  leave(analog);
  show(groups, 0);
  EXPECT_EQ(on<QComboBox>(groups, "ComboSalida_2")->currentText(), "1");
  EXPECT_EQ(on<QComboBox>(groups, "ComboTension_2")->currentText(), "24");
  EXPECT_EQ(on<QLineEdit>(groups, "Period_2")->text(), " 150");
  leave(groups);

  const QStringList lines = upload();
  ASSERT_FALSE(lines.isEmpty());
  for (const QString &l : lines)
    EXPECT_FALSE(l.startsWith("AICONF") || l.startsWith("DISAI") || l.contains("ALMA") || l.startsWith("AGRP"))
        << l.toStdString();
  EXPECT_EQ(app().AnalogInputs[1].Grupo, 2);
  EXPECT_EQ(app().GroupCfg[2].Period, 150.0f);
}

} // namespace
