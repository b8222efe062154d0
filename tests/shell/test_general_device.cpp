// The connection driver of the general page and the voice page's transfers,
// driven through the pages' own buttons against the simulated unit on a real
// pseudo-terminal, reached through the program's serial layer.
#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/Aut_Voz.h"
#include "shell/General.h"
#include "platform/core/CommPort.h"
#include "platform/widgets/Display.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"
#include "support/SimUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Fault = SimUnit::Fault;

class GeneralDeviceTest : public ::testing::Test {
protected:
  // Three digits: the whole number after "COM" names the port.
  static constexpr int Port = 123;

  void SetUp() override {
    resetAppState();
    setEditionValues(QString());
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.features = quint32(FeatAll);
    sim->state.clock = QDateTime::currentDateTime();
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));

    PageRegistry::instance().forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
    page = dynamic_cast<General *>(PageRegistry::instance().page("General"));
    ASSERT_NE(page, nullptr);
    // The ticks are run by the tests, one at a time.
    page->findChild<QTimer *>("TimerComms")->stop();
    page->show();
    auto *ports = w<QComboBox>("Puerto");
    ports->setCurrentIndex(ports->findText("COM 123"));
    ASSERT_EQ(page->selectedPortNumber(), Port);
  }
  void TearDown() override {
    if (app().CommStarted)
      comms().CloseComs(false);
    PageRegistry::instance().destroyAll();
    sim.reset();
    comms().CommsBusy = false;
    comms().setReplyTimeOutOverride(0);
  }

  template <class W> W *w(const char *name) {
    W *x = page->findChild<W *>(QLatin1String(name));
    EXPECT_NE(x, nullptr) << name;
    return x;
  }
  void click(const char *name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }
  QString status() { return w<QLabel>("ComStat")->text(); }
  // Asks for an upload, lets the tick carry it out and gives the lines the
  // unit recorded.
  QStringList upload() {
    sim->clearRecords();
    click("Escribir");
    page->TimerComms_Timer();
    QStringList lines;
    for (const auto &l : sim->uploadSet())
      lines << l.text;
    return lines;
  }
  void connectUnit() {
    click("IniCom");
    page->TimerComms_Timer();
    ASSERT_TRUE(app().CommStarted) << status().toStdString();
  }

  QTemporaryDir dir;
  PortMap ports;
  std::unique_ptr<SimUnit> sim;
  General *page = nullptr;
};

// The page's port list, filled when the page is built, holds the mapped
// unit and nothing else: no real serial device is tried under test.
TEST_F(GeneralDeviceTest, PortListHoldsOnlyTheMappedUnit) {
  auto *ports = w<QComboBox>("Puerto");
  ASSERT_EQ(ports->count(), 1);
  EXPECT_EQ(ports->itemText(0), "COM 123");
  EXPECT_EQ(ports->itemData(0, Qt::ToolTipRole).toString(), sim->slavePath());
}

// The list's tip and description name the device behind the entry chosen,
// whichever it is, as the choice changes.
TEST_F(GeneralDeviceTest, ThePortListNamesTheDeviceOfTheChosenEntry) {
  SimUnit other;
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(ports.map(5, other.slavePath()));
  click("SearchBut");
  auto *list = w<QComboBox>("Puerto");
  ASSERT_EQ(list->count(), 2);
  // The entry a scan leaves chosen, then each choice in turn.
  const std::pair<const char *, QString> rows[] = {
      {"COM 5", other.slavePath()}, {"COM 123", sim->slavePath()}, {"COM 5", other.slavePath()}};
  for (const auto &[entry, device] : rows) {
    list->setCurrentIndex(list->findText(entry));
    EXPECT_EQ(list->toolTip(), device) << entry;
    EXPECT_EQ(list->accessibleDescription(), device) << entry;
  }
}

// The map is read again when a connection opens: when it changed after the
// scan (a unit plugged in again came up on another device), the list names
// the device the connection opened, not the one the scan found.
TEST_F(GeneralDeviceTest, ThePortListNamesTheDeviceTheConnectionOpens) {
  click("SearchBut");
  auto *list = w<QComboBox>("Puerto");
  list->setCurrentIndex(list->findText("COM 123"));
  ASSERT_EQ(list->accessibleDescription(), sim->slavePath());
  auto second = std::make_unique<SimUnit>();
  ASSERT_TRUE(second->ok());
  second->state.features = quint32(FeatAll);
  second->state.clock = QDateTime::currentDateTime();
  ASSERT_TRUE(ports.map(Port, second->slavePath()));
  sim = std::move(second);
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  ASSERT_EQ(comms().LocalCom().deviceName(), sim->slavePath());
  EXPECT_EQ(list->accessibleDescription(), sim->slavePath());
  EXPECT_EQ(list->toolTip(), sim->slavePath());
  EXPECT_EQ(list->itemData(list->currentIndex(), Qt::ToolTipRole).toString(), sim->slavePath());
}

