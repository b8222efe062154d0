// The LED indicator control under the offscreen platform: what it shows is
// checked by pixel (its size and the face colour in the middle of the lamp),
// the blink by driving its timer slot, and the host's property store.
#include "blinkor/LedMedio.h"

#include <QImage>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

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

// Properties read from the host's store take effect when the lamp is shown,
// as if the host had set them one by one (size, colour, options): the same
// picture and size, the same blinking over the next ticks. Also on a lamp that
// was in use before (blinking in another colour or size), whose old blink must
// not come back. The one planned difference: a colour without a picture of
// its size (large yellow) shows the plain background when shown.
TEST(LedMedio, StoredPropertiesTakeEffectWhenShown) {
  using Setup = void (*)(LedMedio &);
  const struct Before {
    const char *name;
    Setup setup;
  } befores[] = {
      {"new", [](LedMedio &) {}},
      {"red blinking", [](LedMedio &l) { l.setColore(3), l.setOpzioni(2); }},
      {"large blue blinking", [](LedMedio &l) { l.setDimensione(2), l.setColore(4), l.setOpzioni(2); }},
      {"yellow blinking, lit", [](LedMedio &l) { l.setColore(5), l.setOpzioni(2); }},
      {"yellow blinking, unlit", [](LedMedio &l) { l.setColore(5), l.setOpzioni(2), tick(l); }},
  };
  for (const Before &before : befores)
    for (int dimensione : {1, 2})
      for (int colore : {1, 2, 3, 4, 5})
        for (int opzioni : {1, 2, 7}) {
          const std::string what = std::string(before.name) + ", then size " + std::to_string(dimensione) +
                                   " colour " + std::to_string(colore) + " options " + std::to_string(opzioni);
          LedMedio read, set;
          for (LedMedio *l : {&read, &set}) {
            l->show();
            before.setup(*l);
          }
          read.hide();
          read.ReadProperties({{"Colore", colore}, {"Opzioni", opzioni}, {"Dimensione", dimensione}});
          read.show();
          set.setDimensione(dimensione);
          set.setColore(colore);
          set.setOpzioni(opzioni);
          EXPECT_EQ(read.Colore(), colore) << what;
          EXPECT_EQ(read.Opzioni(), opzioni) << what;
          EXPECT_EQ(read.Dimensione(), dimensione) << what;
          EXPECT_EQ(read.size(), set.size()) << what;
          EXPECT_EQ(blinking(read), blinking(set)) << what;
          // Large yellow starts from no picture, so its phase may differ: the
          // colours it blinks in over two ticks must not.
          const bool noPicture = dimensione == 2 && colore == 5;
          EXPECT_EQ(shownImage(read), noPicture ? 0 : shownImage(set)) << what;
          std::set<int> litRead, litSet;
          for (int t = 1; t <= 2; ++t) {
            for (LedMedio *l : {&read, &set})
              if (blinking(*l))
                tick(*l);
            const int r = shownImage(read), s = shownImage(set);
            if (!noPicture)
              EXPECT_EQ(r, s) << what << ", tick " << t;
            for (auto [image, led, lit] : {std::tuple{r, &read, &litRead}, std::tuple{s, &set, &litSet}})
              if (blinking(*led) && image != 0 && image != 1 && image != 6)
                lit->insert(image);
          }
          EXPECT_EQ(litRead, litSet) << what;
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
