// The digital input page, and through it the channel-page pattern that every
// channel page shares: what Clear shows, the notification precedence, the
// enabling rule, slot and channel changes, the numeric checks, the action
// buttons, and the file scheme with its restore table.
#include "AlarmSlotsRoundTrip.h"
#include "channels/E_Digital.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace {

// Tests write records through rec and watch the page through its named controls. The two meet only
// when the page loads or stores, so a record written behind the page needs ChangeIndex or LoadData
// before the boxes show it.
class DigitalTest : public PageTestOf<E_Digital> {
protected:
  DigitalTest() : PageTestOf("E_Digital", Shown) {}
  DigitalInput &rec(int i) { return app().DigitalInputs[i]; }
  // Leaves the page and comes back to input i, as the navigation does.
  void revisit(int i) {
    // The detour goes through input 1 when i is 0 and through input 0 otherwise, so the index
    // really changes: leaving stores the boxes and coming back loads them from the record.
    page->ChangeIndex(qint16(i == 0 ? 1 : 0));
    page->ChangeIndex(qint16(i));
  }
};

TEST_F(DigitalTest, ClearShowsInputZeroWithEveryAlarmControlAtRest) {
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion entrada digital  0");
  EXPECT_TRUE(on("Int_NA"));
  EXPECT_TRUE(on("Config0"));
  // Numbers are shown with a blank where a minus sign would stand, so zero reads " 0" and not "0".
  EXPECT_EQ(text("Persist"), " 0");
  EXPECT_EQ(text("Rearm"), " 0");
  EXPECT_EQ(text("TextoAlarma"), "");
  EXPECT_EQ(w<QComboBox>("FlagCombo")->currentText(), "TRUE");
  // TRUE takes position 0 and F0 to F15 take positions 1 to 16, which makes 17 entries.
  EXPECT_EQ(w<QComboBox>("FlagCombo")->count(), 17);
  EXPECT_FALSE(on("AlarmaHabil"));
  EXPECT_TRUE(on("NotNone"));
  EXPECT_TRUE(on("HorarioHabil"));
  // Seven ticked days correspond to a Semana of 127, one bit for each day (1 + 2 + 4 + 8 + 16 + 32
  // + 64).
  for (const char *day : {"CheckLun", "CheckMar", "CheckMie", "CheckJue", "CheckVie", "CheckSab", "CheckDom"})
    EXPECT_TRUE(on(day)) << day;
  EXPECT_EQ(w<QTimeEdit>("HoraInicio")->text(), "0:00:00");
  EXPECT_EQ(w<QTimeEdit>("HoraFinal")->text(), "0:00:00");
  // The page has two lists only and no note.
  EXPECT_FALSE(w("BotonNormal")->isVisibleTo(page));
  EXPECT_FALSE(w("Notice")->isVisibleTo(page));
  for (int s = 0; s < 4; ++s)
    EXPECT_TRUE(w(QString("Config%1").arg(s))->isEnabled());

  page->ChangeIndex(8);
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion entrada digital  8");
}

