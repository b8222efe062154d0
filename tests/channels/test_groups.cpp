// The analog channel group page: the four groups at once, lists that cannot
// show a value, and a restore that fails as a whole on a value that does not
// convert.
#include "channels/Grupos.h"
#include "support/PageTest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

class GroupsTest : public PageTestOf<Grupos> {
protected:
  GroupsTest() : PageTestOf("Grupos", Shown) {}
  GroupRec &rec(int g) { return app().GroupCfg[g]; }
  QComboBox *combo(const char *name, int g) { return w<QComboBox>(QString("%1_%2").arg(name).arg(g)); }
  QLineEdit *period(int g) { return w<QLineEdit>(QString("Period_%1").arg(g)); }
};

TEST_F(GroupsTest, ClearShowsEveryGroupAtZero) {
  for (int g = 0; g < 4; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(combo("ComboSalida", g)->currentText(), "0");
    EXPECT_EQ(combo("ComboTension", g)->currentText(), "0");
    EXPECT_EQ(period(g)->text(), " 0");
  }
  EXPECT_EQ(w<QGroupBox>("FrameGrupo_0")->title(), "Grupo  0");
}

TEST_F(GroupsTest, ValuesTheListsLackShowNoChoiceAndAreKept) {
  rec(1).Voltaje = 5;
  rec(2).Salida = 9;
  rec(3).Voltaje = 24;
  page->LoadData();
  EXPECT_EQ(combo("ComboTension", 1)->currentIndex(), -1);
  EXPECT_EQ(combo("ComboSalida", 2)->currentIndex(), -1);
  EXPECT_EQ(combo("ComboTension", 3)->currentText(), "24");
  pick("ComboSalida_1", 3);
  type("Period_1", "12.5"); // not whole: refused, and not stored
  page->StoreData();
  EXPECT_EQ(rec(1).Voltaje, 5);
  EXPECT_EQ(rec(2).Salida, 9);
  EXPECT_EQ(rec(1).Salida, 3);
  EXPECT_EQ(rec(1).Period, 0.0f);
  page->Timer1_Timer();
  EXPECT_EQ(period(1)->palette().color(QPalette::Base), QColor(255, 0, 0));
  save();
  EXPECT_TRUE(savedSectionIs("GRUPO 1", {"SALIDA= 3", "VOLTAJE= 5", "PERIOD= 0"}));
}

TEST_F(GroupsTest, RestoreEndsWithAnErrorAtTheFirstValueThatDoesNotConvert) {
  writeFile("[GRUPO 0]\r\nSALIDA= 2\r\nVOLTAJE= 12\r\nPERIOD= 150\r\n[GRUPO 1]\r\nSALIDA=70000\r\nVOLTAJE= 24\r\n"
            "[GRUPO 2]\r\nSALIDA= 1\r\n");
  rec(2).Salida = 3;
  QString failed;
  EXPECT_FALSE(restore(&failed));
  EXPECT_EQ(failed, "GRUPO 1 / SALIDA");
  EXPECT_EQ(rec(0).Salida, 2);
  EXPECT_EQ(rec(0).Voltaje, 12);
  EXPECT_EQ(rec(0).Period, 150.0f);
  EXPECT_EQ(rec(1).Voltaje, 0);
  EXPECT_EQ(rec(2).Salida, 0);

  // Without group sections every group reads 0.
  writeFile("[GENERAL]\r\nVERSION=x\r\n");
  rec(0).Period = 7;
  EXPECT_TRUE(restore());
  EXPECT_EQ(rec(0).Period, 0.0f);
  EXPECT_EQ(period(0)->text(), " 0");
}

} // namespace
