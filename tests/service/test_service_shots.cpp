// The console and the firmware page as a person sees them, in Spanish and in
// English: grabbed to shots/<suite>/<page>[-en].png, and checked for
// captions that do not fit their controls and controls outside the form.
#include "model/PageRegistry.h"
#include "service/ToolWindow.h"
#include "support/PageShots.h"
#include "support/ScriptedDialogs.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ServiceShots : public LanguageShots {};

TEST_P(ServiceShots, ToolsAreTidyForms) {
  for (const char *name : {"Terminal", "Firm"}) {
    auto *tool = dynamic_cast<ToolWindow *>(PageRegistry::instance().window(name));
    ASSERT_NE(tool, nullptr) << name;
    tool->ensureUi();
    shoot(tool, name);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ServiceShots, ::testing::Values(1, 2));

} // namespace
