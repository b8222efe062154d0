// An upload never sends a value that its page shows refused: the pages shown
// run their field checks before the first line, and a refused field stops
// the upload with a message naming the page, the record and the field. Driven
// from the general page's buttons against the simulated unit on a real
// pseudo-terminal.
#include "actions/CTimer.h"
#include "channels/E_Digital.h"
#include "channels/E_OneWire.h"
#include "model/Ini.h"
#include "support/ScriptedDialogs.h"
#include "support/UnitOnLine.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

class RefusedUploadTest : public UnitOnLineTest {
protected:
  RefusedUploadTest() : UnitOnLineTest(135) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UnitOnLineTest::SetUp());
    sim->state.features = quint32(FeatAll);
    press("IniCom");
    ASSERT_TRUE(app().CommStarted);
  }

  // Shows `page` at `index` as the navigation does, and leaves it again.
  void show(ConfigPage *page, int index) {
    general->hide();
    page->ChangeIndex(qint16(index));
    page->showPage();
  }
  void leave(ConfigPage *page) {
    page->hidePage();
    general->show();
  }
  template <class W = QLineEdit> static W *on(QWidget *page, const char *name) {
    W *w = page->findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void type(QLineEdit *box, const QString &text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  // Whether `lines` hold a line that starts with `start`.
  static bool sends(const QStringList &lines, const QString &start) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
  }
  static bool red(const QLineEdit *box) { return box->palette().color(QPalette::Base) == QColor(255, 0, 0); }
  QString status() { return on<QLabel>(general, "ComStat")->text(); }

  // An upload that a refused field must stop: the one message (its where
  // line is checked), the status, and nothing reached the unit.
  void refusedUpload(const QString &where) {
    scripted().expectMessage("No se envio la configuracion: un campo tiene un valor no valido");
    const QStringList sent = upload();
    ASSERT_FALSE(scripted().seenMessages.isEmpty());
    EXPECT_TRUE(scripted().seenMessages.back().endsWith("\n" + where)) << scripted().seenMessages.back().toStdString();
    EXPECT_TRUE(sent.isEmpty()) << sent.join("\n").toStdString();
    EXPECT_EQ(sim->countFrames("46"), 0);
    EXPECT_EQ(status(), "Error! un campo tiene un valor no valido");
  }
};

// The case found: "abc" typed into a cyclic timer's period was sent as 0 with
// a success. It sends nothing now; the model keeps the period it held, a file
// save still saves (the model's value), and the corrected period goes out.
TEST_F(RefusedUploadTest, ARefusedCyclicPeriodStopsTheUploadButNotASave) {
  auto *timers = page<CTimer>("CTimer");
  show(timers, 0);
  on<QCheckBox>(timers, "TimerHabil_0")->click();
  type(on(timers, "Period_0"), "30");
  leave(timers);
  EXPECT_TRUE(sends(upload(), "CT0= 30,"));
  EXPECT_EQ(status(), "Configuracion escrita con exito");

  show(timers, 0);
  type(on(timers, "Period_0"), "abc");
  leave(timers);
  EXPECT_EQ(app().CTimers[0].Period, 30.0f);
  ASSERT_NO_FATAL_FAILURE(refusedUpload("Temporizadores / Ciclicos, 0, Periodo (Seg.): abc"));
  EXPECT_TRUE(red(on(timers, "Period_0")));

  app().ConfFile = dir.filePath("unfinished.vdk");
  {
    IniBatch batch(app().ConfFile);
    timers->SaveConf();
    ASSERT_TRUE(batch.commit());
  }
  EXPECT_TRUE(scripted().allConsumed());
  EXPECT_EQ(ReadIni("CTIMER 0", "PERIOD", app().ConfFile).trimmed(), "30");

  show(timers, 0);
  type(on(timers, "Period_0"), "45");
  leave(timers);
  EXPECT_TRUE(sends(upload(), "CT0= 45,"));
}

