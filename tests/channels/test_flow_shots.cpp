// The flow meter page, the totaliser dialog and the pulse calculator as a
// person sees them, in Spanish and in English: grabbed to
// shots/<suite>/<window>[-en].png and checked for captions that do not
// fit and controls outside their form.
#include "channels/Ayuda.h"
#include "channels/Caudal.h"
#include "channels/SetTotal.h"
#include "support/PageShots.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class FlowShots : public LanguageShots {};

TEST_P(FlowShots, PageAndDialogsAreTidy) {
  auto *p = dynamic_cast<Caudal *>(PageRegistry::instance().page("Caudal"));
  ASSERT_NE(p, nullptr);
  app().FlowMeters[0] = {};
  p->Clear();
  FlowMeter &m = app().FlowMeters[0];
  m.Nombre = "Entrada agua red principal 1234";
  m.Unidad = "m3/h";
  m.Interfaz = IfEnabled;
  m.TimeBase = 3600;
  m.Ratio = 0.0166667f;
  m.Habil[0] = true;
  m.Siempre[0] = false;
  m.Minimo[0] = 65829;
  app().TotalCount[0] = -2147483647 - 1;
  app().LiveRead.TotalCount = ~0u;
  p->ensureUi();
  p->LoadData();
  shoot(p, "Caudal");
  EXPECT_LE(p->width(), 1000);
  EXPECT_LE(p->height(), 700);

  {
    SetTotal d(p);
    d.SetIndex(0);
    shoot(&d, "SetTotal");
  }

  Ayuda *a = Ayuda::showCalculator(p);
  a->findChild<QLineEdit *>("TextPulsos")->setText("1000");
  a->findChild<QLineEdit *>("TextTimeBase")->setText("3600");
  a->findChild<QComboBox *>("ComboEq")->setCurrentIndex(3);
  a->CalcButton_Click();
  shoot(a, "Ayuda");
  a->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, FlowShots, ::testing::Values(1, 2));

} // namespace
