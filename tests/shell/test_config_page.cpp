// The page base: what a page shows is what the model holds.
#include "ShellFakes.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

class ConfigPageRule : public ::testing::Test {
protected:
  void SetUp() override { resetAppState(); }
  void TearDown() override { resetAppState(); }
};

TEST_F(ConfigPageRule, NoStoreBeforeLoadSinceClearNorDuringDownload) {
  FakePage page(QStringLiteral("Pavetra"), /*clearLoads=*/false);
  FakePage::field(QStringLiteral("Pavetra")) = QStringLiteral("model");
  page.edit()->setText(QStringLiteral("stale"));
  page.Clear();
  EXPECT_FALSE(page.StoreData()) << "controls not loaded since the clear";
  EXPECT_EQ(page.stores, 0);
  page.LoadData();
  page.edit()->setText(QStringLiteral("typed"));
  app().ReadingConf = true;
  EXPECT_FALSE(page.StoreData()) << "a download is running";
  app().ReadingConf = false;
  EXPECT_TRUE(page.StoreData());
  EXPECT_EQ(FakePage::field(QStringLiteral("Pavetra")).toStdString(), "typed");
}

TEST_F(ConfigPageRule, HidingTheShownPageStoresAndChangeIndexStoresFirst) {
  FakePage page(QStringLiteral("CTimer"));
  page.Clear();
  page.showPage();
  page.edit()->setText(QStringLiteral("edit"));
  page.hidePage();
  EXPECT_EQ(page.stores, 1);
  EXPECT_EQ(FakePage::field(QStringLiteral("CTimer")).toStdString(), "edit");
  page.edit()->setText(QStringLiteral("again"));
  fakeLog().clear();
  page.ChangeIndex(4);
  EXPECT_EQ(FakePage::field(QStringLiteral("CTimer")).toStdString(), "again");
  EXPECT_EQ(fakeLog().value(0).toStdString(), "ChangeIndex:CTimer:4");
  fakeLog().clear();
}

TEST(PageRegistryOrders, FixedVisitOrders) {
  EXPECT_EQ(PageRegistry::order(PageOrder::Clear).join(',').toStdString(),
            "Caudal,CTimer,E_Analog,E_Math,E_Digital,General,Grupos,LTimer,WTimer,MTimer,E_MODBUS,Macros,GPRS,"
            "Flags,Pavetra,E_Aux,E_OneWire,Aut_Voz,CONF_MODBUS");
  EXPECT_EQ(PageRegistry::order(PageOrder::Files).join(',').toStdString(),
            "E_Analog,Caudal,E_Digital,CTimer,WTimer,MTimer,LTimer,General,Grupos,Macros,GPRS,Flags,E_Math,"
            "Aut_Voz,CONF_MODBUS,E_OneWire");
  EXPECT_EQ(PageRegistry::order(PageOrder::Hide).join(',').toStdString(),
            "E_Analog,E_Math,Caudal,E_Digital,CTimer,WTimer,MTimer,LTimer,General,Grupos,Macros,T_Real_Orlan,"
            "Firm,Terminal,GPRS,Flags,Pavetra,E_Aux,Test,TestOstrel,E_OneWire,Aut_Voz,CONF_MODBUS,E_MODBUS");
  QStringList load = PageRegistry::order(PageOrder::Clear);
  load.removeAll(QStringLiteral("Aut_Voz"));
  EXPECT_EQ(PageRegistry::order(PageOrder::LoadAfterDownload), load);
}
