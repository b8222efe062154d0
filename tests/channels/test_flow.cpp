// The flow meter page: the input on/off choice that locks its frames,
// thresholds held in pulses and shown in engineering units, a visit that
// changes nothing, the numeric checks, the totaliser frame without a unit,
// the file sections; and the pulse calculator.
#include "AlarmSlotsRoundTrip.h"
#include "channels/Ayuda.h"
#include "channels/Caudal.h"
#include "channels/SetTotal.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

namespace {

class FlowTest : public PageTestOf<Caudal> {
protected:
  FlowTest() : PageTestOf("Caudal", Shown) {}
  FlowMeter &rec(int i) { return app().FlowMeters[i]; }
  // Leaves the meter and comes back to it, as the navigation does.
  void revisit(int i) {
    page->ChangeIndex(qint16(i == 0 ? 1 : 0));
    page->ChangeIndex(qint16(i));
  }
  // The frames the interface choice locks, and the calculator button.
  bool unlocked() {
    const bool f = enabled("FrameNombre");
    for (const char *n : {"FrameUnidad", "FrameTimeBase", "FrameConversion", "HelpBut", "Nombre", "Ratio"})
      EXPECT_EQ(enabled(n), f) << n;
    return f;
  }
};

TEST_F(FlowTest, StartsWithEveryMeterOffItsFramesLockedAndOnePulseAUnit) {
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion caudalimetro 0");
  EXPECT_EQ(page->windowTitle(), "Configuracion entrada caudal");
  EXPECT_EQ(text("Ratio"), "1");
  EXPECT_EQ(text("TimeBase"), " 0");
  EXPECT_EQ(w<QLabel>("TotalText")->text(), "") << "no count read from a unit";
  EXPECT_TRUE(on("Int_NoHabil"));
  EXPECT_FALSE(unlocked());
  // The alarm frame, the slots and the totaliser stay usable.
  EXPECT_TRUE(enabled("AlarmaHabil"));
  EXPECT_TRUE(enabled("Config3"));
  EXPECT_TRUE(enabled("BotonModificar"));
  // Four thresholds, three action lists, the note and its mark shown.
  for (const char *n : {"Minimo", "Maximo", "Histeresis", "Persist"})
    EXPECT_EQ(text(n), "0") << n;
  EXPECT_TRUE(w("BotonNormal")->isVisibleTo(page));
  EXPECT_TRUE(w("Notice")->isVisibleTo(page));
  EXPECT_TRUE(w("Asterisk")->isVisibleTo(page));
  EXPECT_EQ(w<QLabel>("RatioUnit")->text(), "");

  click("Int_Habil");
  EXPECT_TRUE(unlocked());
  // The unit beside the ratio follows what is typed.
  type("Unidad", "m3");
  page->Timer1_Timer();
  EXPECT_EQ(w<QLabel>("RatioUnit")->text(), "m3");
  click("Int_NoHabil");
  EXPECT_FALSE(unlocked());
  page->ChangeIndex(7);
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion caudalimetro 7");
}

TEST_F(FlowTest, InterfaceFollowsTheRecordAndACodeWithoutOptionIsKept) {
  rec(1).Interfaz = IfEnabled;
  rec(2).Interfaz = 7;
  page->ChangeIndex(1);
  EXPECT_TRUE(on("Int_Habil"));
  EXPECT_TRUE(unlocked());
  // No option shows code 7; the frames stay as they were.
  page->ChangeIndex(2);
  EXPECT_FALSE(on("Int_Habil") || on("Int_NoHabil"));
  EXPECT_TRUE(unlocked());
  page->ChangeIndex(3);
  EXPECT_FALSE(unlocked());
  page->ChangeIndex(2);
  EXPECT_FALSE(unlocked());
  page->ChangeIndex(1);
  EXPECT_EQ(rec(2).Interfaz, 7);
  // A choice is stored.
  click("Int_NoHabil");
  page->ChangeIndex(0);
  EXPECT_EQ(rec(1).Interfaz, IfOff);
}

// Thresholds: pulses times the ratio on the page; what is typed, divided by
// the ratio in the record.
TEST_F(FlowTest, ThresholdsAreShownAndTakenInEngineeringUnits) {
  rec(0).Interfaz = IfEnabled;
  rec(0).Ratio = 2;
  rec(0).Minimo[0] = 10;
  rec(0).Maximo[0] = 40;
  rec(0).Histeresis[0] = 1;
  rec(0).Persist[0] = 3;
  page->LoadData();
  check("AlarmaHabil", true);
  EXPECT_EQ(text("Minimo"), "20");
  EXPECT_EQ(text("Maximo"), "80");
  EXPECT_EQ(text("Histeresis"), "2");
  EXPECT_EQ(text("Persist"), "3"); // cycles of the time base: not scaled
  type("Minimo", "30");
  type("Persist", "5");
  click("Config1");
  EXPECT_EQ(rec(0).Minimo[0], 15.0f);
  EXPECT_EQ(rec(0).Maximo[0], 40.0f);
  EXPECT_EQ(rec(0).Persist[0], 5.0f);

  // A new ratio keeps what is shown and changes the pulses.
  click("Config0");
  type("Ratio", "4");
  click("Config1");
  EXPECT_EQ(rec(0).Ratio, 4.0f);
  EXPECT_EQ(rec(0).Minimo[0], 7.5f);
  EXPECT_EQ(rec(0).Maximo[0], 20.0f);
  EXPECT_EQ(rec(0).Histeresis[0], 0.5f);
  EXPECT_EQ(rec(0).Persist[0], 5.0f);
  click("Config0");
  EXPECT_EQ(text("Minimo"), "30");
  EXPECT_EQ(text("Maximo"), "80");

  // A tenth of a unit per pulse.
  rec(1).Ratio = 0.1f;
  page->ChangeIndex(1);
  check("AlarmaHabil", true);
  type("Minimo", "1");
  revisit(1);
  EXPECT_EQ(rec(1).Minimo[0], 10.0f);
  EXPECT_EQ(text("Minimo"), "1");
}

// The case: leaving the page without an edit must not move the
// pulses, though the shown text has seven digits only.
TEST_F(FlowTest, AVisitChangesNothing) {
  struct Case {
    float ratio, minimo, maximo, hist, persist;
  } cases[] = {{0.0166667f, 65829, 123457, 7, 16777215},
               {3.3333333f, 1, 299999, 0.1f, 0.3f},
               {1e-30f, 5, 1e30f, 3, 2},
               {1e20f, 3e18f, 3e30f, 1e-20f, 1},
               {0, 12, 34, 56, 78}};
  for (int i = 0; i < 5; ++i) {
    rec(i).Interfaz = IfEnabled;
    rec(i).Ratio = cases[i].ratio;
    for (int s = 0; s < 4; ++s) {
      rec(i).Habil[s] = true;
      rec(i).Minimo[s] = cases[i].minimo;
      rec(i).Maximo[s] = cases[i].maximo;
      rec(i).Histeresis[s] = cases[i].hist;
      rec(i).Persist[s] = cases[i].persist;
    }
  }
  page->LoadData();
  const auto before = app().FlowMeters;
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 5; ++i) {
      page->ChangeIndex(qint16(i));
      for (const char *slot : {"Config1", "Config2", "Config3", "Config0"})
        click(slot);
      page->hidePage();
      page->showPage();
    }
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Bit for bit.
    EXPECT_EQ(std::memcmp(&before[i].Ratio, &rec(i).Ratio, sizeof(float)), 0);
    EXPECT_EQ(before[i].Minimo, rec(i).Minimo);
    EXPECT_EQ(before[i].Maximo, rec(i).Maximo);
    EXPECT_EQ(before[i].Histeresis, rec(i).Histeresis);
    EXPECT_EQ(before[i].Persist, rec(i).Persist);
    EXPECT_EQ(before[i].TimeBase, rec(i).TimeBase);
  }
  // Very large and very small values still show as numbers.
  page->ChangeIndex(2);
  EXPECT_EQ(text("Ratio"), "1E-30");
  page->ChangeIndex(3);
  EXPECT_EQ(text("Maximo"), "3E+50");
}

