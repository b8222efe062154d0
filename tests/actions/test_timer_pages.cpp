/*
 * Drives the cyclic, weekly, monthly and long timer pages through their named controls and checks
 * the model tables, the saved text and the controls of newly made pages. Each page shows four of
 * sixteen timers, so panel k of the group starting at g edits timer g + k, and ChangeIndex stores
 * the shown panels in the model before it moves on. The restore tests go the other way, from
 * hand-written sections to model and controls. The helpers at the top compare and print records,
 * so a failure names the timer and both contents.
 */
#include "ActEditScript.h"

#include "actions/CTimer.h"
#include "actions/LTimer.h"
#include "actions/MTimer.h"
#include "actions/TimerWidgets.h"
#include "actions/WTimer.h"
#include "model/Shared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <map>

namespace {
// The first timers of the four groups, which are the only values ChangeIndex accepts.
const int Groups[] = {0, 4, 8, 12};

// Compares only the slots in use; the spare entry at the end of an ActionList is not saved, so it
// may differ after a restore.
bool sameActs(const ActionList &a, const ActionList &b) {
  return std::equal(a.begin(), a.begin() + ActionSlotsUsed, b.begin());
}
bool operator==(const CTimerRec &a, const CTimerRec &b) {
  return a.Habil == b.Habil && a.Period == b.Period && a.Siempre == b.Siempre && a.Inicio == b.Inicio &&
         a.Final == b.Final && a.Semana == b.Semana && a.Eq == b.Eq && sameActs(a.Act, b.Act);
}
bool operator==(const WTimerRec &a, const WTimerRec &b) {
  return a.Habil == b.Habil && a.Inicio == b.Inicio && a.Semana == b.Semana && sameActs(a.Act, b.Act);
}
bool operator==(const MTimerRec &a, const MTimerRec &b) {
  return a.Habil == b.Habil && a.Inicio == b.Inicio && a.Mes == b.Mes && sameActs(a.Act, b.Act);
}
bool operator==(const LTimerRec &a, const LTimerRec &b) {
  return a.Habil == b.Habil && a.Period == b.Period && sameActs(a.Act, b.Act);
}
// One printer for four record types: each `requires` test compiles its part only for records that
// have the field. Siempre also stands for Final and Eq, which are read without a test of their
// own, so a new record with Siempre needs those two as well.
template <class Rec> std::string describe(const Rec &r) {
  std::string s = std::string("Habil ") + (r.Habil ? "1" : "0");
  if constexpr (requires { r.Period; })
    s += " Period " + std::to_string(r.Period);
  if constexpr (requires { r.Siempre; })
    s += std::string(" Siempre ") + (r.Siempre ? "1" : "0") + " Final " + r.Final.toString().toStdString() + " Eq " + std::to_string(r.Eq);
  if constexpr (requires { r.Inicio; })
    s += " Inicio " + r.Inicio.toString().toStdString();
  if constexpr (requires { r.Semana; })
    s += " Semana " + std::to_string(r.Semana);
  if constexpr (requires { r.Mes; })
    s += " Mes " + std::to_string(r.Mes);
  s += " Act";
  for (int j = 0; j < ActionSlotsUsed; ++j)
    s += " " + std::to_string(r.Act[j]);
  return s;
}
// Entries from TimerUsed on are declared but not compared.
template <class Rec> void expectSameTable(const std::array<Rec, TimerDeclared> &got, const std::array<Rec, TimerDeclared> &want) {
  for (int t = 0; t < TimerUsed; ++t)
    EXPECT_TRUE(got[t] == want[t]) << "timer " << t << ": " << describe(got[t]) << " / " << describe(want[t]);
}

// Control names end in the panel number: n("Period", 2) gives "Period_2".
QString n(const char *base, int k) { return QString("%1_%2").arg(base).arg(k); }

// Entries per section of the saved file.
std::map<QString, int> sectionSizes(const QByteArray &text) {
  // Counts the lines under each header: "[CTIMER 3]" has 10 characters, and the 8 from position 1
  // on are the section name. The first entry of a section creates its count at zero.
  std::map<QString, int> m;
  QString section;
  for (const QString &line : QString::fromLatin1(text).split("\r\n", Qt::SkipEmptyParts)) {
    if (line.startsWith('['))
      section = line.mid(1, line.size() - 2);
    else
      ++m[section];
  }
  return m;
}
} // namespace

class TimerPagesTest : public PageTest {};

