// The page base: what a page shows is what the model holds.
#include "ShellFakes.h"
#include "shell/PageForm.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The pages under test are plain local objects, but their text lives in the application model, so
// that is reset on both sides of each test.
class ConfigPageRule : public ::testing::Test {
protected:
  void SetUp() override { resetAppState(); }
  void TearDown() override { resetAppState(); }
};

TEST_F(ConfigPageRule, NoStoreBeforeLoadSinceClearNorDuringDownload) {
  FakePage page(QStringLiteral("Pavetra"), /*clearLoads=*/false);
  FakePage::field(QStringLiteral("Pavetra")) = QStringLiteral("model");
  page.edit()->setText(QStringLiteral("stale"));
  // Clear empties the model's text but, with clearLoads false, does not load the controls, so
  // "stale" is still in the box and must not be stored.
  page.Clear();
  EXPECT_FALSE(page.StoreData()) << "controls not loaded since the clear";
  EXPECT_EQ(page.stores, 0);
  // Loading puts the cleared text in the box and allows stores again; from here only the download
  // flag can refuse one.
  page.LoadData();
  page.edit()->setText(QStringLiteral("typed"));
  app().ReadingConf = true;
  EXPECT_FALSE(page.StoreData()) << "a download is running";
  app().ReadingConf = false;
  EXPECT_TRUE(page.StoreData());
  EXPECT_EQ(FakePage::field(QStringLiteral("Pavetra")).toStdString(), "typed");
}

TEST_F(ConfigPageRule, HidingTheShownPageStoresAndChangeIndexStoresFirst) {
  // clearLoads keeps its default of true here, so Clear also loads the controls.
  FakePage page(QStringLiteral("CTimer"));
  page.Clear();
  page.showPage();
  page.edit()->setText(QStringLiteral("edit"));
  page.hidePage();
  EXPECT_EQ(page.stores, 1);
  EXPECT_EQ(FakePage::field(QStringLiteral("CTimer")).toStdString(), "edit");
  page.edit()->setText(QStringLiteral("again"));
  // Emptied so that entry 0 is the first call made by ChangeIndex, not one left from showing or
  // hiding the page.
  fakeLog().clear();
  page.ChangeIndex(4);
  // The page is already hidden, yet changing the index still stores what its controls hold.
  EXPECT_EQ(FakePage::field(QStringLiteral("CTimer")).toStdString(), "again");
  EXPECT_EQ(fakeLog().value(0).toStdString(), "ChangeIndex:CTimer:4");
  fakeLog().clear();
}

// A page's timer runs only while the page is shown, and ticks once as it
// shows; a timer stopped before that tick comes (as tests stop them) stays
// quiet.
TEST(PageTimer, RunsWhileThePageIsShownAndTicksAsItShows) {
  QWidget page;
  int ticks = 0;
  // With an interval of one minute, a tick seen during the test can only be the one that comes
  // with showing the page.
  QTimer *t = startPageTimer(&page, "Timer1", 60000, [&] { ++ticks; });
  EXPECT_EQ(t->objectName().toStdString(), "Timer1");
  EXPECT_FALSE(t->isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 0);
  page.show();
  // The timer is active at once, but its first tick waits for the event loop, which is why ticks
  // is read after processEvents.
  EXPECT_TRUE(t->isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 1);
  page.hide();
  EXPECT_FALSE(t->isActive());
  page.show();
  // Stopped between the show and the event loop, so the pending tick must be dropped and the count
  // stays at 1.
  t->stop();
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 1);
}

TEST(PageRegistryOrders, FixedVisitOrders) {
  // Joined into one string, so a missing, extra or moved name fails alike.
  EXPECT_EQ(PageRegistry::order(PageOrder::Clear).join(',').toStdString(),
            "Caudal,CTimer,E_Analog,E_Math,E_Digital,General,Grupos,LTimer,WTimer,MTimer,E_MODBUS,Macros,GPRS,"
            "Flags,Pavetra,E_Aux,E_OneWire,Aut_Voz,CONF_MODBUS");
  EXPECT_EQ(PageRegistry::order(PageOrder::Files).join(',').toStdString(),
            "E_Analog,Caudal,E_Digital,CTimer,WTimer,MTimer,LTimer,General,Grupos,Macros,GPRS,Flags,E_Math,"
            "Aut_Voz,CONF_MODBUS,E_OneWire");
  EXPECT_EQ(PageRegistry::order(PageOrder::Hide).join(',').toStdString(),
            "E_Analog,E_Math,Caudal,E_Digital,CTimer,WTimer,MTimer,LTimer,General,Grupos,Macros,T_Real_Orlan,"
            "Firm,Terminal,GPRS,Flags,Pavetra,E_Aux,Test,TestOstrel,E_OneWire,Aut_Voz,CONF_MODBUS,E_MODBUS");
  // After a download the pages load in the clear order without Aut_Voz, so a change to the clear
  // order must be made in both.
  QStringList load = PageRegistry::order(PageOrder::Clear);
  load.removeAll(QStringLiteral("Aut_Voz"));
  EXPECT_EQ(PageRegistry::order(PageOrder::LoadAfterDownload), load);
}
