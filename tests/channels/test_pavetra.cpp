// The cathodic-protection page: values the lists do not offer, the
// coefficient's check and reading, its section of the configuration file and
// the restore that stops at the first entry that does not convert.
#include "channels/Pavetra.h"
#include "model/Model.h"
#include "support/PageTest.h"

#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the cathodic-protection page through its own widgets and compares the text shown, the
// three Pvt values in the model and the PVT section on file. LoadData carries the model into the
// controls, while ChangeIndex and save carry the controls back. The tests depend on that
// direction: a value set in the model shows only after a load, and a typed one reaches the model
// only after a store.
class PavetraTest : public PageTestOf<Pavetra> {
protected:
  PavetraTest() : PageTestOf("Pavetra") {}
  QString offShown() { return w<QComboBox>("ComboT_OFF")->currentText(); }
  QString rateShown() { return w<QComboBox>("ComboSamples")->currentText(); }
  QString ratioShown() { return w<QLineEdit>("TextRatio")->text(); }
};

TEST_F(PavetraTest, CreationSettlesAFreshModelOnTheFirstEntries) {
  // Created by the start-up's Clear, before any download.
  EXPECT_EQ(app().PvtOffTime, 1);
  EXPECT_EQ(app().PvtSampleRate, 3);
  EXPECT_EQ(app().PvtAux1Ratio, 0.0f);
  EXPECT_EQ(offShown(), "1");
  EXPECT_EQ(rateShown(), "3");
  EXPECT_EQ(ratioShown(), "0");
  auto *timer = page->findChild<QTimer *>("Timer1");
  // Stops here on a null pointer, since the next line dereferences it.
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 500);
}

// The fallback reaches the model as well as the list: an off time of 4 shows "1" and leaves
// PvtOffTime at 1, with no store in between. Each value falls back on its own, so 2 with 7 keeps
// the 2 and turns only the rate into 3.
TEST_F(PavetraTest, LoadPutsValuesTheListsLackOnTheirFirstEntry) {
  struct Case {
    qint16 off, rate;
    const char *offText, *rateText;
    qint16 offAfter, rateAfter;
  } cases[] = {
      {0, 5, "1", "5", 1, 5},   {4, 30, "1", "30", 1, 30}, {2, 7, "2", "3", 2, 3},
      {3, 20, "3", "20", 3, 20}, {-1, 0, "1", "3", 1, 3},
  };
  for (const Case &c : cases) {
    app().PvtOffTime = c.off;
    app().PvtSampleRate = c.rate;
    page->LoadData();
    EXPECT_EQ(offShown(), c.offText) << c.off << " " << c.rate;
    EXPECT_EQ(rateShown(), c.rateText) << c.off << " " << c.rate;
    EXPECT_EQ(app().PvtOffTime, c.offAfter);
    EXPECT_EQ(app().PvtSampleRate, c.rateAfter);
  }
}

TEST_F(PavetraTest, ClearSelectsTheFirstEntriesAndKeepsTheValues) {
  app().PvtOffTime = 3;
  app().PvtSampleRate = 20;
  app().PvtAux1Ratio = 2.5f;
  page->LoadData();
  page->Clear();
  EXPECT_EQ(offShown(), "1");
  EXPECT_EQ(rateShown(), "3");
  // Clear resets the two lists but leaves the coefficient's text alone.
  EXPECT_EQ(ratioShown(), "2.5");
  EXPECT_EQ(app().PvtOffTime, 3);
  EXPECT_EQ(app().PvtSampleRate, 20);
  // Not loaded since the Clear: leaving the page does not copy the lists' first
  // entries over the unit's values.
  page->ChangeIndex(0);
  EXPECT_EQ(app().PvtOffTime, 3);
  EXPECT_EQ(offShown(), "3");
}

TEST_F(PavetraTest, CoefficientTurnsRedOnACommaAndARefusedOneKeepsTheValueHeld) {
  struct Case {
    const char *typed;
    bool red;
    float stored;
  } cases[] = {{"0,5", true, 0.0f}, {"0.5", false, 0.5f}, {"1e3", false, 1000.0f}, {"", true, 1000.0f}, {"12ab", true, 1000.0f}};
  // The rows share one model and depend on their order: "1e3" stores 1000, which the two refused
  // texts after it must leave in place.
  for (const Case &c : cases) {
    type("TextRatio", c.typed);
    // Called directly, so the colour is checked without waiting for the 500 ms interval.
    page->Timer1_Timer();
    EXPECT_EQ(red("TextRatio"), c.red) << c.typed;
    page->ChangeIndex(0);
    EXPECT_EQ(app().PvtAux1Ratio, c.stored) << c.typed;
  }
}

