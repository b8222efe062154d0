// The firmware update's dialogue with the simulated unit's boot code, paced
// at 115200 baud on both sides (the unit takes and sends one character per
// character time): exact bytes and order, every fault of the handshake and
// the stream, and the link held for the whole update.
#include "CommsFixture.h"
#include "link/FirmwareUpdate.h"
#include "support/HexImage.h"
#include "support/SimUnitBoot.h"

#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using Failure = FirmwareUpdate::Failure;

class FirmwareTest : public CommsTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CommsTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(prepare());
  }
  void prepare() {
    sim->options.paced = true;
    sim->options.baud = 115200;
    CommPort &p = link->LocalCom();
    p.setCommPort(Port);
    p.Settings = "115200,N,8,1";
    ASSERT_TRUE(p.setPortOpen(true)) << p.errorText().toStdString();
  }
  // The simulated unit takes what it was sent one character time after
  // another from the moment it read it: on a loaded machine it may still be
  // taking the last bytes when the update is over.
  void settle() {
    (void)QTest::qWaitFor([&] { return sim->pendingInput() == 0; }, 3000);
  }
  FirmwareUpdate::Result run(const QByteArray &img, const QByteArray &ldr) {
    FirmwareUpdate u(*link);
    u.waits = {400, 1500, 400, 400};
    u.onPhase = [this](FirmwareUpdate::Phase p) { phases.push_back(p); };
    u.progress.setMax = [this](int m) { max = m; };
    u.progress.setValue = [this](int v) { values.push_back(v); };
    return u.run(img, ldr);
  }

  QByteArray image = makeIntelHex(20000, 3);
  QByteArray loader = makeIntelHex(3000, 7);
  std::vector<FirmwareUpdate::Phase> phases;
  int max = -1;
  std::vector<int> values;
};

TEST_F(FirmwareTest, TheUnitGetsEveryByteButTheLastOfEachFileInOrder) {
  const FirmwareUpdate::Result r = run(image, loader);
  ASSERT_TRUE(r.ok()) << int(r.failure) << " " << r.reply.toStdString();
  settle();
  EXPECT_EQ(sim->boot().image(), image.left(19999));
  EXPECT_EQ(sim->boot().loader(), loader.left(2999));
  EXPECT_EQ(sim->frames(), QStringList({"F0", "F1"}));
  // Two blocks were judged, each after the unit had had them.
  EXPECT_GE(sim->boot().dotsSent(), 16);
  EXPECT_EQ(r.sent, 19999);
  EXPECT_EQ(max, 20000);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 19999);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_EQ(phases, (std::vector<FirmwareUpdate::Phase>{FirmwareUpdate::Phase::Erasing, FirmwareUpdate::Phase::Image,
                                                        FirmwareUpdate::Phase::Loader}));
  EXPECT_FALSE(link->CommsBusy);
  EXPECT_FALSE(link->heldExclusively());
}

