// The upload's lines built from a fixture model: the exact set, in order, for a
// unit without capabilities and for one with every capability bit; the channel
// blocks this edition does not send, under other counts; and the texts that
// stop an upload or become notices.
#include "link/ConfUpload.h"
#include "model/Lang.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts in the order analog, digital, flow, MODBUS, 1-Wire, auxiliary. Digital records 0 to 8,
// flow records 0 to 7 and probes 0 to 3 are therefore sent, and the kinds whose count is 0 give no
// line at all.
const EditionCounts ThisEdition{0, 9, 8, 0, 4, 0};

// Codes fill the list from the front and the value-initialised rest stays 0. A 0 is skipped when
// the list is written, so acts({7, 0, 3}) ends up as "ACT= 7 3". There is no bounds check: the
// caller must not pass more codes than ActionList holds.
ActionList acts(std::initializer_list<qint16> codes) {
  ActionList a{};
  int k = 0;
  for (qint16 c : codes)
    a[k++] = c;
  return a;
}

// Writes one telephone entry whole. The mask row is first filled with MaskEmpty, so positions not
// given in mask read as unused (255 in the extended form) rather than as channel 0, which is a
// real code.
void setPhone(AppState &m, int i, const QString &number, qint16 prio, qint16 prv, qint16 mode,
              std::initializer_list<qint16> mask) {
  AuthPhonesRec &p = m.AuthPhones;
  p.Number[i] = number;
  p.Prio[i] = prio;
  p.Prv[i] = prv;
  p.MaskMode[i] = mode;
  p.Mask[i].fill(MaskEmpty);
  int k = 0;
  for (qint16 c : mask)
    p.Mask[i][k++] = c;
}

// Each call builds a new model that the caller owns, so a test may change it without touching the
// others. Nearly every value here has its counterpart in expectedLines, and the two must be
// changed together.
std::unique_ptr<AppState> fixtureModel() {
  auto mp = std::make_unique<AppState>();
  AppState &m = *mp;
  // The interval of 40000000 minutes is 2400000000 seconds, above the 2147483647 that a signed
  // 32-bit number holds, so the fixture covers the limiting of RETRYTIME as well.
  m.GeneralConf = {"Pump 3", "+34600000000", 40000000, 10, "600111222", "Normal"};
  setPhone(m, 0, "600000001", 1, 2, 0, {});
  setPhone(m, 2, "600000003", 3, 0, 1, {21, 23, 0, 1, 2, 3, 28}); // every name the old form has
  setPhone(m, 5, "600000006", 8, 3, 1, {12, 97, 28}); // FL0 and DI8 have no old-style name
  setPhone(m, 7, "600000008", 1, 1, 2, {21});         // exclusion
  setPhone(m, 20, "600000021", 1, 1, 0, {});          // spare entry: never sent

  // Long timers count days and are sent in seconds: 1 day gives 86400, while 30000 days would give
  // 2592000000 and is held at 2147483647.
  m.LTimers[0] = {true, 1, {}};
  m.LTimers[3] = {true, 30000, acts({5})}; // beyond 32-bit seconds
  // The third value tells whether the timer runs all the time. It is false here, so START, STOP
  // and WEEK are sent; record 4 has it true, and its line leaves them out although its times are
  // set. Week bits are written lowest first: 31 has bits 0 to 4 set and gives 1111100.
  m.CTimers[1] = {true, 1.5f, false, QTime(8, 5, 0), QTime(17, 30, 15), 31, 2, acts({7, 0, 3})};
  m.CTimers[4] = {true, 60, true, QTime(1, 0, 0), QTime(2, 0, 0), 3, 0, {}};
  // Days 65 is bit 0 plus bit 6, hence WEEK=1000001: the first and the last position.
  m.WTimers[2] = {true, QTime(6, 0, 0), 65, acts({4})};
  // The mask 2147483649 is bit 31 plus bit 0. It lies above the signed 32-bit range and must still
  // arrive complete, not limited as the seconds of a timer are.
  m.MTimers[0] = {true, QTime(23, 59, 59), 2147483649.0, acts({1, 2})};
  m.CTimers[16].Habil = true; // spare record: never sent

  // Input 0 uses slots 0 and 2 and leaves 1 and 3 disabled, so enabled and disabled slots
  // alternate in the expected lines. Slot 0 is always active and omits the time window; slot 2 is
  // not, and must show its START, STOP and WEEK.
  DigitalInput &d0 = m.DigitalInputs[0];
  d0.Nombre = "Door";
  d0.NC = true;
  d0.Habil[0] = true, d0.Texto[0] = "Open", d0.Persist[0] = 1.5f, d0.Rest[0] = true, d0.SMS[0] = true;
  d0.Siempre[0] = true, d0.ActHi[0] = acts({5}), d0.Renv[0] = true;
  d0.Habil[2] = true, d0.Texto[2] = "Closed", d0.Rearm[2] = 2, d0.Voz[2] = true, d0.Siempre[2] = false;
  d0.Inicio[2] = QTime(0, 0, 0), d0.Final[2] = QTime(12, 0, 0), d0.Semana[2] = 127, d0.Flag[2] = 3;
  // The leading 0 is an empty position, not a code, so the expected text is "ACTOPEN= 9".
  d0.ActLo[2] = acts({0, 9});
  // Input 8 is the last one a count of 9 reaches and input 9 the first one left out. Naming both
  // makes a limit that is off by one show up in either direction.
  m.DigitalInputs[8].Nombre = "Mains";
  m.DigitalInputs[9].Nombre = "Spare";

  FlowMeter &f0 = m.FlowMeters[0];
  f0.Nombre = "Water", f0.Unidad = "m3", f0.Interfaz = IfEnabled, f0.TimeBase = 60, f0.Ratio = 0.5f;
  f0.Habil[1] = true, f0.Texto[1] = "Hi", f0.Maximo[1] = 100, f0.Minimo[1] = 10, f0.Histeresis[1] = 5;
  f0.Persist[1] = 3, f0.GPRS[1] = true, f0.Siempre[1] = true;
  f0.ActHi[1] = acts({1}), f0.ActLo[1] = acts({2}), f0.ActNo[1] = acts({3});
  // Only the ratio of this meter reaches its expected line. Interfaz keeps its default here,
  // unlike in meter 0, and the line says TB=0 although TimeBase is 30.
  m.FlowMeters[1].TimeBase = 30, m.FlowMeters[1].Ratio = 1;
  m.FlowMeters[8].Nombre = "Never";

  m.FlagAlarms[5].Habil[0] = true, m.FlagAlarms[5].Texto[0] = "F5", m.FlagAlarms[5].SMS[0] = true;
  m.FlagAlarms[5].Siempre[0] = true, m.FlagAlarms[5].ActHi[0] = acts({1});

  // The two address halves are joined with a dot into one ONEWADD value. Slot 3 has none of SMS,
  // GPRS or Voz set, which is what brings the word NOSEND into its line.
  OneWireProbe &p0 = m.OneWireProbes[0];
  p0.Interfaz = IfTemperature, p0.Nombre = "T1", p0.Unidad = "C", p0.Address1 = "40.1.2.3", p0.Address2 = "4.5.6.7";
  p0.Habil[3] = true, p0.Texto[3] = "Cold", p0.Maximo[3] = 30, p0.Minimo[3] = -5, p0.Histeresis[3] = 0.5f;
  p0.Persist[3] = 2, p0.Siempre[3] = true, p0.Flag[3] = 1, p0.ActNo[3] = acts({6});
  m.OneWireProbes[1].Interfaz = IfHumidity, m.OneWireProbes[1].Address1 = "0", m.OneWireProbes[1].Address2 = "0";

  m.MathChannels[0].Interfaz = IfEnabled, m.MathChannels[0].Nombre = "Sum", m.MathChannels[0].Unidad = "l";
  m.MathChannels[0].Ecuacion = "A+B";

  m.MacroLines[0] = "MACRO1={A,B}";
  m.MacroLines[3] = "F2={X=1}";
  m.MacroLines[39] = "MACRO9={Z}";
  m.MacroLines[40] = "MACRO10={late}";
  m.MacroLines[55] = "F5={late}";

  // The two flags are the permanent connection (true) and then the GPRS switch (false), which is
  // why the expected lines hold both APNALCON=1 and GPRSDIS.
  m.GprsConf = {"apn.net", "pw", "user", 3, 30, 90, true, false, "10.0.0.1", 8080, 200, "ftp.host", "/up", "fu", "fp", 4, 45};
  return mp;
}

