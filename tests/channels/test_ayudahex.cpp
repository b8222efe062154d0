// The bit-mask calculator: the sum of the ticked bits, one window at a time,
// and a fresh start after it is closed.
#include "channels/AyudaHex.h"
#include "model/Model.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AyudaHexTest : public ::testing::Test {
protected:
  void SetUp() override { resetAppState(); }
  void TearDown() override {
    delete AyudaHex::current();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QCheckBox *bit(AyudaHex *d, int i) { return d->findChild<QCheckBox *>(QStringLiteral("BitCheck%1").arg(i)); }
  static QString result(AyudaHex *d) { return d->findChild<QLineEdit *>("Resultado")->text(); }
  static void closeWith(AyudaHex *d) {
    QTest::mouseClick(d->findChild<QPushButton *>("CancelButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(AyudaHexTest, SumOfTheTickedBits) {
  AyudaHex *d = AyudaHex::showCalculator(nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Ayuda");
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(result(d), "");
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(bit(d, i)->text(), QStringLiteral("Bit %1").arg(i));

  QTest::mouseClick(bit(d, 0), Qt::LeftButton);
  QTest::mouseClick(bit(d, 3), Qt::LeftButton);
  EXPECT_EQ(result(d), " 9");
  // Typing into the result changes nothing else; the next click overwrites it.
  QTest::keyClicks(d->findChild<QLineEdit *>("Resultado"), "77");
  QTest::mouseClick(bit(d, 3), Qt::LeftButton);
  EXPECT_EQ(result(d), " 1");
  QTest::mouseClick(bit(d, 0), Qt::LeftButton);
  EXPECT_EQ(result(d), " 0");
  for (int i = 0; i < 16; ++i)
    QTest::mouseClick(bit(d, i), Qt::LeftButton);
  EXPECT_EQ(result(d), " 65535");
}

TEST_F(AyudaHexTest, OneWindowThatStartsClearAfterItIsClosed) {
  AyudaHex *d = AyudaHex::showCalculator(nullptr);
  QTest::mouseClick(bit(d, 15), Qt::LeftButton);
  EXPECT_EQ(result(d), " 32768");
  // Shown again while open: the same window with its ticks.
  EXPECT_EQ(AyudaHex::showCalculator(nullptr), d);
  EXPECT_TRUE(bit(d, 15)->isChecked());

  closeWith(d);
  EXPECT_EQ(AyudaHex::current(), nullptr);
  AyudaHex *again = AyudaHex::showCalculator(nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(bit(again, 15)->isChecked());
  EXPECT_EQ(result(again), "");

  // Escape closes it too.
  QTest::keyClick(again, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(AyudaHex::current(), nullptr);
}

} // namespace
