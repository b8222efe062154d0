// Both real-time views with live values, and the view and the general page
// after a lost link, as a person sees them in Spanish and
// in English: grabbed to shots/<suite>/<view>[-tab][-en].png and checked
// for captions that do not fit and controls outside their frames.
#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "platform/widgets/DigitBox.h"
#include "service/RealTimeView.h"
#include "shell/General.h"
#include "support/PageShots.h"
#include "support/PortMap.h"
#include "support/SimUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RealTimeShots : public LanguageShots {
protected:
  // Live data as a unit with names, math and a few set bits reports it.
  static void fillModel() {
    AppState &a = app();
    a.CommStarted = true;
    a.Features = FeatMath;
    a.DeviceRTC = QDateTime(QDate(2011, 5, 30), QTime(23, 59, 59));
    a.RtDigIn = 0x105;
    a.RtOutputs = 0x2;
    a.RtFlags = 0x8011;
    const char *probes[] = {"Deposito", "Exterior", "Camara", "Sala"};
    for (int i = 0; i < 4; ++i) {
      a.RtProbeName[size_t(i)] = QString::fromLatin1(probes[i]);
      a.RtProbeUnit[size_t(i)] = "C";
      a.RtProbe[size_t(i)] = -3.25f + float(i) * 10.5f;
      a.RtAnalogName[size_t(i)] = QString("Potencial %1").arg(i);
      a.RtAnalogUnit[size_t(i)] = "mV";
      a.RtAnalog[size_t(i)] = -850.5f + float(i);
      a.RtMathName[size_t(i)] = QString("Suma %1").arg(i);
      a.RtMathUnit[size_t(i)] = "m3";
      a.RtMath[size_t(i)] = 7.5f * float(i);
    }
    for (int i = 0; i < 9; ++i) {
      a.RtCountName[size_t(i)] = QString("Contador %1").arg(i);
      a.RtFlowName[size_t(i)] = QString("Caudal %1").arg(i);
      a.RtFlowUnit[size_t(i)] = "m3/h";
      a.RtCount[size_t(i)] = 1500 * (i + 1) * (i + 1);
      a.RtFlow[size_t(i)] = 2.5f * float(i);
    }
    a.RtCount[3] = 2147483647;
    for (int i = 0; i < 8; ++i)
      a.RtMathReg[size_t(i)] = QString::number(12.5 * i - 20);
    // All of it as a poll of this connection had read it.
    a.LiveRead = LiveMarks::all();
  }

  // The view shown on its own, one tick run (the link is closed, so the tick
  // only shows the model), and grabbed.
  RealTimeView *ticked(const char *name) {
    auto *v = dynamic_cast<RealTimeView *>(PageRegistry::instance().window(name));
    EXPECT_NE(v, nullptr) << name;
    if (!v)
      return nullptr;
    v->ensureUi();
    v->show();
    v->findChild<QTimer *>("Timer1")->stop();
    v->Timer1_Timer();
    // The names from the unit are laid out as the event loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return v;
  }
};

TEST_P(RealTimeShots, ViewsWithValuesAreTidy) {
  fillModel();
  RealTimeView *orlan = ticked("T_Real_Orlan");
  ASSERT_NE(orlan, nullptr);
  shoot(orlan, "T_Real_Orlan", shotFile("T_Real_Orlan"));
  orlan->show();
  orlan->findChild<QTabWidget *>("SSTab1")->setCurrentIndex(1);
  shoot(orlan, "T_Real_Orlan math", shotFile("T_Real_Orlan-math"));

  RealTimeView *pavetra = ticked("T_Real_Pavetra");
  ASSERT_NE(pavetra, nullptr);
  shoot(pavetra, "T_Real_Pavetra", shotFile("T_Real_Pavetra"));
  app().CommStarted = false;
  comms().CloseComs(false);
}

// The view after the unit's end of the line closed while it polled: blank
// values, unlit LEDs, the clock label saying why.
TEST_P(RealTimeShots, ViewAfterALostLinkIsTidy) {
  PortMap ports;
  SimUnit sim;
  ASSERT_TRUE(sim.ok());
  sim.state.clock = QDateTime::currentDateTime();
  sim.state.features = FeatMath;
  sim.state.countName[0] = "Pulsos";
  sim.state.totals[0] = 1500;
  sim.state.digIn = 0x5;
  ASSERT_TRUE(ports.map(141, sim.slavePath()));
  auto *general = dynamic_cast<General *>(PageRegistry::instance().page("General"));
  ASSERT_NE(general, nullptr);
  general->findChild<QTimer *>("TimerComms")->stop();
  general->ensureUi();
  auto *list = general->findChild<QComboBox *>("Puerto");
  list->setCurrentIndex(list->findText("COM 141"));
  general->IniCom_Click();
  general->TimerComms_Timer();
  ASSERT_TRUE(app().CommStarted);
  RealTimeView *orlan = ticked("T_Real_Orlan");
  ASSERT_NE(orlan, nullptr);
  ASSERT_EQ(orlan->findChild<DigitBox *>("Digit_CNT0")->digitDisplay(), " 1500");
  sim.closeMaster();
  QTRY_VERIFY_WITH_TIMEOUT(!app().CommStarted, 5000);
  shoot(orlan, "T_Real_Orlan lost", shotFile("T_Real_Orlan-lost"));
  shoot(general, "General lost", shotFile("General-lost"));
}

INSTANTIATE_TEST_SUITE_P(Languages, RealTimeShots, ::testing::Values(1, 2));

} // namespace