TEST_F(FlowTest, ARatioThatCannotDivideLeavesThePulses) {
  rec(0).Ratio = 2;
  rec(0).Minimo[0] = 10;
  rec(0).Maximo[0] = 20;
  page->LoadData();
  check("AlarmaHabil", true);
  click("Int_Habil");
  struct Case {
    const char *ratio;
    bool red;
    float stored;
  } cases[] = {{"abc", true, 2}, {"", true, 2}, {"1e39", false, 2}, {"0", false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ratio);
    type("Ratio", c.ratio);
    type("Minimo", "99");
    page->Timer1_Timer();
    EXPECT_EQ(red("Ratio"), c.red);
    page->StoreData();
    // A refused ratio, or one beyond a float, keeps the ratio held, and the
    // typed threshold is divided by it; a zero ratio cannot divide, so the
    // pulses stay as they were.
    EXPECT_EQ(rec(0).Ratio, c.stored);
    EXPECT_EQ(rec(0).Minimo[0], c.stored ? 99.0f / c.stored : 10.0f);
    EXPECT_EQ(rec(0).Maximo[0], 20.0f);
    page->LoadData();
    EXPECT_EQ(text("Ratio"), c.stored ? "2" : "0");
    // Thresholds show 0 until a ratio is stored: the ratio box says why.
    EXPECT_EQ(text("Minimo"), c.stored ? "99" : "0");
    rec(0).Ratio = 2;
    rec(0).Minimo[0] = 10;
    page->LoadData();
  }
  rec(0).Ratio = 0;
  page->LoadData();
  // A quotient beyond a float is not stored either; the boxes left alone
  // showed 0 only for want of a ratio, so they keep their pulses.
  type("Ratio", "1e-30");
  type("Minimo", "1e20");
  page->StoreData();
  EXPECT_EQ(rec(0).Ratio, 1e-30f);
  EXPECT_EQ(rec(0).Minimo[0], 10.0f);
  EXPECT_EQ(rec(0).Maximo[0], 20.0f);
  page->LoadData();
  EXPECT_EQ(text("Maximo"), "2E-29");

  // A ratio retyped that does not convert, or reads as the number it was,
  // moves no pulses of the boxes left alone.
  rec(1).Interfaz = IfEnabled;
  rec(1).Ratio = 0.0166667f;
  rec(1).Minimo[0] = 65829;
  page->ChangeIndex(1);
  check("AlarmaHabil", true);
  for (const char *retyped : {"1e39", "0.01666670"}) {
    SCOPED_TRACE(retyped);
    type("Ratio", retyped);
    revisit(1);
    EXPECT_EQ(rec(1).Ratio, 0.0166667f);
    EXPECT_EQ(rec(1).Minimo[0], 65829.0f);
  }
}

