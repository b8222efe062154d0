// The voice-authorisation page through its widgets: the list editor and its
// messages, the checksum, the missed-call macro and its file section.
#include "model/Ini.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/Aut_Voz.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"
#include "support/UnitOnLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AutVozPageTest : public PageTestOf<Aut_Voz> {
protected:
  AutVozPageTest() : PageTestOf("Aut_Voz") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PageTestOf::SetUp());
    // An index change makes the page store its controls, so each test starts from a model that
    // matches the empty widgets.
    page->ChangeIndex(0);
  }

  // Types into the box without clearing it, so text left there by a refused number would run into
  // the next one.
  void add(const QString &n) {
    QTest::keyClicks(w<QLineEdit>("PhoneText"), n);
    QTest::mouseClick(w<QPushButton>("Add"), Qt::LeftButton);
  }
};

TEST_F(AutVozPageTest, ChecksumOfTheConcatenatedNumbers) {
  page->ChangeIndex(0);
  // An empty list has the checksum -1, not 0.
  EXPECT_EQ(app().AutVozCRC, -1);
  add("123456789");
  page->ChangeIndex(0);
  EXPECT_EQ(app().AutVozCRC, qint32(qint16(0x4B37)));
  // Empties only the widget. The model still holds the old number until the next ChangeIndex
  // rebuilds it from the list.
  w<QListWidget>("PhoneList")->clear();
  add("123");
  add("456789");
  // The numbers are joined with nothing between them: "123" and "456789" must give the same
  // checksum as "123456789", though the count is now 2.
  page->ChangeIndex(0);
  EXPECT_EQ(app().AutVozCount, 2);
  EXPECT_EQ(app().AutVozCRC, qint32(qint16(0x4B37)));
}

TEST_F(AutVozPageTest, ListEditorMessagesCarryTheDefaultTitle) {
  // The expected message is scripted before the click that raises it, since the click does not
  // return until the message is answered.
  scripted().expectMessage("Numero de telefono invalido");
  add("600.5");
  // A refused number stays in the box for correction, unlike an accepted one or one refused
  // because the list is full.
  EXPECT_EQ(w<QLineEdit>("PhoneText")->text(), "600.5");
  w<QLineEdit>("PhoneText")->clear();

  add("600");
  add("700");
  add("600"); // duplicates are accepted
  EXPECT_EQ(w<QListWidget>("PhoneList")->count(), 3);
  EXPECT_TRUE(w<QLineEdit>("PhoneText")->text().isEmpty());

  // Searching selects the first of two equal entries.
  QTest::keyClicks(w<QLineEdit>("PhoneText"), "600");
  QTest::mouseClick(w<QPushButton>("SearchBut"), Qt::LeftButton);
  // The list is 600, 700, 600 here, so rows 0 and 2 both match.
  EXPECT_EQ(w<QListWidget>("PhoneList")->currentRow(), 0);
  // setText replaces whatever the search left in the box, where typed keys would be added to it.
  w<QLineEdit>("PhoneText")->setText("555");
  scripted().expectMessage("No se ha encontrado");
  QTest::mouseClick(w<QPushButton>("SearchBut"), Qt::LeftButton);

  // Del removes the selected entry.
  w<QListWidget>("PhoneList")->setCurrentRow(1);
  QTest::mouseClick(w<QPushButton>("Del"), Qt::LeftButton);
  EXPECT_EQ(w<QListWidget>("PhoneList")->count(), 2);

  // The 251st number is refused and the box still emptied.
  auto *list = w<QListWidget>("PhoneList");
  // Filled directly, past the editor's own checks: two entries remain after the deletion, so 248
  // more bring the list to its limit of 250.
  for (int i = list->count(); i < 250; ++i)
    list->addItem(QString::number(1000 + i));
  scripted().expectMessage("Imposible añadir");
  add("999");
  EXPECT_EQ(list->count(), 250);
  EXPECT_TRUE(w<QLineEdit>("PhoneText")->text().isEmpty());

  // One title for each message scripted above: invalid number, not found and list full.
  ASSERT_EQ(scripted().seenTitles.size(), 3);
  for (const QString &t : scripted().seenTitles)
    EXPECT_EQ(t, Aut_Voz::listMessageTitle());
  // Makes sure the loop above proves something: were the two titles equal, it could not tell them
  // apart.
  EXPECT_NE(Aut_Voz::listMessageTitle(), app().ProductName);
}

