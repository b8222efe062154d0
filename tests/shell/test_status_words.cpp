// What the general and voice pages say, in the main window against the
// simulated unit on a pty, through the pages' own buttons, with the shipped
// language file: each message in the one language chosen, a status line that
// follows a change of language, and a success that stays only while it speaks
// of what the page holds.
#include "service/ServiceFixture.h"
#include "platform/core/CommPort.h"
#include "shell/Aut_Voz.h"
#include "shell/General.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

class StatusWordsTest : public ServiceTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ServiceTest::SetUp());
    previous_ = QDir::currentPath();
    // The build's joined Lang.txt (the one that ships) sits above the test
    // programs; the program reads it from its working folder.
    build_ = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    ASSERT_TRUE(QFile::copy(build_ + QStringLiteral("/Lang.txt"), dir.filePath(QStringLiteral("Lang.txt"))));
    QDir::setCurrent(dir.path());
    sim = std::make_unique<SimUnit>();
    ASSERT_TRUE(sim->ok());
    sim->state.features = quint32(FeatAll);
    sim->state.clock = QDateTime::currentDateTime();
    ASSERT_TRUE(ports.map(Port, sim->slavePath()));

    storeStartSettings(QStringLiteral(" 1"), QStringLiteral(" %1").arg(Port));
    main = std::make_unique<Main>();
    // The language service on the shipped file, whatever icon the test
    // program's folder holds.
    setEditionValues(build_);
    ASSERT_TRUE(lang().Init());
    lang().LangSel = 1;
    main->show();
    main->NodeClick(QStringLiteral("General"));
    general = dynamic_cast<General *>(PageRegistry::instance().existing(QStringLiteral("General")));
    ASSERT_NE(general, nullptr);
    // The ticks are run by the test, one at a time.
    general->findChild<QTimer *>(QStringLiteral("TimerComms"))->stop();
    auto *list = control<QComboBox>(*general, QStringLiteral("Puerto"));
    list->setCurrentIndex(list->findText(QStringLiteral("COM %1").arg(Port)));
    ASSERT_EQ(general->selectedPortNumber(), Port);
  }
  void TearDown() override {
    if (app().CommStarted)
      comms().CloseComs(false);
    ServiceTest::TearDown();
    QDir::setCurrent(previous_);
  }

  void press(QWidget &on, const char *name) {
    QTest::mouseClick(control<QPushButton>(on, QLatin1String(name)), Qt::LeftButton);
  }
  // A button of the general page, then the tick that carries its request out.
  void request(const char *name) {
    press(*general, name);
    general->TimerComms_Timer();
  }
  QString status() { return control<QLabel>(*general, QStringLiteral("ComStat"))->text(); }
  // A new language takes effect at the page's next caption tick.
  void choose(qint16 language) {
    lang().LangSel = language;
    general->Timer1_Timer();
  }
  Aut_Voz &voicePage() {
    main->NodeClick(QStringLiteral("Aut_Voz"));
    auto *voice = dynamic_cast<Aut_Voz *>(PageRegistry::instance().existing(QStringLiteral("Aut_Voz")));
    if (!voice)
      throw std::runtime_error("no voice page");
    voice->Timer1_Timer();
    return *voice;
  }

  General *general = nullptr;

private:
  QString previous_, build_;
};

// A port that cannot be opened is told once, whole, in the language chosen:
// the program's sentence and, where it adds anything, the serial layer's.
// The status line keeps the reason and follows a change of language.
TEST_F(StatusWordsTest, APortThatCannotOpenIsToldInTheLanguageChosen) {
  CommPort holder; // another program holds the unit's device
  holder.setCommPort(Port);
  ASSERT_TRUE(holder.setPortOpen(true)) << holder.errorText().toStdString();
  const QString device = sim->slavePath();
  const QString missing = dir.filePath(QStringLiteral("no-such-tty"));
  const QString map = CommPort::portMapFile();
  struct Case {
    QString device, spanish, english;
  } cases[] = {
      {device, "No se pudo abrir COM 7 (" + device + "): otro programa lo esta usando",
       "COM 7 (" + device + ") could not be opened: another program is using it"},
      {missing,
       "No se pudo abrir COM 7 (" + missing + "): el dispositivo no existe\n\nEl dispositivo serie " + missing +
           " (COM 7) no existe: compruebe que el cable o el adaptador esta conectado, o asigne el numero de "
           "puerto en " + map + ".",
       "COM 7 (" + missing + ") could not be opened: the device does not exist\n\nThe serial device " + missing +
           " (COM 7) does not exist: check that the cable or adapter is plugged in, or map the port number in " +
           map + "."},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(ports.map(Port, c.device));
    for (const qint16 language : {1, 2}) {
      SCOPED_TRACE(c.device.toStdString() + " in language " + std::to_string(language));
      choose(language);
      const QString expected = language == 1 ? c.spanish : c.english;
      scripted().expectMessage(expected);
      request("IniCom");
      ASSERT_FALSE(app().CommStarted);
      ASSERT_FALSE(scripted().seenMessages.isEmpty());
      EXPECT_EQ(scripted().seenMessages.back(), expected);
      const QString headline = expected.section(QStringLiteral("\n\n"), 0, 0);
      EXPECT_EQ(status(), headline);
      // The other language words the same reason again.
      choose(language == 1 ? 2 : 1);
      EXPECT_EQ(status(), (language == 1 ? c.english : c.spanish).section(QStringLiteral("\n\n"), 0, 0));
    }
  }
  EXPECT_TRUE(sim->rawInput().isEmpty());
}

