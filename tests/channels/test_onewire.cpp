// The 1-Wire probe page: probe type, address mode and boxes, its file keys,
// and "Leer ID" against the simulated unit on a pseudo-terminal: a unit that
// answers, one that is silent, no connection, a closed port, a busy link, a
// short reply and a reply that comes after another probe was shown.
#include "channels/E_OneWire.h"
#include "link/Comms.h"
#include "platform/widgets/IPBox.h"
#include "support/PageTest.h"
#include "support/SimUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

class OneWireTest : public PageTestOf<E_OneWire> {
protected:
  OneWireTest() : PageTestOf("E_OneWire", Shown) {}
  void TearDown() override {
    if (comms().LocalCom().PortOpen())
      comms().LocalCom().setPortOpen(false);
    comms().CommsBusy = false;
    sim.reset();
    PageTestOf::TearDown();
  }
  OneWireProbe &rec(int i) { return app().OneWireProbes[i]; }
  QString id(const char *box) { return w<IPBox>(box)->longAddress(); }

  // A unit on the line, connected as the connection driver leaves it.
  void connectUnit() {
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    CommPort &p = comms().LocalCom();
    p.setCommPort(Port);
    p.Settings = "9600,N,8,1";
    ASSERT_TRUE(p.setPortOpen(true)) << p.errorText().toStdString();
    app().CommStarted = true;
  }
  void readId() {
    scripted().expectMessage("Recuerde que solo debe haber una sonda conectada");
    click("BotonLeerId");
  }

  static constexpr int Port = 131;
  std::unique_ptr<SimUnit> sim;
};

TEST_F(OneWireTest, StartsDisabledInSingleProbeModeAndStoresZeroAddresses) {
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion sonda 1Wire  0");
  EXPECT_TRUE(on("Int_NoHabil"));
  EXPECT_TRUE(on("OptionNoId"));
  EXPECT_FALSE(w("ID0")->isEnabled());
  EXPECT_FALSE(w("BotonLeerId")->isEnabled());
  EXPECT_EQ(id("ID0"), "000.000.000.000");
  // Only the probe shown is stored from the boxes; the others, never shown,
  // are saved in the same form.
  save();
  for (const char *probe : {"1WIRE 0", "1WIRE 1", "1WIRE 3"})
    for (const char *key : {"ADDRESS1=000.000.000.000", "ADDRESS2=000.000.000.000"})
      EXPECT_TRUE(section(probe).contains(key)) << probe << " " << key;
  EXPECT_TRUE(section("1WIRE 2").contains("ID=False"));

  page->ChangeIndex(2);
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion sonda 1Wire  2");
}

TEST_F(OneWireTest, AddressModeEnablesTheBoxesAndSingleProbeZeroesThem) {
  click("OptionId");
  EXPECT_TRUE(w("ID0")->isEnabled());
  EXPECT_TRUE(w("ID1")->isEnabled());
  EXPECT_TRUE(w("BotonLeerId")->isEnabled());
  w<IPBox>("ID0")->setLongAddress("40.1.2.3");
  w<IPBox>("ID1")->setLongAddress("4.5.6.7");
  click("Int_1WHum");
  page->ChangeIndex(1);
  EXPECT_TRUE(rec(0).ID);
  EXPECT_EQ(rec(0).Address1, "040.001.002.003");
  EXPECT_EQ(rec(0).Address2, "004.005.006.007");
  EXPECT_EQ(rec(0).Interfaz, IfHumidity);
  page->ChangeIndex(0);
  EXPECT_TRUE(on("OptionId"));
  EXPECT_TRUE(on("Int_1WHum"));
  click("OptionNoId");
  EXPECT_EQ(id("ID0"), "000.000.000.000");
  page->ChangeIndex(1);
  EXPECT_FALSE(rec(0).ID);
  EXPECT_EQ(rec(0).Address2, "000.000.000.000");
  page->ChangeIndex(0);
  click("OptionId");
  EXPECT_EQ(id("ID1"), "000.000.000.000");
}