// Each entry's own tip in the open list follows the map too, not only the
// chosen one's.
TEST_F(GeneralDeviceTest, EveryEntryOfThePortListNamesItsDeviceAsTheMapNowSays) {
  SimUnit other, moved;
  ASSERT_TRUE(other.ok() && moved.ok());
  ASSERT_TRUE(ports.map(5, other.slavePath()));
  click("SearchBut");
  auto *list = w<QComboBox>("Puerto");
  ASSERT_EQ(list->count(), 2);
  list->setCurrentIndex(list->findText("COM 123"));
  ASSERT_TRUE(ports.map(5, moved.slavePath()));
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  EXPECT_EQ(list->itemData(list->findText("COM 5"), Qt::ToolTipRole).toString(), moved.slavePath());
  EXPECT_EQ(list->itemData(list->findText("COM 123"), Qt::ToolTipRole).toString(), sim->slavePath());
  EXPECT_EQ(list->accessibleDescription(), sim->slavePath());
}

TEST_F(GeneralDeviceTest, ConnectReadChangeWriteDisconnect) {
  sim->state.dumpLines = {"DNAME,Pozo 7", "SMC,+34609090909", "RENVT,600", "RENVN,4", "REST,Normal"};
  EXPECT_EQ(w<QPushButton>("IniCom")->text(), "Iniciar comunicacion");

  // The page's own timer carries the request out.
  page->findChild<QTimer *>("TimerComms")->start();
  click("IniCom");
  QTRY_VERIFY_WITH_TIMEOUT(app().CommStarted, 5000);
  QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Comunicacion iniciada"), 5000);
  page->findChild<QTimer *>("TimerComms")->stop();
  EXPECT_EQ(w<QPushButton>("IniCom")->text(), "Cerrar comunicacion");
  EXPECT_TRUE(w<QPushButton>("Leer")->isEnabled());
  // Greeting, then information, totalisers, I/O names and clock; the tick
  // that connects reads the information once more at its end.
  const QStringList f = sim->frames();
  ASSERT_GE(f.size(), 4);
  EXPECT_EQ(f[0], "40");
  EXPECT_EQ(f[1], "44");
  EXPECT_EQ(f[2], "20");
  EXPECT_EQ(sim->countFrames("44"), 2);
  EXPECT_EQ(sim->countFrames("5C"), 0); // clocks agree: no question
  EXPECT_EQ(w<QLabel>("FirmText")->text(), "4.02");
  EXPECT_EQ(w<QLabel>("SerialText")->text(), "OS0012345");
  EXPECT_EQ(w<QLabel>("Label9")->text(), "(18)");

  // Read the configuration.
  click("Leer");
  page->TimerComms_Timer();
  EXPECT_EQ(status(), "Configuracion descargada con exito");
  EXPECT_EQ(w<QLineEdit>("NameBox")->text(), "Pozo 7");
  EXPECT_EQ(w<QLineEdit>("RENVT")->text(), "10");
  EXPECT_EQ(app().GeneralConf.RenvN, 4);

  // Change a value and write it: the recorded lines show the change.
  w<QLineEdit>("NameBox")->clear();
  QTest::keyClicks(w<QLineEdit>("NameBox"), "Pozo 8");
  page->Timer1_Timer();
  const QStringList lines = upload();
  EXPECT_EQ(status(), "Configuracion escrita con exito");
  EXPECT_TRUE(lines.contains("ID=Pozo 8")) << lines.join(" | ").toStdString();
  EXPECT_TRUE(lines.contains("REST=Normal"));
  ASSERT_FALSE(sim->closings().empty());
  EXPECT_EQ(sim->closings().back(), int(sim->uploadSet().size()));
  EXPECT_TRUE(page->isEnabled());

  // Disconnect.
  click("IniCom");
  page->TimerComms_Timer();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_EQ(status(), "Comunicacion no iniciada");
  EXPECT_FALSE(w<QPushButton>("Escribir")->isEnabled());
  EXPECT_FALSE(comms().LocalCom().PortOpen());
}

