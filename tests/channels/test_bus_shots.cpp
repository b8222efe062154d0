// The bus, math, auxiliary, cathodic-protection and flag pages and the
// bit-mask calculator as a person sees them, in Spanish and in English:
// grabbed to shots/<suite>/<page>[-en].png, checked for captions that do
// not fit and controls outside the form, and for fitting the client area.
#include "channels/AyudaHex.h"
#include "channels/CONF_MODBUS.h"
#include "model/PageRegistry.h"
#include "shell/ConfigPage.h"
#include "support/PageShots.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class BusShots : public LanguageShots {
protected:
  void shootFitting(QWidget *w, const QString &name) {
    shoot(w, name);
    // The main window's client area.
    EXPECT_LE(w->width(), 1000) << name.toStdString();
    EXPECT_LE(w->height(), 700) << name.toStdString();
  }
};

TEST_P(BusShots, PagesAreTidyAndFit) {
  for (const char *name : {"CONF_MODBUS", "Pavetra"}) {
    auto *p = dynamic_cast<ConfigPage *>(PageRegistry::instance().page(name));
    ASSERT_NE(p, nullptr) << name;
    p->Clear();
    p->ensureUi();
    p->LoadText();
    p->LoadData();
    shootFitting(p, name);
  }
}

TEST_P(BusShots, BusPageWithItsWarningIsTidy) {
  auto *p = dynamic_cast<CONF_MODBUS *>(PageRegistry::instance().page("CONF_MODBUS"));
  ASSERT_NE(p, nullptr);
  p->Clear();
  p->ensureUi();
  app().CommStarted = true;
  app().InfoRead = InfoFeatures;
  app().Features = 0;
  p->Timer1_Timer();
  shootFitting(p, "CONF_MODBUS-warning");
}

TEST_P(BusShots, CalculatorIsTidy) {
  AyudaHex *d = AyudaHex::showCalculator(nullptr);
  shoot(d, "AyudaHex");
  delete d;
}

INSTANTIATE_TEST_SUITE_P(Languages, BusShots, ::testing::Values(1, 2));

} // namespace