// Edits one panel of every group on each of the four pages through its
// controls, saves, forgets everything, restores into new pages and finds the
// same tables.
TEST_F(TimerPagesTest, EditsInEveryGroupSurviveSaveAndRestore) {
  CTimer &c = make<CTimer>();
  WTimer &w = make<WTimer>();
  MTimer &m = make<MTimer>();
  LTimer &l = make<LTimer>();
  // Clear gives known boxes to start from: the seven week days and "Siempre" ticked, the month
  // days and the enable boxes not. The clicks below toggle, so their results depend on it.
  for (ConfigPage *p : std::initializer_list<ConfigPage *>{&c, &w, &m, &l})
    p->Clear();

  for (int g : Groups) {
    // Groups 0, 4, 8 and 12 give panels 0 to 3 and so timers 0, 5, 10 and 15, which covers each
    // group and each panel position once.
    const int k = g / 4; // a different panel in each group
    const int t = g + k;

    c.ChangeIndex(qint16(g));
    // The enable box comes first, because a disabled timer's other controls take no clicks or
    // typing.
    child<QCheckBox>(c, n("TimerHabil", k))->click();
    // Unticks "Siempre", which is what makes the two times and the day boxes below usable.
    child<QCheckBox>(c, n("HorarioHabil", k))->click(); // a time window
    child<QTimeEdit>(c, n("HoraInicio", k))->setTime(QTime(g, 15, 30));
    child<QTimeEdit>(c, n("HoraFinal", k))->setTime(QTime(23, 0, g));
    child<QCheckBox>(c, n("CheckDom", k))->click();
    auto *period = child<QLineEdit>(c, n("Period", k));
    period->clear();
    // Typed key by key, so the text passes the same guards as a user's typing; setText would not
    // test them.
    QTest::keyClicks(period, QString::number(60 + g));
    child<QComboBox>(c, n("FlagCombo", k))->setCurrentIndex(g + 1);
    // The script has to be queued before the click, since the click opens the editor and returns
    // only after it closes. Row g and row 40 + g become the first two actions.
    expectActEdit({g, 40 + g}, true);
    child<QPushButton>(c, n("BotonEditar", k))->click();

    w.ChangeIndex(qint16(g));
    child<QCheckBox>(w, n("TimerHabil", k))->click();
    child<QTimeEdit>(w, n("HoraInicio", k))->setTime(QTime(12, g, 0));
    child<QCheckBox>(w, n("CheckLun", k))->click();
    expectActEdit({79 - g}, true);
    child<QPushButton>(w, n("BotonEditar", k))->click();

    m.ChangeIndex(qint16(g));
    child<QCheckBox>(m, n("TimerHabil", k))->click();
    child<QTimeEdit>(m, n("HoraInicio", k))->setTime(QTime(6, 0, g));
    // Days 1 + g, 31 and 32 are bits g, 30 and 31; the two highest show whether the mask survives
    // as an unsigned 32-bit value.
    for (int day : {1 + g, 31, 32})
      child<QCheckBox>(m, QString("Check%1_%2").arg(day).arg(k))->click();
    expectActEdit({g + 1}, true);
    child<QPushButton>(m, n("BotonEditar", k))->click();

    l.ChangeIndex(qint16(g));
    child<QCheckBox>(l, n("TimerHabil", k))->click();
    auto *days = child<QLineEdit>(l, n("Period", k));
    days->clear();
    QTest::keyClicks(days, QString::number(100 * g + 7));
    expectActEdit({60 + g}, true);
    child<QPushButton>(l, n("BotonEditar", k))->click();

    // Edits stay with their timer when the group changes: ChangeIndex stores.
    const int other = (g + 4) % 16;
    c.ChangeIndex(qint16(other));
    w.ChangeIndex(qint16(other));
    m.ChangeIndex(qint16(other));
    l.ChangeIndex(qint16(other));
    EXPECT_TRUE(app().CTimers[t].Habil);
    EXPECT_FALSE(app().CTimers[t].Siempre);
    EXPECT_EQ(app().CTimers[t].Period, float(60 + g));
    EXPECT_EQ(app().CTimers[t].Inicio, QTime(g, 15, 30));
    // 127 less 64, the Sunday box, which is bit 6. The weekly page unticks Monday, bit 0, and
    // keeps 126.
    EXPECT_EQ(app().CTimers[t].Semana, 63);
    EXPECT_EQ(app().CTimers[t].Eq, g + 1);
    EXPECT_EQ(app().CTimers[t].Act[1], ActionCatalogue::entries()[40 + g].code);
    EXPECT_EQ(app().WTimers[t].Semana, 126);
    // The shifts are unsigned because bit 31 does not fit a signed int; a double holds any 32-bit
    // mask exactly.
    EXPECT_EQ(app().MTimers[t].Mes, double((1u << g) | (1u << 30) | (1u << 31)));
    EXPECT_EQ(app().LTimers[t].Period, 100 * g + 7);
  }

  save({&c, &w, &m, &l});
  const auto sizes = sectionSizes(fileText());
  for (int t = 0; t < 16; ++t) {
    // Seven fields and eight actions make 15. The weekly and monthly records have three fields
    // each, 11 entries, and the long timer two, 10 entries. A key written twice or left out
    // changes the count.
    EXPECT_EQ(sizes.at("CTIMER " + QString::number(t)), 15);
    EXPECT_EQ(sizes.at("WTIMER " + QString::number(t)), 11);
    EXPECT_EQ(sizes.at("MTIMER " + QString::number(t)), 11);
    EXPECT_EQ(sizes.at("LTIMER " + QString::number(t)), 10);
  }
  // Every key of one edited record of each kind, by its exact text.
  const QStringList noMoreActions{"ACT( 2)= 0", "ACT( 3)= 0", "ACT( 4)= 0", "ACT( 5)= 0", "ACT( 6)= 0", "ACT( 7)= 0"};
  // Timer 5 comes from g = 4 and k = 1: period 60 + 4, condition 4 + 1, and rows 4 and 44, which
  // hold codes 5 and 52. A number that is not negative is written with a leading space, and hours
  // have no leading zero.
  EXPECT_TRUE(savedSectionIs("CTIMER 5", QStringList{"HABIL=True", "PERIOD= 64", "SIEMPRE=False", "INICIO=4:15:30",
                                                      "FINAL=23:00:04", "SEMANA= 63", "EQ= 5", "ACT( 0)= 5",
                                                      "ACT( 1)= 52"} + noMoreActions));
  EXPECT_TRUE(savedSectionIs("WTIMER 5", QStringList{"HABIL=True", "INICIO=12:04:00", "SEMANA= 126", "ACT( 0)= 105",
                                                      "ACT( 1)= 0"} + noMoreActions));
  // Timer 15 comes from g = 12: 4096 + 1073741824 + 2147483648 = 3221229568, and row 13 holds code
  // 14.
  EXPECT_TRUE(savedSectionIs("MTIMER 15", QStringList{"HABIL=True", "INICIO=6:00:12", "MES= 3221229568", "ACT( 0)= 14",
                                                       "ACT( 1)= 0"} + noMoreActions));
  EXPECT_TRUE(savedSectionIs("LTIMER 10", QStringList{"HABIL=True", "PERIOD= 807", "ACT( 0)= 98", "ACT( 1)= 0"} +
                                              noMoreActions));

  // The snapshot must be taken before the reset wipes the tables. The pages are dropped first, so
  // no old page is left to store its boxes into the fresh model, and the file name is carried over
  // by hand because the restore reads app().ConfFile.
  const auto want = takeSnapshot();
  const QString file = app().ConfFile;
  dropPages();
  resetAppState();
  app().ConfFile = file;
  CTimer &c2 = make<CTimer>();
  WTimer &w2 = make<WTimer>();
  MTimer &m2 = make<MTimer>();
  LTimer &l2 = make<LTimer>();
  for (ConfigPage *p : std::initializer_list<ConfigPage *>{&c2, &w2, &m2, &l2})
    EXPECT_TRUE(restore(*p));
  expectSameTable(app().CTimers, want.CTimers);
  expectSameTable(app().WTimers, want.WTimers);
  expectSameTable(app().MTimers, want.MTimers);
  expectSameTable(app().LTimers, want.LTimers);

  // The restored pages show the restored group 0.
  EXPECT_EQ(child<QLineEdit>(c2, n("Period", 0))->text(), " 60");
  // Restored as unticked, so the time boxes checked next must be usable. Condition 1 is shown as
  // "F0", which puts the stored number one above the flag's.
  EXPECT_FALSE(child<QCheckBox>(c2, n("HorarioHabil", 0))->isChecked());
  EXPECT_TRUE(child<QTimeEdit>(c2, n("HoraInicio", 0))->isEnabled());
  EXPECT_EQ(child<QComboBox>(c2, n("FlagCombo", 0))->currentText(), "F0");
}