TEST_F(GeneralDeviceTest, WhatATransferCouldNotCarryAsStoredIsTold) {
  QStringList dump{"RENVT,600"};
  for (int i = 0; i < 57; ++i)
    dump << QString("MACROS,%1,{OUT0=1}").arg(i % 40);
  sim->state.dumpLines = dump;
  connectUnit();
  scripted().expectMessage("La unidad tiene 57 lineas de macros");
  click("Leer");
  page->TimerComms_Timer();
  EXPECT_EQ(status(), "Configuracion descargada con exito");

  // A resend interval whose seconds pass 32 bits goes as the largest the
  // unit can count, and the user is told.
  w<QLineEdit>("RENVT")->setText("99999999");
  page->Timer1_Timer();
  ASSERT_EQ(app().GeneralConf.RenvT, 99999999);
  scripted().expectMessage("Reenvio de alarmas: 99999999 minutos");
  const QStringList lines = upload();
  EXPECT_EQ(status(), "Configuracion escrita con exito");
  EXPECT_TRUE(lines.contains("RETRYTIME= 2147483647")) << lines.join(" | ").toStdString();
}

TEST_F(GeneralDeviceTest, ModemConnectWithAccessCodeAndHangUp) {
  sim->options.modem = true;
  QTest::mouseClick(w<QCheckBox>("ModemCheck"), Qt::LeftButton);
  ASSERT_TRUE(w<QLineEdit>("CallNum")->isEnabled());
  // "," is the modem's dial pause: it reaches the dial command; a control
  // character cannot be typed.
  QTest::keyClicks(w<QLineEdit>("CallNum"), "0,,600\t123456");
  scripted().expectPrompt("PWForm", QString("1234"));
  connectUnit();
  EXPECT_EQ(sim->dialled(), "0,,600123456");
  EXPECT_TRUE(sim->atLines().contains("ATD0,,600123456"));
  EXPECT_TRUE(sim->frames().contains("111234"));
  click("IniCom");
  page->TimerComms_Timer();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_TRUE(sim->atLines().contains("ATH"));
}

TEST_F(GeneralDeviceTest, ClockOfferAnsweredBothWays) {
  comms().setReplyTimeOutOverride(150);
  struct Case {
    qint64 offsetSecs;
    bool asked;
    MsgResult answer;
    bool set;
    bool confirmed;
  } cases[] = {{-86400, true, MsgResult::Yes, true, true}, // a day off, same time of day
               {720, true, MsgResult::No, false, true},
               {-480, false, MsgResult::No, false, true}, // the sim's clock stands still: margins
               {3600, true, MsgResult::Yes, true, false}}; // the unit does not confirm: told
  for (const Case &c : cases) {
    sim->clearRecords();
    sim->clearFaults();
    if (!c.confirmed)
      sim->addFault(Fault::NoReply, "5C");
    sim->state.clock = QDateTime::currentDateTime().addSecs(c.offsetSecs);
    if (c.asked)
      scripted().expectMessage("no esta sincronizada", c.answer);
    if (!c.confirmed)
      scripted().expectMessage("La unidad no confirmo la nueva hora");
    connectUnit();
    EXPECT_EQ(sim->countFrames("5C"), c.set ? (c.confirmed ? 1 : 4) : 0) << c.offsetSecs;
    EXPECT_TRUE(scripted().allConsumed()) << c.offsetSecs;
    click("IniCom");
    page->TimerComms_Timer();
  }
}

TEST_F(GeneralDeviceTest, NoClockQuestionWhenTheClockWasNotReadInThisConnection) {
  // A clock read long ago (far from now) must not raise the question when this
  // connection could not read the unit's clock.
  app().DeviceRTC = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
  sim->addFault(Fault::BadChecksum, "5D");
  connectUnit();
  EXPECT_EQ(sim->countFrames("5C"), 0);
  // Nor is the last unit's clock kept as this one's.
  EXPECT_FALSE(app().DeviceRTC.isValid());
}