// The status line is worded again in a new language, as the captions are:
// the state of the connection and a transfer's outcome alike.
TEST_F(StatusWordsTest, TheStatusLineFollowsAChangeOfLanguage) {
  request("IniCom");
  ASSERT_TRUE(app().CommStarted) << status().toStdString();
  request("IniCom");
  ASSERT_FALSE(app().CommStarted);
  EXPECT_EQ(status(), "Comunicacion no iniciada");
  choose(2);
  EXPECT_EQ(status(), "Communication not started");
  EXPECT_EQ(control<QPushButton>(*general, QStringLiteral("IniCom"))->text(), "Start communication");

  request("IniCom");
  ASSERT_TRUE(app().CommStarted) << status().toStdString();
  EXPECT_EQ(status(), "Communication started");
  request("Escribir");
  EXPECT_EQ(status(), "Configuration written successfully");
  choose(1);
  EXPECT_EQ(status(), "Configuracion escrita con exito");
}

// Opening a file takes away what a page said of a transfer, as a new
// connection does: the values it spoke of are no longer the ones held. The
// state of the connection stays.
TEST_F(StatusWordsTest, OpeningAFileClearsEveryPagesTransferStatus) {
  sim->state.voiceList = {"600111"};
  app().ConfFile = file;
  ASSERT_TRUE(main->SaveConf());
  request("IniCom");
  ASSERT_TRUE(app().CommStarted) << status().toStdString();
  request("Escribir");
  ASSERT_EQ(status(), "Configuracion escrita con exito");
  ASSERT_GT(control<QProgressBar>(*general, QStringLiteral("PBar"))->value(), 0);

  Aut_Voz &voice = voicePage();
  auto *state = control<QLabel>(voice, QStringLiteral("StateLabel"));
  press(voice, "ReadBut");
  ASSERT_EQ(state->text(), "Lista leida con exito");
  press(voice, "WriteBut");
  ASSERT_EQ(state->text(), "Lista escrita con exito");

  scripted().expectFile(file, false);
  general->findChild<QAction *>(QStringLiteral("Abrir"))->trigger();
  EXPECT_TRUE(scripted().allConsumed());
  EXPECT_EQ(status(), "Comunicacion iniciada");
  EXPECT_EQ(control<QProgressBar>(*general, QStringLiteral("PBar"))->value(), 0);
  EXPECT_EQ(state->text(), "");

  // A file that is refused changes nothing, and takes nothing away.
  main->NodeClick(QStringLiteral("General")); // transfers run while the page is the active one
  request("Escribir");
  ASSERT_EQ(status(), "Configuracion escrita con exito");
  const QString bad = dir.filePath(QStringLiteral("other.vdk"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General]\r\nVERSION=OTHER\r\n");
  f.close();
  scripted().expectFile(bad, false).expectMessage(QStringLiteral("No es un archivo de configuracion valido"));
  general->findChild<QAction *>(QStringLiteral("Abrir"))->trigger();
  EXPECT_TRUE(scripted().allConsumed());
  EXPECT_EQ(status(), "Configuracion escrita con exito");
}

// A save or an upload names a refused field with the captions in force, and
// leaves every page's report as it was: the voice page still says what its
// last read did. A whole text load (a new language) starts it over.
TEST_F(StatusWordsTest, ASaveOrAnUploadLeavesEveryPagesReportAsItWas) {
  sim->state.voiceList = {"600111", "600222"};
  request("IniCom");
  ASSERT_TRUE(app().CommStarted) << status().toStdString();
  const struct {
    qint16 language;
    QString read, written, ready;
  } languages[] = {
      {1, "Lista leida con exito", "Configuracion escrita con exito", "Preparado"},
      {2, "List read successfully", "Configuration written successfully", "Ready"},
  };
  for (const auto &l : languages) {
    SCOPED_TRACE(l.language);
    choose(l.language);
    Aut_Voz &voice = voicePage();
    auto *state = control<QLabel>(voice, QStringLiteral("StateLabel"));
    auto *list = control<QListWidget>(voice, QStringLiteral("PhoneList"));
    press(voice, "ReadBut");
    ASSERT_EQ(state->text(), l.read);
    list->setCurrentRow(1);

    scripted().expectFile(file, true);
    general->findChild<QAction *>(QStringLiteral("Guardar"))->trigger();
    EXPECT_TRUE(scripted().allConsumed());
    EXPECT_EQ(state->text(), l.read) << "after the save";

    main->NodeClick(QStringLiteral("General")); // transfers run while the page is the active one
    request("Escribir");
    ASSERT_EQ(status(), l.written);
    EXPECT_EQ(state->text(), l.read) << "after the upload";
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->count(), 2);

    voice.LoadText();
    EXPECT_EQ(state->text(), l.ready);
  }
}