TEST_F(FlowTest, TimeBaseIsAWholeNumberOfSixteenBits) {
  click("Int_Habil");
  struct Case {
    const char *typed;
    bool red;
    qint16 stored;
  } cases[] = {{"60", false, 60}, {"2.5", true, 60}, {"3.5", true, 60}, {"70000", false, 60}, {"-5", false, -5}};
  // Refused, or beyond 16 bits: the value held stays.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    type("TimeBase", c.typed);
    page->Timer1_Timer();
    EXPECT_EQ(red("TimeBase"), c.red);
    page->StoreData();
    EXPECT_EQ(rec(0).TimeBase, c.stored);
  }
  // Six characters at most are typed.
  type("TimeBase", "12345678");
  EXPECT_EQ(text("TimeBase"), "123456");
}

TEST_F(FlowTest, TotaliserFrameShowsTheCountAndTheDialogWithoutAUnit) {
  // Blank until the counts are read from a unit.
  app().TotalCount[3] = 1523;
  EXPECT_EQ(w<QLabel>("TotalText")->text(), "");
  page->ChangeIndex(3);
  EXPECT_EQ(w<QLabel>("TotalText")->text(), "");
  app().LiveRead.TotalCount = ~0u;
  page->ChangeIndex(3);
  EXPECT_EQ(w<QLabel>("TotalText")->text(), " 1523");
  app().TotalCount[3] = 7;
  scripted().expectExec("SetTotal", [](QObject *o) {
    auto *d = qobject_cast<SetTotal *>(o);
    EXPECT_NE(d, nullptr);
    if (!d)
      return 0;
    EXPECT_EQ(d->totalIndex(), 3);
    EXPECT_EQ(d->windowTitle(), "Introduzca el nuevo valor");
    EXPECT_EQ(control<QLabel>(*d, "LabelEstado")->text(), "Sin comunicacion");
    EXPECT_EQ(control<QLabel>(*d, "LabelPreValue")->text(), " 7");
    EXPECT_EQ(control<QLineEdit>(*d, "TextNew")->text(), "");
    // The text is checked first, then the connection.
    for (const char *typed : {"12.5", "1,5", "abc", ""}) {
      PageTest::typeInto(control<QLineEdit>(*d, "TextNew"), typed);
      scripted().expectMessage("Escriba un valor numerico valido");
      control<QPushButton>(*d, "OKButton")->click();
    }
    PageTest::typeInto(control<QLineEdit>(*d, "TextNew"), "-5");
    scripted().expectMessage("No hay comunicacion con el dispositivo");
    control<QPushButton>(*d, "OKButton")->click();
    control<QPushButton>(*d, "CancelButton")->click();
    return d->result();
  });
  click("BotonModificar");
  EXPECT_TRUE(scripted().allConsumed());
  // The label shows the count as the dialog left it, even without a load.
  EXPECT_EQ(w<QLabel>("TotalText")->text(), " 7");
  // The button works whatever the interface.
  click("Int_Habil");
  EXPECT_TRUE(enabled("BotonModificar"));
}