TEST_F(GeneralDeviceTest, UnitStopsAnsweringMidSession) {
  app().GeneralConf.Nombre = "Held before";
  page->LoadData();
  connectUnit();
  sim->state.dumpLines = {"DNAME,Half", "SMC,+1", "PTLF,600", "REST,x"};
  // The unit goes away after two lines of the dump.
  sim->addFault(Fault::CloseMidExchange, "42", 1, 2);
  click("Leer");
  page->TimerComms_Timer();
  // The status says what failed (the lines sent before the close can be lost
  // with it); the bar does not look partly done.
  EXPECT_TRUE(status().startsWith("Error! se perdio la conexion")) << status().toStdString();
  EXPECT_EQ(w<QProgressBar>("PBar")->value(), 0);
  // A failed download brings back what was held before.
  EXPECT_EQ(app().GeneralConf.Nombre, "Held before");
  EXPECT_EQ(w<QLineEdit>("NameBox")->text(), "Held before");
  EXPECT_TRUE(page->isEnabled());
  EXPECT_FALSE(comms().CommsBusy);
  // The loss closed the connection: the status names the port it was on, and
  // the page is as after a stop.
  EXPECT_TRUE(status().endsWith("Se perdio la comunicacion con COM 123 (" + sim->slavePath() + ")"))
      << status().toStdString();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_EQ(w<QPushButton>("IniCom")->text(), "Iniciar comunicacion");
  EXPECT_FALSE(w<QPushButton>("Leer")->isEnabled());
  EXPECT_FALSE(w<QPushButton>("Escribir")->isEnabled());
  // Later ticks send nothing.
  page->TimerComms_Timer();
  EXPECT_FALSE(app().CommStarted);
}

// The unit's end closed while the connection is idle: at once the page is as
// after "Cerrar comunicacion", the status line says the connection was lost
// and names the port, the voice page's transfer buttons go off, and a
// transfer asked for is dropped. With the unit back, "Iniciar comunicacion"
// connects again.
TEST_F(GeneralDeviceTest, ALostLinkShowsAtOnceAndTheUnitCanBeConnectedAgain) {
  sim->state.features = quint32(FeatAll & ~FeatExtPhoneMask);
  connectUnit();
  page->Timer1_Timer();
  ASSERT_FALSE(w<QLabel>("WarningText")->isHidden());
  auto *voice = dynamic_cast<Aut_Voz *>(PageRegistry::instance().page("Aut_Voz"));
  ASSERT_NE(voice, nullptr);
  voice->ensureUi();
  voice->Timer1_Timer();
  ASSERT_TRUE(voice->findChild<QPushButton *>("ReadBut")->isEnabled());
  const QString device = sim->slavePath();

  sim->closeMaster();
  QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
  EXPECT_EQ(status(), "Se perdio la comunicacion con COM 123 (" + device + ")");
  EXPECT_EQ(w<QPushButton>("IniCom")->text(), "Iniciar comunicacion");
  EXPECT_FALSE(w<QPushButton>("Leer")->isEnabled());
  EXPECT_FALSE(w<QPushButton>("Escribir")->isEnabled());
  EXPECT_TRUE(w<QLabel>("WarningText")->isHidden());
  voice->Timer1_Timer();
  EXPECT_FALSE(voice->findChild<QPushButton *>("ReadBut")->isEnabled());
  EXPECT_FALSE(comms().LocalCom().PortOpen());

  // The unit back, behind the same port number.
  sim = std::make_unique<SimUnit>();
  ASSERT_TRUE(sim->ok());
  sim->state.clock = QDateTime::currentDateTime();
  sim->state.features = quint32(FeatAll);
  sim->state.serial = "OS999";
  ASSERT_TRUE(ports.map(Port, sim->slavePath()));
  // The lost connection is still named by the device it used, when the line
  // is worded again and after a scan that found the unit on its new device.
  page->LoadText();
  click("SearchBut");
  EXPECT_EQ(status(), "Se perdio la comunicacion con COM 123 (" + device + ")");
  connectUnit();
  EXPECT_EQ(status(), "Comunicacion iniciada");
  EXPECT_EQ(w<QLabel>("SerialText")->text(), "OS999");
  EXPECT_EQ(w<QPushButton>("IniCom")->text(), "Cerrar comunicacion");
}

// However the connection ends, the unit's information goes with it at once:
// no version, serial, supply, GSM level or log counts of a unit that is no
// longer connected, nor the capability warning of its word.
TEST_F(GeneralDeviceTest, TheUnitsInformationGoesWithItsConnectionAtOnce) {
  const char *ends[] = {"Cerrar comunicacion", "lost link"};
  for (const char *end : ends) {
    SCOPED_TRACE(end);
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime();
    sim->state.version = "350";
    sim->state.features = quint32(FeatAll & ~FeatExtPhoneMask);
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    connectUnit();
    page->Timer1_Timer();
    ASSERT_EQ(w<QLabel>("FirmText")->text(), "3.50");
    ASSERT_EQ(w<QLabel>("VBatText")->text(), " 12.5V");
    ASSERT_FALSE(w<QLabel>("WarningText")->isHidden());

    if (QString(end) == "lost link") {
      sim->closeMaster();
      QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
    } else {
      click("IniCom");
      page->TimerComms_Timer();
      ASSERT_FALSE(app().CommStarted);
    }
    for (const char *info : {"FirmText", "SerialText", "VBatText", "Label9", "MaxHText", "UsedHText"})
      EXPECT_EQ(w<QLabel>(info)->text(), "") << info;
    EXPECT_EQ(displayValue(w<QProgressBar>("RSSIBar")), "") << "no level, not a level of 0";
    EXPECT_TRUE(w<QLabel>("WarningText")->isHidden());
  }
}

