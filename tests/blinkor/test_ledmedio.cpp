// The LED indicator control under the offscreen platform: what it shows is
// checked by pixel (its size and the face colour in the middle of the lamp),
// the blink by driving its timer slot, and the host's property store.
#include "blinkor/LedMedio.h"

#include <QImage>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The colour in the middle of the lamp as drawn now.
QColor middle(LedMedio &led) {
  const QImage img = led.grab().toImage();
  return img.pixelColor(img.width() / 2, img.height() / 2);
}

// The picture shown, by its face colour: 1..9, 0 for the plain background.
int shownImage(LedMedio &led) {
  const QColor c = middle(led);
  const int px = led.width();
  for (int i = 1; i <= 9; ++i)
    if (c == LedMedio::faceColour(i) && px == (i <= 5 ? 22 : 30))
      return i;
  return c == led.palette().color(QPalette::Button) ? 0 : -1;
}

void tick(LedMedio &led) { QMetaObject::invokeMethod(&led, "Timer1_Timer", Qt::DirectConnection); }
bool blinking(LedMedio &led) { return led.findChild<QTimer *>("Timer1")->isActive(); }

TEST(LedMedio, NewInstanceShowsTheUnlitMediumLampSteady) {
  LedMedio led;
  led.show();
  EXPECT_EQ(led.size(), QSize(22, 22));
  EXPECT_EQ(shownImage(led), 1);
  EXPECT_FALSE(blinking(led));
  EXPECT_EQ(led.Colore(), 1);
  EXPECT_EQ(led.Opzioni(), 1);
  EXPECT_EQ(led.Dimensione(), 1);
}

// Showing applies the stored state: each size and colour, and the states that
// have no picture (large yellow, colours and sizes outside the enumerations).
TEST(LedMedio, ShowPicksThePictureOfSizeAndColour) {
  struct Case {
    int dimensione, colore, image;
    QSize size;
  } cases[] = {
      {1, 1, 1, {22, 22}}, {1, 2, 2, {22, 22}}, {1, 3, 3, {22, 22}}, {1, 4, 4, {22, 22}}, {1, 5, 5, {22, 22}},
      {2, 1, 6, {30, 30}}, {2, 2, 7, {30, 30}}, {2, 3, 8, {30, 30}}, {2, 4, 9, {30, 30}}, {2, 5, 0, {30, 30}},
      {1, 6, 0, {22, 22}}, {1, 0, 0, {22, 22}},
  };
  for (const Case &c : cases) {
    LedMedio led;
    led.ReadProperties({{"Colore", c.colore}, {"Dimensione", c.dimensione}});
    led.show();
    EXPECT_EQ(shownImage(led), c.image) << c.dimensione << "/" << c.colore;
    EXPECT_EQ(led.size(), c.size) << c.dimensione << "/" << c.colore;
  }
}

TEST(LedMedio, SettersShowTheirPictureOnly) {
  LedMedio led;
  led.show();
  QSignalSpy colour(&led, &LedMedio::ColoreChanged);
  led.setColore(LedMedio::Rosso);
  EXPECT_EQ(shownImage(led), 3);
  led.setColore(LedMedio::Spento);
  EXPECT_EQ(shownImage(led), 1);
  EXPECT_EQ(colour.count(), 2);
  // Outside the enumeration: kept and returned, no picture changes.
  led.setColore(LedMedio::Blu);
  led.setColore(6);
  EXPECT_EQ(led.Colore(), 6);
  EXPECT_EQ(shownImage(led), 4);
  // Yellow has no large picture: the red one stays, and so does its blink.
  led.setDimensione(LedMedio::Grande);
  led.setColore(LedMedio::Rosso);
  EXPECT_EQ(shownImage(led), 8);
  led.setColore(LedMedio::Giallo);
  EXPECT_EQ(shownImage(led), 8);
  led.setOpzioni(LedMedio::Lampeggiante);
  tick(led);
  EXPECT_EQ(shownImage(led), 6);
  // Showing again with yellow at the large size shows no picture at all.
  led.hide();
  led.show();
  EXPECT_EQ(shownImage(led), 0);
  // Back to the medium size: the unlit lamp until a colour is set.
  led.setOpzioni(LedMedio::Normale);
  led.setDimensione(LedMedio::Medio);
  EXPECT_EQ(led.size(), QSize(22, 22));
  EXPECT_EQ(shownImage(led), 1);
}

TEST(LedMedio, BlinksOnEveryTickAndStopsWhereItIs) {
  LedMedio led;
  led.show();
  led.setColore(LedMedio::Rosso);
  QSignalSpy options(&led, &LedMedio::OpzioniChanged);
  led.setOpzioni(LedMedio::Lampeggiante);
  EXPECT_EQ(options.count(), 1);
  EXPECT_TRUE(blinking(led));
  EXPECT_EQ(led.findChild<QTimer *>("Timer1")->interval(), 1000);
  const int phases[] = {1, 3, 1, 3};
  for (int expected : phases) {
    tick(led);
    EXPECT_EQ(shownImage(led), expected);
  }
  // Steady again in the unlit phase: it stays unlit.
  tick(led);
  led.setOpzioni(LedMedio::Normale);
  EXPECT_FALSE(blinking(led));
  EXPECT_EQ(shownImage(led), 1);
  // Unlit while blinking: every later tick leaves it unlit.
  led.setOpzioni(LedMedio::Lampeggiante);
  led.setColore(LedMedio::Spento);
  tick(led);
  tick(led);
  EXPECT_EQ(shownImage(led), 1);
}

TEST(LedMedio, YellowBlinkStopsWhenTheLampGrows) {
  LedMedio led;
  led.show();
  led.setColore(LedMedio::Giallo);
  led.setOpzioni(LedMedio::Lampeggiante);
  led.setDimensione(LedMedio::Grande);
  for (int i = 0; i < 3; ++i) {
    tick(led);
    EXPECT_EQ(shownImage(led), 6);
  }
}

TEST(LedMedio, PropertyStoreLeavesOutDefaults) {
  LedMedio led;
  QVariantMap store{{"Colore", 3}, {"Unrelated", "x"}};
  led.WriteProperties(store);
  EXPECT_EQ(store, (QVariantMap{{"Unrelated", "x"}}));

  led.setColore(LedMedio::Verde);
  led.setOpzioni(7);
  led.WriteProperties(store);
  EXPECT_EQ(store.value("Colore").toInt(), 2);
  EXPECT_EQ(store.value("Opzioni").toInt(), 7);
  EXPECT_FALSE(store.contains("Dimensione"));

  LedMedio loaded;
  loaded.ReadProperties(store);
  EXPECT_EQ(loaded.Colore(), 2);
  EXPECT_EQ(loaded.Opzioni(), 7);
  EXPECT_EQ(loaded.Dimensione(), 1);
  // Reading sets the values only: nothing is shown or started until shown.
  EXPECT_FALSE(blinking(loaded));
  loaded.ReadProperties({{"Colore", "not a number"}});
  EXPECT_EQ(loaded.Colore(), 1);
  EXPECT_EQ(loaded.Opzioni(), 1);
}

} // namespace