// A record may hold several notification flags, but the page has one choice. With SMS and GPRS
// both set, NotGPRS is shown, and storing the slot then clears SMS.
TEST_F(DigitalTest, NotificationShowsTheLastOfSmsVoiceGprsAndStoresOnlyThatOne) {
  struct Case {
    bool sms, voz, gprs;
    const char *shown;
  } cases[] = {
      {false, false, false, "NotNone"}, {true, false, false, "NotSMS"}, {true, true, false, "NotVoz"},
      {true, false, true, "NotGPRS"},   {false, true, true, "NotGPRS"}, {true, true, true, "NotGPRS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    // Slot 1 is written while the page stands on slot 0, so storing the slot shown cannot
    // overwrite these values before they are loaded.
    rec(2).SMS[1] = c.sms, rec(2).Voz[1] = c.voz, rec(2).GPRS[1] = c.gprs;
    page->ChangeIndex(2);
    click("Config1");
    EXPECT_TRUE(on(c.shown));
    // Moving to another slot stores the one being left, which reduces the three flags of slot 1 to
    // the single choice shown.
    click("Config0");
    const std::string shown = c.shown;
    EXPECT_EQ(rec(2).SMS[1], shown == "NotSMS");
    EXPECT_EQ(rec(2).Voz[1], shown == "NotVoz");
    EXPECT_EQ(rec(2).GPRS[1], shown == "NotGPRS");
  }
}

TEST_F(DigitalTest, EnablingRuleFollowsTheAlarmAndAlwaysBoxes) {
  const char *alarm[] = {"RestHabil", "ReenvHabil", "NotNone", "NotSMS",    "NotVoz",    "NotGPRS",
                         "HorarioHabil", "TextoAlarma", "Persist", "Rearm", "BotonAlto", "BotonBajo",
                         "LabelInicio", "LabelFinal", "LabelFlag", "LabelTrue", "FlagCombo"};
  const char *window[] = {"HoraInicio", "HoraFinal", "CheckLun", "CheckDom"};
  const char *never[] = {"AlarmaHabil", "Config0", "Config3", "Label7", "Label100", "Nombre", "Int_NA", "Int_NC"};
  // The four rows cover every combination of the two boxes. The time window is enabled in the last
  // one only, with the alarm on and the always box off.
  struct Case {
    bool a, s;
  } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "alarm " << c.a << ", always " << c.s);
    check("AlarmaHabil", c.a);
    check("HorarioHabil", c.s);
    for (const char *n : alarm)
      EXPECT_EQ(enabled(n), c.a) << n;
    for (const char *n : window)
      EXPECT_EQ(enabled(n), c.a && !c.s) << n;
    for (const char *n : never)
      EXPECT_TRUE(enabled(n)) << n;
  }
  // Loaded from the model, right after start-up: an alarm with a window.
  rec(4).Habil[0] = true;
  rec(4).Siempre[0] = false;
  page->ChangeIndex(4);
  EXPECT_TRUE(enabled("HoraInicio"));
  EXPECT_TRUE(enabled("CheckMie"));
  // Siempre is false here but the alarm is off, so the window stays disabled after the load.
  // Ticking the alarm is then enough to enable it, because the always box was already loaded
  // unticked.
  rec(5).Siempre[0] = false;
  page->ChangeIndex(5);
  EXPECT_FALSE(enabled("HoraInicio"));
  check("AlarmaHabil", true);
  EXPECT_TRUE(enabled("HoraInicio"));
}

TEST_F(DigitalTest, SlotAndChannelChangesKeepWhatWasTyped) {
  click("Config1");
  check("AlarmaHabil", true);
  type("TextoAlarma", "Slot one");
  type("Persist", "5");
  click("Config2");
  EXPECT_EQ(rec(0).Texto[1], "Slot one");
  EXPECT_EQ(rec(0).Persist[1], 5.0f);
  // The empty box shows that slot 2 was loaded after slot 1 was stored. In the opposite order the
  // text of slot 1 would be lost or carried over.
  EXPECT_EQ(text("TextoAlarma"), "");
  check("AlarmaHabil", true);
  type("TextoAlarma", "Slot two");
  type("Nombre", "Door");
  // A change of input stores the current slot, here 2, together with the name, and then starts the
  // new input at slot 0. The radio button and confIndex must agree on that, since a mismatch would
  // store boxes into the wrong slot.
  page->ChangeIndex(3);
  EXPECT_EQ(rec(0).Texto[2], "Slot two");
  EXPECT_EQ(rec(0).Nombre, "Door");
  EXPECT_TRUE(on("Config0"));
  EXPECT_EQ(page->confIndex(), 0);
  page->ChangeIndex(0);
  // Input 0 comes back at slot 0, so slot 1 has to be chosen again before its values can be read
  // from the boxes.
  click("Config1");
  EXPECT_EQ(text("TextoAlarma"), "Slot one");
  EXPECT_TRUE(on("AlarmaHabil"));
  EXPECT_EQ(text("Persist"), " 5");
  // Leaving the page stores too.
  type("TextoAlarma", "Left");
  page->hidePage();
  EXPECT_EQ(rec(0).Texto[1], "Left");
}

TEST_F(DigitalTest, ContactTypeIsKeptAndSaved) {
  page->ChangeIndex(6);
  click("Int_NC");
  revisit(6);
  EXPECT_TRUE(on("Int_NC"));
  EXPECT_TRUE(rec(6).NC);
  save();
  EXPECT_TRUE(section("DIGITAL 6").contains("NC=True"));
  // Input 5 was never visited, yet its section is written too, with the value it holds.
  EXPECT_TRUE(section("DIGITAL 5").contains("NC=False"));
}