// The information shown is what the last read carried: a field that came
// out of range, or did not come, shows blank until a read carries it again;
// the others still show.
TEST_F(GeneralDeviceTest, AnInformationFieldTheLastReadDidNotCarryShowsBlank) {
  connectUnit();
  ASSERT_EQ(w<QLabel>("VBatText")->text(), " 12.5V");
  const QStringList whole = {"VERSION,350", "FEATURES,65535", "SERIAL,OS7", "VBAT,12.5", "RSSI,18", "LOG.SIZE,20000",
                             "LOG.USE,150"};
  struct Case {
    const char *name;
    QString line;        // the line of the whole list it replaces ("" leaves it out)
    const char *label;   // the label of that field
    const char *shown;   // what it shows with the whole list
  } cases[] = {
      {"supply 1e39", "VBAT,1e39", "VBatText", " 12.5V"},
      {"no supply", "", "VBatText", " 12.5V"},
      {"version 1e39", "VERSION,1e39", "FirmText", "3.50"},
      {"level beyond 16 bits", "RSSI,70000", "Label9", "(18)"},
      {"log depth infinite", "LOG.SIZE,1e999", "MaxHText", " 20000 Registros"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim->state.infoLines = whole;
    page->TimerComms_Timer();
    ASSERT_EQ(w<QLabel>(c.label)->text(), c.shown);
    QStringList lines = whole;
    for (QString &l : lines)
      if (l.section(',', 0, 0) == QString(c.line).section(',', 0, 0) || (c.line.isEmpty() && l.startsWith("VBAT")))
        l = c.line;
    lines.removeAll(QString());
    sim->state.infoLines = lines;
    page->TimerComms_Timer();
    EXPECT_EQ(w<QLabel>(c.label)->text(), "");
    EXPECT_EQ(w<QLabel>("SerialText")->text(), "OS7");
    sim->state.infoLines = whole;
    page->TimerComms_Timer();
    EXPECT_EQ(w<QLabel>(c.label)->text(), c.shown);
  }
}

// A stop asked for just before the link is lost is done by the loss: the
// next tick does not start a new connection.
TEST_F(GeneralDeviceTest, AStopAskedForBeforeTheLossIsNotTakenForAStart) {
  connectUnit();
  click("IniCom");
  sim->closeMaster();
  QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
  page->TimerComms_Timer();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_TRUE(status().startsWith("Se perdio la comunicacion con COM 123")) << status().toStdString();
  EXPECT_TRUE(scripted().allConsumed());
}

// Unit A, then unit B whose information list does not come (or stops after
// one line): the page shows nothing of A, the voice page's status of A's list
// is gone, and neither transfer runs without B's capability word.
TEST_F(GeneralDeviceTest, ANewConnectionShowsNothingOfTheUnitBefore) {
  comms().setReplyTimeOutOverride(150);
  connectUnit();
  ASSERT_EQ(w<QLabel>("SerialText")->text(), "OS0012345");
  auto *voice = dynamic_cast<Aut_Voz *>(PageRegistry::instance().page("Aut_Voz"));
  ASSERT_NE(voice, nullptr);
  voice->ensureUi();
  voice->Timer1_Timer();
  QTest::mouseClick(voice->findChild<QPushButton *>("ReadBut"), Qt::LeftButton);
  ASSERT_EQ(voice->findChild<QLabel *>("StateLabel")->text(), "Lista leida con exito");
  click("IniCom");
  page->TimerComms_Timer();

  struct Case {
    const char *name;
    SimUnit::FaultRule fault;
    const char *firm;
  } cases[] = {
      {"no list", {Fault::NoReply, "44", -1, 0, {}}, ""},
      {"one line", {Fault::ListCutShort, "44", -1, 1, {}}, "3.00"},
  };
  for (const Case &c : cases) {
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime();
    sim->state.version = "300";
    sim->state.dumpLines = {"DNAME,B"};
    sim->addFault(c.fault);
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    connectUnit();
    EXPECT_EQ(w<QLabel>("FirmText")->text(), c.firm) << c.name;
    for (const char *info : {"SerialText", "VBatText", "Label9", "MaxHText", "UsedHText"})
      EXPECT_EQ(w<QLabel>(info)->text(), "") << c.name << " " << info;
    EXPECT_EQ(displayValue(w<QProgressBar>("RSSIBar")), "") << c.name;
    EXPECT_EQ(voice->findChild<QLabel *>("StateLabel")->text(), "") << c.name;
    voice->Timer1_Timer();
    EXPECT_FALSE(voice->findChild<QPushButton *>("ReadBut")->isEnabled()) << c.name;
    EXPECT_TRUE(voice->findChild<QLabel *>("WarningText")->isHidden()) << c.name;

    for (const char *button : {"Escribir", "Leer"}) {
      sim->clearRecords();
      click(button);
      page->TimerComms_Timer();
      EXPECT_EQ(status(), "Error! no se pudieron leer las capacidades de esta unidad; cierre y vuelva a iniciar la "
                          "comunicacion")
          << c.name << " " << button;
      EXPECT_EQ(sim->countFrames("45"), 0) << c.name;
      EXPECT_EQ(sim->countFrames("42"), 0) << c.name;
    }
    EXPECT_EQ(app().GeneralConf.Nombre, "") << c.name;
    click("IniCom");
    page->TimerComms_Timer();
    ASSERT_FALSE(app().CommStarted);
  }
}

// A connection that cannot start says at once why, naming the port; nothing
// is sent anywhere.
TEST_F(GeneralDeviceTest, APortThatCannotOpenSaysWhyAndNamesIt) {
  const QString regular = dir.filePath("not-a-tty");
  QFile f(regular);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  CommPort holder; // another opening holds the unit's device
  holder.setCommPort(Port);
  ASSERT_TRUE(holder.setPortOpen(true)) << holder.errorText().toStdString();
  struct Case {
    QString device;
    const char *why;
  } cases[] = {
      {dir.filePath("no-such-tty"), "el dispositivo no existe"},
      {regular, "no es un puerto serie"},
      {dir.path(), "no es un puerto serie"},
      {sim->slavePath(), "otro programa lo esta usando"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(ports.map(Port, c.device));
    const QString expected = "No se pudo abrir COM 123 (" + c.device + "): " + c.why;
    scripted().expectMessage(expected);
    click("IniCom");
    page->TimerComms_Timer();
    EXPECT_EQ(status(), expected);
    EXPECT_FALSE(app().CommStarted) << c.why;
    EXPECT_TRUE(scripted().allConsumed()) << c.why;
    EXPECT_EQ(w<QPushButton>("IniCom")->text(), "Iniciar comunicacion");
  }
  EXPECT_TRUE(sim->rawInput().isEmpty());
}

TEST_F(GeneralDeviceTest, UnitFallsSilentDuringADownload) {
  // Short reply waits: a silent unit then costs a few seconds, not a minute.
  comms().setReplyTimeOutOverride(150);
  sim->state.dumpLines = {"DNAME,Pozo 7", "RENVN,4"};
  connectUnit();
  ASSERT_EQ(comms().defTimeOut(), 150);
  click("Leer");
  page->TimerComms_Timer();
  ASSERT_EQ(status(), "Configuracion descargada con exito");
  // A name typed after that, taken into the model by the page's own timer.
  w<QLineEdit>("NameBox")->clear();
  QTest::keyClicks(w<QLineEdit>("NameBox"), "Pozo 8");
  page->Timer1_Timer();
  ASSERT_EQ(app().GeneralConf.Nombre, "Pozo 8");
  const QString renvnShown = w<QLineEdit>("RENVN")->text();

  // From now on the unit answers nothing, while the line stays up.
  sim->clearRecords();
  sim->addFault(Fault::NoReply);
  // The window keeps running while the link waits: its timers fire and see the
  // page disabled for the transfer.
  int turns = 0;
  bool sawDisabled = false;
  QTimer ui;
  ui.setInterval(20);
  QObject::connect(&ui, &QTimer::timeout, [&] {
    ++turns;
    sawDisabled = sawDisabled || !page->isEnabled();
  });
  ui.start();
  click("Leer");
  page->TimerComms_Timer(); // the download, then the periodic information read
  ui.stop();

  EXPECT_GT(turns, 0);
  EXPECT_TRUE(sawDisabled);
  EXPECT_EQ(status(), "Error! la unidad no responde");
  // Both give up after their tries: three of "#42" and three of "#44", each
  // sent four times.
  EXPECT_EQ(sim->countFrames("42"), 12);
  EXPECT_EQ(sim->countFrames("44"), 12);
  // A failed download brings back what was held before, in the model and on
  // the page, typed and downloaded values alike.
  EXPECT_EQ(app().GeneralConf.Nombre, "Pozo 8");
  EXPECT_EQ(app().GeneralConf.RenvN, 4);
  EXPECT_EQ(w<QLineEdit>("NameBox")->text(), "Pozo 8");
  EXPECT_EQ(w<QLineEdit>("RENVN")->text(), renvnShown);
  EXPECT_TRUE(page->isEnabled());
  EXPECT_TRUE(w<QPushButton>("Leer")->isEnabled());
  EXPECT_FALSE(comms().CommsBusy);
  // The connection stays open until the user closes it, and closing works.
  EXPECT_TRUE(app().CommStarted);
  click("IniCom");
  page->TimerComms_Timer();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_EQ(status(), "Comunicacion no iniciada");
  EXPECT_FALSE(comms().LocalCom().PortOpen());
  EXPECT_TRUE(scripted().allConsumed());
}

TEST_F(GeneralDeviceTest, TransfersWaitForThePageAndRescanWaitsForTheStop) {
  connectUnit();
  // A rescan while connected does nothing.
  const int entries = w<QComboBox>("Puerto")->count();
  click("SearchBut");
  EXPECT_EQ(w<QComboBox>("Puerto")->count(), entries);
  EXPECT_EQ(w<QComboBox>("Puerto")->itemData(w<QComboBox>("Puerto")->currentIndex(), Qt::ToolTipRole).toString(),
            sim->slavePath());

  // A download asked for while the page is not the active one waits.
  sim->state.dumpLines = {"DNAME,Later"};
  sim->clearRecords();
  click("Leer");
  page->hide();
  page->TimerComms_Timer();
  EXPECT_EQ(sim->countFrames("42"), 0);
  page->show();
  page->TimerComms_Timer();
  EXPECT_EQ(sim->countFrames("42"), 1);
  EXPECT_EQ(w<QLineEdit>("NameBox")->text(), "Later");
}

TEST_F(GeneralDeviceTest, VoiceListReadAndWriteWithChecksums) {
  connectUnit();
  auto *voice = dynamic_cast<Aut_Voz *>(PageRegistry::instance().page("Aut_Voz"));
  ASSERT_NE(voice, nullptr);
  voice->ensureUi();
  voice->ChangeIndex(0);
  voice->Timer1_Timer();
  auto *readBut = voice->findChild<QPushButton *>("ReadBut");
  auto *writeBut = voice->findChild<QPushButton *>("WriteBut");
  auto *state = voice->findChild<QLabel *>("StateLabel");
  auto *list = voice->findChild<QListWidget *>("PhoneList");
  ASSERT_TRUE(readBut->isEnabled());

  sim->state.voiceList = {"600111", "600222", "+34600333"};
  sim->state.voiceMacro = 5;
  QTest::mouseClick(readBut, Qt::LeftButton);
  EXPECT_EQ(state->text(), "Lista leida con exito");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), "+34600333");
  EXPECT_EQ(voice->findChild<QComboBox *>("PNMacro")->currentIndex(), 6);

  // Write an edited list: the unit receives it and the checksums agree.
  delete list->takeItem(0);
  list->addItem("700444");
  voice->findChild<QComboBox *>("PNMacro")->setCurrentIndex(0);
  QTest::mouseClick(writeBut, Qt::LeftButton);
  EXPECT_EQ(state->text(), "Lista escrita con exito");
  EXPECT_EQ(sim->state.voiceList, QStringList({"600222", "+34600333", "700444"}));
  EXPECT_EQ(sim->state.voiceMacro, -1);

  // The unit keeps something else than it was sent: a checksum mismatch.
  auto c = QObject::connect(sim.get(), &SimUnit::frameReceived, [&](const QString &body) {
    if (body == "4E")
      sim->state.voiceList << "999";
  });
  QTest::mouseClick(writeBut, Qt::LeftButton);
  EXPECT_EQ(state->text(), "Error! la suma de control de la unidad no coincide con la de la lista");
  sim->state.voiceList = {"1", "2"};
  QTest::mouseClick(readBut, Qt::LeftButton);
  EXPECT_EQ(state->text(), "Error! la suma de control de la unidad no coincide con la de la lista");
  QObject::disconnect(c);
  // A failed read leaves the page as it was.
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), "700444");
}

