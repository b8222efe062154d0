// The auxiliary input page: the fixed range in the title, on/off, scale and
// equivalences, four alarm slots, its sections of the configuration file.
#include "channels/E_Aux.h"
#include "model/Model.h"
#include "support/PageTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class AuxPageTest : public PageTestOf<E_Aux> {
protected:
  AuxPageTest() : PageTestOf("E_Aux", Shown) {}
  // Runs the page's periodic check at once instead of waiting for its timer.
  void tick() { page->Timer1_Timer(); }
};

TEST_F(AuxPageTest, TitleCarriesTheRangeOfTheInput) {
  const char *titles[] = {"Configuracion entrada auxiliar  0 (15VCC)", "Configuracion entrada auxiliar  1 (150mVCC)",
                          "Configuracion entrada auxiliar  2 (100VCA)", "Configuracion entrada auxiliar  3 (100VCC)"};
  for (int i = 0; i < 4; ++i) {
    // The title is rewritten on each change of input, so the range in brackets has to follow the
    // index, input 0 included.
    page->ChangeIndex(qint16(i));
    EXPECT_EQ(w<QLabel>("Titulo")->text(), titles[i]);
  }
}

TEST_F(AuxPageTest, ClearedInputAndFourUsableSlots) {
  // Non-default values go in first; otherwise the zeros and the off state expected below would
  // prove nothing about Clear.
  app().AuxInputs[0].IE = 3;
  app().AuxInputs[0].Interfaz = IfEnabled;
  page->Clear();
  EXPECT_TRUE(w<QRadioButton>("Int_NoHabil")->isChecked());
  for (const char *box : {"IE", "FE", "EqIE", "EqFE"})
    EXPECT_EQ(w<QLineEdit>(box)->text(), "0") << box;
  EXPECT_EQ(w<QLineEdit>("Nombre")->text(), "");
  for (const char *name : {"Config0", "Config1", "Config2", "Config3"})
    EXPECT_TRUE(w(name)->isEnabled()) << name;
}

TEST_F(AuxPageTest, SectionRoundTripsWithItsMixedCaseKeys) {
  // Moves to input 1 before typing, because edits belong to the input shown; that is why the
  // section read back is "AUX 1".
  page->ChangeIndex(1);
  type("Nombre", "Shunt");
  type("Unidad", "A");
  click("Int_Habil");
  type("IE", "4");
  type("FE", "20");
  type("EqIE", "0");
  type("EqFE", "2.5");
  // Picks slot 2 before its alarm box and maximum are set; the other three slots must stay at
  // their cleared values in the file.
  click("Config2");
  check("AlarmaHabil", true);
  type("Maximo", "7");
  save();
  // Every key by its exact text: the input's own seven, then four slots of
  // 16 keys and 24 action keys each.
  QStringList expected = {"NOMBRE=Shunt", "UNIDAD=A", "INTERFAZ= 6", "IE= 4", "FE= 20", "EqIE= 0", "EqFE= 2.5"};
  for (int sl = 0; sl < 4; ++sl) {
    // Builds one slot line; the value brings its own leading space when it is a number. For slot
    // 2, "MAXIMO" and " 7" give "MAXIMO( 2)= 7", while a text or True/False follows the equals
    // sign directly.
    auto key = [sl](const char *word, const QString &value) {
      return QString("%1( %2)=%3").arg(word).arg(sl).arg(value);
    };
    expected << key("HABIL", sl == 2 ? "True" : "False") << key("REST", "False") << key("RENV", "False")
             << key("SMS", "False") << key("VOZ", "False") << key("GPRS", "False") << key("TEXTO", "")
             << key("MINIMO", " 0") << key("MAXIMO", sl == 2 ? " 7" : " 0") << key("HISTERESIS", " 0")
             << key("PERSISTENCIA", " 0") << key("SIEMPRE", "True") << key("INICIO", "0:00:00")
             << key("FINAL", "0:00:00") << key("SEMANA", " 127") << key("FLAG", " 0");
    // The three action words alternate within each k, so ACTHI, ACTLO and ACTNO for k = 0 come
    // before any key for k = 1. The whole section is 7 + 4 * (16 + 24) = 167 lines.
    for (int k = 0; k < 8; ++k)
      for (const char *word : {"ACTHI", "ACTLO", "ACTNO"})
        expected << QString("%1( %2 %3)= 0").arg(word).arg(sl).arg(k);
  }
  EXPECT_TRUE(savedSectionIs("AUX 1", expected));

  page->Clear();
  ASSERT_TRUE(restore());
  const AuxInput &a = app().AuxInputs[1];
  EXPECT_EQ(a.Nombre, "Shunt");
  EXPECT_EQ(a.Interfaz, IfEnabled);
  EXPECT_EQ(a.FE, 20.0f);
  EXPECT_EQ(a.EqFE, 2.5f);
  EXPECT_TRUE(a.Habil[2]);
  EXPECT_EQ(a.Maximo[2], 7.0f);
  page->ChangeIndex(1);
  EXPECT_TRUE(w<QRadioButton>("Int_Habil")->isChecked());
}

TEST_F(AuxPageTest, AnInterfaceCodeNoOptionHasIsShownAsNoChoiceAndKept) {
  // Input 0 is made enabled and reloaded so that Int_Habil is on before the move to input 2. The
  // switch must then turn that button off, not merely leave both untouched.
  app().AuxInputs[0].Interfaz = IfEnabled;
  app().AuxInputs[2].Interfaz = 1;
  page->LoadData();
  page->ChangeIndex(2);
  EXPECT_FALSE(w<QRadioButton>("Int_Habil")->isChecked());
  EXPECT_FALSE(w<QRadioButton>("Int_NoHabil")->isChecked());
  page->ChangeIndex(0);
  EXPECT_EQ(app().AuxInputs[2].Interfaz, 1);
}

TEST_F(AuxPageTest, ScaleBoxesAreCheckedAsFloats) {
  // Taken before typing, so the check does not depend on what the page starts with.
  const float held = app().AuxInputs[0].FE;
  type("FE", "2,5");
  type("IE", "1e3");
  tick();
  EXPECT_TRUE(red("FE"));
  EXPECT_FALSE(red("IE"));
  // Asking for the input already shown still stores its boxes: "1e3" arrives as 1000, while "2,5",
  // with its comma, is left out.
  page->ChangeIndex(0);
  EXPECT_EQ(app().AuxInputs[0].FE, held); // refused: the value held stays
  EXPECT_EQ(app().AuxInputs[0].IE, 1000.0f);
}

TEST_F(AuxPageTest, RestoreOfAFileWithoutTheSections) {
  // Old contents show that a restore overwrites inputs the file does not mention.
  app().AuxInputs[3].Nombre = "Old";
  app().AuxInputs[3].ActNo[1][0] = 4;
  writeFile("[General]\r\nVERSION=X\r\n");
  ASSERT_TRUE(restore());
  const AuxInput &a = app().AuxInputs[3];
  EXPECT_EQ(a.Nombre, "");
  EXPECT_EQ(a.Interfaz, IfOff);
  EXPECT_EQ(a.EqFE, 0.0f);
  // Missing keys read as false and 0, which differs from a cleared slot: that one is saved as
  // SIEMPRE=True and SEMANA= 127.
  EXPECT_FALSE(a.Siempre[1]);
  EXPECT_EQ(a.Semana[1], 0);
  EXPECT_EQ(a.ActNo[1][0], 0);
  EXPECT_EQ(a.Inicio[1], QTime(0, 0, 0));
}

} // namespace
