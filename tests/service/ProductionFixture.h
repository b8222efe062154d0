// Common ground of the production-test page tests (on the page fixture): the
// simulated unit on a real pseudo-terminal reached through the program's
// serial layer, the general page that connects and releases it, a pinned date
// with waits a hundred times shorter, and the per-user settings (the serial
// counter) in the test's own folder.
#pragma once

#include "link/Comms.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "platform/widgets/DigitBox.h"
#include "service/ProductionTest.h"
#include "shell/General.h"
#include "support/PageTest.h"
#include "support/SimUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class PinnedClock : public RunClock {
public:
  QDate date{2011, 5, 30};
  // Told the length of every wait a run measures, as it begins; a test posts
  // from here what is to happen during that wait.
  std::function<void(qint32)> onWait;
  QDate today() const override { return date; }
  qint32 length(qint32 ms) const override {
    if (onWait)
      onWait(ms);
    return std::max(1, ms / 100);
  }
};

using R = TestReadingReply;

class ProductionFixture : public PageTest {
protected:
  static constexpr int Port = 123;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PageTest::SetUp());
    ProductionTest::setClock(&clock);
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.clock = QDateTime::currentDateTime();
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));

    general = dynamic_cast<General *>(PageRegistry::instance().page("General"));
    ASSERT_NE(general, nullptr);
    general->findChild<QTimer *>("TimerComms")->stop();
    general->ensureUi();
    auto *list = child<QComboBox>(*general, "Puerto");
    list->setCurrentIndex(list->findText(QString("COM %1").arg(Port)));
    ASSERT_EQ(general->selectedPortNumber(), Port);
  }

  void TearDown() override {
    if (app().CommStarted)
      comms().CloseComs(false);
    PageTest::TearDown();
    sim.reset();
    comms().CommsBusy = false;
    comms().setReplyTimeOutOverride(0); // a test of a silent unit shortens it
    ProductionTest::setClock(nullptr);
  }

  // The registry's test page `name`, shown, as the current page.
  template <class P> P *testPage(const char *name) {
    auto *p = dynamic_cast<P *>(PageRegistry::instance().window(name));
    if (!p)
      throw std::runtime_error(std::string("no test page ") + name);
    p->showPage();
    use(*p);
    return p;
  }
  static QString status(QWidget *page) { return child<QLabel>(*page, "LabelTest")->text(); }
  static QString shown(QWidget *page, const char *digits) { return child<DigitBox>(*page, digits)->digitDisplay(); }

  // The general page connects, as its button and next tick do; the records
  // of the greeting are dropped.
  void connectUnit() {
    general->IniCom_Click();
    general->TimerComms_Timer();
    ASSERT_TRUE(app().CommStarted);
    sim->clearRecords();
    sim->production.serialsWritten.clear();
    sim->production.reads = 0;
  }
  // Connects, clicks "Iniciar Test" (the run ends before the click returns)
  // and lets the general page's next tick release the unit, as the run asks.
  // The serial the run left shown is kept in serialAtEnd: it is part of the
  // run's result and stays shown once the unit is released, while the supply,
  // a live value, goes.
  void runTest(ProductionTest *page) {
    ASSERT_NO_FATAL_FAILURE(connectUnit());
    page->Timer1_Timer();
    QTest::mouseClick(child<QPushButton>(*page, "Command1"), Qt::LeftButton);
    EXPECT_FALSE(ProductionTest::runInProgress());
    serialAtEnd = shown(page, "DigitSerial");
    general->TimerComms_Timer();
    EXPECT_FALSE(app().CommStarted) << "the run releases the unit";
    page->Timer1_Timer();
    EXPECT_EQ(shown(page, "DigitSerial"), serialAtEnd);
    EXPECT_EQ(shown(page, "DigitVin"), "");
  }
  // Queues the message boxes a run must show, in order, all titled "Corvane".
  void expectMessages(const QStringList &texts) {
    expected = texts;
    for (const QString &t : texts)
      scripted().expectMessage(t);
  }
  void checkMessages() {
    EXPECT_EQ(scripted().seenMessages, expected);
    for (const QString &t : scripted().seenTitles)
      EXPECT_EQ(t, "Corvane");
    scripted().seenMessages.clear();
    scripted().seenTitles.clear();
  }

  // The serial counter in the per-user settings; nullopt = absent.
  static std::optional<QString> counter() {
    QSettings s("TestPellik", "NS");
    const QVariant v = s.value("NS/NS");
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
  }
  static void setCounter(const std::optional<QString> &value) {
    QSettings s("TestPellik", "NS");
    if (value)
      s.setValue("NS/NS", *value);
    else
      s.remove("NS/NS");
  }

  // The commands of the run as the unit received them.
  QStringList frames() const { return sim->frames(); }

  PinnedClock clock;
  std::unique_ptr<SimUnit> sim;
  QString serialAtEnd;
  General *general = nullptr;
  QStringList expected;
};
