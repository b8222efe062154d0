// The flag alarm page: one alarm per internal flag, without name, thresholds
// or flag condition; its 27 keys per flag, a restore that skips what does not
// convert, and the two action lists.
#include "channels/Flags.h"
#include "model/Model.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// The alarm sits in slot 0 of each record, so the tests index every per-slot field with 0 and
// reach the records directly through app().
class FlagsTest : public PageTestOf<Flags> {
protected:
  FlagsTest() : PageTestOf("Flags", Shown) {}
  QString title() { return w<QLabel>("Titulo")->text(); }
};

TEST_F(FlagsTest, ClearedPageShowsFlagZeroWithTheAlarmOff) {
  EXPECT_EQ(title(), "Alarma en flag  0");
  EXPECT_FALSE(w<QCheckBox>("AlarmaHabil")->isChecked());
  EXPECT_TRUE(w<QCheckBox>("HorarioHabil")->isChecked());
  // With the alarm off everything below it is locked, including HorarioHabil, which is ticked but
  // cannot be changed.
  for (const char *name : {"RestHabil", "ReenvHabil", "NotSMS", "NotVoz", "NotGPRS", "NotNone", "HorarioHabil",
                           "TextoAlarma", "BotonAlto", "BotonBajo", "LabelInicio", "LabelFinal", "HoraInicio",
                           "CheckLun", "CheckDom"})
    EXPECT_FALSE(w(name)->isEnabled()) << name;
  // The pattern's name, threshold, flag-condition and third-list controls are
  // not on this page.
  for (const char *name : {"Nombre", "Minimo", "Maximo", "Histeresis", "Persist"})
    EXPECT_EQ(page->findChild<QWidget *>(name), nullptr) << name;
  // Unlike the controls above, these do exist on the page and are only hidden, so they are looked
  // up with w and tested for visibility.
  for (const char *name : {"FrameConsigna", "FrameFlag", "FlagCombo", "BotonNormal", "Notice"})
    EXPECT_FALSE(w(name)->isVisibleTo(page)) << name;
  // One usable slot.
  EXPECT_TRUE(w("Config0")->isEnabled());
  for (const char *name : {"Config1", "Config2", "Config3"})
    EXPECT_FALSE(w(name)->isEnabled()) << name;

  page->ChangeIndex(15);
  EXPECT_EQ(title(), "Alarma en flag  15");
}

TEST_F(FlagsTest, SectionHoldsExactlyTwentySevenKeys) {
  page->ChangeIndex(3);
  check("AlarmaHabil", true);
  check("RestHabil", true);
  click("NotGPRS");
  type("TextoAlarma", "Bomba parada");
  // Unticking the always box is what gives the two times a meaning, and it is saved as SIEMPRE
  // False.
  check("HorarioHabil", false);
  w<QTimeEdit>("HoraInicio")->setTime(QTime(8, 30, 0));
  w<QTimeEdit>("HoraFinal")->setTime(QTime(17, 0, 5));
  // Saturday counts 32 and Sunday 64, so clearing both turns 127 into the 31 expected under
  // SEMANA.
  check("CheckSab", false);
  check("CheckDom", false);
  // Action codes have no boxes on the page, so they go straight into the record. The unnamed
  // places are 0, and the 300 in the last place shows that the whole list is written and that a
  // code may exceed 255.
  app().FlagAlarms[3].ActHi[0] = {12, 7};
  app().FlagAlarms[3].ActLo[0] = {0, 0, 0, 0, 0, 0, 0, 300};
  save();
  // Eleven single keys and eight pairs of ACTHI and ACTLO give the 27. The two lists alternate by
  // position instead of following one another.
  EXPECT_TRUE(savedSectionIs("FLAG 3", {"HABIL( 0)=True", "REST( 0)=True", "RENV( 0)=False", "SMS( 0)=False",
                                        "VOZ( 0)=False", "GPRS( 0)=True", "TEXTO( 0)=Bomba parada",
                                        "SIEMPRE( 0)=False", "INICIO( 0)=8:30:00", "FINAL( 0)=17:00:05",
                                        "SEMANA( 0)= 31", "ACTHI( 0 0)= 12", "ACTLO( 0 0)= 0", "ACTHI( 0 1)= 7",
                                        "ACTLO( 0 1)= 0", "ACTHI( 0 2)= 0", "ACTLO( 0 2)= 0", "ACTHI( 0 3)= 0",
                                        "ACTLO( 0 3)= 0", "ACTHI( 0 4)= 0", "ACTLO( 0 4)= 0", "ACTHI( 0 5)= 0",
                                        "ACTLO( 0 5)= 0", "ACTHI( 0 6)= 0", "ACTLO( 0 6)= 0", "ACTHI( 0 7)= 0",
                                        "ACTLO( 0 7)= 300"}));
  // Flags 0 and 15 were not edited but still get full sections. Together with the empty FLAG 16
  // this fixes the range at 0 to 15.
  EXPECT_EQ(section("FLAG 0").size(), 27);
  EXPECT_EQ(section("FLAG 15").size(), 27);
  EXPECT_TRUE(section("FLAG 16").isEmpty());

  // Back from the file: every field of slot 0.
  const FlagAlarm saved = app().FlagAlarms[3];
  page->Clear();
  // The high list is emptied by hand, so the 12 and the 7 can only have come back from the file.
  app().FlagAlarms[3].ActHi[0] = {};
  ASSERT_TRUE(restore());
  const FlagAlarm &r = app().FlagAlarms[3];
  EXPECT_TRUE(r.Habil[0] && r.Rest[0] && r.GPRS[0]);
  EXPECT_FALSE(r.Renv[0] || r.SMS[0] || r.Voz[0] || r.Siempre[0]);
  EXPECT_EQ(r.Texto[0], "Bomba parada");
  EXPECT_EQ(r.Inicio[0], QTime(8, 30, 0));
  EXPECT_EQ(r.Final[0], QTime(17, 0, 5));
  EXPECT_EQ(r.Semana[0], 31);
  EXPECT_EQ(r.ActHi[0], saved.ActHi[0]);
  EXPECT_EQ(r.ActLo[0], saved.ActLo[0]);
}

