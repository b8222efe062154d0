// The cathodic-protection real-time view, which no node of this edition
// opens: created and shown through its own window operations, polled against
// the simulated unit on a real pseudo-terminal.
#include "RealTimeFixture.h"

#include "service/T_Real_Pavetra.h"

#include <QGroupBox>

namespace {

class RealTimePavetra : public RealTimeFixture {
protected:
  T_Real_Pavetra *view() {
    auto *v = dynamic_cast<T_Real_Pavetra *>(PageRegistry::instance().window("T_Real_Pavetra"));
    EXPECT_NE(v, nullptr);
    if (v) {
      v->showPage();
      v->findChild<QTimer *>("Timer1")->stop();
    }
    return v;
  }
};

TEST_F(RealTimePavetra, ShowsTheAuxiliaryCaptionsAndBlankDisplays) {
  T_Real_Pavetra *v = view();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(text(v, "Titulo"), "Tiempo real");
  EXPECT_EQ(w<QGroupBox>(v, "Frame1")->title(), "Entradas analogicas");
  EXPECT_EQ(w<QGroupBox>(v, "Frame2")->title(), "Entradas/ Salidas digitales");
  const char *names[] = {"Canal 0 (15VCC):", "Canal 1 (150mVCC):", "Canal 2 (100VCA):", "Canal 3 (100VCC):"};
  const char *units[] = {"V", "mV", "V", "V"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(text(v, QString("Label_AUX_Name%1").arg(i)), names[i]);
    EXPECT_EQ(text(v, QString("Label_AUX_Unit%1").arg(i)), units[i]);
    EXPECT_EQ(digits(v, QString("Digit_AUX%1").arg(i)), "");
    EXPECT_EQ(digits(v, QString("Digit_AN%1").arg(i)), "") << "no unit has said it";
    EXPECT_EQ(text(v, QString("Label_AN_Name%1").arg(i)), "");
    EXPECT_EQ(text(v, QString("Label_AN_Unit%1").arg(i)), "");
  }
  EXPECT_EQ(v->findChildren<LedMedio *>().size(), 8 + 16);
  EXPECT_LT(w<LedMedio>(v, "Led_D7")->x(), w<LedMedio>(v, "Led_D0")->x());
  v->Timer1_Timer();
  EXPECT_TRUE(sim->frames().isEmpty());
}

// Each LED shows its own bit: one bit set at a time, up to one past the last
// LED of each row (8 inputs, 16 flags).
TEST_F(RealTimePavetra, EachLedShowsItsOwnBit) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  T_Real_Pavetra *v = view();
  ASSERT_NE(v, nullptr);
  const std::pair<const char *, int> rows[] = {{"Led_D%1", 8}, {"Led_F%1", 16}};
  for (int bit = 0; bit <= 16; ++bit) {
    sim->state.digIn = bit <= 8 ? 1 << bit : 0;
    sim->state.flags = 1 << bit;
    v->Timer1_Timer();
    for (const auto &[name, leds] : rows)
      for (int i = 0; i < leds; ++i)
        EXPECT_EQ(colour(v, QString(name).arg(i)), i == bit ? LedMedio::Rosso : LedMedio::Spento)
            << "bit " << bit << ", " << QString(name).arg(i).toStdString();
  }
}

TEST_F(RealTimePavetra, PollsAndTakesTheNamesOfEachConnection) {
  UnitState &u = sim->state;
  u.analogName[0] = "Proteccion";
  u.analogUnit[0] = "mV";
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  u.analog[0] = "-850.5";
  u.digIn = 0x181; // inputs 0 and 7, and the mains-failure bit the view leaves out
  u.flags = 0x2;
  T_Real_Pavetra *v = view();
  v->Timer1_Timer();
  EXPECT_EQ(sim->frames(), QStringList({"20", "22", "23", "36", "5D"}));
  EXPECT_EQ(digits(v, "Digit_AN0"), "-850.5");
  EXPECT_EQ(digits(v, "Digit_AUX0"), "");
  EXPECT_EQ(text(v, "Label_AN_Name0"), "Proteccion");
  EXPECT_EQ(text(v, "Label_AN_Unit0"), "mV");
  EXPECT_EQ(colour(v, "Led_D0"), LedMedio::Rosso);
  EXPECT_EQ(colour(v, "Led_D7"), LedMedio::Rosso);
  EXPECT_EQ(colour(v, "Led_D1"), LedMedio::Spento);
  EXPECT_EQ(colour(v, "Led_F1"), LedMedio::Rosso);
  EXPECT_EQ(text(v, "RTCText"), RealTimeView::rtcText());
  // The math frames keep their design captions; without the math bit their
  // displays show no value.
  EXPECT_EQ(w<QGroupBox>(v, "FrameCMat")->title(), "Canales matematicos");
  EXPECT_EQ(digits(v, "Digit_RMAT0"), "");

  // Another unit, another connection: its names.
  ASSERT_NO_FATAL_FAILURE(disconnectUnit());
  u.analogName[0] = "Anodo";
  u.analogUnit[0] = "V";
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  v->Timer1_Timer();
  EXPECT_EQ(text(v, "Label_AN_Name0"), "Anodo");
  EXPECT_EQ(text(v, "Label_AN_Unit0"), "V");
}

} // namespace