TEST_F(TimerPagesTest, ActionButtonEditsTheTimerOfItsPanelAndCancelChangesNothing) {
  CTimer &c = make<CTimer>();
  c.Clear();
  // Panel 2 of group 8 is timer 10. Its list starts with 44, which is no catalogue code, so a
  // cancel that wrote the list back would be noticed by its loss.
  c.ChangeIndex(8);
  child<QCheckBox>(c, n("TimerHabil", 2))->click();
  app().CTimers[10].Act = ActionList{44, 3, 0, 0, 0, 0, 0, 0, 0};

  expectActEdit({0}, false);
  child<QPushButton>(c, n("BotonEditar", 2))->click();
  EXPECT_EQ(app().CTimers[10].Act, (ActionList{44, 3, 0, 0, 0, 0, 0, 0, 0}));

  expectActEdit({0}, true);
  child<QPushButton>(c, n("BotonEditar", 2))->click();
  // Confirming drops 44, keeps 3 and appends row 0, which is code 1.
  EXPECT_EQ(app().CTimers[10].Act, (ActionList{3, 1, 0, 0, 0, 0, 0, 0, 0}));
  for (int t = 0; t < 16; ++t) {
    if (t != 10) {
      EXPECT_EQ(app().CTimers[t].Act, ActionList{}) << t;
    }
  }
}