// The dialog shows the count of the totaliser it names, from the first
// position to the last the table holds, and " 0" on either side of them.
TEST_F(FlowTest, TotaliserDialogShowsTheCountOfEveryPositionTheTableHolds) {
  for (int i = 0; i < TotalDeclared; ++i)
    app().TotalCount[i] = 100 + i;
  app().LiveRead.TotalCount = ~0u;
  const struct {
    qint16 index;
    const char *shown;
  } rows[] = {{-1, " 0"}, {0, " 100"}, {1, " 101"}, {TotalUsed - 1, " 108"}, {TotalDeclared - 1, " 109"},
              {TotalDeclared, " 0"}};
  SetTotal d(page);
  for (const auto &r : rows) {
    SCOPED_TRACE(r.index);
    d.SetIndex(r.index);
    EXPECT_EQ(d.totalIndex(), r.index);
    EXPECT_EQ(control<QLabel>(d, "LabelPreValue")->text(), r.shown);
  }
}

TEST_F(FlowTest, EveryFieldComesBackFromItsFile) {
  for (int i = 0; i < 9; ++i) {
    FlowMeter &r = rec(i);
    r.Nombre = QString("Caudal %1").arg(i);
    r.Unidad = i % 2 ? "m3" : "";
    r.Interfaz = i % 2 ? IfEnabled : IfOff;
    r.Ratio = 0.25f * float(i);
    r.TimeBase = qint16(60 * i);
    fillAlarmSlots(r, i);
    for (int s = 0; s < 4; ++s) {
      r.Minimo[s] = float(i * 10 + s), r.Maximo[s] = 1000.5f, r.Histeresis[s] = -2, r.Persist[s] = float(s);
      for (int k = 0; k < 8; ++k)
        r.ActNo[s][k] = qint16(k);
    }
  }
  page->LoadData();
  const AppState before = app();
  save();
  QStringList first = {"NOMBRE=Caudal 1", "UNIDAD=m3", "INTERFAZ= 6", "TIMEBASE= 60", "RATIO= .25",
                       "HABIL( 0)=True", "REST( 0)=False", "RENV( 0)=False", "SMS( 0)=True", "VOZ( 0)=False",
                       "GPRS( 0)=False", "TEXTO( 0)=T10", "MINIMO( 0)= 10", "MAXIMO( 0)= 1000.5",
                       "HISTERESIS( 0)=-2", "PERSISTENCIA( 0)= 0", "SIEMPRE( 0)=True", "INICIO( 0)=1:00:05",
                       "FINAL( 0)=23:59:59", "SEMANA( 0)= 1", "FLAG( 0)= 1"};
  for (int k = 0; k < 8; ++k)
    first << QString("ACTHI( 0 %1)= %2").arg(k).arg(100 + k) << QString("ACTLO( 0 %1)=%2").arg(k).arg(k ? "-" : " ") + QString::number(k)
          << QString("ACTNO( 0 %1)= %2").arg(k).arg(k);
  const QStringList lines = section("CAUDAL 1");
  ASSERT_GE(lines.size(), first.size());
  EXPECT_EQ(lines.mid(0, first.size()), first);
  EXPECT_EQ(lines.size(), 5 + 4 * (16 + 24));
  EXPECT_FALSE(section("CAUDAL 8").isEmpty());
  EXPECT_TRUE(section("CAUDAL 9").isEmpty());

  resetAppState();
  app().ConfFile = file;
  ASSERT_TRUE(restore());
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const FlowMeter &a = before.FlowMeters[i], &b = rec(i);
    EXPECT_EQ(a.Nombre, b.Nombre);
    EXPECT_EQ(a.Unidad, b.Unidad);
    EXPECT_EQ(a.Interfaz, b.Interfaz);
    EXPECT_EQ(a.Ratio, b.Ratio);
    EXPECT_EQ(a.TimeBase, b.TimeBase);
    expectSameAlarmSlots(a, b);
    EXPECT_EQ(a.Minimo, b.Minimo);
    EXPECT_EQ(a.Maximo, b.Maximo);
    EXPECT_EQ(a.Histeresis, b.Histeresis);
    EXPECT_EQ(a.ActNo, b.ActNo);
  }
}