// Appends f(i) for from <= i < to; the upper bound is excluded, so (0, 16) gives sixteen lines.
void repeat(QStringList &l, int from, int to, const std::function<QString(int)> &f) {
  for (int i = from; i < to; ++i)
    l << f(i);
}

// The lines of the fixture as the unit must get them.
QStringList expectedLines(bool all) {
  // Numbers follow two styles that must be kept to the character. Most have a sign position and no
  // zero before the point: " 30", "-5", " .5". RATIO has neither rule: "0.5". A reformatted number
  // makes the comparison fail.
  QStringList l{"ID=Pump 3", "CSM=+34600000000", "PTLF=600111222", "REST=Normal"};
  if (all)
    l << "RETRYMAX= 10" << "RETRYTIME= 2147483647"; // 40000000 minutes: the most 32 bits count
  // CLRTLF stands before the telephones in both sets; since the lists are compared by position,
  // moving it fails the test.
  l << "CLRTLF";
  // An extended mask has sixteen positions: 7 codes are followed by 9 times 255, 3 codes by 13, 1
  // code by 15. The entry in mode 0 has no MASK part at all but still tells its mode. In the old
  // form a code becomes a name, for example 21 is D0, 23 is D2 and 28 is D7, and a code without
  // one is dropped.
  if (all)
    l << "+TLF=600000001,Prio=1,PRV2,MASKMODE0"
      << "+TLF=600000003,Prio=3,PRV0,MASK= 21 23 0 1 2 3 28" + QString(" 255").repeated(9) + ",MASKMODE1"
      << "+TLF=600000006,Prio=8,PRV3,MASK= 12 97 28" + QString(" 255").repeated(13) + ",MASKMODE1"
      << "+TLF=600000008,Prio=1,PRV1,MASK= 21" + QString(" 255").repeated(15) + ",MASKMODE2";
  else
    l << "+TLF=600000001,Prio=1,PRV2"
      << "+TLF=600000003,Prio=3,PRV0,D0,D2,A0,A1,A2,A3,D7"
      << "+TLF=600000006,Prio=8,PRV3,D7"
      << "+TLF=600000008,Prio=1,PRV1";
  // A disabled timer still takes a line, "-LTn", so each timer kind gives sixteen lines whatever
  // is enabled.
  repeat(l, 0, 16, [](int i) {
    return i == 0 ? QString("LT0= 86400,ACT=") : i == 3 ? QString("LT3= 2147483647,ACT= 5") : QString("-LT%1").arg(i);
  });
  repeat(l, 0, 16, [](int i) {
    return i == 1 ? QString("CT1= 1.5,START=8:05:00,STOP=17:30:15,WEEK=1111100,EQ= 2,ACT= 7 3")
           : i == 4 ? QString("CT4= 60,EQ= 0,ACT=")
                    : QString("-CT%1").arg(i);
  });
  repeat(l, 0, 16, [](int i) { return i == 2 ? QString("WT2=6:00:00,WEEK=1000001,ACT= 4") : QString("-WT%1").arg(i); });
  if (all)
    repeat(l, 0, 16, [](int i) {
      return i == 0 ? QString("MT0=23:59:59,MASK= 2147483649,ACT= 1 2") : QString("-MT%1").arg(i);
    });
  // Digital inputs 0..8, five lines each.
  l << (all ? "DINAME0=Door,NC" : "DINAME0=Door") << "+ALMD0=Open,INDEX= 0,PC= 1.5,PO= 0,SREST,RESEND,EQ= 0,ACTCLOSE= 5,ACTOPEN="
    << "-ALMD0,INDEX= 1"
    << "+ALMD0=Closed,INDEX= 2,PC= 0,PO= 2,RING,START=0:00:00,STOP=12:00:00,WEEK=1111111,EQ= 3,ACTCLOSE=,ACTOPEN= 9"
    << "-ALMD0,INDEX= 3";
  // Inputs that were never filled in are still named, with an empty text, and have their four
  // slots switched off. There is no disable line for a digital input, unlike for a 1-Wire probe.
  for (int i = 1; i < 9; ++i) {
    l << QString("DINAME%1=%2").arg(i).arg(i == 8 ? "Mains" : "");
    repeat(l, 0, 4, [i](int s) { return QString("-ALMD%1,INDEX= %2").arg(i).arg(s); });
  }
  // Flow meters 0..7.
  l << "FLOWCONF0=Water,UNIT=m3,TB= 60,RATIO=0.5" << "-ALMFLOW0,INDEX= 0"
    << "+ALMFLOW0=Hi,INDEX= 1,MAX= 100,MIN= 10,HIST= 5,P= 3,GPRS,EQ= 0,ACTHI= 1,ACTLO= 2,ACTNOM= 3"
    << "-ALMFLOW0,INDEX= 2" << "-ALMFLOW0,INDEX= 3";
  // Seven unused meters with five lines each. Like digital inputs, they get a configuration line
  // with empty values rather than a disable line.
  for (int i = 1; i < 8; ++i) {
    l << QString("FLOWCONF%1=,UNIT=,TB=0,RATIO=%2").arg(i).arg(i == 1 ? "1" : "0");
    repeat(l, 0, 4, [i](int s) { return QString("-ALMFLOW%1,INDEX= %2").arg(i).arg(s); });
  }
  // A flag alarm has a single slot and its line has no EQ part, unlike the alarms of the channels.
  if (all)
    repeat(l, 0, 16, [](int i) {
      return i == 5 ? QString("+ALMF5=F5,INDEX= 0,ACTHI= 1,ACTLO=") : QString("-ALMF%1,INDEX= 0").arg(i);
    });
  // 1-Wire probes 0..3.
  l << "ONEWCONF0=T1,UNIT=C,ONEWADD=40.1.2.3.4.5.6.7,1WTEMP" << "-ALMOW0,INDEX= 0" << "-ALMOW0,INDEX= 1"
    << "-ALMOW0,INDEX= 2" << "+ALMOW0=Cold,INDEX= 3,MAX= 30,MIN=-5,HIST= .5,P= 2,NOSEND,EQ= 1,ACTHI=,ACTLO=,ACTNOM= 6";
  // Both address halves are "0", which is a set address: the probe is configured and gives 0.0. An
  // empty half would leave the dot with nothing beside it.
  l << "ONEWCONF1=,UNIT=,ONEWADD=0.0,1WHUM";
  repeat(l, 0, 4, [](int s) { return QString("-ALMOW1,INDEX= %1").arg(s); });
  // A probe without an interface is disabled with DISONEW, and its four alarm slots are switched
  // off all the same.
  for (int i = 2; i < 4; ++i) {
    l << QString("DISONEW%1").arg(i);
    repeat(l, 0, 4, [i](int s) { return QString("-ALMOW%1,INDEX= %2").arg(i).arg(s); });
  }
  if (all) {
    l << "MCCONF0=Sum,UNIT=l,EQ=A+B" << "-ALMM0,INDEX= 0";
    for (int i = 1; i < 4; ++i)
      l << QString("DISMC%1").arg(i) << QString("-ALMM%1,INDEX= 0").arg(i);
  }
  // Macros go on any unit, with or without capabilities, and after CLEARMACRO. Their texts are
  // sent exactly as stored, commas included.
  l << "CLEARMACRO" << "MACRO1={A,B}" << "F2={X=1}" << "MACRO9={Z}";
  if (all)
    l << "APNSERVER=apn.net" << "APNPASS=pw" << "APNUSER=user" << "APNRETRIES= 3" << "APNRETRYTIME= 30"
      << "APNTIMEOUT= 90" << "APNALCON=1" << "SERVERIP=10.0.0.1" << "SERVERPORT= 8080" << "SERVERTIMEOUT= 200"
      << "GPRSDIS" << "FTPIP=ftp.host" << "FTPPATH=/up" << "FTPUSER=fu" << "FTPPASS=fp" << "FTPRETRIES= 4"
      << "FTPRETRYTIME= 45";
  // Without capabilities this makes 4 general lines, 5 for telephones, 48 for timers, 45 digital,
  // 40 flow, 20 for 1-Wire and 4 for macros: 166. The bits add 2 for resending, 16 monthly timer
  // lines, 16 flags, 8 math and 17 GPRS and FTP: 225.
  return l;
}

