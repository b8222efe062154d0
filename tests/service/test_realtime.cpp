// The real-time view against the simulated unit on a real pseudo-terminal:
// reached through the navigation tree, connected by the general page, each
// tick's frames and what the displays and LEDs show of the replies, the output
// switches, the link busy elsewhere, a tick during another tick's wait, a unit
// that stops answering, a view that is hidden or disconnected, a lost link
// and a unit that follows another.
#include "RealTimeFixture.h"

#include "model/Shared.h"
#include "platform/widgets/Display.h"
#include "service/T_Real_Orlan.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <functional>

namespace {

using Fault = SimUnit::Fault;

class RealTimeOrlan : public RealTimeFixture {
protected:
  T_Real_Orlan *view() { return open<T_Real_Orlan>("T_Real", "T_Real_Orlan"); }
  QCheckBox *box(QWidget *v, int i) { return w<QCheckBox>(v, QString("CheckCambiarEstado%1").arg(i)); }
};

// Before any connection nothing a unit could say shows: no "0" in a display,
// no placeholder name or unit, no lit LED, an empty clock. Each display still
// reads with a caption of its own while its name is blank.
TEST_F(RealTimeOrlan, BeforeAConnectionShowsNoReadingAndSendsNothing) {
  T_Real_Orlan *v = view();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(text(v, "Titulo"), "Tiempo real");
  auto *tabs = w<QTabWidget>(v, "SSTab1");
  EXPECT_EQ(tabs->tabText(0), "General");
  EXPECT_EQ(tabs->tabText(1), "C.Matematicos");
  EXPECT_EQ(tabs->tabText(2), "MODBUS");
  EXPECT_FALSE(tabs->isTabEnabled(2));
  EXPECT_EQ(w<QGroupBox>(v, "Frame1")->title(), "Sondas");
  // Built on first show, the view still gets a frame that holds all of it.
  auto *frame = qobject_cast<QMdiSubWindow *>(v->parentWidget());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->contentsRect().contains(v->geometry())) << frame->size().width() << "x" << frame->size().height();

  v->Timer1_Timer();
  EXPECT_TRUE(sim->frames().isEmpty());
  for (DigitBox *d : v->findChildren<DigitBox *>())
    EXPECT_EQ(d->digitDisplay(), "") << d->objectName().toStdString();
  for (LedMedio *l : v->findChildren<LedMedio *>())
    EXPECT_EQ(l->Colore(), LedMedio::Spento) << l->objectName().toStdString();
  EXPECT_EQ(text(v, "RTCText"), "");
  for (const char *label : {"Label_AN_Name", "Label_AN_Unit", "Label_CNT_Name", "Label_FL_Name", "Label_FL_Unit",
                            "Label_MAT_Name", "Label_MAT_Unit"})
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(text(v, QString("%1%2").arg(label).arg(i)), "") << label << i;
  const std::pair<const char *, const char *> captions[] = {
      {"Digit_AN3", "Sonda 3"}, {"Digit_CNT0", "Contador 0"}, {"Digit_FL7", "Caudal 7"}, {"Digit_MAT1", "Canal matematico 1"}};
  for (const auto &[display, caption] : captions)
    EXPECT_EQ(displayCaption(w<DigitBox>(v, display)), caption);

  // Inputs 8 ("UPS", the mains failure) to 0 from the left; outputs 0 and 1
  // only; row 8 of the counters never shown.
  EXPECT_TRUE(w<LedMedio>(v, "Led_D8")->isVisible());
  EXPECT_EQ(text(v, "Label18"), "UPS");
  EXPECT_LT(w<LedMedio>(v, "Led_D8")->x(), w<LedMedio>(v, "Led_D7")->x());
  EXPECT_LT(w<LedMedio>(v, "Led_D1")->x(), w<LedMedio>(v, "Led_D0")->x());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(w<LedMedio>(v, QString("Led_O%1").arg(i))->isVisible(), i < 2) << i;
    EXPECT_EQ(box(v, i)->isVisible(), i < 2) << i;
  }
  EXPECT_FALSE(w<DigitBox>(v, "Digit_CNT8")->isVisible());
  EXPECT_TRUE(w<DigitBox>(v, "Digit_CNT7")->isVisible());
}