TEST_F(FlowTest, AFileWithoutTheSectionsGivesRatioZeroAndThePageShowsIt) {
  writeFile("[CAUDAL 0]\r\nNOMBRE=Agua\r\nINTERFAZ= 6\r\nTIMEBASE=abc\r\nMINIMO( 0)= 10\r\n"
            "[CAUDAL 1]\r\nRATIO=2.5\r\nINTERFAZ=70000\r\n");
  rec(5).ActNo[2][4] = 9;
  ASSERT_TRUE(restore());
  EXPECT_EQ(rec(0).Nombre, "Agua");
  EXPECT_EQ(rec(0).Interfaz, IfEnabled);
  EXPECT_EQ(rec(0).TimeBase, 0);
  EXPECT_EQ(rec(0).Ratio, 0.0f);
  EXPECT_EQ(rec(0).Minimo[0], 10.0f);
  EXPECT_EQ(rec(1).Ratio, 2.5f);
  EXPECT_EQ(rec(1).Interfaz, IfOff); // out of range: as Clear left it
  for (int i = 2; i < 9; ++i) {
    SCOPED_TRACE(i);
    const FlowMeter &m = rec(i);
    EXPECT_EQ(m.Ratio, 0.0f);
    EXPECT_EQ(m.Interfaz, IfOff);
    EXPECT_EQ(m.TimeBase, 0);
    EXPECT_EQ(m.Nombre, "");
    EXPECT_FALSE(m.Siempre[3] || m.Habil[3]);
    EXPECT_EQ(m.Semana[3], 0);
    EXPECT_EQ(m.Flag[3], 0);
    EXPECT_EQ(m.Persist[3], 0.0f);
  }
  EXPECT_EQ(rec(5).ActNo[2][4], 0);
  // The page shows meter 0 as restored: the ratio that explains the zeros.
  EXPECT_EQ(text("Nombre"), "Agua");
  EXPECT_TRUE(on("Int_Habil"));
  EXPECT_EQ(text("Ratio"), "0");
  EXPECT_EQ(text("Minimo"), "0");
}

// ---- Pulse calculator -----------------------------------------------------------

class AyudaTest : public FlowTest {
protected:
  Ayuda *openCalculator() {
    click("Int_Habil");
    click("HelpBut");
    Ayuda *a = Ayuda::current();
    EXPECT_NE(a, nullptr);
    return a;
  }
};