TEST_F(OneWireTest, FileKeysComeBackAndWhatTheControlsCannotShowIsKept) {
  writeFile("[1WIRE 0]\r\nNOMBRE=Tank\r\nUNIDAD=C\r\nINTERFAZ= 4\r\nID=True\r\n"
            "ADDRESS1=040.001.002.003\r\nADDRESS2=004.005.006.007\r\nMINIMO( 2)=-5.5\r\nACTNO( 2 7)= 33\r\n"
            "[1WIRE 1]\r\nINTERFAZ= 9\r\nID=true\r\nADDRESS1=1.2.3.4\r\nADDRESS2=5.6.7.8\r\n"
            "[1WIRE 2]\r\nID=False\r\nADDRESS1=010.020.030.040\r\nADDRESS2=050.060.070.080\r\n");
  ASSERT_TRUE(restore());
  EXPECT_EQ(rec(0).Nombre, "Tank");
  EXPECT_EQ(rec(0).Interfaz, IfTemperature);
  EXPECT_TRUE(rec(0).ID);
  EXPECT_EQ(rec(0).Minimo[2], -5.5f);
  EXPECT_EQ(rec(0).ActNo[2][7], 33);
  EXPECT_TRUE(on("OptionId"));
  EXPECT_EQ(id("ID1"), "004.005.006.007");

  // An unknown type shows no option and is kept; "true" is not "True".
  page->ChangeIndex(1);
  EXPECT_FALSE(on("Int_NoHabil") || on("Int_1WTemp") || on("Int_1WHum"));
  EXPECT_TRUE(on("OptionNoId"));
  page->ChangeIndex(2);
  EXPECT_EQ(rec(1).Interfaz, 9);
  EXPECT_FALSE(rec(1).ID);

  // Addresses in single-probe mode show in disabled boxes and are kept.
  EXPECT_FALSE(w("ID0")->isEnabled());
  EXPECT_EQ(id("ID0"), "010.020.030.040");
  page->ChangeIndex(3);
  EXPECT_EQ(rec(2).Address2, "050.060.070.080");

  // A probe without a section: disabled, single probe, empty addresses until
  // it is shown and stored.
  EXPECT_EQ(rec(3).Address1, "");
  page->ChangeIndex(0);
  EXPECT_EQ(rec(3).Address1, "000.000.000.000");

  QFile::remove(file); // the keys in the order a save writes them
  save();
  EXPECT_TRUE(savedSectionIs("1WIRE 0", [] {
    QStringList l = {"NOMBRE=Tank", "UNIDAD=C", "INTERFAZ= 4", "ID=True", "ADDRESS1=040.001.002.003",
                     "ADDRESS2=004.005.006.007"};
    for (int s = 0; s < 4; ++s) {
      auto key = [s](const char *w) { return QString("%1( %2)=").arg(w).arg(s); };
      l << key("HABIL") + "False" << key("REST") + "False" << key("RENV") + "False" << key("SMS") + "False"
        << key("VOZ") + "False" << key("GPRS") + "False" << key("TEXTO") << key("MINIMO") + (s == 2 ? "-5.5" : " 0")
        << key("MAXIMO") + " 0" << key("HISTERESIS") + " 0" << key("PERSISTENCIA") + " 0" << key("SIEMPRE") + "False"
        << key("INICIO") + "0:00:00" << key("FINAL") + "0:00:00" << key("SEMANA") + " 0" << key("FLAG") + " 0";
      for (int k = 0; k < 8; ++k)
        for (const char *list : {"ACTHI", "ACTLO", "ACTNO"})
          l << QString("%1( %2 %3)=").arg(list).arg(s).arg(k) +
                   (s == 2 && k == 7 && QString(list) == "ACTNO" ? " 33" : " 0");
    }
    return l;
  }()));
}