// A refused box is not stored: the slot keeps the value it held.
TEST_F(DigitalTest, NumberBoxesTurnRedAndOnlyValidNumbersAreStored) {
  // The rows depend on their order, because a refused text leaves the number stored by an earlier
  // row: "1e3" stores 1000, the empty text keeps 1000, " 3" stores 3 and "4x" keeps 3.
  struct Case {
    const char *typed;
    bool red;
    float stored;
  } cases[] = {{"2,5", true, 0}, {"1e3", false, 1000}, {"", true, 1000}, {" 3", false, 3}, {"4x", true, 3},
               {"-1.5", false, -1.5f}};
  check("AlarmaHabil", true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    type("Persist", c.typed);
    type("Rearm", c.typed);
    // The red colour is set by the timer check, not by typing, so the test runs the check itself
    // instead of waiting for a tick.
    page->Timer1_Timer();
    EXPECT_EQ(red("Persist"), c.red);
    EXPECT_EQ(red("Rearm"), c.red);
    page->StoreData();
    EXPECT_EQ(rec(0).Persist[0], c.stored);
    EXPECT_EQ(rec(0).Rearm[0], c.stored);
  }
}

TEST_F(DigitalTest, FlagConditionByPositionAndOneTheListCannotShowIsKept) {
  // The record holds the list position, not the flag number: 16 shows F15, and picking F3 stores
  // 4.
  rec(1).Flag[0] = 16;
  page->ChangeIndex(1);
  EXPECT_EQ(w<QComboBox>("FlagCombo")->currentText(), "F15");
  pick("FlagCombo", "F3");
  page->StoreData();
  EXPECT_EQ(rec(1).Flag[0], 4);
  // Position 20 is past the last entry, 16, so nothing is selected. The store on leaving must
  // treat index -1 as no choice and keep 20.
  rec(2).Flag[0] = 20;
  page->ChangeIndex(2);
  EXPECT_EQ(w<QComboBox>("FlagCombo")->currentIndex(), -1);
  page->ChangeIndex(1);
  EXPECT_EQ(rec(2).Flag[0], 20);
}

TEST_F(DigitalTest, ActionButtonsEditOnlyTheListOfTheSlotShown) {
  page->ChangeIndex(1);
  click("Config3");
  check("AlarmaHabil", true);
  // The function takes the place of the dialog and must be queued before the click that opens it.
  // ActionBuffer carries the codes between dialog and page, and a result of 1 makes the page take
  // them over.
  scripted().expectExec("ActEdit", [](QObject *) {
    app().ActionBuffer[0] = 12;
    return 1;
  });
  click("BotonBajo");
  EXPECT_EQ(rec(1).ActLo[3][0], 12);
  // The three zeros cover the neighbours a wrong index would hit: the other list of the same slot,
  // the same list of slot 2, and the same slot of input 0.
  EXPECT_EQ(rec(1).ActHi[3][0], 0);
  EXPECT_EQ(rec(1).ActLo[2][0], 0);
  EXPECT_EQ(rec(0).ActLo[3][0], 0);
  // A cancel leaves the list as it was.
  scripted().expectExec("ActEdit", [](QObject *) { return 0; });
  click("BotonBajo");
  EXPECT_EQ(rec(1).ActLo[3][0], 12);
  // Clear leaves the lists alone.
  page->Clear();
  EXPECT_EQ(rec(1).ActLo[3][0], 12);
}

