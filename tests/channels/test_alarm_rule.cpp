// The alarm frame's enabling rule on every channel page: the alarm box
// enables the alarm's controls, and the time window (both times and each of
// the seven days) only while the alarm is on and "Siempre" is not, in all
// four combinations, whatever page it is.
#include "channels/ChannelPage.h"
#include "support/PageTest.h"

#include <QCheckBox>

namespace {

class AlarmRuleTest : public PageTest {};

TEST_F(AlarmRuleTest, EveryChannelPageFollowsTheAlarmAndAlwaysBoxes) {
  const char *alarm[] = {"RestHabil", "ReenvHabil", "NotNone",  "NotSMS",    "NotVoz",    "NotGPRS",  "HorarioHabil",
                         "TextoAlarma", "BotonAlto", "BotonBajo", "LabelInicio", "LabelFinal", "LabelFlag", "LabelTrue",
                         "FlagCombo"};
  const char *window[] = {"HoraInicio", "HoraFinal", "CheckLun", "CheckMar", "CheckMie",
                          "CheckJue",   "CheckVie",  "CheckSab", "CheckDom"};
  const struct {
    bool a, s;
  } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const char *name : {"E_Analog", "Caudal", "E_Digital", "E_OneWire", "E_Math", "E_MODBUS", "E_Aux", "Flags"}) {
    SCOPED_TRACE(name);
    ChannelPage &page = open<ChannelPage>(QLatin1String(name));
    QStringList boxes = {QStringLiteral("AlarmaHabil"), QStringLiteral("Config0")};
    QStringList ruled;
    for (const char *n : alarm)
      ruled << QLatin1String(n);
    if (page.def().normalList)
      ruled << QStringLiteral("BotonNormal");
    for (const ThresholdBox &t : page.def().thresholds)
      ruled << QLatin1String(t.box);
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << "alarm " << c.a << ", always " << c.s);
      check("AlarmaHabil", c.a);
      check("HorarioHabil", c.s);
      for (const QString &n : ruled)
        EXPECT_EQ(enabled(n), c.a) << n.toStdString();
      for (const char *n : window)
        EXPECT_EQ(enabled(n), c.a && !c.s) << n;
      for (const QString &n : boxes)
        EXPECT_TRUE(enabled(n)) << n.toStdString();
    }
  }
}

} // namespace