TEST_F(RealTimeOrlan, EachTickReadsTheLiveValuesInOrderAndShowsThem) {
  UnitState &u = sim->state;
  u.features = FeatMath;
  u.countName[0] = "Pulsos";
  u.flowName[0] = "Entrada";
  u.flowUnit[0] = "m3/h";
  u.probeName[0] = "";
  u.probeName[1] = "Tanque";
  u.probeUnit[1] = "C";
  u.mathName[0] = "Suma";
  u.mathUnit[0] = "l";
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  u.totals[0] = 1500;
  u.totals[8] = 9;
  u.flows[0] = "2.5";
  u.probes[1] = "-3.25";
  u.digIn = 0x101;
  u.flags = 0x8001;
  u.math[0] = "7.5";
  u.mathReg[2] = "12.5";
  u.clock = QDateTime(QDate(2011, 5, 30), QTime(23, 59, 59));

  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames(), QStringList({"20", "22", "23", "29", "28", "36", "5D"}));
  EXPECT_EQ(digits(v, "Digit_CNT0"), " 1500");
  EXPECT_EQ(digits(v, "Digit_CNT8"), " 9"); // written, never shown
  EXPECT_EQ(digits(v, "Digit_FL0"), " 2.5");
  EXPECT_EQ(digits(v, "Digit_AN1"), "-3.25");
  EXPECT_EQ(digits(v, "Digit_MAT0"), " 7.5");
  EXPECT_EQ(digits(v, "Digit_RMAT2"), " 12.5");
  EXPECT_EQ(colour(v, "Led_D0"), LedMedio::Rosso);
  EXPECT_EQ(colour(v, "Led_D8"), LedMedio::Rosso);
  EXPECT_EQ(colour(v, "Led_D1"), LedMedio::Spento);
  EXPECT_EQ(colour(v, "Led_F0"), LedMedio::Rosso);
  EXPECT_EQ(colour(v, "Led_F15"), LedMedio::Rosso);
  EXPECT_EQ(colour(v, "Led_F7"), LedMedio::Spento);
  EXPECT_EQ(colour(v, "Led_O0"), LedMedio::Spento);
  // Names and units as the unit sent them, also the empty ones.
  EXPECT_EQ(text(v, "Label_CNT_Name0"), "Pulsos");
  EXPECT_EQ(text(v, "Label_FL_Name0"), "Entrada");
  EXPECT_EQ(text(v, "Label_FL_Unit0"), "m3/h");
  EXPECT_EQ(text(v, "Label_AN_Name1"), "Tanque");
  EXPECT_EQ(text(v, "Label_AN_Unit1"), "C");
  EXPECT_EQ(text(v, "Label_AN_Name0"), "");
  EXPECT_EQ(text(v, "Label_MAT_Name0"), "Suma");
  EXPECT_EQ(app().DeviceRTC, u.clock);
  EXPECT_EQ(text(v, "RTCText"), RealTimeView::rtcText());
  EXPECT_TRUE(text(v, "RTCText").startsWith("RTC: "));
}