// Every field of the nine inputs through a file and back.
TEST_F(DigitalTest, EveryFieldComesBackFromItsFile) {
  for (int i = 0; i < 9; ++i) {
    DigitalInput &r = rec(i);
    r.Nombre = QString("In%1").arg(i);
    r.NC = i % 2;
    fillAlarmSlots(r, i);
    for (int s = 0; s < 4; ++s) {
      // The values differ by input and slot, so swapped indexes show up: input 1, slot 3 gets 2.5.
      // Halves are exact in binary, so they survive the trip through text unchanged.
      r.Persist[s] = 0.5f * s + i;
      r.Rearm[s] = -float(s);
    }
  }
  // The boxes still show the cleared input 0. Loading them first keeps a store from the page from
  // replacing the values just filled in.
  page->LoadData();
  const AppState before = app();
  save();
  EXPECT_TRUE(savedSectionIs(
      "DIGITAL 1",
      [&] {
        QStringList l = {"NOMBRE=In1", "NC=True"};
        for (int s = 0; s < 4; ++s) {
          const DigitalInput &r = before.DigitalInputs[1];
          auto key = [s](const char *w) { return QString("%1( %2)=").arg(w).arg(s); };
          l << key("HABIL") + BoolToStr(r.Habil[s]) << key("REST") + BoolToStr(r.Rest[s])
            << key("RENV") + BoolToStr(r.Renv[s]) << key("SMS") + BoolToStr(r.SMS[s]) << key("VOZ") + BoolToStr(r.Voz[s])
            << key("GPRS") + BoolToStr(r.GPRS[s]) << key("TEXTO") + r.Texto[s] << key("PERSIST") + StrNum(r.Persist[s])
            << key("REARM") + StrNum(r.Rearm[s]) << key("SIEMPRE") + BoolToStr(r.Siempre[s])
            << key("INICIO") + TimeText(r.Inicio[s]) << key("FINAL") + TimeText(r.Final[s])
            << key("SEMANA") + StrNum(int(r.Semana[s])) << key("FLAG") + StrNum(int(r.Flag[s]));
          for (int k = 0; k < 8; ++k)
            l << QString("ACTHI( %1 %2)=%3").arg(s).arg(k).arg(StrNum(int(r.ActHi[s][k])))
              << QString("ACTLO( %1 %2)=%3").arg(s).arg(k).arg(StrNum(int(r.ActLo[s][k])));
        }
        return l;
      }()));
  // With the state emptied, a field can match its earlier copy only if the file brought it back.
  // ConfFile belongs to the same state, so the path is set again before restoring.
  resetAppState();
  app().ConfFile = file;
  ASSERT_TRUE(restore());
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const DigitalInput &a = before.DigitalInputs[i], &b = rec(i);
    EXPECT_EQ(a.Nombre, b.Nombre);
    EXPECT_EQ(a.NC, b.NC);
    expectSameAlarmSlots(a, b);
    EXPECT_EQ(a.Rearm, b.Rearm);
  }
}

TEST_F(DigitalTest, RestoreSkipsWhatDoesNotConvertAndFillsWhatIsMissing) {
  writeFile("[DIGITAL 0]\r\nNOMBRE=Pump\r\nNC=true\r\nHABIL( 0)=True\r\nSIEMPRE( 0)=True\r\n"
            "PERSISTENCIA( 0)= 7\r\nREARM( 0)=2.5\r\nSEMANA( 0)= 300\r\nFLAG( 0)=99999\r\n"
            "INICIO( 0)=8:30 PM\r\nFINAL( 0)=25:00:00\r\nACTHI( 0 0)= 70000\r\nACTLO( 0 1)= 9\r\n");
  // The 5 separates two outcomes: a code that does not convert leaves it in place, while a missing
  // key would turn it into 0.
  rec(0).ActHi[0][0] = 5;
  ASSERT_TRUE(restore());
  const DigitalInput &r = rec(0);
  EXPECT_EQ(r.Nombre, "Pump");
  EXPECT_FALSE(r.NC);                  // only "True" reads as true
  EXPECT_TRUE(r.Habil[0]);
  EXPECT_EQ(r.Persist[0], 0.0f);       // the analog page's key is not this page's
  EXPECT_EQ(r.Rearm[0], 2.5f);
  EXPECT_EQ(r.Semana[0], 127);         // out of range: as Clear left it
  EXPECT_EQ(r.Flag[0], 0);
  // A time in twelve-hour form without seconds is accepted: 8:30 PM becomes 20:30.
  EXPECT_EQ(r.Inicio[0], QTime(20, 30));
  EXPECT_EQ(r.Final[0], QTime(0, 0));
  EXPECT_EQ(r.ActHi[0][0], 5);         // skipped: the list's previous code
  EXPECT_EQ(r.ActLo[0][1], 9);
  // A section the file lacks: every key missing.
  const DigitalInput &m = rec(8);
  EXPECT_EQ(m.Nombre, "");
  EXPECT_FALSE(m.Habil[3] || m.Siempre[3] || m.SMS[3]);
  // A missing week reads 0, unlike the unconvertible 300 above, which leaves the 127 set by Clear.
  EXPECT_EQ(m.Semana[3], 0);
  EXPECT_EQ(m.Inicio[3], QTime(0, 0));
  EXPECT_EQ(m.ActLo[3][7], 0);
  // The page shows what was restored.
  EXPECT_EQ(text("Nombre"), "Pump");
  EXPECT_EQ(text("Rearm"), " 2.5");
  EXPECT_EQ(w<QTimeEdit>("HoraInicio")->text(), "20:30:00");
}

} // namespace
