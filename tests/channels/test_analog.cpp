// The analog input page: its interface options (only "No habil." offered),
// the scale and group fields, and their file keys.
#include "channels/E_Analog.h"
#include "support/PageTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Tests here write the model through rec() or the boxes through the page, and cross between the
// two with ChangeIndex, which stores the input being left and loads the one asked for.
class AnalogTest : public PageTestOf<E_Analog> {
protected:
  AnalogTest() : PageTestOf("E_Analog", Shown) {}
  // Returns a reference into the model, so a write here goes past the widgets and shows only once
  // the page loads that input.
  AnalogInput &rec(int i) { return app().AnalogInputs[i]; }
  const char *const options[5] = {"Int_NoHabil", "Int_4_20", "Int_0_5", "Int_0_10", "Int_Press"};
};

TEST_F(AnalogTest, ClearShowsAnInputSwitchedOffWithOnlyThatChoiceOffered) {
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion entrada analogica  0");
  EXPECT_EQ(page->windowTitle(), "Configuracion entrada analogica");
  EXPECT_TRUE(on("Int_NoHabil"));
  for (const char *o : options)
    EXPECT_EQ(w(o)->isEnabled(), std::string(o) == "Int_NoHabil") << o;
  for (const char *box : {"IE", "FE", "EqIE", "EqFE"})
    EXPECT_EQ(text(box), "0") << box;
  EXPECT_EQ(w<QComboBox>("Grupo")->currentText(), "0");
  EXPECT_EQ(text("Nombre"), "");
  EXPECT_FALSE(w("Notice")->isVisibleTo(page));
  EXPECT_FALSE(w("Asterisk")->isVisibleTo(page));
  EXPECT_TRUE(w("BotonNormal")->isVisibleTo(page));
}

TEST_F(AnalogTest, InterfacesFromTheUnitShowAndOnlySwitchingOffIsOffered) {
  struct Case {
    qint16 code;
    const char *shown; // nullptr: none
  } cases[] = {{7, "Int_Press"}, {1, "Int_4_20"}, {2, "Int_0_5"}, {3, "Int_0_10"}, {4, nullptr}, {0, "Int_NoHabil"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    // Written while input 0 is shown: leaving an input stores what its controls hold, so a value
    // set under the shown input could be overwritten.
    rec(1).Interfaz = c.code;
    page->ChangeIndex(1);
    // For code 4 shown is null, so all five buttons must be off; testing the pointer first also
    // keeps the string comparison away from null.
    for (const char *o : options)
      EXPECT_EQ(on(o), c.shown && std::string(o) == c.shown) << o;
    // What cannot be shown is kept by the next store.
    page->ChangeIndex(0);
    EXPECT_EQ(rec(1).Interfaz, c.code);
  }
  // The loop ended on code 0, so a non-zero code is put back to prove that the 0 below comes from
  // the click.
  rec(1).Interfaz = 7;
  page->ChangeIndex(1);
  click("Int_NoHabil");
  page->ChangeIndex(0);
  EXPECT_EQ(rec(1).Interfaz, 0);
}

TEST_F(AnalogTest, ScaleAndGroupThroughTheBoxesAndTheFile) {
  rec(2).Interfaz = 3;
  page->ChangeIndex(2);
  type("IE", "4");
  type("FE", "20x");
  type("EqIE", "-1.5");
  type("EqFE", "1e3");
  pick("Grupo", 3);
  // Called directly so the test need not wait for the timer; this pass paints the box holding
  // "20x" red.
  page->Timer1_Timer();
  EXPECT_EQ(w<QLineEdit>("FE")->palette().color(QPalette::Base), QColor(255, 0, 0));
  // The slot is chosen before its controls are touched, so the alarm and maximum land in index 1
  // and come out as "MAXIMO( 1)= 7.5".
  click("Config1");
  check("AlarmaHabil", true);
  type("Maximo", "7.5");
  save();
  EXPECT_EQ(rec(2).FE, 0.0f); // refused: the value held stays
  // The input's own keys first, then four slots of 16 slot keys and three
  // action lists of 8.
  const QStringList s = section("ANALOG 2");
  // A number that is not negative has a space where the minus would stand: "IE= 4" but
  // "EqIE=-1.5".
  EXPECT_EQ(s.mid(0, 8), QStringList({"NOMBRE=", "UNIDAD=", "INTERFAZ= 3", "IE= 4", "FE= 0", "EqIE=-1.5",
                                      "EqFE= 1000", "GRUPO= 3"}));
  // 8 + 4 * (16 + 24) = 168 keys.
  EXPECT_EQ(s.size(), 8 + 4 * (16 + 3 * 8));
  EXPECT_TRUE(s.contains("MAXIMO( 1)= 7.5"));
  EXPECT_EQ(s.last(), "ACTNO( 3 7)= 0");

  // Emptied first, so the values checked after the restore can only have come from the file.
  page->Clear();
  ASSERT_TRUE(restore());
  EXPECT_EQ(rec(2).Interfaz, 3);
  EXPECT_EQ(rec(2).EqIE, -1.5f);
  EXPECT_EQ(rec(2).EqFE, 1000.0f);
  EXPECT_EQ(rec(2).Grupo, 3);
  EXPECT_TRUE(rec(2).Habil[1]);
  EXPECT_EQ(rec(2).Maximo[1], 7.5f);

  writeFile("[ANALOG 1]\r\nNOMBRE=Level\r\nINTERFAZ= 3\r\nEQIE= 9\r\nGRUPO= 7\r\nIE=abc\r\n");
  ASSERT_TRUE(restore());
  EXPECT_EQ(rec(1).Nombre, "Level");
  EXPECT_EQ(rec(1).Interfaz, 3);
  EXPECT_EQ(rec(1).EqIE, 9.0f); // names are not case-sensitive in the file
  EXPECT_EQ(rec(1).IE, 0.0f);
  EXPECT_EQ(rec(2).FE, 0.0f);
  page->ChangeIndex(1);
  EXPECT_TRUE(on("Int_0_10"));
  // Group 7 has no entry in the list, so nothing is selected; leaving the input must then keep the
  // 7 and not store the empty selection.
  EXPECT_EQ(w<QComboBox>("Grupo")->currentIndex(), -1);
  page->ChangeIndex(0);
  EXPECT_EQ(rec(1).Grupo, 7);
}

} // namespace