// Each LED shows its own bit of the word the unit sent: one bit set at a time,
// up to one past the last LED of each row (9 inputs, 2 outputs, 16 flags).
TEST_F(RealTimeOrlan, EachLedShowsItsOwnBit) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  T_Real_Orlan *v = view();
  const std::pair<const char *, int> rows[] = {{"Led_D%1", 9}, {"Led_O%1", 2}, {"Led_F%1", 16}};
  for (int bit = 0; bit <= 16; ++bit) {
    UnitState &u = sim->state;
    u.digIn = bit <= 9 ? 1 << bit : 0;
    u.outputs = bit <= 2 ? 1 << bit : 0;
    u.flags = 1 << bit;
    v->Timer1_Timer();
    for (const auto &[name, leds] : rows)
      for (int i = 0; i < leds; ++i)
        EXPECT_EQ(colour(v, QString(name).arg(i)), i == bit ? LedMedio::Rosso : LedMedio::Spento)
            << "bit " << bit << ", " << QString(name).arg(i).toStdString();
  }
}

// A unit without the math capability has no math values to show.
TEST_F(RealTimeOrlan, WithoutTheMathBitTheMathDisplaysShowNoValue) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->state.math[0] = "7.5";
  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames(), QStringList({"20", "22", "23", "36", "5D"}));
  EXPECT_EQ(digits(v, "Digit_MAT0"), "");
  EXPECT_EQ(digits(v, "Digit_RMAT0"), "");
}

// "12.5" is twelve and a half under a regional setting that writes "12,5".
TEST_F(RealTimeOrlan, MathRegistersReadTheSameUnderAnyRegionalSetting) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  sim->state.features = FeatMath;
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->state.mathReg = {"12.5", "-0.25", "3", "", "", "", "", ""};
  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  EXPECT_EQ(digits(v, "Digit_RMAT0"), " 12.5");
  EXPECT_EQ(digits(v, "Digit_RMAT1"), "-.25");
  EXPECT_EQ(digits(v, "Digit_RMAT2"), " 3");
}

TEST_F(RealTimeOrlan, ATickedBoxSwitchesItsOutputBeforeTheNextPoll) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  sim->clearRecords();

  box(v, 1)->setChecked(true);
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames().value(0), "471");
  EXPECT_EQ(sim->frames().value(1), "20");
  EXPECT_FALSE(box(v, 1)->isChecked());
  EXPECT_EQ(sim->state.outputs, 2);
  EXPECT_EQ(colour(v, "Led_O1"), LedMedio::Rosso);

  sim->clearRecords();
  box(v, 1)->setChecked(true);
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames().value(0), "481");
  EXPECT_EQ(colour(v, "Led_O1"), LedMedio::Spento);

  // A greyed box is not a request.
  sim->clearRecords();
  box(v, 0)->setCheckState(Qt::PartiallyChecked);
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames().value(0), "20");
}

// While another operation holds the link, a tick sends nothing, shows the
// model again and keeps a ticked box for the next free tick.
TEST_F(RealTimeOrlan, ABusyLinkKeepsTheSwitchForTheNextFreeTick) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  sim->clearRecords();
  box(v, 0)->setChecked(true);
  comms().CommsBusy = true;
  app().RtCount[0] = 77;
  v->Timer1_Timer();
  EXPECT_TRUE(sim->frames().isEmpty());
  EXPECT_TRUE(box(v, 0)->isChecked());
  EXPECT_EQ(digits(v, "Digit_CNT0"), " 77");

  comms().CommsBusy = false;
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames().value(0), "470");
  EXPECT_FALSE(box(v, 0)->isChecked());
  EXPECT_EQ(colour(v, "Led_O0"), LedMedio::Rosso);
}

// A tick that comes while an earlier one waits for the unit sends nothing;
// a box ticked then goes out at the next tick.
TEST_F(RealTimeOrlan, ATickDuringAnotherTicksWaitDoesNotNest) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->options.replyDelayMs = 30;
  T_Real_Orlan *v = view();
  int nested = 0;
  QTimer::singleShot(40, v, [&] {
    box(v, 1)->setChecked(true);
    v->Timer1_Timer();
    ++nested;
  });
  v->Timer1_Timer();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(sim->frames(), QStringList({"20", "22", "23", "36", "5D"}));
  EXPECT_TRUE(box(v, 1)->isChecked());

  sim->clearRecords();
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames().value(0), "471");
  EXPECT_FALSE(box(v, 1)->isChecked());
}