void expectSameLines(const QStringList &got, const QStringList &want) {
  const int n = std::max(got.size(), want.size());
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(i < got.size() ? got[i] : QString("<none>"), i < want.size() ? want[i] : QString("<none>"))
        << "line " << i;
  }
}

TEST(ConfBuild, WithoutCapabilitiesTheFixtureGivesExactlyItsLines) {
  const auto m = fixtureModel();
  const UploadPlan plan = BuildConfLines(*m, 0, ThisEdition);
  expectSameLines(plan.lines, expectedLines(false));
  EXPECT_EQ(plan.lines.size(), 166);
  EXPECT_FALSE(plan.badText);
  // The legacy mask form cannot carry FL0, DI8 nor an exclusion; the long
  // timer's seconds pass 32 bits; macros 40..55 never go.
  ASSERT_EQ(plan.notices.size(), 4) << plan.notices.join('\n').toStdString();
  // Notices come in the order in which the upload is built: telephones, timers, macros. Code 12 is
  // named FL0 and code 97 DI8. The resend interval is too long here as well but gives no notice,
  // because without its bit RETRYTIME is not sent.
  EXPECT_TRUE(plan.notices[0].contains("600000006") && plan.notices[0].contains("FL0 DI8"));
  EXPECT_TRUE(plan.notices[1].contains("600000008"));
  EXPECT_TRUE(plan.notices[2].contains("30000") && plan.notices[2].contains("2147483647"));
  EXPECT_TRUE(plan.notices[3].contains("2"));
}

TEST(ConfBuild, WithEveryCapabilityTheFixtureGivesExactlyItsLines) {
  const auto m = fixtureModel();
  // The extended mask carries each code and the exclusion mode, so the two telephone notices of
  // the other test must be gone; the resend interval, now sent, adds one at the front.
  const UploadPlan plan = BuildConfLines(*m, FeatAll, ThisEdition);
  expectSameLines(plan.lines, expectedLines(true));
  EXPECT_EQ(plan.lines.size(), 225);
  // The resend interval and the long timer limited to 32 bits, the unsent macro lines.
  ASSERT_EQ(plan.notices.size(), 3) << plan.notices.join('\n').toStdString();
  EXPECT_TRUE(plan.notices[0].contains("40000000") && plan.notices[0].contains("2147483647"));
}

