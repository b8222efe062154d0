// The seven-segment digit display: how a text takes its places in each format,
// what does not fit, and that the segments are really drawn lit and unlit.
#include "platform/widgets/DigitBox.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QString shown(const QString &text, int places, DigitBox::DigitFormat format) {
  DigitBox box;
  box.setDigitPlaceHolders(places);
  box.setDigitFormat(format);
  box.setDigitDisplay(text);
  return box.shownPlaces().join('|');
}

TEST(DigitBox, TextsTakeTheirPlaces) {
  const auto G = DigitBox::dgGeneral, D = DigitBox::dgDecimal;
  struct Case {
    const char *text;
    int places;
    DigitBox::DigitFormat format;
    const char *places_shown;
  } cases[] = {
      {" 1500", 6, G, " | |1|5|0|0"},          // right-aligned, the sign blank kept while it fits
      {"-3.25", 7, D, " | | |-|3.|2|5"},       // the point inside the digit's place
      {"-3.25", 7, G, " | |-|3| .|2|5"},       // the point in a place of its own
      {" .5", 4, D, " | |0.|5"},                 // a lone point gets its 0
      {"-.25", 6, D, " | |-|0.|2|5"},
      {" 2147483647", 10, G, "2|1|4|7|4|8|3|6|4|7"}, // the sign blank gives way first
      {" 1234.567", 6, D, "1|2|3|4.|5|7"},       // then decimals, rounded
      {" 99999.96", 6, D, "1|0|0|0|0|0"},       // rounding that carries
      {" 1234567", 6, D, "-|-|-|-|-|-"},         // a number that cannot fit: no cut digits
      {"OS0012345", 4, G, "-|-|-|-"},
      {"Err", 4, G, " |E|r|r"},
      {"", 3, D, " | | "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(shown(c.text, c.places, c.format).toStdString(), c.places_shown) << c.text << " in " << c.places;
}

TEST(DigitBox, StartsAtZeroAndTellsTheWholeText) {
  DigitBox box;
  EXPECT_EQ(box.digitDisplay(), "0");
  QSignalSpy changed(&box, &DigitBox::digitDisplayChanged);
  box.setDigitPlaceHolders(3);
  box.setDigitDisplay(" 123456");
  box.setDigitDisplay(" 123456");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(box.toolTip(), "123456");
  EXPECT_EQ(box.accessibleDescription(), " 123456");
  EXPECT_EQ(box.property("DigitPlaceHolders").toInt(), 3);
  EXPECT_GT(box.sizeHint().width(), box.sizeHint().height());
}

// The top segment (a) of a one-place display is lit for "7" and not for "1";
// the unlit segment still shows faintly, apart from the background.
TEST(DigitBox, SegmentsAreDrawnLitAndUnlit) {
  DigitBox box;
  box.setDigitPlaceHolders(1);
  box.resize(box.sizeHint() * 3);
  auto topSegment = [&](const QString &text) {
    box.setDigitDisplay(text);
    const QImage img = box.grab().toImage();
    // Scan the upper part of the middle column for its brightest green.
    int best = 0;
    for (int y = 0; y < img.height() / 4; ++y)
      best = std::max(best, qGreen(img.pixel(img.width() / 2, y)));
    return best;
  };
  const int lit = topSegment("7"), unlit = topSegment("1"), blank = qGreen(box.grab().toImage().pixel(1, 1));
  EXPECT_GT(lit, 200);
  EXPECT_LT(unlit, 100);
  EXPECT_GT(unlit, blank);
}

} // namespace