// A unit that falls silent costs one command's sends, during which the
// program goes on handling events; the displays keep their values and the
// connection can be closed at once.
TEST_F(RealTimeOrlan, AUnitThatStopsAnsweringLeavesTheViewResponsive) {
  comms().setReplyTimeOutOverride(100);
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->state.totals[0] = 5;
  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  ASSERT_EQ(digits(v, "Digit_CNT0"), " 5");

  sim->clearRecords();
  sim->addFault(Fault::NoReply);
  sim->state.totals[0] = 6;
  int handled = 0;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] { ++handled; });
  beat.start(20);
  v->Timer1_Timer();
  beat.stop();
  EXPECT_EQ(sim->frames(), QStringList({"20", "20", "20", "20"}));
  EXPECT_GT(handled, 3);
  // What the unit did not answer is not shown as current.
  EXPECT_EQ(digits(v, "Digit_CNT0"), "");
  EXPECT_EQ(text(v, "RTCText"), "Sin respuesta de la unidad");
  EXPECT_FALSE(comms().CommsBusy);
  EXPECT_TRUE(app().CommStarted);
  ASSERT_NO_FATAL_FAILURE(disconnectUnit());
}

// Each value shows only when the poll got its reply; the rest is blank, the
// LEDs of an unanswered state unlit, the switches off until a state is read.
TEST_F(RealTimeOrlan, ValuesAPollDidNotGetShowBlank) {
  comms().setReplyTimeOutOverride(100);
  sim->state.features = FeatMath;
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  UnitState &u = sim->state;
  u.totals[0] = 5;
  u.flows[0] = "2.5";
  u.probes[0] = "1.5";
  u.math[0] = "7";
  u.digIn = 1;
  T_Real_Orlan *v = view();
  struct Case {
    const char *silent; // the command the unit stops answering
    const char *counts, *flows, *probes, *math, *clock;
    int led;
  } cases[] = {
      {"22", " 5", "", "", "", "Sin respuesta de la unidad", LedMedio::Spento},
      {"29", " 5", " 2.5", "", "", "Sin respuesta de la unidad", LedMedio::Rosso},
      {"5D", " 5", " 2.5", " 1.5", " 7", "Sin respuesta de la unidad", LedMedio::Rosso},
      {"", " 5", " 2.5", " 1.5", " 7", nullptr, LedMedio::Rosso},
  };
  for (const Case &c : cases) {
    sim->clearFaults();
    if (*c.silent)
      sim->addFault(Fault::NoReply, c.silent);
    v->Timer1_Timer();
    EXPECT_EQ(digits(v, "Digit_CNT0"), c.counts) << c.silent;
    EXPECT_EQ(digits(v, "Digit_FL0"), c.flows) << c.silent;
    EXPECT_EQ(digits(v, "Digit_AN0"), c.probes) << c.silent;
    EXPECT_EQ(digits(v, "Digit_MAT0"), c.math) << c.silent;
    EXPECT_EQ(colour(v, "Led_D0"), c.led) << c.silent;
    EXPECT_EQ(box(v, 0)->isEnabled(), c.led == LedMedio::Rosso) << c.silent;
    EXPECT_EQ(text(v, "RTCText"), c.clock ? QString(c.clock) : RealTimeView::rtcText()) << c.silent;
  }
}