// What the unit cannot take as stored is sent as near as it can hold and
// told; values it can take tell nothing.
TEST(ConfBuild, NoticesForWhatTheUnitCannotTakeAsStored) {
  struct Case {
    const char *name;
    qint32 features;
    std::function<void(AppState &)> setup;
    QString line;   // the line as sent
    QString notice; // a part of the one notice; empty: none
  };
  // The limits are tested on both sides. 24855 days are 2147472000 seconds and still fit, 24856
  // would be 2147558400; 35791394 minutes are 2147483640 seconds, and one more minute passes
  // 2147483647. Downwards, -32768 days would be -2831155200 and stops at -2147483648.
  const Case cases[] = {
      {"include mask without a channel, old form", 0, [](AppState &m) { setPhone(m, 0, "600", 1, 0, 1, {}); },
       "+TLF=600,Prio=1,PRV0", "600: la mascara no incluye ningun canal"},
      {"include mask without a channel, extended form", FeatExtPhoneMask,
       [](AppState &m) { setPhone(m, 0, "600", 1, 0, 1, {}); },
       "+TLF=600,Prio=1,PRV0,MASK= 255 255 255 255 255 255 255 255 255 255 255 255 255 255 255 255,MASKMODE1", {}},
      {"long timer at the last day 32 bits hold", 0, [](AppState &m) { m.LTimers[2] = {true, 24855, {}}; },
       "LT2= 2147472000,ACT=", {}},
      {"long timer one day further", 0, [](AppState &m) { m.LTimers[2] = {true, 24856, {}}; },
       "LT2= 2147483647,ACT=", "Temporizador largo 2: 24856 dias"},
      {"negative long timer", 0, [](AppState &m) { m.LTimers[2] = {true, -32768, {}}; }, "LT2=-2147483648,ACT=",
       "Temporizador largo 2: -32768 dias"},
      {"resend interval at the last minute 32 bits hold", FeatRetry,
       [](AppState &m) { m.GeneralConf.RenvT = 35791394; }, "RETRYTIME= 2147483640", {}},
      {"resend interval one minute further", FeatRetry, [](AppState &m) { m.GeneralConf.RenvT = 35791395; },
       "RETRYTIME= 2147483647", "Reenvio de alarmas: 35791395 minutos"},
      {"old form with none of its channels: sent without a mask", 0,
       [](AppState &m) { setPhone(m, 0, "600", 1, 0, 1, {12, 97, 200}); }, "+TLF=600,Prio=1,PRV0",
       "600: esta unidad no admite en la mascara los canales FL0 DI8 200; se envio sin mascara."},
      {"old form with one channel it can name", 0, [](AppState &m) { setPhone(m, 0, "600", 1, 0, 1, {12, 28}); },
       "+TLF=600,Prio=1,PRV0,D7", "600: esta unidad no admite en la mascara los canales FL0; se enviaron los demas."},
      {"old form: a mask position past the sixteenth is not read", 0,
       [](AppState &m) {
         // Position 16 is the seventeenth. If it were read, code 22 would add D1 to the line, and
         // the comparison with the whole line would fail.
         setPhone(m, 0, "600", 1, 0, 1, {21});
         m.AuthPhones.Mask[0][MaskUsed] = 22;
       },
       "+TLF=600,Prio=1,PRV0,D0", {}},
      {"macro lines past the forty sent, up to the page's last", 0,
       [](AppState &m) {
         m.MacroLines[39] = "F1={X}", m.MacroLines[40] = "F2={Y}", m.MacroLines[55] = "F3={Z}";
         m.MacroLines[56] = "F4={W}";
       },
       "F1={X}", ": 2 lineas no se enviaron"},
  };
  for (const Case &c : cases) {
    auto m = std::make_unique<AppState>();
    c.setup(*m);
    // With each count at 0 no channel lines are built, and the model is otherwise empty, so a
    // notice can only come from what the case has set.
    const UploadPlan plan = BuildConfLines(*m, c.features, {0, 0, 0, 0, 0, 0});
    // QStringList::contains looks for an equal string, not for a part of one, so the line must
    // match from start to end.
    EXPECT_TRUE(plan.lines.contains(c.line)) << c.name << ": " << plan.lines.join(" | ").toStdString();
    if (c.notice.isEmpty()) {
      EXPECT_TRUE(plan.notices.isEmpty()) << c.name << ": " << plan.notices.join('\n').toStdString();
    } else {
      // The size is asserted because notices[0] is read next; a failure here ends the test and the
      // remaining cases do not run.
      ASSERT_EQ(plan.notices.size(), 1) << c.name << ": " << plan.notices.join('\n').toStdString();
      EXPECT_TRUE(plan.notices[0].contains(c.notice)) << c.name << ": " << plan.notices[0].toStdString();
    }
  }
}

// Lines are numbered with three digits ("#45" & 000..999): the fullest
// configuration must fit, on a unit with every capability and under the
// largest counts.
TEST(ConfBuild, AFullConfigurationStaysWithinTheLineBudget) {
  auto m = fixtureModel();
  // Telephones and macros are what makes an upload longer, since each filled one adds a line. The
  // number is padded to two digits, so entry 3 gets 600000003.
  for (int i = 0; i < PhoneUsed; ++i)
    setPhone(*m, i, QString("6000000%1").arg(i, 2, 10, QChar('0')), 1, 0, 1, {21, 22, 23, 24});
  for (int i = 0; i < MacroSent; ++i)
    m->MacroLines[i] = QString("F%1={X}").arg(i);
  // Enabling a timer only replaces its "-" line with a full one and does not change the number of
  // lines; it is done so that the configuration really is full.
  for (int t = 0; t < TimerUsed; ++t)
    m->CTimers[t].Habil = m->WTimers[t].Habil = m->MTimers[t].Habil = m->LTimers[t].Habil = true;
  const EditionCounts largest{AnalogUsed, DigitalUsed, FlowUsed, ModbusUsed, OneWireUsed, AuxUsed};
  for (const EditionCounts &counts : {ThisEdition, largest}) {
    const int lines = int(BuildConfLines(*m, FeatAll, counts).lines.size());
    // The numbers 000 to 999 allow 1000 lines, so exactly 1000 still passes.
    EXPECT_LE(lines, 1000) << "analog " << counts.Analog << ", MODBUS " << counts.Modbus;
  }
}

// Blocks whose counts are 0 in this edition, and single rules.
struct LineCase {
  // One case: setup changes an empty model, which is built with the given bits and counts. The
  // texts in present must equal whole lines, while those in absent are compared with the start of
  // each line, so "AICONF4" rules out that channel whatever follows.
  const char *name;
  qint32 features;
  EditionCounts counts;
  std::function<void(AppState &)> setup;
  QStringList present;
  QStringList absent; // prefixes no line may start with
};

