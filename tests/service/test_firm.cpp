// The firmware page in the main window against the simulated unit on a pty
// (paced at 115200 baud both ways): the update from the page's own buttons,
// everything it takes from the user given back on every way out, and the
// files refused before anything reaches the unit.
#include "ServiceFixture.h"
#include "service/Firm.h"
#include "shell/General.h"
#include "shell/Main.h"
#include "support/HexImage.h"
#include "support/SimUnitBoot.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

class FirmTest : public ServiceTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ServiceTest::SetUp());
    firm = startMain<Firm>("Firmware", "Firm");
    ASSERT_NE(firm, nullptr);
    firm->setWaits({400, 1500, 400, 400});
    writeTo("image.hex", image);
    writeTo("Burnlet.hex", loader);
  }
  QString writeTo(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  void paths(const QString &image, const QString &loader) {
    w<QLineEdit>("FirmPath")->setText(image);
    w<QLineEdit>("LoaderPath")->setText(loader);
  }
  QString status() { return w<QLabel>("LabelInfo")->text(); }
  bool treeEnabled() const { return main->Tree()->isEnabled(); }
  bool controlsEnabled() {
    for (const char *n : {"FirmPath", "FirmBut", "LoaderPath", "LoaderBut", "StarBut"})
      if (!w<QWidget>(n)->isEnabled())
        return false;
    return true;
  }

  QByteArray image = makeIntelHex(20000, 5);
  QByteArray loader = makeIntelHex(3000, 9);
  Firm *firm = nullptr;
};

TEST_F(FirmTest, UpdatesTheUnitAndClosesTheConnectionAfterwards) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  scripted().expectFile(dir.filePath("image.hex"), false).expectFile(dir.filePath("Burnlet.hex"), false);
  click("FirmBut");
  click("LoaderBut");
  EXPECT_EQ(w<QLineEdit>("LoaderPath")->text(), dir.filePath("Burnlet.hex"));

  // What a user could do meanwhile, every 20 ms of the update.
  int looks = 0, held = 0, repaints = 0;
  QStringList phases;
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    ++looks;
    if (!treeEnabled() && !w<QWidget>("StarBut")->isEnabled() && !w<QWidget>("FirmPath")->isEnabled() &&
        !w<QWidget>("LoaderBut")->isEnabled() && QApplication::overrideCursor() && comms().CommsBusy)
      ++held;
    if (phases.isEmpty() || phases.back() != status())
      phases << status();
    click("StarBut");          // disabled: nothing happens
    firm->SendFirmware();      // a second update cannot start inside the first
    main->NodeClick("General"); // the tree is off
    firm->repaint();
    ++repaints;
  });
  user.start();
  scripted().expectMessage("NO CORTE LA ALIMENTACION");
  click("StarBut");
  user.stop();

  (void)QTest::qWaitFor([&] { return sim->pendingInput() == 0; }, 3000);
  EXPECT_EQ(sim->boot().image(), image.left(19999));
  EXPECT_EQ(sim->boot().loader(), loader.left(2999));
  EXPECT_EQ(sim->frames(), QStringList({"F0", "F1"}));
  ASSERT_GT(looks, 20);
  EXPECT_EQ(held, looks);
  EXPECT_TRUE(phases.contains("Cargando imagen...")) << phases.join(" | ").toStdString();
  EXPECT_TRUE(phases.contains("Cargando Burnlet en RAM...")) << phases.join(" | ").toStdString();
  EXPECT_TRUE(firm->isVisible());
  EXPECT_EQ(status(), "Escribiendo imagen en flash, espere a que el led parpadee de nuevo...");
  EXPECT_EQ(w<QProgressBar>("PBar")->maximum(), 20000);
  EXPECT_EQ(w<QProgressBar>("PBar")->value(), 19999);
  EXPECT_TRUE(treeEnabled());
  EXPECT_TRUE(controlsEnabled());
  EXPECT_FALSE(comms().CommsBusy);

  // The connection driver's next tick closes the connection.
  auto *general = dynamic_cast<General *>(PageRegistry::instance().existing("General"));
  ASSERT_NE(general, nullptr);
  general->TimerComms_Timer();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_FALSE(comms().LocalCom().PortOpen());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The next connection (the next unit) starts without this update's status
  // and bar, whether or not it comes up.
  comms().setReplyTimeOutOverride(60);
  (void)comms().StartComs(Port, QString());
  comms().setReplyTimeOutOverride(0);
  EXPECT_EQ(status(), "Preparado");
  EXPECT_EQ(w<QProgressBar>("PBar")->value(), 0);
}

