// The pages against the wire: lines of a configuration download show on the
// pages as the unit sent them, and what the user edits on the pages is what
// the upload builds.
#include "ActEditScript.h"

#include "actions/CTimer.h"
#include "actions/LTimer.h"
#include "actions/Macros.h"
#include "actions/MTimer.h"
#include "actions/WTimer.h"
#include "link/ConfDownload.h"
#include "link/ConfUpload.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

class WireTest : public PageTest {};

// Data goes round once: StoreConfLine puts each line into app(), LoadData fills the widgets,
// hide() writes them back, and BuildConfLines reads app() again.
TEST_F(WireTest, DownloadedTimersAndMacrosShowAndTravelBackUnchanged) {
  CTimer &c = make<CTimer>();
  WTimer &w = make<WTimer>();
  MTimer &m = make<MTimer>();
  LTimer &l = make<LTimer>();
  Macros &mac = make<Macros>();
  const std::initializer_list<ConfigPage *> pages{&c, &w, &m, &l, &mac};
  for (ConfigPage *p : pages)
    p->Clear();
  // The number after each name is the slot. Times are seconds since midnight (66600 is 18:30:00),
  // an LTIMER period is in seconds, and the action lists are padded with zeros.
  const char *lines[] = {"CTIMER,1,31,28800,66600,90,4", "CTIMER.ACTION,1,42,65,0,0,0,0,0,0",
                         "WTIMER,2,96,43200",           "WTIMER.ACTION,2,79,0,0,0,0,0,0,0",
                         "MTIMER,3,3221225473,3600",    "MTIMER.ACTION,3,1,0,0,0,0,0,0,0",
                         "LTIMER,0,172800",             "LTIMER.ACTION,0,98,99,0,0,0,0,0,0",
                         "MACROS,4,{OUT0=1,NAME=Riego}", "F,2,{DI0&DI1}"};
  int n = 0;
  // The counter is padded to three digits, so the first line becomes "#BD000CTIMER,1,...".
  for (const char *line : lines)
    StoreConfLine(QString("#BD%1%2").arg(n++, 3, 10, QChar('0')).arg(line), app(), FeatAll);
  for (ConfigPage *p : pages)
    p->LoadData();

  EXPECT_EQ(child<QLineEdit>(c, "Period_1")->text(), " 90");
  EXPECT_EQ(child<QTimeEdit>(c, "HoraFinal_1")->time(), QTime(18, 30));
  // The downloaded flag 4 shows as F3, one lower, and must still go out as 4.
  EXPECT_EQ(child<QComboBox>(c, "FlagCombo_1")->currentText(), "F3");
  // 3221225473 is 2^31 + 2^30 + 1, so boxes 32, 31 and 1 are ticked.
  EXPECT_TRUE(child<QCheckBox>(m, "Check32_3")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(m, "Check31_3")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(m, "Check1_3")->isChecked());
  // 172800 / 86400 seconds gives 2 days.
  EXPECT_EQ(child<QLineEdit>(l, "Period_0")->text(), " 2");
  EXPECT_EQ(child<QListWidget>(mac, "MacroPool")->item(1)->text(), "F2={DI0&DI1}");

  // Leaving the pages stores them; the upload then sends the same values.
  for (ConfigPage *p : pages)
    p->hide();
  const QStringList sent = BuildConfLines(app(), FeatAll, EditionCounts::of(app())).lines;
  // Whole lines are compared, so the space before a number counts. WEEK puts the lowest bit first:
  // 31 gives 1111100 and 96 gives 0000011. The padding zeros of an action list are not sent.
  for (const char *want : {"CT1= 90,START=8:00:00,STOP=18:30:00,WEEK=1111100,EQ= 4,ACT= 42 65", "WT2=12:00:00,WEEK=0000011,ACT= 79",
                           "MT3=1:00:00,MASK= 3221225473,ACT= 1", "LT0= 172800,ACT= 98 99", "MACRO4={OUT0=1,NAME=Riego}",
                           "F2={DI0&DI1}", "-CT0", "-MT0"})
    EXPECT_TRUE(sent.contains(want)) << want << "\n" << sent.join('\n').toStdString();
}

TEST_F(WireTest, EditsOnThePagesReachTheUploadLines) {
  MTimer &m = make<MTimer>();
  LTimer &l = make<LTimer>();
  m.Clear();
  l.Clear();
  // The first row now stands for timer 12, so the _3 controls edit timer 15.
  m.ChangeIndex(12);
  child<QCheckBox>(m, "TimerHabil_3")->click();
  child<QTimeEdit>(m, "HoraInicio_3")->setTime(QTime(23, 59, 59));
  child<QCheckBox>(m, "Check32_3")->click(); // the last day of the month alone
  // Likewise, row 1 is timer 9.
  l.ChangeIndex(8);
  child<QCheckBox>(l, "TimerHabil_1")->click();
  auto *days = child<QLineEdit>(l, "Period_1");
  // Typed keys would otherwise join the text already there.
  days->clear();
  QTest::keyClicks(days, "7");
  // Set up before the click on the edit button. The upload expects 109 1, so these two numbers are
  // not the codes sent.
  expectActEdit({79, 0}, true);
  child<QPushButton>(l, "BotonEditar_1")->click();
  // Hiding stores the edits, so it has to precede BuildConfLines.
  m.hide();
  l.hide();
  const QStringList sent = BuildConfLines(app(), FeatAll, EditionCounts::of(app())).lines;
  // Box 32 alone is 2^31, too large for a signed 32-bit integer. No action was chosen, so ACT=
  // ends the line.
  EXPECT_TRUE(sent.contains("MT15=23:59:59,MASK= 2147483648,ACT=")) << sent.join('\n').toStdString();
  // 7 days * 86400 = 604800 seconds.
  EXPECT_TRUE(sent.contains("LT9= 604800,ACT= 109 1")) << sent.join('\n').toStdString();
}