// Leaving the voice page while its list is being read must not copy the list
// it still shows over the one the unit is sending: the read takes one request
// and the page ends up showing the unit's list.
TEST_F(GeneralDeviceTest, LeavingTheVoicePageDuringAListReadKeepsTheReadList) {
  connectUnit();
  auto *voice = dynamic_cast<Aut_Voz *>(PageRegistry::instance().page("Aut_Voz"));
  ASSERT_NE(voice, nullptr);
  voice->ensureUi();
  voice->ChangeIndex(0);
  voice->Timer1_Timer();
  auto *list = voice->findChild<QListWidget *>("PhoneList");
  list->addItem("555");
  voice->show();

  sim->state.voiceList = {"600111", "600222"};
  auto *readBut = voice->findChild<QPushButton *>("ReadBut");
  bool again = false;
  auto c = QObject::connect(sim.get(), &SimUnit::frameReceived, [&](const QString &body) {
    // A second click while the list is read is refused by the busy link; it
    // must not end the first read's protection.
    if (body == "4F" && !again) {
      again = true;
      QTest::mouseClick(readBut, Qt::LeftButton);
    }
    if (body == "4E")
      voice->hide();
  });
  QTest::mouseClick(readBut, Qt::LeftButton);
  QObject::disconnect(c);
  EXPECT_EQ(voice->findChild<QLabel *>("StateLabel")->text(), "Lista leida con exito");
  EXPECT_EQ(sim->countFrames("4F"), 1);
  EXPECT_EQ(app().AutVozCount, 2);
  EXPECT_EQ(app().AutVozList[0], "600111");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "600222");
}