TEST(ConfBuild, ChannelBlocksAndRulesUnderOtherCounts) {
  const EditionCounts none{0, 0, 0, 0, 0, 0};
  const LineCase cases[] = {
      {"analog words and disable line", 0, {4, 0, 0, 0, 0, 0},
       [](AppState &m) {
         // Four ways an analog input can go: input 0 has a current word, input 1 an interface with
         // no word here and so none in its line, input 2 nothing and hence DISAI2, input 3
         // PRESSURE. The persistence of 3 is set but not sent, because its bit is missing in this
         // case.
         AnalogInput &a = m.AnalogInputs[0];
         a.Interfaz = If4_20mA, a.Nombre = "Lvl", a.Unidad = "m", a.IE = 4, a.FE = 20, a.EqFE = 10, a.Grupo = 2;
         m.AnalogInputs[1].Interfaz = IfHumidity;
         m.AnalogInputs[3].Interfaz = IfPressure;
         a.Habil[0] = true, a.Texto[0] = "A", a.Maximo[0] = 2, a.Minimo[0] = 1, a.Persist[0] = 3, a.Siempre[0] = true;
       },
       {"AICONF0=Lvl,UNIT=m,CURRENT,BSVAL= 4,FSVAL= 20,BSUNIT= 0,FSUNIT= 10,GROUP= 2",
        "+ALMA0=A,INDEX= 0,MAX= 2,MIN= 1,HIST= 0,NOSEND,EQ= 0,ACTHI=,ACTLO=,ACTNOM=",
        "AICONF1=,UNIT=,BSVAL= 0,FSVAL= 0,BSUNIT= 0,FSUNIT= 0,GROUP= 0", "DISAI2", "-ALMA2,INDEX= 3",
        "AICONF3=,UNIT=,PRESSURE,BSVAL= 0,FSVAL= 0,BSUNIT= 0,FSUNIT= 0,GROUP= 0", "AGRP3= 0,T= 0,V= 0"},
       {"AICONF4", "AGRP4"}},
      {"analog voltage words", 0, {2, 0, 0, 0, 0, 0},
       [](AppState &m) {
         m.AnalogInputs[0].Interfaz = If0_5V, m.AnalogInputs[0].Nombre = "V5";
         m.AnalogInputs[1].Interfaz = If0_10V, m.AnalogInputs[1].Nombre = "V10";
       },
       {"AICONF0=V5,UNIT=,5V,BSVAL= 0,FSVAL= 0,BSUNIT= 0,FSUNIT= 0,GROUP= 0",
        "AICONF1=V10,UNIT=,10V,BSVAL= 0,FSVAL= 0,BSUNIT= 0,FSUNIT= 0,GROUP= 0"},
       {"AICONF2"}},
      {"analog persistence with its bit", FeatAnalogPersist, {1, 0, 0, 0, 0, 0},
       [](AppState &m) {
         // The same alarm as in the first case, now with the persistence bit: the only difference
         // in the line is "P= 3" between HIST and NOSEND.
         AnalogInput &a = m.AnalogInputs[0];
         a.Habil[0] = true, a.Texto[0] = "A", a.Maximo[0] = 2, a.Minimo[0] = 1, a.Persist[0] = 3, a.Siempre[0] = true;
       },
       {"+ALMA0=A,INDEX= 0,MAX= 2,MIN= 1,HIST= 0,P= 3,NOSEND,EQ= 0,ACTHI=,ACTLO=,ACTNOM="}, {"AGRP1"}},
      {"groups follow the analog count", 0, {1, 0, 0, 0, 0, 0},
       [](AppState &m) { m.GroupCfg[0] = {2, 12, 150.5f}; }, {"AGRP0= 2,T= 150.5,V= 12"}, {"AGRP1"}},
      {"MODBUS with every extension", FeatModbusSlave | FeatModbusExt | FeatModbusSize, {0, 0, 0, 1, 0, 0},
       [](AppState &m) {
         // The flag in the model tells master, while the line tells slave, so false is sent as
         // MBSLAVE=1.
         m.ModbusBaud = 9600, m.ModbusMaster = false, m.ModbusSlaveAddr = 7;
         // Three kinds of channel under a count of 1: channel 0 is untouched and gives DISMB0,
         // channel 1 is configured although its ratio is 0, and channel 2 uses the extensions.
         // Type 2 gives FLOAT and type 1 gives 32BIT.
         ModbusChannel &c1 = m.ModbusChannels[1];
         c1.Nombre = "P", c1.Unidad = "bar", c1.Slave = 3, c1.RegAdd = 40001, c1.Mascara = 15;
         ModbusChannel &c2 = m.ModbusChannels[2];
         c2.Mult = 0.5f, c2.Type = 2, c2.Negate = true, c2.AnalogMode = true, c2.Constante = 7;
         c2.Habil[0] = true, c2.Persist[0] = 4, c2.Siempre[0] = true, c2.SMS[0] = true;
         // The last of the 32 channels. It is sent although the MODBUS count is 1, because that
         // count only switches the whole block on.
         m.ModbusChannels[31].Type = 1, m.ModbusChannels[31].Mult = 2, m.ModbusChannels[31].AnalogMode = true;
       },
       {"BAUD= 9600", "MBSLAVE=1", "MBSLAVEADD= 7", "DISMB0", "-ALMMB0,INDEX= 0",
        "MBCONF1=P,UNIT=bar,SLAVE= 3,REGADD= 40001,CONST= 0,MASK= 15,RATIO=0",
        "MBCONF2=,UNIT=,SLAVE= 0,REGADD= 0,FLOAT,CONST= 7,MASK= 0,NEGATE,RATIO=0.5",
        "+ALMMB2=,INDEX= 0,MAX= 0,MIN= 0,HIST= 0,P= 4,EQ= 0,ACTHI=,ACTLO=,ACTNOM=",
        "MBCONF31=,UNIT=,SLAVE= 0,REGADD= 0,32BIT,CONST= 0,MASK= 0,RATIO=2", "-ALMMB31,INDEX= 0"},
       {"MBCONF32", "DISMB32"}},
      {"MODBUS register types without a size word", FeatModbusSize, {0, 0, 0, 1, 0, 0},
       [](AppState &m) {
         // Types 0, 3 and -1 must be accepted without adding a word. Only the size bit is given,
         // so CONST, MASK and NEGATE do not appear either.
         m.ModbusChannels[0].Mult = 1, m.ModbusChannels[0].Type = 0;
         m.ModbusChannels[1].Mult = 1, m.ModbusChannels[1].Type = 3;
         m.ModbusChannels[2].Mult = 1, m.ModbusChannels[2].Type = -1;
       },
       {"MBCONF0=,UNIT=,SLAVE= 0,REGADD= 0,RATIO=1", "MBCONF1=,UNIT=,SLAVE= 0,REGADD= 0,RATIO=1",
        "MBCONF2=,UNIT=,SLAVE= 0,REGADD= 0,RATIO=1"},
       {}},
      {"1-Wire interfaces without a probe word", 0, {0, 0, 0, 0, 2, 0},
       [](AppState &m) {
         // The address is what counts here: the line is sent without a probe word, and the empty
         // second half leaves "1." with its dot at the end.
         m.OneWireProbes[0].Interfaz = If4_20mA, m.OneWireProbes[0].Address1 = "1";
         m.OneWireProbes[1].Interfaz = IfEnabled, m.OneWireProbes[1].Address1 = "2";
       },
       {"ONEWCONF0=,UNIT=,ONEWADD=1.", "ONEWCONF1=,UNIT=,ONEWADD=2."}, {}},
      {"MODBUS master on a unit that can be a slave", FeatModbusSlave, {0, 0, 0, 1, 0, 0},
       [](AppState &m) { m.ModbusBaud = 19200, m.ModbusMaster = true, m.ModbusSlaveAddr = 1; },
       {"BAUD= 19200", "MBSLAVE=0", "MBSLAVEADD= 1"}, {"MBSLAVE=1"}},
      {"MODBUS without extensions", 0, {0, 0, 0, 1, 0, 0},
       [](AppState &m) {
         // The same settings for channel 2 as in the case with extensions. Without the bits,
         // FLOAT, CONST, MASK, NEGATE and the persistence all drop out and only the ratio is left.
         m.ModbusBaud = 1200;
         ModbusChannel &c2 = m.ModbusChannels[2];
         c2.Mult = 0.5f, c2.Type = 2, c2.Negate = true, c2.AnalogMode = false;
         c2.Habil[0] = true, c2.Persist[0] = 4, c2.Siempre[0] = true, c2.SMS[0] = true;
       },
       {"BAUD= 1200", "MBCONF2=,UNIT=,SLAVE= 0,REGADD= 0,RATIO=0.5",
        "+ALMMB2=,INDEX= 0,MAX= 0,MIN= 0,HIST= 0,EQ= 0,ACTHI=,ACTLO=,ACTNOM="},
       {"MBSLAVE", "MBSLAVEADD"}},
      {"no MODBUS while its count is 0", FeatAll, none, [](AppState &m) { m.ModbusChannels[0].Mult = 1; }, {},
       {"BAUD=", "MBCONF", "DISMB", "+ALMMB", "-ALMMB", "DINAME", "FLOWCONF", "ONEWCONF", "AICONF", "AGRP"}},
      {"auxiliary inputs", 0, {0, 0, 0, 0, 0, 1},
       [](AppState &m) {
         // Unlike an analog input, an auxiliary input sends its persistence without a capability
         // bit: features is 0 and "P= 1" is expected.
         AuxInput &a = m.AuxInputs[0];
         a.Interfaz = IfEnabled, a.Nombre = "V", a.Unidad = "V", a.IE = 0, a.FE = 10, a.EqIE = 1, a.EqFE = 2;
         a.Habil[1] = true, a.Siempre[1] = true, a.Persist[1] = 1, a.Voz[1] = true;
       },
       {"AUXCONF0=V,UNIT=V,BSVAL= 0,FSVAL= 10,BSUNIT= 1,FSUNIT= 2", "-ALMAUX0,INDEX= 0",
        "+ALMAUX0=,INDEX= 1,MAX= 0,MIN= 0,HIST= 0,P= 1,RING,EQ= 0,ACTHI=,ACTLO=,ACTNOM="},
       {"AUXCONF1", "DISAUX1"}},
      {"FTP only inside GPRS", FeatFtp, none, [](AppState &) {}, {}, {"FTP", "APN", "GPRS"}},
      {"GPRS enabled, connected on demand", FeatGprs, none,
       [](AppState &m) { m.GprsConf.Enabled = true, m.GprsConf.AlwaysCon = false; },
       {"APNALCON=0", "GPRSEN"}, {"GPRSDIS", "APNALCON=1", "FTP"}},
      {"GPRS disabled", FeatGprs, none, [](AppState &m) { m.GprsConf.Enabled = false; }, {"GPRSDIS"}, {"GPRSEN"}},
      {"old-style mask of a phone without mask mode", 0, none,
       [](AppState &m) { setPhone(m, 0, "600", 1, 0, 0, {21, 22}); }, {"+TLF=600,Prio=1,PRV0"}, {}},
      {"action lists carry their first eight codes", 0, none,
       [](AppState &m) { m.LTimers[0] = {true, 1, acts({1, 0, 0, 0, 0, 0, 0, 8, 9})}; }, {"LT0= 86400,ACT= 1 8"}, {}},
      {"telephones up to the twentieth", 0, none,
       [](AppState &m) {
         // Index 19 is the twentieth entry and the last one sent; index 20 is the first spare one.
         setPhone(m, 19, "619", 1, 0, 0, {});
         setPhone(m, 20, "620", 1, 0, 0, {});
       },
       {"+TLF=619,Prio=1,PRV0"}, {"+TLF=620"}},
      {"timers up to the sixteenth of each kind", FeatMTimer, none,
       [](AppState &m) {
         // Index 16 is the seventeenth record of each kind. Neither the enabled nor the disabled
         // form of its line may appear, so both prefixes are listed.
         m.LTimers[16].Habil = m.CTimers[16].Habil = m.WTimers[16].Habil = m.MTimers[16].Habil = true;
       },
       {"-LT15", "-CT15", "-WT15", "-MT15"},
       {"LT16", "-LT16", "CT16", "-CT16", "WT16", "-WT16", "MT16", "-MT16"}},
      {"resend, long timer and window at their extremes", FeatRetry, none,
       [](AppState &m) {
         m.GeneralConf.RenvT = 2147483647;
         m.LTimers[0] = {true, -32768, {}};
         // Codes of 0 and below are skipped, so only 32767 remains. A start later than the stop is
         // sent as it stands, no days give seven zeros, and a negative flag takes the sign
         // position: "EQ=-1".
         m.CTimers[0] = {true, 0.25f, false, QTime(23, 59, 59), QTime(0, 0, 1), 0, -1, acts({0, -3, 32767})};
       },
       {"RETRYTIME= 2147483647", "LT0=-2147483648,ACT=",
        "CT0= .25,START=23:59:59,STOP=0:00:01,WEEK=0000000,EQ=-1,ACT= 32767"},
       {}},
  };
  for (const LineCase &c : cases) {
    AppState m;
    c.setup(m);
    const UploadPlan plan = BuildConfLines(m, c.features, c.counts);
    for (const QString &want : c.present)
      EXPECT_TRUE(plan.lines.contains(want)) << c.name << ": missing " << want.toStdString();
    for (const QString &prefix : c.absent)
      for (const QString &got : plan.lines)
        EXPECT_FALSE(got.startsWith(prefix)) << c.name << ": unexpected " << got.toStdString();
  }
}