// An address the octets cannot show as it is shows no octets rather than a
// tidy address of their own, refused, with the stored text beside the boxes;
// storing keeps that text. An octet above 255 shows, refused.
TEST_F(OneWireTest, AnAddressTheBoxesCannotShowIsShownRefusedBesideItsText) {
  struct Case {
    const char *stored, *octets;
    bool refused, labelled;
    const char *kept; // Address1 after the probe is stored
  } cases[] = {
      {"040.001.002.003", "040.001.002.003", false, false, "040.001.002.003"},
      {"1.2.3.4", "001.002.003.004", false, false, "001.002.003.004"},
      {"0", "000.000.000.000", false, false, "000.000.000.000"},
      {"1.2.3.4.5", "...", true, true, "1.2.3.4.5"},
      {"1.2.x.4", "...", true, true, "1.2.x.4"},
      {"300.1.1.1", "300.001.001.001", true, false, "300.1.1.1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    page->Clear();
    rec(1).ID = true;
    rec(1).Address1 = c.stored;
    page->ChangeIndex(1);
    page->Timer1_Timer();
    QStringList octets;
    for (int k = 0; k < 4; ++k)
      octets << child<QLineEdit>(*w("ID0"), QString("octet%1").arg(k))->text();
    EXPECT_EQ(octets.join('.'), c.octets);
    for (int k = 0; k < 4; ++k) {
      const QPalette p = child<QLineEdit>(*w("ID0"), QString("octet%1").arg(k))->palette();
      EXPECT_EQ(p.color(QPalette::Base) == QColor(255, 0, 0), c.refused) << k;
    }
    EXPECT_EQ(w("StoredID")->isVisibleTo(page), c.labelled);
    if (c.labelled) {
      EXPECT_EQ(w<QLabel>("StoredID")->text(), QString("Direccion guardada: %1 / 000.000.000.000").arg(c.stored));
    }
    page->ChangeIndex(2);
    EXPECT_EQ(rec(1).Address1, c.kept);
  }
}

TEST_F(OneWireTest, ReadIdFillsTheBoxesFromTheUnitsReply) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  click("OptionId");
  sim->state.probeId = {"040", "001", "002", "003", "004", "005", "006", "007"};
  readId();
  EXPECT_EQ(id("ID0"), "040.001.002.003");
  EXPECT_EQ(id("ID1"), "004.005.006.007");
  EXPECT_FALSE(comms().CommsBusy);
  page->ChangeIndex(1);
  EXPECT_EQ(rec(0).Address1, "040.001.002.003");
  EXPECT_EQ(rec(0).Address2, "004.005.006.007");

  // A reply without the whole address changes nothing and says so: the
  // octets it lacks would stay from the probe shown before.
  page->ChangeIndex(0);
  const std::vector<QStringList> partial = {{"9", "8", "7", "6", "5"},
                                            {"9", "8", "x7", "6", "5", "4", "3", "2"},
                                            {"9", "8", "7", "6", "5", "4", "3", "256"},
                                            {"9", "8", "7", "6", "5", "4", "3", ""}};
  for (const QStringList &reply : partial) {
    sim->state.probeId = reply;
    scripted().expectMessage("Recuerde que solo debe haber una sonda conectada");
    scripted().expectMessage("No se pudo leer la direccion de la sonda: la respuesta de la unidad no trae la "
                             "direccion completa");
    click("BotonLeerId");
    EXPECT_EQ(id("ID0"), "040.001.002.003") << reply.join(',').toStdString();
    EXPECT_EQ(id("ID1"), "004.005.006.007") << reply.join(',').toStdString();
  }

  // The port closed under the connection: the reply read before is not
  // taken for a new one.
  comms().LocalCom().setPortOpen(false);
  w<IPBox>("ID0")->setLongAddress("1.1.1.1");
  scripted().expectMessage("Recuerde que solo debe haber una sonda conectada");
  scripted().expectMessage("No se pudo leer la direccion de la sonda: la conexion no esta abierta");
  click("BotonLeerId");
  EXPECT_EQ(id("ID0"), "001.001.001.001");
  EXPECT_FALSE(comms().CommsBusy);
}

TEST_F(OneWireTest, ReadIdDoesNothingWithoutAnswerConnectionOrFreeLink) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  click("OptionId");
  w<IPBox>("ID0")->setLongAddress("1.1.1.1");

  // Silent unit: four tries, nothing changes, and the user is told.
  scripted().expectMessage("Recuerde que solo debe haber una sonda conectada");
  scripted().expectMessage("No se pudo leer la direccion de la sonda: la unidad no responde");
  click("BotonLeerId");
  EXPECT_EQ(sim->countFrames("FA"), 4);
  EXPECT_EQ(id("ID0"), "001.001.001.001");

  // Busy link, then no connection: the reminder only.
  sim->state.probeId = {"9", "9", "9", "9", "9", "9", "9", "9"};
  comms().CommsBusy = true;
  readId();
  comms().CommsBusy = false;
  app().CommStarted = false;
  readId();
  EXPECT_EQ(sim->countFrames("FA"), 4);
  EXPECT_EQ(id("ID0"), "001.001.001.001");
}

TEST_F(OneWireTest, AReplyAfterAnotherProbeWasShownIsDropped) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  rec(2).ID = true;
  rec(2).Address1 = "002.002.002.002";
  click("OptionId");
  sim->state.probeId = {"9", "9", "9", "9", "9", "9", "9", "9"};
  sim->options.replyDelayMs = 200;
  bool busyWhileWaiting = false;
  QTimer::singleShot(50, page, [&] {
    busyWhileWaiting = comms().CommsBusy;
    page->ChangeIndex(2);
  });
  readId();
  EXPECT_TRUE(busyWhileWaiting);
  EXPECT_EQ(page->index(), 2);
  EXPECT_EQ(id("ID0"), "002.002.002.002");
  page->ChangeIndex(3);
  EXPECT_EQ(rec(2).Address1, "002.002.002.002");
  EXPECT_EQ(rec(0).Address1, "000.000.000.000");
}

} // namespace
