// The math channel page: name, unit, on/off and the equation, one alarm slot,
// its sections of the configuration file.
#include "channels/E_Math.h"
#include "model/Model.h"
#include "support/PageTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Drives the math channel page through its widgets and compares the result with the records in
// app().MathChannels and with the saved file. Input reaches its record when ChangeIndex runs or
// the file is saved, so tests call ChangeIndex, even with the index already shown, before they
// look at a record. tick() runs the page's timer handler directly, so the checks on red fields
// need not wait for a real timer.
class MathPageTest : public PageTestOf<E_Math> {
protected:
  MathPageTest() : PageTestOf("E_Math", Shown) {}
  void tick() { page->Timer1_Timer(); }
};

TEST_F(MathPageTest, ClearedChannelAndItsTitle) {
  // Gives channel 2 a name and an enabled input first, so that the blank fields below show the
  // work of Clear().
  app().MathChannels[2].Nombre = "Old";
  app().MathChannels[2].Interfaz = IfEnabled;
  page->Clear();
  page->ChangeIndex(2);
  EXPECT_EQ(w<QLabel>("Titulo")->text(), "Configuracion canal matematico  2");
  EXPECT_EQ(w<QLineEdit>("Nombre")->text(), "");
  EXPECT_EQ(w<QLineEdit>("Unidad")->text(), "");
  EXPECT_EQ(w<QLineEdit>("Ecuacion")->text(), "");
  EXPECT_TRUE(w<QRadioButton>("Int_NoHabil")->isChecked());
  EXPECT_EQ(w<QLineEdit>("Minimo")->text(), "0");
  for (const char *name : {"Config1", "Config2", "Config3"})
    EXPECT_FALSE(w(name)->isEnabled()) << name;
  EXPECT_FALSE(w("Notice")->isVisibleTo(page));
  EXPECT_FALSE(w("Asterisk")->isVisibleTo(page));
}

TEST_F(MathPageTest, EquationIsTypedUpTo31AndKeptWholeFromAFile) {
  type("Ecuacion", QString(31, 'x') + "yz");
  EXPECT_EQ(w<QLineEdit>("Ecuacion")->text(), QString(31, 'x'));
  type("Ecuacion", "C0,C1");
  EXPECT_EQ(w<QLineEdit>("Ecuacion")->text(), "C0C1");
  // 34 characters, three over the typing limit. QLineEdit's maxLength also cuts text set from
  // code, so a limit made that way would lose the tail here, and leaving the channel would store
  // the cut text.
  const QString longer = "(C0+C1)*2.5-(C2/4)+C3*C3-100.25*C1";
  ASSERT_GT(longer.size(), 31);
  writeFile(("[MATH 1]\r\nECUACION=" + longer + "\r\n").toLatin1());
  ASSERT_TRUE(restore());
  page->ChangeIndex(1);
  EXPECT_EQ(w<QLineEdit>("Ecuacion")->text(), longer);
  page->ChangeIndex(0);
  EXPECT_EQ(app().MathChannels[1].Ecuacion, longer);
}

TEST_F(MathPageTest, SectionKeysOfSlotZeroOnly) {
  page->ChangeIndex(3);
  type("Nombre", "Suma");
  type("Unidad", "m3");
  click("Int_Habil");
  type("Ecuacion", "C0+C1");
  save();
  QStringList expected = {"NOMBRE=Suma", "UNIDAD=m3", "INTERFAZ= 6", "ECUACION=C0+C1", "HABIL( 0)=False",
                          "REST( 0)=False", "RENV( 0)=False", "SMS( 0)=False", "VOZ( 0)=False", "GPRS( 0)=False",
                          "TEXTO( 0)=", "MINIMO( 0)= 0", "MAXIMO( 0)= 0", "HISTERESIS( 0)= 0",
                          "PERSISTENCIA( 0)= 0", "SIEMPRE( 0)=True", "INICIO( 0)=0:00:00", "FINAL( 0)=0:00:00",
                          "SEMANA( 0)= 127", "FLAG( 0)= 0"};
  // Adds 8 x 3 = 24 lines to the 20 above, 44 in all: ACTHI( 0 0), ACTLO( 0 0), ACTNO( 0 0), then
  // ACTHI( 0 1) and so on.
  for (int k = 0; k < 8; ++k)
    for (const char *word : {"ACTHI", "ACTLO", "ACTNO"})
      expected << QString("%1( 0 %2)= 0").arg(word).arg(k);
  EXPECT_TRUE(savedSectionIs("MATH 3", expected));
  EXPECT_EQ(section("MATH 0").size(), expected.size());
  // Slot 0's own action keys, such as ACTHI( 0 1), do not match this text; a key like HABIL( 1)
  // would.
  EXPECT_FALSE(fileText().contains("( 1)"));

  page->Clear();
  ASSERT_TRUE(restore());
  EXPECT_EQ(app().MathChannels[3].Interfaz, IfEnabled);
  EXPECT_EQ(app().MathChannels[3].Ecuacion, "C0+C1");
  page->ChangeIndex(3);
  EXPECT_TRUE(w<QRadioButton>("Int_Habil")->isChecked());
  click("Int_NoHabil");
  page->ChangeIndex(3);
  EXPECT_EQ(app().MathChannels[3].Interfaz, IfOff);
}

TEST_F(MathPageTest, AnInterfaceCodeNoOptionHasIsShownAsNoChoiceAndKept) {
  // Channel 0 shows "Habil.", then channel 1 holds a code of no option.
  app().MathChannels[0].Interfaz = IfEnabled;
  app().MathChannels[1].Interfaz = 1;
  page->LoadData();
  page->ChangeIndex(1);
  EXPECT_FALSE(w<QRadioButton>("Int_Habil")->isChecked());
  EXPECT_FALSE(w<QRadioButton>("Int_NoHabil")->isChecked());
  // Leaving channel 1 with neither button checked must keep its code 1, not turn it into on or
  // off.
  page->ChangeIndex(0);
  EXPECT_EQ(app().MathChannels[1].Interfaz, 1);
  EXPECT_EQ(app().MathChannels[0].Interfaz, IfEnabled);
}

TEST_F(MathPageTest, ThresholdsAreCheckedAsFloatsAndReadByTheirLeadingNumber) {
  check("AlarmaHabil", true);
  // The comma stays in a threshold box and turns it red, while the name box drops it: "x,y"
  // becomes "xy".
  type("Minimo", "1,5");
  type("Maximo", "2.5");
  type("Nombre", "x,y");
  tick();
  EXPECT_TRUE(red("Minimo"));
  EXPECT_FALSE(red("Maximo"));
  EXPECT_FALSE(red("Nombre"));
  EXPECT_EQ(w<QLineEdit>("Nombre")->text(), "xy");
  page->ChangeIndex(0);
  EXPECT_EQ(app().MathChannels[0].Minimo[0], 0.0f); // refused: the value held stays
  EXPECT_EQ(app().MathChannels[0].Maximo[0], 2.5f);
}

} // namespace