TEST_F(AyudaTest, CalculatesTheValueOfOnePulse) {
  Ayuda *a = openCalculator();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->windowTitle(), "Ayuda");
  EXPECT_FALSE(a->isModal());
  auto *units = child<QComboBox>(*a, "ComboPulso");
  auto *flows = child<QComboBox>(*a, "ComboEq");
  ASSERT_EQ(units->count(), 3);
  ASSERT_EQ(flows->count(), 4);
  EXPECT_EQ(units->itemText(1), "m3");
  EXPECT_EQ(flows->itemText(3), "Otra unidad / hora");
  auto *pulses = child<QLineEdit>(*a, "TextPulsos");
  auto *base = child<QLineEdit>(*a, "TextTimeBase");
  auto *result = child<QLineEdit>(*a, "TextEqUn");
  auto isRed = [](QLineEdit *e) { return e->palette().color(QPalette::Base) == QColor(255, 0, 0); };

  struct Case {
    const char *amount;
    int unit, flow;
    const char *timeBase;
    const char *result; // nullptr: the result stays
    const char *redBox; // the box painted, if any
  } cases[] = {
      {"10", 0, 0, "5", " 2", nullptr},
      {"1", 1, 1, "60", " 60", nullptr},
      {"5", 0, 1, "18", " 1", nullptr},
      {"1", 2, 1, "1", " 3.6", nullptr},     // another unit with m3 / h divides by 1000
      {"2", 2, 3, "7200", " 1", nullptr},
      {"1", 0, 0, "2.5", nullptr, "TextTimeBase"},
      {"1,5", 0, 0, "5", nullptr, "TextPulsos"},
      {"10", 0, 0, "-5", "-2", nullptr},     // a negative time base passes
      {"-10", 0, 0, "5", "-2", nullptr},
      {"10", 0, 0, "0", nullptr, "TextTimeBase"},     // no quotient
      {"10", 0, 0, "40000", nullptr, "TextTimeBase"}, // beyond 16 bits
      {"3e38", 1, 0, "1", nullptr, "TextPulsos"},     // beyond a float
      {"1e-3", 0, 1, "1", " .0036", nullptr},
  };
  QString last;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " " << c.unit << " " << c.flow << " " << c.timeBase);
    PageTest::typeInto(pulses, c.amount);
    PageTest::typeInto(base, c.timeBase);
    units->setCurrentIndex(c.unit);
    flows->setCurrentIndex(c.flow);
    const bool pulsesRedBefore = isRed(pulses);
    child<QPushButton>(*a, "CalcButton")->click();
    EXPECT_EQ(result->text(), c.result ? QString(c.result) : last);
    last = result->text();
    const QString red = c.redBox ? c.redBox : "";
    EXPECT_EQ(isRed(base), red == "TextTimeBase");
    // A time base that fails leaves the amount box as it was.
    EXPECT_EQ(isRed(pulses), red == "TextTimeBase" ? pulsesRedBefore : red == "TextPulsos");
  }
}

TEST_F(AyudaTest, OneCalculatorOpenedAfreshAfterItCloses) {
  Ayuda *a = openCalculator();
  ASSERT_NE(a, nullptr);
  child<QLineEdit>(*a, "TextPulsos")->setText("7");
  child<QComboBox>(*a, "ComboEq")->setCurrentIndex(2);
  // A second click shows the same window as it is.
  click("HelpBut");
  EXPECT_EQ(Ayuda::current(), a);
  EXPECT_EQ(child<QLineEdit>(*a, "TextPulsos")->text(), "7");
  // The page stays usable beside it.
  type("Ratio", "0.5");
  EXPECT_EQ(text("Ratio"), "0.5");
  QPointer<Ayuda> gone = a;
  child<QPushButton>(*a, "CancelButton")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  Ayuda *b = openCalculator();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(child<QLineEdit>(*b, "TextPulsos")->text(), "");
  EXPECT_EQ(child<QComboBox>(*b, "ComboEq")->currentIndex(), 0);
  EXPECT_EQ(child<QComboBox>(*b, "ComboPulso")->currentIndex(), 0);
  b->close();
}

} // namespace