// A refused value on a record the page no longer shows (another timer group,
// another alarm configuration) does not become a number in the model: the
// record keeps its value, the upload is stopped naming that record, and the
// text is back in its box, refused, when the record is shown again.
TEST_F(RefusedUploadTest, ARefusedValueOfARecordNoLongerShownIsKeptAndStillStopsTheUpload) {
  app().CTimers[1].Habil = true;
  app().CTimers[1].Period = 7;
  app().DigitalInputs[2].Habil[0] = true;
  app().DigitalInputs[2].Persist[0] = 3;
  auto *timers = page<CTimer>("CTimer");
  auto *digital = page<E_Digital>("E_Digital");
  struct Case {
    const char *what;
    ConfigPage *page;
    int index;
    const char *box;
    const char *typed;
    std::function<void()> other, back; // show another record, and the first again
    std::function<float()> held;       // the model's value of the record left
    const char *where;
  } cases[] = {
      {"timer group", timers, 0, "Period_1", "2.5", [&] { timers->ChangeIndex(4); }, [&] { timers->ChangeIndex(0); },
       [] { return app().CTimers[1].Period; }, "Temporizadores / Ciclicos, 1, Periodo (Seg.): 2.5"},
      {"alarm configuration", digital, 2, "Persist", "x1", [&] { on<QRadioButton>(digital, "Config1")->click(); },
       [&] { on<QRadioButton>(digital, "Config0")->click(); },
       [] { return app().DigitalInputs[2].Persist[0]; }, "E.Digitales, 2, Configuracion 0, Persist: x1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    show(c.page, c.index);
    const float before = c.held();
    type(on(c.page, c.box), c.typed);
    c.other();
    EXPECT_EQ(c.held(), before);
    EXPECT_FALSE(red(on(c.page, c.box)));
    leave(c.page);
    ASSERT_NO_FATAL_FAILURE(refusedUpload(c.where));

    show(c.page, c.index);
    c.back();
    EXPECT_EQ(on(c.page, c.box)->text(), c.typed);
    EXPECT_TRUE(red(on(c.page, c.box)));
    type(on(c.page, c.box), "9");
    leave(c.page);
    EXPECT_EQ(c.held(), 9.0f);
    EXPECT_FALSE(upload().isEmpty());
    EXPECT_EQ(status(), "Configuracion escrita con exito");
  }
}

// Values from a file or the unit on a page never shown are the model's and
// go as they are; once the page shows them, its checks decide.
TEST_F(RefusedUploadTest, APageNeverShownSendsTheModelsValuesAsTheyAre) {
  app().CTimers[2].Habil = true;
  app().CTimers[2].Period = 2.5f; // not a whole number of seconds: the page refuses it
  app().OneWireProbes[1].Interfaz = IfTemperature;
  app().OneWireProbes[1].ID = true;
  app().OneWireProbes[1].Address1 = "1.2.3.4.5"; // more octets than a box shows
  app().OneWireProbes[1].Address2 = "006.007.008.009";
  const QStringList sent = upload();
  EXPECT_TRUE(sends(sent, "CT2= 2.5,")) << sent.join("\n").toStdString();
  EXPECT_TRUE(sent.contains("ONEWCONF1=,UNIT=,ONEWADD=1.2.3.4.5.006.007.008.009,1WTEMP")) << sent.join("\n").toStdString();

  auto *timers = page<CTimer>("CTimer");
  ASSERT_NO_FATAL_FAILURE(refusedUpload("Temporizadores / Ciclicos, 2, Periodo (Seg.): 2.5"));
  type(on(timers, "Period_2"), "3");

  // The address boxes cannot show the stored address: they show no octets,
  // refused, and the stored text beside them.
  auto *probes = page<E_OneWire>("E_OneWire");
  probes->ChangeIndex(1);
  ASSERT_NO_FATAL_FAILURE(refusedUpload("Sondas, 1, ID de la sonda 1"));
  EXPECT_EQ(on(probes, "octet0")->text(), "");
  EXPECT_TRUE(red(on(probes, "octet0")));
  EXPECT_TRUE(on<QLabel>(probes, "StoredID")->isVisibleTo(probes));
  EXPECT_EQ(on<QLabel>(probes, "StoredID")->text(), "Direccion guardada: 1.2.3.4.5 / 006.007.008.009");
  // Stored, the text stays as it was; a probe switched off sends no address.
  on<QRadioButton>(probes, "Int_NoHabil")->click();
  probes->ChangeIndex(1);
  EXPECT_EQ(app().OneWireProbes[1].Address1, "1.2.3.4.5");
  EXPECT_TRUE(upload().contains("DISONEW1"));
  EXPECT_EQ(status(), "Configuracion escrita con exito");
}

} // namespace