// Texts that would break a line stop the upload; only texts that are sent count.
struct TextCase {
  // One text and the place where it must be reported. A channel of -1 means a field outside any
  // record, and a slot of -1 one outside any alarm configuration; 0 is a real index in both. For
  // cases that do not stop, channel and field are not looked at.
  const char *name;
  qint32 features;
  std::function<void(AppState &)> setup;
  bool stops;
  int channel;
  QString field;
  int slot = -1;
};

TEST(ConfBuild, ATextThatWouldBreakALineIsFoundWhereItIs) {
  // Commas separate the parts of a line and control characters would break it, so either stops the
  // upload. In macro lines commas belong to the syntax, and only control characters count.
  const TextCase cases[] = {
      {"unit name", 0, [](AppState &m) { m.GeneralConf.Nombre = "a,b"; }, true, -1, "Nombre"},
      {"phone number", 0, [](AppState &m) { setPhone(m, 4, "600\t1", 1, 0, 0, {}); }, true, 4, "Number"},
      {"alarm text of a sent slot", 0,
       [](AppState &m) {
         // The slot has to be enabled: a disabled one is sent as "-ALMFLOW3,INDEX= 2" without its
         // text, as the later case with the same comma shows.
         m.FlowMeters[3].Habil[2] = true;
         m.FlowMeters[3].Texto[2] = "hi,lo";
       },
       true, 3, "Texto", 2},
      {"alarm text of the first slot of the first record", 0,
       [](AppState &m) {
         m.FlowMeters[0].Habil[0] = true;
         m.FlowMeters[0].Texto[0] = "hi,lo";
       },
       true, 0, "Texto", 0},
      {"comma as the first character", 0, [](AppState &m) { m.DigitalInputs[0].Nombre = ",a"; }, true, 0, "Nombre"},
      {"alarm text of a disabled slot", 0, [](AppState &m) { m.FlowMeters[3].Texto[2] = "hi,lo"; }, false, 0, {}},
      {"1-Wire address", 0,
       [](AppState &m) {
         // With an interface the probe is configured and its address sent. Without one the line
         // would be DISONEW2, which holds no address to check.
         m.OneWireProbes[2].Interfaz = IfTemperature;
         m.OneWireProbes[2].Address2 = "1,2";
       },
       true, 2, "Address2"},
      {"record the edition does not send", 0, [](AppState &m) { m.FlowMeters[8].Nombre = "x,y"; }, false, 0, {}},
      {"GPRS text of a unit without GPRS", 0, [](AppState &m) { m.GprsConf.ApnPass = "p,w"; }, false, 0, {}},
      {"GPRS text of a unit with GPRS", FeatGprs, [](AppState &m) { m.GprsConf.ApnPass = "p,w"; }, true, -1, "ApnPass"},
      {"equation", FeatMath,
       [](AppState &m) {
         m.MathChannels[1].Interfaz = IfEnabled;
         m.MathChannels[1].Ecuacion = "MAX(A,B)";
       },
       true, 1, "Ecuacion"},
      {"macro commas are its syntax", 0, [](AppState &m) { m.MacroLines[2] = "MACRO1={A,B}"; }, false, 0, {}},
      {"macro control character", 0, [](AppState &m) { m.MacroLines[2] = "MACRO1={A\nB}"; }, true, 2, "MacroLines"},
      {"first of several", 0,
       [](AppState &m) {
         // Both texts are bad, but just one fault is reported: the digital input, whose lines come
         // before the macros.
         m.DigitalInputs[1].Nombre = "a\x01";
         m.MacroLines[2] = "MACRO1={A\nB}";
       },
       true, 1, "Nombre"},
  };
  for (const TextCase &c : cases) {
    AppState m;
    c.setup(m);
    const UploadPlan plan = BuildConfLines(m, c.features, ThisEdition);
    // Asserted, not expected, because badText is dereferenced below and must hold a value whenever
    // the case says that the upload stops.
    ASSERT_EQ(plan.badText.has_value(), c.stops) << c.name;
    if (!c.stops)
      continue;
    EXPECT_EQ(plan.badText->channel, c.channel) << c.name;
    EXPECT_EQ(plan.badText->field, c.field) << c.name;
    EXPECT_EQ(plan.badText->slot, c.slot) << c.name;
    // Without the pages, no caption is declared: the member names the field.
    // The record and the alarm configuration are named where there are any,
    // the first ones (0) too.
    const QString msg = UploadTextFaultMessage(*plan.badText);
    if (plan.badText->listed > 0) // a macro line is named by its place in the list (tested with the link)
      continue;
    // The place is put together as page, record, alarm configuration and field, each separated by
    // ", " and with indexes below 0 left out. Flow meter 3 with slot 2 thus ends in ", 3,
    // Configuracion 2, Texto".
    QString where = "\n" + plan.badText->page;
    if (c.channel >= 0)
      where += QString(", %1").arg(c.channel);
    if (c.slot >= 0)
      where += QString(", Configuracion %1").arg(c.slot);
    EXPECT_TRUE(msg.endsWith(where + ", " + c.field)) << msg.toStdString();
  }
}