TEST_F(AutVozPageTest, MacroIsDecidedByPosition) {
  auto *macro = w<QComboBox>("PNMacro");
  // One entry for "none" and one for each macro from 0 to 39, so entry i stands for macro i - 1:
  // entry 6 is stored as 5 and entry 0 as -1.
  ASSERT_EQ(macro->count(), 41);
  EXPECT_EQ(macro->itemText(1), " 0");
  EXPECT_EQ(macro->itemText(40), " 39");
  // Whatever the first entry says in the chosen language, it is "none".
  macro->setItemText(0, "0");
  macro->setCurrentIndex(0);
  page->ChangeIndex(0);
  EXPECT_EQ(app().AutVozMacro, -1);
  macro->setCurrentIndex(6);
  page->ChangeIndex(0);
  EXPECT_EQ(app().AutVozMacro, 5);
  // A value from the unit outside -1..39 shows, and is then stored, as none.
  app().AutVozMacro = 77;
  page->LoadData();
  EXPECT_EQ(macro->currentIndex(), 0);
  page->ChangeIndex(0);
  EXPECT_EQ(app().AutVozMacro, -1);
}

TEST_F(AutVozPageTest, SectionRoundTripsWith253Keys) {
  add("600111");
  add("600222");
  // Entry 8 is macro 7, which is the number expected in the file and in the model below.
  w<QComboBox>("PNMacro")->setCurrentIndex(8);
  QTest::mouseClick(w<QCheckBox>("ACKCheck"), Qt::LeftButton);
  save();

  QStringList expected{"MACRO= 7", "SEND_ACK=True", "TEL 0=600111", "TEL 1=600222"};
  // TEL 2 to TEL 250 are written even when empty. With MACRO, SEND_ACK and the two numbers typed
  // that makes 4 + 249 = 253 keys.
  for (int i = 2; i <= 250; ++i)
    expected << QString("TEL %1=").arg(i);
  ASSERT_EQ(expected.size(), 253);
  EXPECT_TRUE(savedSectionIs("AUT_VOZ", expected));

  // With the model reset, the macro and the check mark can only come back from the file. The file
  // path is set again because it lives in the same state.
  resetAppState();
  app().ConfFile = file;
  ASSERT_TRUE(restore());
  EXPECT_EQ(app().AutVozMacro, 7);
  EXPECT_TRUE(app().AutVozAck);
  EXPECT_EQ(w<QListWidget>("PhoneList")->count(), 2);
  EXPECT_EQ(w<QComboBox>("PNMacro")->currentIndex(), 8);
  EXPECT_TRUE(w<QCheckBox>("ACKCheck")->isChecked());
}

// Macro 0 is a macro like any other; only the first entry is "none".
TEST_F(AutVozPageTest, MacroIsSavedByItsNumber) {
  // Numbers from 0 up are written with a leading space in the place of the sign, so -1 has none
  // and 0 reads " 0".
  const std::pair<int, const char *> cases[] = {{0, "MACRO=-1"}, {1, "MACRO= 0"}, {40, "MACRO= 39"}};
  for (const auto &[index, line] : cases) {
    pick("PNMacro", index);
    save();
    const QStringList saved = section("AUT_VOZ");
    // Stops here if the section is missing, as taking the first line of an empty list would abort
    // the run.
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved[0], line) << "entry " << index;
  }
}

// Both edges of the range are tried from either side: -1 and 39 are kept, while -2, 40 and 99999
// become -1. The last case has no AUT_VOZ section and ends as macro 0, a real macro, not as
// "none".
TEST_F(AutVozPageTest, MacroFromAFile) {
  struct Case {
    const char *file;
    int macro;
  } cases[] = {{"[AUT_VOZ]\r\nMACRO=-1\r\n", -1},
               {"[AUT_VOZ]\r\nMACRO=-2\r\n", -1},
               {"[AUT_VOZ]\r\nMACRO= 39\r\n", 39},
               {"[AUT_VOZ]\r\nMACRO= 40\r\n", -1},
               {"[AUT_VOZ]\r\nMACRO=99999\r\n", -1},
               {"[OTHER]\r\nX=1\r\n", 0}}; // a missing key reads as 0
  for (const Case &c : cases) {
    writeFile(c.file);
    ASSERT_TRUE(restore());
    EXPECT_EQ(app().AutVozMacro, c.macro) << c.file;
    // The combo box is one ahead of the macro number, so -1 shows entry 0 and 39 shows entry 40.
    EXPECT_EQ(w<QComboBox>("PNMacro")->currentIndex(), c.macro + 1) << c.file;
  }
}

TEST_F(AutVozPageTest, WithoutAConnectionTheTransferButtonsAreOffAndNoWarning) {
  // The timer's handler is called directly, so the test does not wait for a tick.
  page->Timer1_Timer();
  EXPECT_FALSE(w<QPushButton>("ReadBut")->isEnabled());
  EXPECT_FALSE(w<QPushButton>("WriteBut")->isEnabled());
  // isHidden tells whether the label itself was hidden. isVisible would also be false whenever the
  // page around it is not shown.
  EXPECT_TRUE(w<QLabel>("WarningText")->isHidden());
  // Connected, the unit's capability word not read: no verdict either way.
  app().CommStarted = true;
  // The bit is set, but InfoRead does not yet say that the features were read, so the page must
  // not act on it.
  app().Features = FeatMissedCallMacro;
  page->Timer1_Timer();
  EXPECT_FALSE(w<QPushButton>("ReadBut")->isEnabled());
  EXPECT_TRUE(w<QLabel>("WarningText")->isHidden());
  app().InfoRead = InfoFeatures;
  app().Features = 0;
  page->Timer1_Timer();
  EXPECT_FALSE(w<QLabel>("WarningText")->isHidden());
  EXPECT_TRUE(w<QLabel>("WarningText")->text().contains(app().ProductName));
  app().Features = FeatMissedCallMacro;
  page->Timer1_Timer();
  EXPECT_TRUE(w<QPushButton>("ReadBut")->isEnabled());
  EXPECT_TRUE(w<QLabel>("WarningText")->isHidden());
}