// The unit's end closed while the view polls: at once the view shows no
// values, sends nothing more, and a switch ticked then is dropped; when the
// unit is back, a new connection shows its values.
TEST_F(RealTimeOrlan, ALostLinkBlanksTheViewAndAReconnectShowsTheUnitAgain) {
  sim->state.countName[0] = "Pulsos";
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->state.totals[0] = 5;
  sim->state.digIn = 1;
  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  ASSERT_EQ(digits(v, "Digit_CNT0"), " 5");
  box(v, 1)->setChecked(true);

  sim->closeMaster();
  QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
  for (DigitBox *d : v->findChildren<DigitBox *>()) {
    if (d->isVisibleTo(v)) {
      EXPECT_EQ(d->digitDisplay(), "") << d->objectName().toStdString();
    }
  }
  EXPECT_EQ(colour(v, "Led_D0"), LedMedio::Spento);
  EXPECT_EQ(text(v, "RTCText"), "Sin comunicacion");
  EXPECT_FALSE(box(v, 1)->isChecked());
  EXPECT_FALSE(box(v, 1)->isEnabled());
  const qsizetype sent = sim->rawInput().size();
  v->Timer1_Timer();
  EXPECT_EQ(sim->rawInput().size(), sent);
  EXPECT_EQ(digits(v, "Digit_CNT0"), "");

  // The unit back, on another device behind the same port number.
  sim = std::make_unique<SimUnit>();
  ASSERT_TRUE(sim->ok());
  sim->state.clock = QDateTime::currentDateTime();
  sim->state.totals[0] = 6;
  sim->state.countName[0] = "Litros";
  ASSERT_TRUE(ports.map(Port, sim->slavePath()));
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  v->Timer1_Timer();
  EXPECT_EQ(digits(v, "Digit_CNT0"), " 6");
  EXPECT_EQ(text(v, "Label_CNT_Name0"), "Litros");
  EXPECT_EQ(colour(v, "Led_D0"), LedMedio::Spento);
}

// A unit that answers the greeting and then nothing shows nothing of the
// unit connected before it: no names, values, math or clock of that one.
TEST_F(RealTimeOrlan, ASilentUnitAfterAnotherShowsNothingOfTheFirst) {
  comms().setReplyTimeOutOverride(100);
  sim->state.features = FeatMath;
  sim->state.countName[0] = "Pulsos";
  sim->state.math[0] = "7";
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->state.totals[0] = 5;
  T_Real_Orlan *v = view();
  v->Timer1_Timer();
  ASSERT_EQ(text(v, "Label_CNT_Name0"), "Pulsos");
  ASSERT_EQ(digits(v, "Digit_MAT0"), " 7");
  ASSERT_NO_FATAL_FAILURE(disconnectUnit());

  sim = std::make_unique<SimUnit>();
  ASSERT_TRUE(sim->ok());
  for (const char *c : {"44", "20", "22", "23", "25", "26", "27", "2A", "35", "36", "5D"})
    sim->addFault(Fault::NoReply, c);
  ASSERT_TRUE(ports.map(Port, sim->slavePath()));
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  v->Timer1_Timer();
  EXPECT_EQ(text(v, "Label_CNT_Name0"), "");
  EXPECT_EQ(digits(v, "Digit_CNT0"), "");
  EXPECT_EQ(digits(v, "Digit_MAT0"), "");
  EXPECT_EQ(text(v, "RTCText"), "Sin respuesta de la unidad");
}