// The messages that stop an upload name the record and the alarm
// configuration when there are any (the first, 0, too), and show control
// characters as visible signs, leaving every printable character as it is.
TEST(ConfBuild, StopMessagesNameWhereTheFaultIsAndShowWhatItHolds) {
  struct Case {
    RefusedField field;
    QString where; // the message's second line
  };
  // A value of blanks only is not shown, so the message ends with the field name and no colon.
  // Control characters move to their signs at 0x2400 plus the code, so 0x1f becomes 0x241f; 0x7f
  // has its own sign, 0x2421. Space, "~" and 0xe9 stay.
  const Case cases[] = {
      {{"General", -1, -1, "Nombre", "x"}, "General, Nombre: x"},
      {{"Caudalimetros", 0, 0, "Texto", "  "}, "Caudalimetros, 0, Configuracion 0, Texto"},
      {{"Caudalimetros", 1, -1, "Ratio", "a\x1f \x7f~" + QString(QChar(0xe9))},
       "Caudalimetros, 1, Ratio: a" + QString(QChar(0x241f)) + " " + QChar(0x2421) + "~" + QChar(0xe9)},
  };
  for (const Case &c : cases) {
    const QString msg = RefusedFieldMessage(c.field);
    // section from 1 takes everything after the first line break, so an extra line at the end
    // would also fail.
    EXPECT_EQ(msg.section('\n', 1), c.where) << msg.toStdString();
  }
  // A macro fault carries a listed value above 0, which is what marks it as named by its place in
  // the list. Its message ends with the text itself, with the same signs for control characters.
  UploadTextFault macro{"Macros", "Macros", 3, -1, "MacroLines", 2, "F1={\x01 \x1f\x7f~" + QString(QChar(0xe9)) + "}"};
  const QString msg = UploadTextFaultMessage(macro);
  EXPECT_TRUE(msg.endsWith(": F1={" + QString(QChar(0x2401)) + " " + QChar(0x241f) + QChar(0x2421) + "~" + QChar(0xe9) +
                           "}"))
      << msg.toStdString();
}

} // namespace