// An edit of the voice list (or of the macro that goes with it) takes away
// "written" or "read": the list shown is no longer the one the unit holds.
TEST_F(StatusWordsTest, AnEditOfTheVoiceListClearsItsStatus) {
  sim->state.voiceList = {"600111", "600222"};
  request("IniCom");
  ASSERT_TRUE(app().CommStarted) << status().toStdString();
  Aut_Voz &voice = voicePage();
  auto *state = control<QLabel>(voice, QStringLiteral("StateLabel"));
  auto *list = control<QListWidget>(voice, QStringLiteral("PhoneList"));

  press(voice, "ReadBut");
  ASSERT_EQ(state->text(), "Lista leida con exito");
  ASSERT_EQ(list->count(), 2);
  // Looking a number up is no edit.
  control<QLineEdit>(voice, QStringLiteral("PhoneText"))->setText(QStringLiteral("600222"));
  press(voice, "SearchBut");
  EXPECT_EQ(state->text(), "Lista leida con exito");
  list->setCurrentRow(0);
  press(voice, "Del");
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(state->text(), "");

  press(voice, "WriteBut");
  ASSERT_EQ(state->text(), "Lista escrita con exito");
  QTest::keyClicks(control<QLineEdit>(voice, QStringLiteral("PhoneText")), QStringLiteral("700333"));
  press(voice, "Add");
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(state->text(), "");

  press(voice, "WriteBut");
  ASSERT_EQ(state->text(), "Lista escrita con exito");
  auto *macro = control<QComboBox>(voice, QStringLiteral("PNMacro"));
  macro->setFocus();
  QTest::keyClick(macro, Qt::Key_Down);
  EXPECT_EQ(state->text(), "");
}

// A modem connection whose access code the unit never accepted goes on to the
// greeting, and the status line says that no code was accepted.
TEST_F(StatusWordsTest, AnAccessCodeNotAcceptedIsToldOnTheStatusLine) {
  sim->options.modem = true;
  QTest::mouseClick(control<QCheckBox>(*general, QStringLiteral("ModemCheck")), Qt::LeftButton);
  QTest::keyClicks(control<QLineEdit>(*general, QStringLiteral("CallNum")), QStringLiteral("600123456"));
  using Code = std::optional<QString>;
  struct Case {
    const char *what;
    std::vector<Code> answers;
    QString status;
  } cases[] = {
      {"three codes refused", {Code("1111"), Code("2222"), Code("3333")},
       "Comunicacion iniciada\nLa unidad no acepto la clave de acceso"},
      {"one refused, then cancelled", {Code("1111"), std::nullopt, std::nullopt},
       "Comunicacion iniciada\nLa unidad no acepto la clave de acceso"},
      {"every prompt cancelled", {std::nullopt, std::nullopt, std::nullopt},
       "Comunicacion iniciada\nNo se dio ninguna clave de acceso"},
      {"accepted at the second", {Code("1111"), Code("1234")}, "Comunicacion iniciada"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const Code &a : c.answers)
      scripted().expectPrompt(QStringLiteral("PWForm"), a);
    request("IniCom");
    ASSERT_TRUE(app().CommStarted) << status().toStdString();
    EXPECT_TRUE(scripted().allConsumed());
    EXPECT_EQ(status(), c.status);
    request("IniCom");
    ASSERT_FALSE(app().CommStarted);
    EXPECT_EQ(status(), "Comunicacion no iniciada");
  }
  // In English as well.
  choose(2);
  for (int i = 0; i < 3; ++i)
    scripted().expectPrompt(QStringLiteral("PWForm"), Code("1111"));
  request("IniCom");
  ASSERT_TRUE(app().CommStarted) << status().toStdString();
  EXPECT_EQ(status(), "Communication started\nThe unit did not accept the access code");
}

} // namespace