TEST_F(FlagsTest, RestoreSkipsWhatDoesNotConvertAndShowsWhatWasRead) {
  // The page stands on the flag about to be restored, so its boxes hold old values that the
  // restore has to replace.
  page->ChangeIndex(2);
  writeFile("[FLAG 2]\r\nHABIL( 0)=True\r\nSMS( 0)=True\r\nTEXTO( 0)=Nivel\r\nSIEMPRE( 0)=False\r\n"
            "INICIO( 0)=las ocho\r\nFINAL( 0)=6:15:00 PM\r\nSEMANA( 0)=300\r\nACTHI( 0 0)=70000\r\n"
            "ACTLO( 0 0)= 9\r\n");
  ASSERT_TRUE(restore());
  const FlagAlarm &r = app().FlagAlarms[2];
  EXPECT_TRUE(r.Habil[0]);
  EXPECT_TRUE(r.SMS[0]);
  EXPECT_EQ(r.Texto[0], "Nivel");
  EXPECT_FALSE(r.Siempre[0]);
  EXPECT_EQ(r.Inicio[0], QTime(0, 0, 0)); // skipped: the cleared value
  EXPECT_EQ(r.Final[0], QTime(18, 15, 0));
  EXPECT_EQ(r.Semana[0], 127);            // skipped
  EXPECT_EQ(r.ActLo[0][0], 9);            // read after the skipped entries
  // The page shows the record as read, so leaving it keeps it.
  EXPECT_TRUE(w<QCheckBox>("AlarmaHabil")->isChecked());
  EXPECT_EQ(w<QLineEdit>("TextoAlarma")->text(), "Nivel");
  // Choosing the flag already shown stores the boxes and loads them again. Had the restore left
  // old values in the boxes, this step would write them over the record.
  page->ChangeIndex(2);
  EXPECT_TRUE(app().FlagAlarms[2].Habil[0]);
  EXPECT_EQ(app().FlagAlarms[2].Texto[0], "Nivel");

  // A file without the flag sections: missing Booleans are false, a missing
  // week reads 0, missing times keep midnight, missing codes are 0.
  app().FlagAlarms[9].ActHi[0][0] = 5;
  writeFile("[General]\r\nVERSION=X\r\n");
  // Restoring succeeds although no flag section exists; absent sections are not an error. Siempre
  // then ends as false and the week as 0, not as the ticked boxes of a cleared page.
  ASSERT_TRUE(restore());
  EXPECT_FALSE(app().FlagAlarms[9].Siempre[0]);
  EXPECT_EQ(app().FlagAlarms[9].Semana[0], 0);
  EXPECT_EQ(app().FlagAlarms[9].ActHi[0][0], 0);
  EXPECT_EQ(app().FlagAlarms[9].Inicio[0], QTime(0, 0, 0));
}

TEST_F(FlagsTest, ActionButtonsEditTheHighAndLowListsOfTheFlagShown) {
  page->ChangeIndex(4);
  check("AlarmaHabil", true);
  // Each click uses up one scripted dialog, so a second one is queued before BotonBajo. The codes
  // 21 and 33 differ so that a list written by the wrong button would be noticed.
  scripted().expectExec("ActEdit", [](QObject *) {
    app().ActionBuffer[0] = 21;
    return 1;
  });
  click("BotonAlto");
  EXPECT_EQ(app().FlagAlarms[4].ActHi[0][0], 21);
  EXPECT_EQ(app().FlagAlarms[4].ActLo[0][0], 0);
  scripted().expectExec("ActEdit", [](QObject *) {
    app().ActionBuffer[0] = 33;
    return 1;
  });
  click("BotonBajo");
  EXPECT_EQ(app().FlagAlarms[4].ActLo[0][0], 33);
  // The high list must still hold 21 after the low one was edited, although both edits pass
  // through the same ActionBuffer.
  EXPECT_EQ(app().FlagAlarms[4].ActHi[0][0], 21);
  EXPECT_EQ(app().FlagAlarms[3].ActLo[0][0], 0);
}

} // namespace