namespace {

// The channel lines of one kind in an upload of the empty model: the
// configuration line (or disable line) of each channel, then its alarm slots.
struct BlockKind {
  // The expression picks the lines of one kind out of a whole upload. The digit at the end keeps
  // prefixes apart that begin alike: "ALMF\d" does not match ALMFLOW0, nor "ALMM\d" ALMMB0, nor
  // "ALMA\d" ALMAUX0.
  const char *re;     // the lines of this kind (and nothing else)
  const char *head;   // lines sent once before the channels; empty: none
  const char *config; // %1 = channel; empty: the kind has none
  const char *alarm;  // %1 = channel, %2 = slot; empty: the kind has none
  int slotCount;
};
// Digital inputs and flow meters have no disable line, so even in the empty model their
// configuration lines are expected, with empty values.
const BlockKind Digital{"^(DINAME|[-+]ALMD)\\d", "", "DINAME%1=", "-ALMD%1,INDEX= %2", 4};
const BlockKind Analog{"^(DISAI|AICONF|[-+]ALMA)\\d", "", "DISAI%1", "-ALMA%1,INDEX= %2", 4};
const BlockKind Flow{"^(FLOWCONF|[-+]ALMFLOW)\\d", "", "FLOWCONF%1=,UNIT=,TB=0,RATIO=0", "-ALMFLOW%1,INDEX= %2", 4};
const BlockKind Groups{"^AGRP\\d", "", "AGRP%1= 0,T= 0,V= 0", "", 0};
const BlockKind Flags{"^[-+]ALMF\\d", "", "", "-ALMF%1,INDEX= %2", 1};
// The head is sent once and only if there are channels. MBSLAVE is part of the expression so that
// a slave line sent without its bit would appear as a surplus line.
const BlockKind Modbus{"^(BAUD=|MBSLAVE|DISMB\\d|MBCONF\\d|[-+]ALMMB\\d)", "BAUD= 0", "DISMB%1", "-ALMMB%1,INDEX= %2", 1};
const BlockKind OneWire{"^(DISONEW|ONEWCONF|[-+]ALMOW)\\d", "", "DISONEW%1", "-ALMOW%1,INDEX= %2", 4};
const BlockKind Math{"^(DISMC|MCCONF|[-+]ALMM)\\d", "", "DISMC%1", "-ALMM%1,INDEX= %2", 1};
const BlockKind Aux{"^(DISAUX|AUXCONF|[-+]ALMAUX)\\d", "", "DISAUX%1", "-ALMAUX%1,INDEX= %2", 4};

// The edition's counts bound the channels sent by the room the unit has for
// each kind (written out here: 9 digital, 4 analog and groups, 9 flow, 4
// 1-Wire, 4 auxiliary; MODBUS sends all 32 once its count is above 0; math 4
// and flags 16 go by their capability bit). Rows on each side of every limit.
TEST(ConfBuild, EachChannelKindSendsItsChannelsUpToItsCountAndItsRoom) {
  struct Case {
    const BlockKind &kind;
    qint32 features;
    EditionCounts counts;
    int channels; // sent, each with its alarm slots
  };
  // A count below 0 must act like 0, and one above the room must be cut: 10 digital inputs still
  // give 9. Analog groups use the analog count, so they have the same limits in rows of their own.
  const Case cases[] = {
      {Digital, 0, {.Digital = -1}, 0}, {Digital, 0, {.Digital = 0}, 0},   {Digital, 0, {.Digital = 1}, 1},
      {Digital, 0, {.Digital = 8}, 8},  {Digital, 0, {.Digital = 9}, 9},   {Digital, 0, {.Digital = 10}, 9},
      {Analog, 0, {.Analog = 0}, 0},    {Analog, 0, {.Analog = 1}, 1},     {Analog, 0, {.Analog = 3}, 3},
      {Analog, 0, {.Analog = 4}, 4},    {Analog, 0, {.Analog = 5}, 4},     {Groups, 0, {.Analog = 0}, 0},
      {Groups, 0, {.Analog = 1}, 1},    {Groups, 0, {.Analog = 3}, 3},     {Groups, 0, {.Analog = 4}, 4},
      {Groups, 0, {.Analog = 5}, 4},    {Flow, 0, {.Flow = 0}, 0},         {Flow, 0, {.Flow = 1}, 1},
      {Flow, 0, {.Flow = 8}, 8},        {Flow, 0, {.Flow = 9}, 9},         {Flow, 0, {.Flow = 10}, 9},
      {OneWire, 0, {.OneWire = 0}, 0},  {OneWire, 0, {.OneWire = 1}, 1},   {OneWire, 0, {.OneWire = 3}, 3},
      {OneWire, 0, {.OneWire = 4}, 4},  {OneWire, 0, {.OneWire = 5}, 4},   {Aux, 0, {.Aux = 0}, 0},
      {Aux, 0, {.Aux = 1}, 1},          {Aux, 0, {.Aux = 3}, 3},           {Aux, 0, {.Aux = 4}, 4},
      {Aux, 0, {.Aux = 5}, 4},          {Modbus, 0, {.Modbus = -1}, 0},    {Modbus, 0, {.Modbus = 0}, 0},
      {Modbus, 0, {.Modbus = 1}, 32},   {Analog, 0, {.Analog = -1}, 0},    {Groups, 0, {.Analog = -1}, 0},
      {OneWire, 0, {.OneWire = -1}, 0}, {Aux, 0, {.Aux = -1}, 0},          {Flow, 0, {.Flow = -1}, 0},
      {Modbus, 0, {.Modbus = 32}, 32},  {Modbus, 0, {.Modbus = 33}, 32},   {Math, 0, {}, 0},
      {Math, 0x40, {}, 4},              {Flags, 0, {}, 0},                 {Flags, 0x4, {}, 16},
  };
  for (const Case &c : cases) {
    AppState m;
    const QRegularExpression re(QString::fromLatin1(c.kind.re));
    // filter keeps the order of the upload, so the comparison below checks the sequence of the
    // lines as well as which ones there are.
    const QStringList got = BuildConfLines(m, c.features, c.counts).lines.filter(re);
    QStringList want;
    if (c.channels > 0 && *c.kind.head)
      want << c.kind.head;
    for (int i = 0; i < c.channels; ++i) {
      // An empty text in the table means that the kind has no such line; without this test an
      // empty string would be expected for each flag channel.
      if (*c.kind.config)
        want << QString(c.kind.config).arg(i);
      for (int s = 0; s < c.kind.slotCount; ++s)
        want << QString(c.kind.alarm).arg(i).arg(s);
    }
    EXPECT_EQ(got, want) << c.kind.re << " under counts " << c.counts.Analog << "/" << c.counts.Digital << "/"
                         << c.counts.Flow << "/" << c.counts.Modbus << "/" << c.counts.OneWire << "/"
                         << c.counts.Aux << ", features " << c.features << ": " << got.join(" | ").toStdString();
  }
}

// Every capability bit on its own and every bit missing from all the others:
// each part of the set that a bit decides comes and goes with that bit alone
// (bit values written out, so a constant off by one bit fails here).
TEST(ConfBuild, EachCapabilityBitDecidesItsOwnPartsOfTheSet) {
  // A part counts as present when one line starts with prefix and also holds contains; an empty
  // contains accepts any line with that prefix.
  struct Part {
    qint32 needs; // every one of these bits
    const char *prefix;
    const char *contains;
  };
  // FTPIP needs two bits, GPRS and FTP, so either of them alone must not bring it. Two bits here
  // can decide words inside a line that is sent anyway, for example ",NC" in DINAME0.
  const Part parts[] = {
      {0x1, "RETRYMAX=", ""},
      {0x2, "APNSERVER=", ""},
      {0x4, "-ALMF0,", ""},
      {0x8, "+ALMA0=", ",P="},
      {0x2 | 0x10, "FTPIP=", ""},
      {0x20, "MBCONF0=", ",CONST="},
      {0x20, "+ALMMB0=", ",P="},
      {0x40, "DISMC0", ""},
      {0x80, "DINAME0=", ",NC"},
      {0x200, "MBCONF0=", ",32BIT"},
      {0x800, "-MT0", ""},
      {0x2000, "MBSLAVE=", ""},
      {0x10000, "+TLF=", ",MASKMODE"},
  };
  // The model has to hold something for each bit to act on: a normally closed input, an enabled
  // analog alarm, a MODBUS channel of type 1 with an enabled alarm, and a telephone. Without them
  // a part would be missing even with its bit set.
  auto m = std::make_unique<AppState>();
  m->DigitalInputs[0].NC = true;
  m->AnalogInputs[0].Habil[0] = true, m->AnalogInputs[0].Siempre[0] = true;
  ModbusChannel &b = m->ModbusChannels[0];
  b.Mult = 1, b.Type = 1, b.Habil[0] = true, b.Siempre[0] = true;
  setPhone(*m, 0, "600", 1, 0, 0, {});
  const EditionCounts counts{.Analog = 1, .Digital = 1, .Modbus = 1};
  // Starts with no bits and with all 17, then adds two rows for each bit, which makes 36.
  std::vector<qint32> rows{0, 0x1ffff};
  // For bit 4 the rows are 0x10 alone and 0x1ffef, everything except it. Bits that no part names,
  // such as 0x100, run too and must not change any of the parts.
  for (int bit = 0; bit < 17; ++bit)
    rows.insert(rows.end(), {1 << bit, 0x1ffff & ~(1 << bit)});
  for (qint32 features : rows) {
    const QStringList lines = BuildConfLines(*m, features, counts).lines;
    for (const Part &p : parts) {
      const bool has = std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
        return l.startsWith(QLatin1String(p.prefix)) && l.contains(QLatin1String(p.contains));
      });
      // The part must be there exactly when all its needed bits are set, so one sent without its
      // bit fails just like a missing one.
      EXPECT_EQ(has, (features & p.needs) == p.needs)
          << "features 0x" << std::hex << features << ": " << p.prefix << " " << p.contains;
    }
  }
}

} // namespace