// A poll whose replies came, one field of them out of its range: that value
// alone is not current (blank, its LED unlit), the rest of the same reply
// shows, and the next poll that carries it shows it again.
TEST_F(RealTimeOrlan, AFieldThatDoesNotFitShowsBlankUntilAPollCarriesIt) {
  comms().setReplyTimeOutOverride(100);
  sim->state.features = FeatMath;
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  UnitState &u = sim->state;
  u.digIn = 1;
  u.outputs = 1;
  u.flags = 1;
  u.totals = {5, 6};
  u.flows = {"2.5", "3"};
  u.probes = {"1.5", "2"};
  u.math = {"7", "8"};
  u.mathReg = {"4", "5"};
  const UnitState good = u;
  T_Real_Orlan *v = view();
  // A display's text, or "lit" / "unlit" for an LED.
  auto shown = [&](const char *name) {
    if (auto *led = v->findChild<LedMedio *>(name))
      return QString(led->Colore() == LedMedio::Rosso ? "lit" : "unlit");
    return digits(v, name);
  };
  struct Case {
    const char *name;
    std::function<void(UnitState &)> spoil;
    const char *blanked, *before, *blank; // the display of the spoilt field, its good and its spoilt text
    const char *kept, *keptText;         // a display of the same reply that still shows
  } cases[] = {
      {"inputs 40000", [](UnitState &s) { s.digIn = 40000; }, "Led_D0", "lit", "unlit", "Led_O0", "lit"},
      {"outputs 40000", [](UnitState &s) { s.outputs = 40001; }, "Led_O0", "lit", "unlit", "Led_D0", "lit"},
      {"flags beyond 32 bits", [](UnitState &s) { s.flags = 0xFFFFFFFFu; }, "Led_F0", "lit", "unlit", "Led_D0",
       "lit"},
      {"flow 1e39", [](UnitState &s) { s.flows[0] = "1e39"; }, "Digit_FL0", " 2.5", "", "Digit_FL1", " 3"},
      {"count beyond 32 bits", [](UnitState &s) { s.totalsText[0] = "3000000000"; }, "Digit_CNT0", " 5", "",
       "Digit_CNT1", " 6"},
      {"probe 1e39", [](UnitState &s) { s.probes[0] = "1e39"; }, "Digit_AN0", " 1.5", "", "Digit_AN1", " 2"},
      {"math 1e39", [](UnitState &s) { s.math[0] = "-1e39"; }, "Digit_MAT0", " 7", "", "Digit_MAT1", " 8"},
      {"register 1e999", [](UnitState &s) { s.mathReg[0] = "1e999"; }, "Digit_RMAT0", " 4", "", "Digit_RMAT1",
       " 5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    u = good;
    v->Timer1_Timer();
    ASSERT_EQ(shown(c.blanked), c.before);
    c.spoil(u);
    v->Timer1_Timer();
    EXPECT_EQ(shown(c.blanked), c.blank);
    EXPECT_EQ(shown(c.kept), c.keptText);
    EXPECT_EQ(text(v, "RTCText"), RealTimeView::rtcText());
    u = good;
    v->Timer1_Timer();
    EXPECT_EQ(shown(c.blanked), c.before);
  }
  // No output state read: no switch from a state the unit did not give.
  u.outputs = 40001;
  v->Timer1_Timer();
  EXPECT_FALSE(box(v, 0)->isEnabled());

  // A reply that does not come at all, after a poll that got everything:
  // what it and the rest of the poll carried last time is not current.
  u = good;
  v->Timer1_Timer();
  ASSERT_EQ(shown("Led_D0"), "lit");
  sim->addFault(Fault::NoReply, "22");
  v->Timer1_Timer();
  EXPECT_EQ(shown("Digit_CNT0"), " 5");
  for (const char *gone : {"Digit_FL0", "Digit_AN0", "Digit_MAT0", "Digit_RMAT0"})
    EXPECT_EQ(shown(gone), "") << gone;
  EXPECT_EQ(shown("Led_D0"), "unlit");
  EXPECT_EQ(text(v, "RTCText"), "Sin respuesta de la unidad");
}

// However the connection ends, the view keeps nothing of the unit: names and
// units, values, LEDs and clock go at once, before any tick of the view.
TEST_F(RealTimeOrlan, TheEndOfAConnectionTakesTheUnitsNamesWithItsValues) {
  const char *ends[] = {"Cerrar comunicacion", "lost link"};
  T_Real_Orlan *v = view();
  for (const char *end : ends) {
    SCOPED_TRACE(end);
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime();
    sim->state.features = FeatMath;
    sim->state.countName[0] = "Pulsos";
    sim->state.flowName[0] = "Agua";
    sim->state.flowUnit[0] = "m3/h";
    sim->state.probeName[0] = "Camara";
    sim->state.probeUnit[0] = "C";
    sim->state.mathName[0] = "Suma";
    sim->state.mathUnit[0] = "l";
    sim->state.totals[0] = 5;
    sim->state.digIn = 1;
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));
    ASSERT_NO_FATAL_FAILURE(connectUnit());
    v->Timer1_Timer();
    ASSERT_EQ(text(v, "Label_CNT_Name0"), "Pulsos");
    ASSERT_EQ(text(v, "Label_MAT_Unit0"), "l");
    EXPECT_EQ(displayCaption(w<DigitBox>(v, "Digit_CNT0")), "Pulsos");

    if (QString(end) == "lost link") {
      sim->closeMaster();
      QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
    } else {
      ASSERT_NO_FATAL_FAILURE(disconnectUnit());
    }
    for (const char *name : {"Label_CNT_Name0", "Label_FL_Name0", "Label_FL_Unit0", "Label_AN_Name0", "Label_AN_Unit0",
                             "Label_MAT_Name0", "Label_MAT_Unit0"})
      EXPECT_EQ(text(v, name), "") << name;
    EXPECT_EQ(digits(v, "Digit_CNT0"), "");
    EXPECT_EQ(displayCaption(w<DigitBox>(v, "Digit_CNT0")), "Contador 0") << "a display without a name still reads";
    EXPECT_EQ(colour(v, "Led_D0"), LedMedio::Spento);
    EXPECT_EQ(text(v, "RTCText"), "Sin comunicacion");
  }
}

