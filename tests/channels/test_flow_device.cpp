// The flow meter page and the totaliser dialog with a unit on the line: the
// simulated unit on a pseudo-terminal, reached through the program's own
// serial layer; transfers from the general page's buttons.
#include "channels/Caudal.h"
#include "channels/SetTotal.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"
#include "support/UnitOnLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

namespace {

using Fault = SimUnit::Fault;

class FlowDeviceTest : public UnitOnLineTest {
protected:
  FlowDeviceTest() : UnitOnLineTest(127) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UnitOnLineTest::SetUp());
    sim->state.features = quint32(FeatAll);
    flow = page<Caudal>("Caudal");
    ASSERT_NE(flow, nullptr);
  }
  void TearDown() override {
    UnitOnLineTest::TearDown();
    comms().setReplyTimeOutOverride(0);
  }

  void connectUnit() {
    press("IniCom");
    ASSERT_TRUE(app().CommStarted);
  }
  // The flow lines of an upload from the general page.
  QStringList upload() {
    showOnly(general);
    return UnitOnLineTest::upload().filter("FLOW");
  }
  // Shows `page` as the navigation does, hiding the other.
  void showOnly(QWidget *page) {
    for (ConfigPage *p : {static_cast<ConfigPage *>(general), static_cast<ConfigPage *>(flow)})
      if (p != page)
        p->hidePage();
    static_cast<ConfigPage *>(page)->showPage();
  }
  template <class W = QWidget> W *on(QWidget *in, const char *name) { return control<W>(*in, name); }
  QString box(const char *name) { return on<QLineEdit>(flow, name)->text(); }

  // Opens the totaliser dialog of meter `meter` from the page and hands it to
  // `drive`, shown.
  void withDialog(int meter, std::function<void(SetTotal &)> drive) {
    showOnly(flow);
    flow->ChangeIndex(qint16(meter));
    scripted().expectExec("SetTotal", [drive](QObject *o) {
      auto *d = qobject_cast<SetTotal *>(o);
      EXPECT_NE(d, nullptr);
      if (!d)
        return 0;
      d->show();
      drive(*d);
      d->reject();
      return d->result();
    });
    QTest::mouseClick(on<QPushButton>(flow, "BotonModificar"), Qt::LeftButton);
    EXPECT_TRUE(scripted().allConsumed());
  }
  static void typeInto(QLineEdit *e, const QString &text) {
    e->clear();
    QTest::keyClicks(e, text);
  }
  static QString status(SetTotal &d) { return control<QLabel>(d, "LabelEstado")->text(); }
  static QString count(SetTotal &d) { return control<QLabel>(d, "LabelPreValue")->text(); }
  static void write(SetTotal &d, const QString &value) {
    typeInto(control<QLineEdit>(d, "TextNew"), value);
    QTest::mouseClick(control<QPushButton>(d, "OKButton"), Qt::LeftButton);
  }

  Caudal *flow = nullptr;
};