TEST_F(TimerPagesTest, ActionButtonOpensNothingWhileADownloadReplacesTheModel) {
  CTimer &c = make<CTimer>();
  c.Clear();
  // The timer is enabled first, so that it is the ReadingConf flag and not a disabled button that
  // stops the click.
  child<QCheckBox>(c, n("TimerHabil", 1))->click();
  app().CTimers[1].Act = ActionList{7, 0, 0, 0, 0, 0, 0, 0, 0};
  app().ReadingConf = true; // no editor is expected: an unexpected one fails
  child<QPushButton>(c, n("BotonEditar", 1))->click();
  app().ReadingConf = false;
  EXPECT_EQ(app().CTimers[1].Act, (ActionList{7, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TimerPagesTest, TitlesAndEnablingRuleOfTheCyclicPage) {
  CTimer &c = make<CTimer>();
  c.Clear();
  // The last group: the title counts 12 to 15, and panel 3 is timer 15.
  c.ChangeIndex(12);
  EXPECT_EQ(child<QLabel>(c, "Titulo")->text(), "Configuracion temporizadores ciclicos  12 a 15");
  EXPECT_EQ(child<QGroupBox>(c, n("FrameTimer", 3))->title(), "Temporizador  15");

  auto enabled = [&](const char *name) { return child<QWidget>(c, n(name, 1))->isEnabled(); };
  // Cleared: only the enable box (and frames, labels) can be used.
  for (const char *name : {"HorarioHabil", "Period", "BotonEditar", "FlagCombo", "HoraInicio", "CheckLun"})
    EXPECT_FALSE(enabled(name)) << name;
  // Enabling the timer frees its own controls, but the window's times and days also need "Siempre"
  // unticked. The steps below go through both conditions, then switch the timer off, which must
  // disable the window again although "Siempre" is still unticked.
  child<QCheckBox>(c, n("TimerHabil", 1))->click();
  for (const char *name : {"HorarioHabil", "Period", "BotonEditar", "FlagCombo", "LabelFlag"})
    EXPECT_TRUE(enabled(name)) << name;
  for (const char *name : {"HoraInicio", "HoraFinal", "CheckDom"})
    EXPECT_FALSE(enabled(name)) << name; // "Siempre" is ticked
  child<QCheckBox>(c, n("HorarioHabil", 1))->click();
  for (const char *name : {"HoraInicio", "HoraFinal", "CheckDom"})
    EXPECT_TRUE(enabled(name)) << name;
  child<QCheckBox>(c, n("TimerHabil", 1))->click();
  for (const char *name : {"HorarioHabil", "Period", "HoraInicio", "CheckDom", "FlagCombo"})
    EXPECT_FALSE(enabled(name)) << name;

  WTimer &w = make<WTimer>();
  w.ChangeIndex(4);
  EXPECT_EQ(child<QLabel>(w, "Titulo")->text(), "Configuracion temporizadores semanales  4 a 7");
}

TEST_F(TimerPagesTest, ChangeIndexOutsideTheGroupsIsIgnored) {
  CTimer &c = make<CTimer>();
  LTimer &l = make<LTimer>();
  c.Clear();
  l.Clear();
  c.ChangeIndex(4);
  l.ChangeIndex(4);
  child<QCheckBox>(c, n("TimerHabil", 0))->click();
  // The bad values are those below 0, those past 12 and those that are no multiple of four; 13,
  // for one, would put its last panel on timer 16, beyond the sixteen. The 16-bit limits would
  // show an overflow in such a sum.
  for (qint16 bad : {qint16(-4), qint16(-1), qint16(1), qint16(13), qint16(16), qint16(100), qint16(32767), qint16(-32768)}) {
    c.ChangeIndex(bad);
    l.ChangeIndex(bad);
    EXPECT_EQ(c.firstTimer(), 4) << bad;
    EXPECT_EQ(l.firstTimer(), 4) << bad;
    EXPECT_EQ(child<QLabel>(c, "Titulo")->text(), "Configuracion temporizadores ciclicos  4 a 7");
  }
  EXPECT_TRUE(app().CTimers[4].Habil); // the shown panels were still stored
  EXPECT_TRUE(child<QCheckBox>(c, n("TimerHabil", 0))->isChecked());
}

TEST_F(TimerPagesTest, CyclicRestoreSkipsWhatDoesNotFit) {
  CTimer &c = make<CTimer>();
  c.Clear();
  // Set apart from the cleared value, to tell a skipped entry from one that was read: 40000 does
  // not fit 16 bits, so timer 1 must still hold 7, while timer 2 takes 40 in place of 3.
  app().CTimers[1].Eq = 7;
  app().CTimers[2].Eq = 3;
  writeFile("[CTIMER 0]\r\nHABIL=True\r\n"
            "[CTIMER 1]\r\nHABIL=true\r\nPERIOD=12abc\r\nSIEMPRE=True\r\nINICIO=25:00:00\r\nSEMANA= 300\r\nEQ=40000\r\n"
            "[CTIMER 2]\r\nPERIOD=1E+39\r\nINICIO=1:30:00 PM\r\nSEMANA= 255\r\nEQ= 40\r\nACT( 0)= 70000\r\nACT( 1)= 42\r\n");
  // The cyclic page skips a bad entry, reads on and still reports success, unlike the long timer
  // page tested further down.
  ASSERT_TRUE(restore(c));
  const CTimerRec &t0 = app().CTimers[0];
  EXPECT_TRUE(t0.Habil);
  EXPECT_EQ(t0.Period, 0.f);
  EXPECT_FALSE(t0.Siempre);
  EXPECT_EQ(t0.Inicio, QTime(0, 0, 0));
  // A missing week key reads as no days, whereas the refused 300 in the next section, too large
  // for a byte, leaves the cleared 127.
  EXPECT_EQ(t0.Semana, 0);
  EXPECT_EQ(t0.Eq, 0);
  const CTimerRec &t1 = app().CTimers[1];
  // The text is "true" in small letters, and only "True" counts. The period in the same section is
  // read up to the first letter, so "12abc" gives 12.
  EXPECT_FALSE(t1.Habil);
  EXPECT_EQ(t1.Period, 12.f);
  EXPECT_TRUE(t1.Siempre);
  EXPECT_EQ(t1.Inicio, QTime(0, 0, 0));
  EXPECT_EQ(t1.Semana, 127);
  EXPECT_EQ(t1.Eq, 7);
  const CTimerRec &t2 = app().CTimers[2];
  // 1E+39 is beyond the range of a float, about 3.4E+38, so the entry does not convert.
  EXPECT_EQ(t2.Period, 0.f); // cleared value kept
  EXPECT_EQ(t2.Inicio, QTime(13, 30, 0));
  EXPECT_EQ(t2.Semana, 255);
  EXPECT_EQ(t2.Eq, 40);
  // 70000 is out of range for 16 bits and leaves its slot at 0; the next slot is still read.
  EXPECT_EQ(t2.Act[0], 0);
  EXPECT_EQ(t2.Act[1], 42);

  // A condition the list cannot show is kept; a week of 255 becomes 127.
  EXPECT_EQ(child<QComboBox>(c, n("FlagCombo", 2))->currentIndex(), -1);
  c.ChangeIndex(0);
  EXPECT_EQ(app().CTimers[2].Eq, 40);
  EXPECT_EQ(app().CTimers[2].Semana, 127);
}

// A period the page refuses (not a whole number) is not stored: the timer
// keeps the period it held. A whole number is stored as far as it fits.
TEST_F(TimerPagesTest, PeriodBoxesStoreOnlyWholeNumbers) {
  CTimer &c = make<CTimer>();
  LTimer &l = make<LTimer>();
  c.Clear();
  l.Clear();
  struct Case {
    const char *typed;
    float cyclic;
    qint16 days;
  };
  // The order matters: the first case stores 7, and the next three are refused and must leave that
  // 7 in place.
  const Case cases[] = {{"7", 7.f, 7},     {"1.5", 7.f, 7},  {"", 7.f, 7},
                        {"12abc", 7.f, 7}, {"-5", -5.f, -5}, {"99999", 99999.f, 9999}};
  for (const Case &cs : cases) {
    for (ConfigPage *p : std::initializer_list<ConfigPage *>{&c, &l}) {
      // Clicks only when unticked, since a second click in a later round would disable the timer
      // and with it the period box.
      if (!child<QCheckBox>(*p, n("TimerHabil", 0))->isChecked())
        child<QCheckBox>(*p, n("TimerHabil", 0))->click();
      auto *box = child<QLineEdit>(*p, n("Period", 0));
      box->clear();
      QTest::keyClicks(box, cs.typed);
      // Group 0 is already shown; the call is made because ChangeIndex stores the panels first.
      p->ChangeIndex(0);
    }
    EXPECT_EQ(app().CTimers[0].Period, cs.cyclic) << cs.typed;
    EXPECT_EQ(app().LTimers[0].Period, cs.days) << cs.typed; // at most 4 characters typed
  }
  // Text set by the program is never cut.
  app().LTimers[1].Period = -32768;
  l.LoadData();
  EXPECT_EQ(child<QLineEdit>(l, n("Period", 1))->text(), "-32768");
}

// Each day of the month mask is its own bit: day n is bit n-1, each alone.
TEST(MonthlyDayMask, EachDayIsItsOwnBit) {
  // Dec2Bin writes the lowest bit first, so the character at position n is day n + 1: the value 4
  // gives "001" and then 29 zeros.
  for (int bit = 0; bit < 32; ++bit) {
    QString want(32, '0');
    want[bit] = '1';
    EXPECT_EQ(MTimer::Dec2Bin(double(1ull << bit)), want) << "bit " << bit;
  }
  // One past the 32 bits is no mask the unit has: every day.
  EXPECT_EQ(MTimer::Dec2Bin(4294967296.0), QString(32, '1'));
}

TEST_F(TimerPagesTest, MonthlyDayMasksWithTheLastDay) {
  // 5 is bits 0 and 2. Fractions are cut, so 2.7 counts as 2 and 0.5 as nothing; negative values
  // give no days, and values past 32 bits give every day.
  EXPECT_EQ(MTimer::Dec2Bin(5), "101" + QString(29, '0'));
  EXPECT_EQ(MTimer::Dec2Bin(2147483648.0), QString(31, '0') + "1");
  EXPECT_EQ(MTimer::Dec2Bin(2.7), "01" + QString(30, '0'));
  EXPECT_EQ(MTimer::Dec2Bin(-3), QString(32, '0'));
  EXPECT_EQ(MTimer::Dec2Bin(0.5), QString(32, '0'));
  EXPECT_EQ(MTimer::Dec2Bin(4294967295.0), QString(32, '1'));
  EXPECT_EQ(MTimer::Dec2Bin(1e300), QString(32, '1'));

  MTimer &m = make<MTimer>();
  m.Clear();
  struct Case {
    const char *text; // "MES" in the file; nullptr: no key
    double mes;       // after the restore (0: the cleared value, the entry skipped)
  };
  // The file is judged more strictly than Dec2Bin: a negative, fractional or too large mask is not
  // clamped but skipped, which leaves the cleared 0. The position in the table is the timer
  // number, so it must not grow past sixteen cases.
  const Case cases[] = {{" 2147483648", 2147483648.0}, {" 4294967295", 4294967295.0}, {" 3221225473", 3221225473.0},
                        {" 1073741824", 1073741824.0}, {" 0", 0},
                        {"-1", 0}, {"-2147483648", 0}, {" 2.5", 0}, {" 4294967296", 0}, {" 1E+300", 0}, {"abc", 0}, {nullptr, 0}};
  QByteArray file;
  for (int t = 0; t < int(std::size(cases)); ++t) {
    file += "[MTIMER " + QByteArray::number(t) + "]\r\nHABIL=True\r\n";
    if (cases[t].text)
      file += QByteArray("MES=") + cases[t].text + "\r\n";
  }
  writeFile(file);
  ASSERT_TRUE(restore(m));
  for (int t = 0; t < int(std::size(cases)); ++t)
    EXPECT_EQ(app().MTimers[t].Mes, cases[t].mes) << (cases[t].text ? cases[t].text : "(missing)");

  // Reads one panel's 32 boxes in day order, the same layout as Dec2Bin's text, so both can be
  // compared with the same strings.
  auto boxes = [&](int k) {
    QString s;
    for (int d = 1; d <= 32; ++d)
      s += child<QCheckBox>(m, QString("Check%1_%2").arg(d).arg(k))->isChecked() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(boxes(0), QString(31, '0') + "1");
  EXPECT_EQ(boxes(1), QString(32, '1'));
  // 3221225473 is 2147483648 + 1073741824 + 1: day 1, then 29 empty days, then 31 and 32.
  EXPECT_EQ(boxes(2), "1" + QString(29, '0') + "11");

  // Storing keeps the exact masks, bit 31 included, and saves them whole.
  m.ChangeIndex(0);
  EXPECT_EQ(app().MTimers[1].Mes, 4294967295.0);
  EXPECT_EQ(app().MTimers[2].Mes, 3221225473.0);
  // Out-of-range values from elsewhere (a download) become a valid mask.
  app().MTimers[4].Mes = 5e9;
  app().MTimers[5].Mes = -7;
  app().MTimers[6].Mes = 2.7;
  // The values are set while group 0 is shown. Going to group 4 loads them into the boxes, and
  // going back stores what the boxes could hold: every day, no day, and 2.
  m.ChangeIndex(4);
  m.ChangeIndex(0);
  EXPECT_EQ(app().MTimers[4].Mes, 4294967295.0);
  EXPECT_EQ(app().MTimers[5].Mes, 0.0);
  EXPECT_EQ(app().MTimers[6].Mes, 2.0);
  // Removes the hand-written file, so the sections checked below come from this save alone.
  QFile::remove(app().ConfFile);
  save({&m});
  QStringList noActions;
  for (int j = 0; j < ActionSlotsUsed; ++j)
    noActions << QString("ACT( %1)= 0").arg(j);
  EXPECT_TRUE(savedSectionIs("MTIMER 1", QStringList{"HABIL=True", "INICIO=0:00:00", "MES= 4294967295"} + noActions));
  EXPECT_TRUE(savedSectionIs("MTIMER 0", QStringList{"HABIL=True", "INICIO=0:00:00", "MES= 2147483648"} + noActions));
}

TEST_F(TimerPagesTest, LongTimerRestoreStopsAtABadEntryAndNamesIt) {
  LTimer &l = make<LTimer>();
  l.Clear();
  // A marker in each list: timer 0 must show the 1 from the file in place of this 9, which proves
  // that its actions were read.
  for (int t = 0; t < 16; ++t)
    app().LTimers[t].Act = ActionList{9, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    QByteArray bad;
    const char *entry;
    int timer;
  };
  // 40000 is above 32767 and -32769 is one below the lowest 16-bit value. One case fails on a
  // field and the other on an action, after valid entries of the same section, and the message
  // must name the exact key.
  const Case cases[] = {{"[LTIMER 3]\r\nHABIL=True\r\nPERIOD=40000\r\nACT( 0)= 2\r\n", "LTIMER 3 / PERIOD", 3},
                        {"[LTIMER 3]\r\nHABIL=True\r\nPERIOD= 4\r\nACT( 0)= 2\r\nACT( 1)=-32769\r\n", "LTIMER 3 / ACT( 1)", 3}};
  for (const Case &cs : cases) {
    writeFile("[LTIMER 0]\r\nHABIL=True\r\nPERIOD= 30\r\nACT( 0)= 1\r\n"
              "[LTIMER 1]\r\nPERIOD= 2\r\n[LTIMER 2]\r\nHABIL=True\r\nPERIOD= 7\r\n" +
              cs.bad + "[LTIMER 4]\r\nHABIL=True\r\nPERIOD= 9\r\n");
    QString failed;
    EXPECT_FALSE(restore(l, &failed));
    EXPECT_EQ(failed.toStdString(), cs.entry);
    EXPECT_EQ(app().LTimers[0].Period, 30);
    EXPECT_EQ(app().LTimers[0].Act[0], 1);
    EXPECT_EQ(app().LTimers[2].Period, 7);
    // Entries before the bad one stay read, so timer 3 is enabled although the restore failed.
    // Timer 4 comes after it in the file and keeps its cleared values.
    EXPECT_TRUE(app().LTimers[3].Habil);
    EXPECT_FALSE(app().LTimers[4].Habil);
    EXPECT_EQ(app().LTimers[4].Period, 0);
    // The panels show what the model holds, so no later store writes
    // stale boxes back.
    EXPECT_TRUE(child<QCheckBox>(l, n("TimerHabil", 0))->isChecked());
    EXPECT_EQ(child<QLineEdit>(l, n("Period", 0))->text(), " 30");
    EXPECT_EQ(child<QLineEdit>(l, n("Period", 2))->text(), " 7");
    // Storing the panels again must change nothing; boxes left over from before the restore would
    // show up here as a difference.
    const auto before = app().LTimers;
    l.ChangeIndex(0);
    expectSameTable(app().LTimers, before);
  }
}

TEST_F(TimerPagesTest, WeeklyAndLongTimersRestoreWithDefaultsForMissingKeys) {
  WTimer &w = make<WTimer>();
  LTimer &l = make<LTimer>();
  // The section has no ACT keys, so this 5 must give way to 0: a missing action empties its slot
  // instead of keeping the old one.
  app().WTimers[0].Act = ActionList{5, 0, 0, 0, 0, 0, 0, 0, 0};
  writeFile("[WTIMER 0]\r\nHABIL=True\r\n[LTIMER 0]\r\nHABIL=True\r\n");
  ASSERT_TRUE(restore(w));
  ASSERT_TRUE(restore(l));
  EXPECT_TRUE(app().WTimers[0].Habil);
  EXPECT_EQ(app().WTimers[0].Semana, 0);
  EXPECT_EQ(app().WTimers[0].Act[0], 0);
  EXPECT_EQ(app().WTimers[1].Semana, 0);
  EXPECT_TRUE(app().LTimers[0].Habil);
  EXPECT_EQ(app().LTimers[0].Period, 0);
  // The day boxes follow the restored enable flag: timer 0 has it, while timer 1 has no section in
  // the file and stays off.
  EXPECT_TRUE(child<QWidget>(w, n("CheckLun", 0))->isEnabled());
  EXPECT_FALSE(child<QWidget>(w, n("CheckLun", 1))->isEnabled());
}

TEST_F(TimerPagesTest, TheTickColoursPeriodsThatAreNotWholeNumbers) {
  CTimer &c = make<CTimer>();
  LTimer &l = make<LTimer>();
  WTimer &w = make<WTimer>();
  for (ConfigPage *p : std::initializer_list<ConfigPage *>{&c, &l, &w}) {
    p->Clear();
    // The check runs every second; a shorter tick keeps the test quick.
    child<QTimer>(*p, "Timer1")->setInterval(5);
  }
  // An empty box counts as no whole number and turns red, while a minus sign is accepted. The text
  // is set by program, which gets past the typing guards.
  const std::pair<const char *, bool> cases[] = {{"60", false}, {"1.5", true}, {"", true}, {"12abc", true}, {"-5", false}};
  for (const auto &[text, red] : cases) {
    for (ConfigPage *p : std::initializer_list<ConfigPage *>{&c, &l}) {
      auto *box = child<QLineEdit>(*p, n("Period", 2));
      box->setText(text);
      // Until a tick has painted it (a loaded machine may take a while).
      auto painted = [box] { return box->palette().color(QPalette::Base) == QColor(255, 0, 0); };
      (void)QTest::qWaitFor([&] { return painted() == red; }, 3000);
      EXPECT_EQ(painted(), red) << p->pageName().toStdString() << " " << text;
      EXPECT_EQ(box->text(), text); // only coloured
    }
  }
  // The weekly page's tick does nothing (and there is nothing to check).
  EXPECT_TRUE(child<QTimer>(w, "Timer1")->isActive());
}

// The seven day boxes of the weekly, cyclic and alarm windows: each bit
// ticks its own day and only it, the mask read back is the days ticked, and
// bit 7 names no day.
TEST(WeekDayBoxesTest, EachBitTicksItsOwnDay) {
  WeekDayBoxes days(0);
  // 0x55 is bits 0, 2, 4 and 6 and 0x2A is bits 1, 3 and 5, so neighbouring days differ in both.
  std::vector<quint8> masks = {0, 127, 128, 255, 0x55, 0x2A};
  for (int d = 0; d < 7; ++d)
    masks.push_back(quint8(1u << d));
  for (quint8 m : masks) {
    SCOPED_TRACE(int(m));
    // The same boxes serve every mask, so setMask must also untick: 128 follows 127 and has to
    // leave all seven empty.
    days.setMask(m);
    for (int d = 0; d < 7; ++d)
      EXPECT_EQ(days.box(d)->isChecked(), bool(m & (1u << d))) << "day " << d;
    EXPECT_EQ(days.mask(), quint8(m & 127));
  }
}