TEST_F(FirmwareTest, EachFaultStopsTheUpdateWhereItIs) {
  struct Case {
    const char *what;
    std::function<void(SimUnit &)> fault;
    Failure failure;
    QString reply;
    QStringList frames;       // what reached the unit as frames
    qsizetype imageBytes;     // what reached it of the image (-1: not judged)
  };
  const Case cases[] = {
      {"erasing with a blank", [](SimUnit &s) { s.boot().options.erasing = "DWLD_ERASING "; }, Failure::EraseNotStarted,
       "#DWLD_ERASING ", {"F0"}, 0},
      {"erasing in lower case", [](SimUnit &s) { s.boot().options.erasing = "dwld_erasing"; },
       Failure::EraseNotStarted, "#dwld_erasing", {"F0"}, 0},
      {"silent #F0: four tries", [](SimUnit &s) { s.addFault(SimUnit::Fault::NoReply, "F0"); },
       Failure::EraseNotStarted, "", {"F0", "F0", "F0", "F0"}, 0},
      {"another text after the erase", [](SimUnit &s) { s.boot().options.ready = "DWLD_READY."; },
       Failure::EraseNotFinished, "#DWLD_READY.", {"F0"}, 0},
      {"erase slower than the wait", [](SimUnit &s) { s.boot().options.eraseMs = 2500; }, Failure::EraseNotFinished,
       "", {"F0"}, 0},
      {"no ... from the unit", [](SimUnit &s) { s.boot().options.dotsEvery = 0; }, Failure::NoProgress, "", {"F0"},
       FirmwareUpdate::BlockBytes},
      {"loader refused", [](SimUnit &s) { s.boot().options.ramReady = "DWLD_RAM_BUSY"; }, Failure::LoaderRefused,
       "#DWLD_RAM_BUSY", {"F0", "F1"}, 19999},
      {"unit gone mid-image", [](SimUnit &s) { s.boot().options.closeAfterImageBytes = 5000; }, Failure::LinkLost, "",
       {"F0"}, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    freshUnit();
    ASSERT_NO_FATAL_FAILURE(prepare());
    c.fault(*sim);
    const FirmwareUpdate::Result r = run(image, loader);
    settle();
    EXPECT_EQ(r.failure, c.failure);
    if (c.failure != Failure::LinkLost) {
      EXPECT_EQ(r.reply, c.reply);
    }
    EXPECT_EQ(sim->frames(), c.frames);
    if (c.imageBytes >= 0) {
      EXPECT_EQ(sim->boot().image().size(), c.imageBytes);
      EXPECT_EQ(r.sent, c.imageBytes);
    } else {
      EXPECT_GE(sim->boot().image().size(), 5000);
      EXPECT_LT(r.sent, 19999);
    }
    EXPECT_TRUE(sim->boot().loader().isEmpty());
    EXPECT_FALSE(link->CommsBusy);
    EXPECT_FALSE(link->heldExclusively());
  }
}

// The unit's answers to "#F0" and "#F1" taken within their waits (400 ms
// here, each of four tries), and not after them. (The unit takes what
// follows its "#F0" or "#F1" as the file: a try after the first reaches it
// as file bytes.)
TEST_F(FirmwareTest, AnswersWithinTheirWaitsAndAfterThem) {
  const struct {
    const char *what;
    const char *command;
    int lateMs;
    Failure failure;
    QStringList frames;
  } cases[] = {
      {"#F0 answered late, within its wait", "F0", 200, Failure::None, {"F0", "F1"}},
      {"#F1 answered late, within its wait", "F1", 200, Failure::None, {"F0", "F1"}},
      {"#F0 answered after every try", "F0", 3000, Failure::EraseNotStarted, {"F0"}},
      {"#F1 answered after every try", "F1", 3000, Failure::LoaderRefused, {"F0", "F1"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    freshUnit();
    ASSERT_NO_FATAL_FAILURE(prepare());
    sim->addFault(SimUnit::Fault::LateReply, c.command, -1, c.lateMs);
    const FirmwareUpdate::Result r = run(image, loader);
    settle();
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_TRUE(r.reply.isEmpty()) << "no answer came in time";
    EXPECT_EQ(sim->frames(), c.frames);
    // No byte of a file goes after an answer that did not come in time.
    const bool imageSent = c.failure != Failure::EraseNotStarted;
    const bool loaderSent = c.failure == Failure::None;
    if (imageSent) {
      EXPECT_EQ(sim->boot().image(), image.left(image.size() - 1));
    } else {
      EXPECT_FALSE(sim->boot().image().contains(':'));
    }
    if (loaderSent) {
      EXPECT_EQ(sim->boot().loader(), loader.left(loader.size() - 1));
    } else {
      EXPECT_FALSE(sim->boot().loader().contains(':'));
    }
    EXPECT_FALSE(link->CommsBusy);
    EXPECT_FALSE(link->heldExclusively());
  }
}

// Where the image stream stops: the check after every block of 8193 image
// bytes reads the unit's "..." since the last check, and only those. Each row
// gives the image's size and how the unit acknowledges; the unit gets exactly
// the full blocks before the failing check and that block, or, when no check
// fails, every byte but the last.
struct StreamCase {
  const char *what;
  qsizetype size;
  std::function<void(BootOptions &)> unit;
  Failure failure;
  qint64 sent;
};

class FirmwareStreamTest : public FirmwareTest {
protected:
  void runCases(const std::vector<StreamCase> &cases) {
    for (const StreamCase &c : cases) {
      SCOPED_TRACE(c.what);
      freshUnit();
      ASSERT_NO_FATAL_FAILURE(prepare());
      c.unit(sim->boot().options);
      values.clear();
      const QByteArray img = makeIntelHex(c.size, 5);
      const FirmwareUpdate::Result r = run(img, loader);
      settle();
      EXPECT_EQ(r.failure, c.failure);
      EXPECT_EQ(r.sent, c.sent);
      EXPECT_EQ(sim->boot().image(), img.left(c.sent));
      ASSERT_FALSE(values.empty());
      EXPECT_EQ(values.back(), c.sent);
      const bool ok = c.failure == Failure::None;
      EXPECT_EQ(sim->frames(), ok ? QStringList({"F0", "F1"}) : QStringList({"F0"}));
      EXPECT_EQ(sim->boot().loader(), ok ? loader.left(loader.size() - 1) : QByteArray());
    }
  }
  // The unit's block: 8193 bytes, not 8192 (written out, not the code's own constant).
  static constexpr qint64 B = 8193;
};

TEST_F(FirmwareStreamTest, TheFirstCheckFallsAfterAFullBlock) {
  auto silent = [](BootOptions &o) { o.dotsEvery = 0; };
  runCases({
      {"a block less one byte: no check", B, silent, Failure::None, B - 1},
      {"a full block: its check fails", B + 1, silent, Failure::NoProgress, B},
      {"a block and a byte: the byte is never sent", B + 2, silent, Failure::NoProgress, B},
  });
}

TEST_F(FirmwareStreamTest, EachBlockNeedsItsOwnProgress) {
  // The last "..." well inside block k (the unit's reply takes its time to
  // come back), then none.
  auto quietAfter = [](qint64 k) { return [k](BootOptions &o) { o.dotsUntil = k * B - 2048; }; };
  runCases({
      {"quiet after block 1, image ends before the second check", 2 * B, quietAfter(1), Failure::None, 2 * B - 1},
      {"quiet after block 1", 3 * B + 1000, quietAfter(1), Failure::NoProgress, 2 * B},
      {"quiet after block 2", 3 * B + 1000, quietAfter(2), Failure::NoProgress, 3 * B},
  });
}

TEST_F(FirmwareStreamTest, TheProgressTextAndItsTime) {
  auto every5000 = [](const char *text) {
    return [text](BootOptions &o) {
      o.dotsEvery = 5000;
      o.dotsText = text;
    };
  };
  auto late = [](int ms) {
    return [ms](BootOptions &o) {
      o.dotsEvery = 2000;
      o.dotsLateMs = ms;
    };
  };
  runCases({
      {"\"...\" once in each block", 20000, every5000("..."), Failure::None, 19999},
      {"\"..\" is no progress", 20000, every5000(".."), Failure::NoProgress, B},
      {"\". ..\" is no progress", 20000, every5000(". .."), Failure::NoProgress, B},
      {"\"...\" a little late, still within its block", 20000, late(100), Failure::None, 19999},
      {"every \"...\" after its block's check", 20000, late(3000), Failure::NoProgress, B},
      {"the erase ends late, within its wait", 20000, [](BootOptions &o) { o.eraseMs = 1000; }, Failure::None, 19999},
  });
}

TEST_F(FirmwareTest, NothingElseReachesTheUnitOrTheStreamWhileTheUpdateRuns) {
  // A timer of another window keeps trying the link during the whole update.
  int tries = 0, busyRefusals = 0;
  QString stolen;
  QTimer other;
  other.setInterval(5);
  QObject::connect(&other, &QTimer::timeout, [&] {
    ++tries;
    if (!link->ReadTotalCount())
      ++busyRefusals;
    link->TxSer("#40", 0);
    stolen += link->GetChar(0);
  });
  other.start();
  const FirmwareUpdate::Result r = run(image, loader);
  other.stop();
  ASSERT_TRUE(r.ok()) << int(r.failure);
  settle();
  ASSERT_GT(tries, 10);
  EXPECT_EQ(busyRefusals, tries);
  EXPECT_EQ(sim->frames(), QStringList({"F0", "F1"}));
  EXPECT_EQ(sim->boot().image(), image.left(19999));
  EXPECT_EQ(sim->boot().loader(), loader.left(2999));
  EXPECT_TRUE(stolen.isEmpty()) << stolen.toStdString();
}

TEST_F(FirmwareTest, ABusyLinkIsLeftAlone) {
  link->CommsBusy = true;
  EXPECT_EQ(run(image, loader).failure, Failure::Busy);
  EXPECT_TRUE(link->CommsBusy); // not the update's to clear
  link->CommsBusy = false;
  EXPECT_TRUE(sim->rawInput().isEmpty());
}

} // namespace