TEST_F(FlowDeviceTest, DownloadShowsEngineeringUnitsAndTheUploadSendsThePulsesItGot) {
  sim->state.dumpLines = {"CAUDAL,1,Agua,m3,60,0.5", "CAUDAL.ALM,1,0,Alta,10,40,2,0,86400,127,1,0,3"};
  connectUnit();
  press("Leer");
  ASSERT_EQ(general->findChild<QLabel *>("ComStat")->text(), "Configuracion descargada con exito");

  showOnly(flow);
  flow->ChangeIndex(1);
  EXPECT_TRUE(on<QRadioButton>(flow, "Int_Habil")->isChecked());
  EXPECT_EQ(box("Nombre"), "Agua");
  EXPECT_EQ(box("TimeBase"), " 60");
  EXPECT_EQ(box("Ratio"), "0.5");
  EXPECT_EQ(box("Minimo"), "5");
  EXPECT_EQ(box("Maximo"), "20");
  EXPECT_EQ(box("Histeresis"), "1");
  EXPECT_EQ(box("Persist"), "3");

  const QStringList sent = upload();
  ASSERT_EQ(sent.size(), 8 * 5);
  EXPECT_EQ(sent[0], "FLOWCONF0=,UNIT=,TB=0,RATIO=1");
  EXPECT_EQ(sent[5], "FLOWCONF1=Agua,UNIT=m3,TB= 60,RATIO=0.5");
  EXPECT_TRUE(sent[6].startsWith("+ALMFLOW1=Alta,INDEX= 0,MAX= 40,MIN= 10,HIST= 2,P= 3,")) << sent[6].toStdString();

  // Many visits, every slot, leaving the page each time: the same lines.
  for (int round = 0; round < 5; ++round) {
    showOnly(flow);
    flow->ChangeIndex(qint16(round % 2));
    flow->ChangeIndex(1);
    for (const char *slot : {"Config1", "Config2", "Config3", "Config0"})
      QTest::mouseClick(on<QRadioButton>(flow, slot), Qt::LeftButton);
  }
  EXPECT_EQ(upload(), sent);

  // A new ratio: the values shown stay, the pulses follow.
  showOnly(flow);
  flow->ChangeIndex(1);
  typeInto(on<QLineEdit>(flow, "Ratio"), "0.25");
  const QStringList changed = upload();
  EXPECT_EQ(changed[5], "FLOWCONF1=Agua,UNIT=m3,TB= 60,RATIO=0.25");
  EXPECT_TRUE(changed[6].startsWith("+ALMFLOW1=Alta,INDEX= 0,MAX= 80,MIN= 20,HIST= 4,P= 3,")) << changed[6].toStdString();

  // Input off: sent with a time base of 0, the time base kept on the page.
  showOnly(flow);
  QTest::mouseClick(on<QRadioButton>(flow, "Int_NoHabil"), Qt::LeftButton);
  EXPECT_EQ(upload()[5], "FLOWCONF1=Agua,UNIT=m3,TB=0,RATIO=0.25");
  EXPECT_EQ(app().FlowMeters[1].TimeBase, 60);
}

TEST_F(FlowDeviceTest, TotaliserDialogWritesReadsBackAndTellsWhatHappened) {
  sim->state.totals = {10, 11, 12, 13, 14, 15, 16, 17, 18};
  connectUnit();
  sim->state.totals[2] = 99; // moved since the connection read them
  withDialog(2, [&](SetTotal &d) {
    EXPECT_EQ(status(d), "Preparado");
    EXPECT_EQ(count(d), " 99");
    sim->clearRecords();
    write(d, "1500");
    EXPECT_EQ(sim->frames(), QStringList({"41CNT2=1500", "20"}));
    EXPECT_EQ(status(d), "Ok");
    EXPECT_EQ(count(d), " 1500");
    // The text stays for another write.
    EXPECT_EQ(control<QLineEdit>(d, "TextNew")->text(), "1500");

    // "-5" passes the check; beyond 32 bits nothing is sent.
    sim->clearRecords();
    write(d, "-5");
    EXPECT_EQ(sim->frames(), QStringList({"41CNT2=-5", "20"}));
    EXPECT_EQ(status(d), "Ok");
    EXPECT_EQ(count(d), "-5");
    for (const char *big : {"99999999999", "2147483648", "-2147483649", "1e20"}) {
      SCOPED_TRACE(big);
      sim->clearRecords();
      write(d, big);
      EXPECT_EQ(sim->countFrames("41"), 0);
      EXPECT_EQ(status(d), "Error!");
      EXPECT_EQ(count(d), "-5");
    }
    sim->clearRecords();
    write(d, "2147483647");
    EXPECT_EQ(sim->frames().value(0), "41CNT2=2147483647");
    EXPECT_EQ(count(d), " 2147483647");
  });
  // The page shows what the dialog left.
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), " 2147483647");

  // A position the unit refuses, and whose count its reply never carries.
  SetTotal d(flow);
  d.SetIndex(9);
  d.show();
  write(d, "5");
  EXPECT_EQ(sim->frames().last(), "20");
  EXPECT_TRUE(sim->frames().contains("41CNT9=5"));
  EXPECT_EQ(status(d), "Error! - No se pudo leer el valor actual");
  EXPECT_EQ(count(d), "");
}