// A control character in the unit name, read from a file, stops the upload
// before anything is sent; the message names the page and the field as the
// user sees them.
TEST_F(GeneralDeviceTest, BadTextFromAFileNamesThePageAndFieldCaption) {
  app().ConfFile = dir.filePath("bad.vdk");
  QFile f(app().ConfFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General]\r\nVERSION=PELLIK_OSTREL\r\nNOMBRE=Pozo\x01 7\r\n");
  f.close();
  ASSERT_TRUE(page->RestoreConf());
  ASSERT_EQ(app().GeneralConf.Nombre, QString("Pozo\x01 7"));
  connectUnit();
  sim->clearRecords();
  scripted().expectMessage("\nGeneral, Nombre del equipo");
  click("Escribir");
  page->TimerComms_Timer();
  EXPECT_TRUE(scripted().allConsumed());
  EXPECT_EQ(sim->countFrames("46"), 0);
  EXPECT_TRUE(sim->uploadSet().empty());
}

// A failed transfer keeps the "Error!" status and says after it what failed;
// the progress bar goes back to its start.
TEST_F(GeneralDeviceTest, FailedTransfersSayWhatFailed) {
  comms().setReplyTimeOutOverride(150);
  sim->state.dumpLines = {"DNAME,Pozo 7", "SMC,+1", "PTLF,600", "REST,x", "RENVN,4"};
  connectUnit();
  struct Case {
    const char *name;
    const char *button;
    SimUnit::FaultRule fault;
    const char *status;
  } cases[] = {
      {"list cut short", "Leer", {Fault::DumpNoEnd, {}, -1, 3, {}}, "Error! la unidad dejo de responder tras 3 lineas"},
      {"line out of sequence", "Leer", {Fault::DumpOutOfSequence, {}, -1, 2, {}},
       "Error! la linea 3 de la unidad no es la esperada"},
      {"line refused", "Escribir", {Fault::RejectUploadLine, {}, -1, 4, {}}, "Error! la unidad rechazo la linea 5"},
      {"set not confirmed", "Escribir", {Fault::BadClosingReply, "46", -1, 0, {}}, "Error! la unidad no confirmo las "},
  };
  for (const Case &c : cases) {
    sim->clearFaults();
    sim->addFault(c.fault);
    click(c.button);
    page->TimerComms_Timer();
    EXPECT_TRUE(status().startsWith(c.status)) << c.name << ": " << status().toStdString();
    EXPECT_EQ(w<QProgressBar>("PBar")->value(), 0) << c.name;
  }
  // A later success says so and fills the bar.
  sim->clearFaults();
  click("Leer");
  page->TimerComms_Timer();
  EXPECT_EQ(status(), "Configuracion descargada con exito");
  EXPECT_EQ(w<QProgressBar>("PBar")->value(), w<QProgressBar>("PBar")->maximum());
}

} // namespace