TEST_F(PavetraTest, SectionRoundTrips) {
  auto *off = w<QComboBox>("ComboT_OFF");
  auto *rate = w<QComboBox>("ComboSamples");
  off->setCurrentIndex(off->findText("2"));
  rate->setCurrentIndex(rate->findText("10"));
  type("TextRatio", "0.25");
  save();
  // The file form differs from the box: numbers follow a space and .25 has no leading zero, where
  // the box shows 0.25.
  EXPECT_TRUE(savedSectionIs("PVT", {"OFFTIME= 2", "SAMPLERATE= 10", "AUX1RATIO= .25"}));

  // Moves the model and the controls off the saved values, so the checks below can pass only if
  // the restore reads them back.
  app().PvtOffTime = 1;
  app().PvtSampleRate = 3;
  app().PvtAux1Ratio = 0;
  page->LoadData();
  ASSERT_TRUE(restore());
  EXPECT_EQ(app().PvtOffTime, 2);
  EXPECT_EQ(app().PvtSampleRate, 10);
  EXPECT_EQ(app().PvtAux1Ratio, 0.25f);
  EXPECT_EQ(offShown(), "2");
  EXPECT_EQ(rateShown(), "10");
  EXPECT_EQ(ratioShown(), "0.25");
}

TEST_F(PavetraTest, RestoreWithoutTheSectionGivesTheFirstEntriesAndZero) {
  app().PvtOffTime = 3;
  app().PvtAux1Ratio = 4;
  writeFile("[General]\r\nVERSION=X\r\n");
  ASSERT_TRUE(restore());
  EXPECT_EQ(app().PvtOffTime, 1);
  EXPECT_EQ(app().PvtSampleRate, 3);
  EXPECT_EQ(app().PvtAux1Ratio, 0.0f);
  EXPECT_EQ(ratioShown(), "0");
}

// Entries are read in the order off time, rate, coefficient, and those from the bad one on keep
// their earlier values. In the first row 40000 exceeds the 16-bit maximum of 32767, so the off
// time becomes 2 while 30 and 9 stay. 1e39 is likewise beyond a float.
TEST_F(PavetraTest, RestoreEndsAtTheFirstBadEntryAndStillShowsTheModel) {
  struct Case {
    const char *section;
    const char *failed;
    qint16 off, rate;
    float ratio;
  } cases[] = {
      {"OFFTIME= 2\r\nSAMPLERATE=40000\r\nAUX1RATIO= 7\r\n", "PVT / SAMPLERATE", 2, 30, 9.0f},
      {"OFFTIME=-40000\r\nSAMPLERATE= 5\r\nAUX1RATIO= 7\r\n", "PVT / OFFTIME", 3, 30, 9.0f},
      {"OFFTIME= 2\r\nSAMPLERATE= 5\r\nAUX1RATIO=1e39\r\n", "PVT / AUX1RATIO", 2, 5, 9.0f},
  };
  for (const Case &c : cases) {
    // Set again for each row, with values that differ from the file's, so an entry that was not
    // read can be told from one that was.
    app().PvtOffTime = 3;
    app().PvtSampleRate = 30;
    app().PvtAux1Ratio = 9;
    page->LoadData();
    writeFile(QByteArray("[PVT]\r\n") + c.section);
    QString failed;
    EXPECT_FALSE(restore(&failed)) << c.section;
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(app().PvtOffTime, c.off) << c.section;
    EXPECT_EQ(app().PvtSampleRate, c.rate) << c.section;
    EXPECT_EQ(app().PvtAux1Ratio, c.ratio) << c.section;
    // The controls were loaded before the error: a store keeps what was read.
    EXPECT_EQ(offShown(), QString::number(c.off));
    EXPECT_EQ(rateShown(), QString::number(c.rate));
    page->ChangeIndex(0);
    EXPECT_EQ(app().PvtOffTime, c.off);
    EXPECT_EQ(app().PvtSampleRate, c.rate);
  }
}

} // namespace