TEST_F(RealTimeOrlan, AHiddenOrDisconnectedViewDoesNotPoll) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->state.totals[0] = 5;
  main->NodeClick("T_Real");
  auto *v = dynamic_cast<T_Real_Orlan *>(PageRegistry::instance().existing("T_Real_Orlan"));
  ASSERT_NE(v, nullptr);
  auto *timer = v->findChild<QTimer *>("Timer1");
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 500);

  main->NodeClick("General");
  EXPECT_FALSE(v->isVisible());
  EXPECT_FALSE(timer->isActive());
  v->Timer1_Timer();
  EXPECT_TRUE(sim->frames().isEmpty());

  main->NodeClick("T_Real");
  EXPECT_TRUE(timer->isActive());
  timer->stop();
  v->Timer1_Timer();
  EXPECT_EQ(digits(v, "Digit_CNT0"), " 5");

  // Closed, it shows no value as if it were live.
  ASSERT_NO_FATAL_FAILURE(disconnectUnit());
  sim->clearRecords();
  sim->state.totals[0] = 6;
  v->Timer1_Timer();
  EXPECT_TRUE(sim->frames().isEmpty());
  EXPECT_EQ(digits(v, "Digit_CNT0"), "");
  EXPECT_EQ(text(v, "RTCText"), "Sin comunicacion");
}

} // namespace

namespace {

// The clock as the PC writes dates and times: the zero time before the
// unit's clock was read, no time part at midnight.
TEST(RealTimeClock, TextFollowsThePCsFormat) {
  struct Restore {
    const QLocale locale;
    ~Restore() {
      QLocale::setDefault(locale);
      resetAppState();
    }
  } restore;
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  const QLocale es;
  resetAppState();
  EXPECT_EQ(RealTimeView::rtcText(), "RTC: 0:00:00");
  app().DeviceRTC = QDateTime(QDate(2011, 5, 30), QTime(0, 0));
  EXPECT_EQ(RealTimeView::rtcText(), "RTC: " + es.toString(QDate(2011, 5, 30), QLocale::ShortFormat));
  app().DeviceRTC = QDateTime(QDate(2011, 5, 30), QTime(23, 59, 59));
  EXPECT_EQ(RealTimeView::rtcText(), "RTC: " + es.toString(QDate(2011, 5, 30), QLocale::ShortFormat) + " 23:59:59");
}

} // namespace
