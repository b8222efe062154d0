// The timer, macro and action-editor windows as a person sees them, in
// Spanish and in English: grabbed to shots/<suite>/<page>[-en].png and
// checked for captions that do not fit and controls outside their form.
#include "actions/ActionCatalogue.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "support/PageShots.h"
#include "support/ScriptedDialogs.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ActionShots : public LanguageShots {
protected:
  void check(QWidget *w, const QString &name) {
    shoot(w, name);
  }
};

TEST_P(ActionShots, PagesAreTidyForms) {
  // Some content, so the pictures show filled forms.
  app().CTimers[4] = {true, 60, false, QTime(8, 0), QTime(18, 30), 31, 3, {}};
  app().CTimers[5].Habil = true;
  app().CTimers[5].Siempre = true;
  app().WTimers[4].Habil = true;
  app().WTimers[4].Semana = 0x15;
  app().MTimers[4].Habil = true;
  app().MTimers[4].Mes = 3221225473.0;
  app().LTimers[4].Habil = true;
  app().LTimers[4].Period = 30;
  app().MacroLines[0] = "MACRO0={OUT0=1,NAME=Riego}";
  app().MacroLines[1] = "F0={DI0&DI1}";
  for (const char *name : {"CTimer", "WTimer", "MTimer", "LTimer", "Macros"}) {
    ConfigPageInterface *p = PageRegistry::instance().page(name);
    ASSERT_NE(p, nullptr) << name;
    p->ChangeIndex(4);
    p->LoadData();
    check(qobject_cast<QWidget *>(p->object()), name);
  }
  app().ActionBuffer = {1, 42, 65, 109, 0, 0, 0, 0, 0};
  ActEdit editor;
  check(&editor, "ActEdit");
}

INSTANTIATE_TEST_SUITE_P(Languages, ActionShots, ::testing::Values(1, 2));

} // namespace
