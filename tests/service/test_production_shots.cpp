// The three production-test pages as a person sees them: grabbed to
// shots/<suite>/<page>[-en].png and checked for captions that do not fit
// and controls outside the form. Their texts stay Spanish in every language.
#include "model/PageRegistry.h"
#include "service/ProductionTest.h"
#include "support/PageShots.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class ProductionShots : public LanguageShots {};

TEST_P(ProductionShots, PagesAreTidyAndUntranslated) {
  for (const char *name : {"TestOstrel", "TestVelk", "Test"}) {
    auto *p = dynamic_cast<ProductionTest *>(PageRegistry::instance().window(name));
    ASSERT_NE(p, nullptr) << name;
    p->ensureUi();
    EXPECT_EQ(p->findChild<QPushButton *>("Command1")->text(), "Iniciar Test");
    EXPECT_EQ(p->findChild<QLabel *>("LabelTest")->text(), "Preparado");
    shoot(p, name);
    // The longest status of the sequences, and that of a run whose
    // connection ended under it, fit the status line.
    auto *status = p->findChild<QLabel *>("LabelTest");
    p->show();
    for (const char *text : {"Comprobacion de consumo en modo idle, desconecte el USB y J9", ProductionTest::Interrupted}) {
      status->setText(text);
      EXPECT_LE(status->heightForWidth(status->width()), status->height()) << name << ": " << text;
    }
    p->hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ProductionShots, ::testing::Values(1, 2));

} // namespace