// The end of an update ends its connection as a close does: the general
// page shows nothing of the unit whose firmware was just replaced, not its
// old version, once the driver has carried the close out.
TEST_F(FirmTest, TheEndOfAnUpdateEndsTheConnectionAndTheUnitsInformation) {
  sim = std::make_unique<SimUnit>();
  ASSERT_TRUE(sim->ok());
  sim->state.version = "350";
  sim->state.clock = QDateTime::currentDateTime();
  ASSERT_TRUE(ports.map(Port, sim->slavePath()));
  auto *general = dynamic_cast<General *>(PageRegistry::instance().existing("General"));
  ASSERT_NE(general, nullptr);
  general->findChild<QTimer *>("TimerComms")->stop();
  general->ensureUi();
  general->findChild<QPushButton *>("SearchBut")->click();
  auto *list = general->findChild<QComboBox *>("Puerto");
  list->setCurrentIndex(list->findText(QStringLiteral("COM %1").arg(Port)));
  general->IniCom_Click();
  general->TimerComms_Timer();
  ASSERT_TRUE(app().CommStarted);
  auto info = [general](const char *name) { return general->findChild<QLabel *>(name)->text(); };
  ASSERT_EQ(info("FirmText"), "3.50");

  // Small files: the link runs at the connection's 9600 baud.
  paths(writeTo("small.hex", makeIntelHex(300, 5)), writeTo("smallBurnlet.hex", makeIntelHex(100, 9)));
  scripted().expectMessage("NO CORTE LA ALIMENTACION");
  click("StarBut");
  ASSERT_EQ(status(), "Escribiendo imagen en flash, espere a que el led parpadee de nuevo...");
  EXPECT_EQ(info("FirmText"), "") << "the version read before the erase is no longer the unit's";

  QSignalSpy ended(&comms(), &Comms::connectionEnded);
  general->TimerComms_Timer();
  EXPECT_FALSE(app().CommStarted);
  EXPECT_EQ(ended.count(), 1);
  for (const char *name : {"FirmText", "SerialText", "VBatText", "Label9", "MaxHText", "UsedHText"})
    EXPECT_EQ(info(name), "") << name;
}

TEST_F(FirmTest, RefusesBeforeAnythingReachesTheUnit) {
  const QString good = dir.filePath("image.hex"), burnlet = dir.filePath("Burnlet.hex");
  QByteArray badSum = image;
  badSum[badSum.indexOf('\n') + 8] = badSum[badSum.indexOf('\n') + 8] == '0' ? '1' : '0';
  // Hexadecimal digits only, one of them gone: an odd count, said as such.
  QByteArray odd = image;
  odd.remove(odd.indexOf('\n') + 5, 1);
  struct Case {
    const char *what;
    bool connected;
    QString image, loader;
    QStringList message; // parts of the one message shown
  };
  const Case cases[] = {
      {"no connection, no paths", false, "", "", {"Debe iniciar la comunicacion primero"}},
      // The refusal keeps its message and says which check failed.
      {"no image path", true, "", burnlet,
       {"Debe seleccionar la ruta de los dos archivos\nFalta la ruta del archivo de firmware"}},
      {"no loader path", true, good, "", {"Debe seleccionar la ruta de los dos archivos\nFalta la ruta del archivo Burnlet"}},
      {"no paths", true, "", "",
       {"Debe seleccionar la ruta de los dos archivos\nFalta la ruta del archivo de firmware\nFalta la ruta del "
        "archivo Burnlet"}},
      {"loader word in another case", true, good, dir.filePath("burnlet.hex"),
       {"Debe seleccionar la ruta de los dos archivos\nLa ruta del archivo Burnlet no contiene \"Burnlet\""}},
      {"bad checksum", true, writeTo("bad.hex", badSum), burnlet,
       {"Archivo de firmware", "linea 2: la suma de control no es correcta"}},
      {"odd digit count", true, writeTo("odd.hex", odd), burnlet,
       {"Archivo de firmware", "linea 2: un numero impar de cifras hexadecimales"}},
      {"empty image", true, writeTo("empty.hex", ""), burnlet, {"Archivo de firmware", "El archivo esta vacio"}},
      {"missing loader", true, good, dir.filePath("Burnlet-gone.hex"), {"Archivo Burnlet", "No se puede leer el archivo: no existe"}},
      {"loader without a final line break", true, good, writeTo("Burnlet2.hex", loader.chopped(2)),
       {"Archivo Burnlet", "falta el salto de linea final"}},
      {"loader path names a folder", true, good, dir.path() + "/Burnlet",
       {"Archivo Burnlet", "No se puede leer el archivo: es una carpeta"}},
  };
  QDir(dir.path()).mkdir("Burnlet");
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    app().CommStarted = c.connected;
    paths(c.image, c.loader);
    scripted().expectMessage(c.message.first());
    click("StarBut");
    ASSERT_FALSE(scripted().seenMessages.isEmpty());
    for (const QString &part : c.message)
      EXPECT_TRUE(scripted().seenMessages.back().contains(part)) << scripted().seenMessages.back().toStdString();
    EXPECT_EQ(status(), "Preparado");
    EXPECT_TRUE(treeEnabled());
    EXPECT_TRUE(controlsEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  QTest::qWait(20);
  EXPECT_TRUE(sim->rawInput().isEmpty());
}

TEST_F(FirmTest, AFailureSaysWhyAndGivesEverythingBack) {
  ASSERT_NO_FATAL_FAILURE(connectUnit());
  sim->boot().options.erasing = "DWLD_ERASING ";
  paths(dir.filePath("image.hex"), dir.filePath("Burnlet.hex"));
  scripted().expectMessage("no confirmo el borrado");
  click("StarBut");
  EXPECT_TRUE(scripted().seenMessages.back().startsWith(QString::fromUtf8("¡Error!\n")));
  EXPECT_TRUE(scripted().seenMessages.back().contains("\"#DWLD_ERASING \""));
  EXPECT_EQ(status(), QString::fromUtf8("¡Error!"));
  EXPECT_TRUE(sim->boot().image().isEmpty());
  EXPECT_TRUE(treeEnabled());
  EXPECT_TRUE(controlsEnabled());
  EXPECT_FALSE(comms().CommsBusy);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The connection stays; the user starts again.
  EXPECT_TRUE(app().CommStarted);
  EXPECT_TRUE(comms().LocalCom().PortOpen());
}

} // namespace
