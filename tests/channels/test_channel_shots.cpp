// The input channel pages as a person sees them, in Spanish and in English:
// grabbed to shots/<suite>/<page>[-en].png with an alarm slot in use,
// checked for captions that do not fit and controls outside the form, and
// for fitting the main window's client area.
#include "channels/ChannelPage.h"
#include "model/PageRegistry.h"
#include "shell/ConfigPage.h"
#include "support/PageShots.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

class ChannelShots : public LanguageShots {};

TEST_P(ChannelShots, PagesAreTidyAndFit) {
  for (const char *name : {"E_Digital", "E_OneWire", "E_Analog", "Grupos", "E_MODBUS", "E_Math", "E_Aux", "Flags"}) {
    SCOPED_TRACE(name);
    auto *p = dynamic_cast<ConfigPage *>(PageRegistry::instance().page(name));
    ASSERT_NE(p, nullptr);
    p->Clear();
    p->ensureUi();
    // An enabled alarm with a time window: every control of the slot usable.
    if (auto *alarm = p->findChild<QCheckBox *>("AlarmaHabil"))
      alarm->setChecked(true);
    if (auto *always = p->findChild<QCheckBox *>("HorarioHabil"))
      always->setChecked(false);
    shoot(p, name);
    EXPECT_LE(p->width(), 1000);
    EXPECT_LE(p->height(), 700);
  }
  // A probe address the boxes cannot show: no octets, refused, and the stored
  // text beside them.
  auto *probes = dynamic_cast<ChannelPage *>(PageRegistry::instance().page("E_OneWire"));
  ASSERT_NE(probes, nullptr);
  app().OneWireProbes[0].ID = true;
  app().OneWireProbes[0].Address1 = "1.2.3.4.5";
  app().OneWireProbes[0].Address2 = "017.034.051.068";
  probes->LoadData();
  probes->Timer1_Timer();
  shoot(probes, "E_OneWire-stored");
  EXPECT_LE(probes->width(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Languages, ChannelShots, ::testing::Values(1, 2));

} // namespace