// With a unit on the line: a failed read or write keeps the "Error!" status
// and says after it what failed; the page's progress bar goes back to its start.
class AutVozDeviceTest : public UnitOnLineTest {
protected:
  AutVozDeviceTest() : UnitOnLineTest(133) {}
  // The override is set on the shared comms object, so it is put back to 0 before the base class
  // tears down and does not reach later tests.
  void TearDown() override {
    comms().setReplyTimeOutOverride(0);
    UnitOnLineTest::TearDown();
  }
};

TEST_F(AutVozDeviceTest, FailedTransfersSayWhatFailed) {
  using Fault = SimUnit::Fault;
  // Without this bit the transfer buttons stay disabled, and a click on a disabled button does
  // nothing.
  sim->state.features = FeatMissedCallMacro;
  sim->state.voiceList = {"600111222", "600333444", "600555666"};
  // A short wait lets the case with no reply fail quickly.
  comms().setReplyTimeOutOverride(150);
  press("IniCom");
  ASSERT_TRUE(app().CommStarted);
  auto *voice = page<Aut_Voz>("Aut_Voz");
  ASSERT_NE(voice, nullptr);
  // Run by hand after connecting, so the buttons are enabled before the first click.
  voice->Timer1_Timer();
  auto *status = voice->findChild<QLabel *>("StateLabel");
  auto *bar = voice->findChild<QProgressBar *>("PBar");
  auto click = [&](const char *button) {
    QTest::mouseClick(voice->findChild<QPushButton *>(button), Qt::LeftButton);
  };
  click("ReadBut");
  // Must hold for the rest to make sense: the write cases below send the three numbers that this
  // read put in the page's list.
  ASSERT_EQ(status->text(), "Lista leida con exito");
  EXPECT_EQ(bar->value(), bar->maximum());

  const struct {
    const char *button;
    SimUnit::FaultRule fault;
    const char *status;
  } cases[] = {
      {"ReadBut", {Fault::ListCutShort, "4F", -1, 3, {}}, "Error! la unidad dejo de responder tras 2 lineas"},
      {"ReadBut", {Fault::NoReply, "4F", -1, 0, {}}, "Error! la unidad no responde"},
      {"WriteBut", {Fault::RejectUploadLine, "45", -1, 1, {}}, "Error! la unidad rechazo la linea 2"},
      {"WriteBut", {Fault::BadClosingReply, "46", -1, 0, {}}, "Error! la unidad no confirmo las 3 lineas enviadas"},
  };
  // The order matters: the two failed reads come first and must leave the list alone, or the last
  // write could not report 3 lines sent.
  for (const auto &c : cases) {
    // Drops the previous case's fault, so that only one is in force for each click.
    sim->clearFaults();
    sim->addFault(c.fault);
    click(c.button);
    EXPECT_EQ(status->text(), c.status);
    EXPECT_EQ(bar->value(), bar->minimum()) << c.status;
  }
  // The list read first is still the one shown, and goes out whole.
  sim->clearFaults();
  click("WriteBut");
  EXPECT_EQ(status->text(), "Lista escrita con exito");
  EXPECT_EQ(sim->state.voiceList, QStringList({"600111222", "600333444", "600555666"}));
}

// The transfer buttons follow the missed-call macro bit (0x1000) alone.
TEST_F(AutVozPageTest, TheTransferButtonsReadTheMissedCallMacroBitAlone) {
  app().CommStarted = true;
  app().InfoRead = InfoFeatures;
  // Tries the two neighbouring bits, the bit alone, all the other bits without it, and all of them
  // together. Only the values that contain 0x1000 may enable the buttons.
  for (qint32 features : {0x800, 0x1000, 0x2000, 0x1ffff & ~0x1000, 0x1ffff}) {
    app().Features = features;
    page->Timer1_Timer();
    const bool has = features & 0x1000;
    EXPECT_EQ(w<QPushButton>("ReadBut")->isEnabled(), has) << std::hex << features;
    EXPECT_EQ(w<QPushButton>("WriteBut")->isEnabled(), has) << std::hex << features;
    EXPECT_EQ(w<QLabel>("WarningText")->isHidden(), has) << std::hex << features;
  }
}

} // namespace