TEST_F(FlowDeviceTest, SecondClickOrCloseDuringAWaitingWrite) {
  connectUnit();
  sim->addFault(Fault::LateReply, "41CNT", 2, 400);
  withDialog(4, [&](SetTotal &d) {
    sim->clearRecords();
    QString during;
    bool closedDuring = true;
    QTimer::singleShot(100, &d, [&] {
      QTest::mouseClick(control<QPushButton>(d, "OKButton"), Qt::LeftButton);
      during = status(d);
      QTest::mouseClick(control<QPushButton>(d, "CancelButton"), Qt::LeftButton);
      closedDuring = !d.isVisible();
    });
    write(d, "700");
    EXPECT_EQ(during, "Error!");
    EXPECT_FALSE(closedDuring);
    // One frame only, and the first write's own result.
    EXPECT_EQ(sim->countFrames("41CNT"), 1);
    EXPECT_EQ(status(d), "Ok");
    EXPECT_EQ(count(d), " 700");
    // The close asked for meanwhile comes after the write.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
  });
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), " 700");
}

// A count is this unit's: the next connection shows none until it reads its own.
TEST_F(FlowDeviceTest, ANewConnectionShowsNoCountUntilItReadsOne) {
  sim->state.totals[0] = 5;
  connectUnit();
  flow->LoadData();
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), " 5");
  press("IniCom");
  ASSERT_FALSE(app().CommStarted);

  comms().setReplyTimeOutOverride(60);
  sim->addFault(Fault::NoReply, "20");
  connectUnit();
  flow->Timer1_Timer();
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), "");
  withDialog(0, [&](SetTotal &d) {
    EXPECT_EQ(status(d), "No se pudo leer el valor actual");
    EXPECT_EQ(count(d), "");
  });
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), "");
}

// The unit killed after its totaliser was set to 4242: its count goes from
// the dialog open at that moment and from the page at once, and "Modificar"
// then opens the dialog without it.
TEST_F(FlowDeviceTest, AKilledUnitsCountIsGoneFromThePageAndTheDialog) {
  for (bool dialogOpen : {true, false}) {
    SCOPED_TRACE(dialogOpen ? "dialog open" : "dialog closed");
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime();
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    connectUnit();
    auto kill = [this] {
      sim->closeMaster();
      QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
    };
    withDialog(0, [&](SetTotal &d) {
      write(d, "4242");
      ASSERT_EQ(status(d), "Ok");
      ASSERT_EQ(count(d), " 4242");
      if (dialogOpen) {
        kill();
        EXPECT_EQ(count(d), "");
        EXPECT_EQ(status(d), "Sin comunicacion");
      }
    });
    if (!dialogOpen) {
      ASSERT_EQ(on<QLabel>(flow, "TotalText")->text(), " 4242");
      kill();
    }
    EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), "");
    withDialog(0, [&](SetTotal &d) {
      EXPECT_EQ(status(d), "Sin comunicacion");
      EXPECT_EQ(count(d), "");
    });
    EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), "");
  }
}

// A count the unit's reply carries out of range is no count: blank in the
// dialog, which says it could not read it, and on the page, while the other
// counts of the reply show; the next read that carries it shows it.
TEST_F(FlowDeviceTest, ACountOutOfRangeShowsBlankUntilAReadCarriesIt) {
  sim->state.totals = {5, 6};
  connectUnit();
  sim->state.totalsText[0] = "3000000000";
  withDialog(0, [&](SetTotal &d) {
    EXPECT_EQ(status(d), "No se pudo leer el valor actual");
    EXPECT_EQ(count(d), "");
  });
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), "");
  withDialog(1, [&](SetTotal &d) {
    EXPECT_EQ(status(d), "Preparado");
    EXPECT_EQ(count(d), " 6");
  });
  sim->state.totalsText[0].clear();
  withDialog(0, [&](SetTotal &d) {
    EXPECT_EQ(status(d), "Preparado");
    EXPECT_EQ(count(d), " 5");
  });
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), " 5");
}

TEST_F(FlowDeviceTest, AFailedReadIsSaidSo) {
  comms().setReplyTimeOutOverride(60);
  sim->state.totals[0] = 5;
  connectUnit();
  sim->addFault(Fault::NoReply, "20");
  app().TotalCount[0] = 5;
  // The count of an earlier read is not shown as the unit's count now.
  withDialog(0, [&](SetTotal &d) {
    EXPECT_EQ(status(d), "No se pudo leer el valor actual");
    EXPECT_EQ(count(d), "");
    write(d, "8");
    EXPECT_EQ(status(d), "Ok - No se pudo leer el valor actual");
    EXPECT_EQ(count(d), "");
  });
  EXPECT_EQ(on<QLabel>(flow, "TotalText")->text(), "");
  // The unit took it all the same.
  EXPECT_EQ(sim->state.totals[0], 8);
}

} // namespace
