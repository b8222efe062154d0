// The general, GPRS and voice pages as a person sees them, in Spanish and in
// English: grabbed to shots/<suite>/<page>[-en].png, and checked for
// captions that do not fit their controls and controls outside the form.
#include "model/PageRegistry.h"
#include "support/PageShots.h"
#include "support/ScriptedDialogs.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class PageShots : public LanguageShots {};

TEST_P(PageShots, PagesAreTidyForms) {
  for (const char *name : {"General", "GPRS", "Aut_Voz"}) {
    ConfigPageInterface *p = PageRegistry::instance().page(name);
    ASSERT_NE(p, nullptr) << name;
    p->Clear();
    p->LoadText();
    shoot(qobject_cast<QWidget *>(p->object()), name);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PageShots, ::testing::Values(1, 2));

} // namespace
