// The general page driven through its widgets: settings, the telephone editor,
// the SMS-centre options, and its sections of the configuration file.
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "model/Shared.h"
#include "platform/core/CommPort.h"
#include "shell/General.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GeneralPageTest : public PageTestOf<General> {
protected:
  GeneralPageTest() : PageTestOf("General") {}
  // The version key goes into the batch ahead of the page's section.
  void beforeSave() override { WriteIni(app().ProductKey, "General", "VERSION", file); }

  // Builds one telephone through the editor.
  void addPhone(const QString &number, int prio, const QString &privilege, int maskMode = 0,
                const QStringList &tags = {}) {
    type("NewTlf", number);
    w<QComboBox>("PrioBox")->setCurrentIndex(prio);
    w<QComboBox>("Privilegios")->setCurrentText(privilege);
    if (maskMode) {
      QTest::mouseClick(w<QCheckBox>("CheckMask"), Qt::LeftButton);
      (maskMode == 1 ? w<QRadioButton>("MaskInclude") : w<QRadioButton>("MaskExclude"))->setChecked(true);
      auto *list = w<QListWidget>("MaskSelection");
      for (const QString &t : tags)
        for (int i = 0; i < list->count(); ++i)
          if (list->item(i)->text().startsWith(t + ","))
            list->item(i)->setSelected(true);
    }
    click("Anadir");
  }

  QStringList listEntries() {
    QStringList l;
    auto *list = w<QListWidget>("ListaTlf");
    for (int i = 0; i < list->count(); ++i)
      l << list->item(i)->text();
    return l;
  }
};

TEST_F(GeneralPageTest, ClearShowsDefaultsAndTheTimerStoresThem) {
  EXPECT_EQ(w<QLineEdit>("RENVT")->text(), "5");
  EXPECT_EQ(w<QLineEdit>("RENVN")->text(), " 10");
  page->Timer1_Timer();
  EXPECT_EQ(app().GeneralConf.RenvT, 5);
  EXPECT_EQ(app().GeneralConf.RenvN, 10);
  // The timer stores a box only once it is edited: what it shows was loaded
  // from the model and stays as the model holds it.
  app().GeneralConf.RenvT = 0;
  page->Timer1_Timer();
  EXPECT_EQ(app().GeneralConf.RenvT, 0);
  type("RENVT", "6");
  page->Timer1_Timer();
  EXPECT_EQ(app().GeneralConf.RenvT, 6);
  // Initial editor state.
  EXPECT_EQ(w<QComboBox>("PrioBox")->currentText(), "No Prio.");
  EXPECT_EQ(w<QComboBox>("Privilegios")->currentText(), "Administrador");
  EXPECT_FALSE(w<QListWidget>("MaskSelection")->isEnabled());
  EXPECT_EQ(w<QListWidget>("MaskSelection")->count(), 37);
  EXPECT_FALSE(w<QPushButton>("Leer")->isEnabled());
  EXPECT_FALSE(w<QLineEdit>("CallNum")->isEnabled());
}

// A refused number is not stored: the field keeps the value it held (read as
// a number, "abc" would be 0), so nothing refused reaches the unit.
TEST_F(GeneralPageTest, ResendBoxesTurnRedAndOnlyAValidNumberIsStored) {
  struct Case {
    const char *text;
    int stored;
    bool red;
  } cases[] = {{"2.5", 5, true}, {"3.5", 5, true}, {"abc", 5, true}, {"7", 7, false}, {"x", 7, true}};
  for (const Case &c : cases) {
    type("RENVT", c.text);
    page->Timer1_Timer();
    EXPECT_EQ(app().GeneralConf.RenvT, c.stored) << c.text;
    const QColor bg = w<QLineEdit>("RENVT")->palette().color(QPalette::Base);
    EXPECT_EQ(bg == QColor(255, 0, 0), c.red) << c.text;
  }
}

TEST_F(GeneralPageTest, SettingsAndTelephonesRoundTripThroughTheFile) {
  type("NameBox", "Bomba Norte");
  QTest::mouseClick(w<QRadioButton>("CSMMovi"), Qt::LeftButton);
  EXPECT_EQ(w<QLineEdit>("SMSCBox")->text(), "+34609090909");
  EXPECT_FALSE(w<QLineEdit>("SMSCBox")->isEnabled());
  type("RENVT", "15");
  type("RENVN", "3");
  type("PTLF", "+34600111222");
  type("RestoreText", "Normal");
  addPhone("+34600000001", 3, "Usuario");
  addPhone("600000002", 8, "Brannoc", 1, {"DI0", "FL7", "PB3", "FG15"});
  addPhone("600000003", 0, "U. Avanzado", 2, {"DI8"});
  ASSERT_EQ(listEntries().size(), 3);
  EXPECT_EQ(listEntries()[1], "600000002,Prio=8,PRV3,MASKMODE1,DI0,FL7,PB3,FG15");
  save();

  // The file holds the section and keys as the unit's tools write them.
  QStringList expected{"VERSION=PELLIK_OSTREL", "NOMBRE=Bomba Norte", "CSM=+34609090909", "RENVT= 15", "RENVN= 3",
                       "PTLF=+34600111222",     "RESTORE=Normal",
                       "TLFM 0=+34600000001,Prio=3,PRV0,MASKMODE0",
                       "TLFM 1=600000002,Prio=8,PRV3,MASKMODE1,DI0,FL7,PB3,FG15",
                       "TLFM 2=600000003,Prio=0,PRV1,MASKMODE2,DI8"};
  for (int i = 3; i < PhoneUsed; ++i)
    expected << QString("TLFM %1=").arg(i);
  EXPECT_TRUE(savedSectionIs("GENERAL", expected));

  const AuthPhonesRec before = app().AuthPhones;
  resetAppState();
  setEditionValues(QString());
  app().ConfFile = file;
  page->Clear();
  ASSERT_TRUE(restore());
  const AppState &a = app();
  EXPECT_EQ(a.GeneralConf.Nombre, "Bomba Norte");
  EXPECT_EQ(a.GeneralConf.CSM, "+34609090909");
  EXPECT_EQ(a.GeneralConf.PTLF, "+34600111222");
  EXPECT_EQ(a.GeneralConf.RenvT, 15);
  EXPECT_EQ(a.GeneralConf.RenvN, 3);
  EXPECT_EQ(a.GeneralConf.Restore, "Normal");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.AuthPhones.Number[i], before.Number[i]);
    EXPECT_EQ(a.AuthPhones.Prio[i], before.Prio[i]);
    EXPECT_EQ(a.AuthPhones.Prv[i], before.Prv[i]);
    EXPECT_EQ(a.AuthPhones.MaskMode[i], before.MaskMode[i]);
    EXPECT_EQ(a.AuthPhones.Mask[i], before.Mask[i]);
  }
  EXPECT_EQ(a.AuthPhones.Mask[1][4], MaskEmpty);
  EXPECT_EQ(listEntries().size(), 3);
  EXPECT_EQ(w<QLineEdit>("RENVN")->text(), " 3");
  // The open fan-out then matches the option to the number.
  page->CSMCheck();
  EXPECT_TRUE(w<QRadioButton>("CSMMovi")->isChecked());
}

TEST_F(GeneralPageTest, MissingKeysRestoreZeroAndAnOtherNumberSelectsOtro) {
  writeFile("[General]\r\nVERSION=PELLIK_OSTREL\r\nCSM=+34999\r\n");
  ASSERT_TRUE(restore());
  EXPECT_EQ(app().GeneralConf.RenvT, 0);
  EXPECT_EQ(app().GeneralConf.RenvN, 0);
  page->CSMCheck();
  EXPECT_TRUE(w<QRadioButton>("CSMOtro")->isChecked());
  EXPECT_TRUE(w<QLineEdit>("SMSCBox")->isEnabled());
  EXPECT_EQ(w<QLineEdit>("SMSCBox")->text(), "+34999");
}

TEST_F(GeneralPageTest, AResendNumberOutOfRangeEndsTheRestoreAndNamesTheEntry) {
  const std::pair<const char *, const char *> cases[] = {
      {"RENVT= 5\r\nRENVN=70000\r\n", "GENERAL / RENVN"},
      {"RENVT= 9999999999\r\nRENVN= 3\r\n", "GENERAL / RENVT"},
  };
  for (const auto &[entries, entry] : cases) {
    writeFile(QByteArray("[General]\r\nVERSION=PELLIK_OSTREL\r\nNOMBRE=Pozo\r\n") + entries +
              "TLFM 0=600123456,Prio=1,PRV0,MASKMODE0\r\n");
    QString failed;
    EXPECT_FALSE(restore(&failed)) << entry;
    EXPECT_EQ(failed.toStdString(), entry);
  }
}

TEST_F(GeneralPageTest, UnknownChannelTagIsAnEmptyMaskPosition) {
  writeFile("[GENERAL]\r\nTLFM 0=600,Prio=1,PRV2,MASKMODE1,DI3,XX9,AI0\r\n");
  ASSERT_TRUE(restore());
  const AuthPhonesRec &ph = app().AuthPhones;
  EXPECT_EQ(ph.Mask[0][0], TagToCode("DI3"));
  EXPECT_EQ(ph.Mask[0][1], MaskEmpty); // not 0, which would be AI0
  EXPECT_EQ(ph.Mask[0][2], TagToCode("AI0"));
  EXPECT_EQ(listEntries(), QStringList{"600,Prio=1,PRV2,MASKMODE1,DI3,AI0"});
}

TEST_F(GeneralPageTest, LegacyTelephoneKeysAreReadAndBlankedOnSave) {
  writeFile("[GENERAL]\r\nTLF 0=600111,Prio=2,PRV1,D0,A1,Q7\r\nTLF 1=600222,Prio=0,PRV3\r\n");
  ASSERT_TRUE(restore());
  const AuthPhonesRec &ph = app().AuthPhones;
  EXPECT_EQ(ph.Number[0], "600111");
  EXPECT_EQ(ph.MaskMode[0], 1);
  EXPECT_EQ(ph.Mask[0][0], TagToCode("DI0"));
  EXPECT_EQ(ph.Mask[0][1], TagToCode("AI1"));
  EXPECT_EQ(ph.Mask[0][2], MaskEmpty);
  EXPECT_EQ(ph.MaskMode[1], 0);
  EXPECT_EQ(ph.Prv[1], 3);

  // The user deletes the second telephone and saves.
  auto *list = w<QListWidget>("ListaTlf");
  list->setCurrentRow(1);
  click("Borrar");
  save();
  EXPECT_EQ(ReadIni("GENERAL", "TLF 0", file), "");
  EXPECT_EQ(ReadIni("GENERAL", "TLF 1", file), "");
  EXPECT_EQ(ReadIni("GENERAL", "TLFM 0", file), "600111,Prio=2,PRV1,MASKMODE1,DI0,AI1");

  // Deleting the last one too must not bring the old keys back on open.
  list->setCurrentRow(0);
  click("Borrar");
  save();
  ASSERT_TRUE(restore());
  EXPECT_TRUE(listEntries().isEmpty());
}

TEST_F(GeneralPageTest, NewKeysWinOverLegacyKeys) {
  writeFile("[GENERAL]\r\nTLFM 3=700,Prio=0,PRV0,MASKMODE0\r\nTLF 0=600,Prio=0,PRV0\r\n");
  ASSERT_TRUE(restore());
  EXPECT_EQ(listEntries(), QStringList{"700,Prio=0,PRV0,MASKMODE0"});
}

TEST_F(GeneralPageTest, TelephoneEditorRules) {
  // A number with "." is refused and kept for correction.
  scripted().expectMessage("Error, no es un numero de telefono correcto");
  type("NewTlf", "600.1");
  click("Anadir");
  EXPECT_EQ(w<QLineEdit>("NewTlf")->text(), "600.1");
  EXPECT_TRUE(listEntries().isEmpty());

  // Empty: nothing added, no message, editor reset.
  w<QComboBox>("PrioBox")->setCurrentIndex(4);
  type("NewTlf", "");
  click("Anadir");
  EXPECT_TRUE(listEntries().isEmpty());
  EXPECT_EQ(w<QComboBox>("PrioBox")->currentIndex(), 0);

  // Mask ticked without channels; unticked with channels selected.
  addPhone("+1", 0, "Administrador", 2, {});
  EXPECT_EQ(listEntries().last(), "+1,Prio=0,PRV2,MASKMODE2");
  w<QListWidget>("MaskSelection")->item(0)->setSelected(true);
  addPhone("2", 0, "Administrador");
  EXPECT_EQ(listEntries().last(), "2,Prio=0,PRV2,MASKMODE0");

  // 17 channels: refused, nothing reset.
  type("NewTlf", "3");
  QTest::mouseClick(w<QCheckBox>("CheckMask"), Qt::LeftButton);
  auto *mask = w<QListWidget>("MaskSelection");
  for (int i = 0; i < 17; ++i)
    mask->item(i)->setSelected(true);
  scripted().expectMessage("No puede añadir mas de 16 canales a la mascara");
  click("Anadir");
  EXPECT_EQ(listEntries().size(), 2);
  EXPECT_EQ(w<QLineEdit>("NewTlf")->text(), "3");
  EXPECT_EQ(mask->selectedItems().size(), 17);
  mask->item(16)->setSelected(false);
  click("Anadir");
  EXPECT_EQ(GetCsvField(listEntries().last(), 20), "FL6");

  // Up to 20 entries; the 21st shows "Lista llena".
  for (int i = listEntries().size(); i < 20; ++i)
    addPhone(QString::number(100 + i), 0, "Usuario");
  EXPECT_EQ(listEntries().size(), 20);
  scripted().expectMessage("Lista llena");
  addPhone("999", 0, "Usuario");
  EXPECT_EQ(listEntries().size(), 20);
  EXPECT_TRUE(w<QLineEdit>("NewTlf")->text().isEmpty());

  // A double click copies an entry back into the editor.
  auto *list = w<QListWidget>("ListaTlf");
  list->setCurrentRow(2);
  emit list->itemDoubleClicked(list->item(2));
  EXPECT_EQ(w<QLineEdit>("NewTlf")->text(), "3");
  EXPECT_TRUE(w<QCheckBox>("CheckMask")->isChecked());
  EXPECT_TRUE(mask->isEnabled());
  EXPECT_EQ(mask->selectedItems().size(), 16);

  // Removing the third of the entries closes up the slots.
  click("Borrar");
  page->Timer1_Timer();
  EXPECT_EQ(app().AuthPhones.Number[2], "103");
  EXPECT_EQ(app().AuthPhones.Number[19], "");
}

TEST_F(GeneralPageTest, TypingLimitsNeverCutLoadedText) {
  const QString longName(60, QLatin1Char('x'));
  app().GeneralConf.Nombre = longName;
  app().GeneralConf.RenvN = 1000;
  page->LoadData();
  EXPECT_EQ(w<QLineEdit>("NameBox")->text(), longName);
  EXPECT_EQ(w<QLineEdit>("RENVN")->text(), " 1000");
  page->Timer1_Timer();
  EXPECT_EQ(app().GeneralConf.Nombre, longName);
  EXPECT_EQ(app().GeneralConf.RenvN, 1000);

  // Typing: the limit and no "," for text that goes to the unit.
  type("NameBox", QString(55, QLatin1Char('y')));
  EXPECT_EQ(w<QLineEdit>("NameBox")->text().size(), 50);
  type("RestoreText", "a,b");
  EXPECT_EQ(w<QLineEdit>("RestoreText")->text(), "ab");
  type("NewTlf", "600,1");
  EXPECT_EQ(w<QLineEdit>("NewTlf")->text(), "6001");
}

TEST_F(GeneralPageTest, FieldsCarryTheirLabels) {
  for (const char *name : {"NameBox", "SMSCBox", "RENVT", "RENVN", "PTLF", "RestoreText", "Puerto", "CallNum",
                           "NewTlf", "PrioBox", "Privilegios", "ListaTlf", "MaskSelection"}) {
    QWidget *field = page->findChild<QWidget *>(QLatin1String(name));
    ASSERT_NE(field, nullptr) << name;
    bool labelled = !field->accessibleName().isEmpty();
    for (QLabel *l : page->findChildren<QLabel *>())
      labelled = labelled || l->buddy() == field;
    EXPECT_TRUE(labelled) << name;
  }
}

TEST_F(GeneralPageTest, ToolbarOpenAndSaveGoThroughTheFileDialogAndTheMainHooks) {
  int saves = 0, restores = 0;
  General::setFileHooks([&] { ++saves; }, [&] {
    ++restores;
    app().GeneralConf.CSM = "+34607003110";
    app().AuthPhones.Number[0] = "600";
    page->LoadData();
    return true;
  });
  scripted().expectFile(file, true);
  page->findChild<QAction *>("Guardar")->trigger();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(app().ConfFile, file);
  // A name without an extension is saved as a configuration file, which the
  // open dialog lists.
  scripted().expectFile(dir.filePath("pozo"), true);
  page->findChild<QAction *>("Guardar")->trigger();
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(app().ConfFile, dir.filePath("pozo.vdk"));
  EXPECT_EQ(scripted().files.back().defaultSuffix, "vdk");
  EXPECT_TRUE(scripted().files.back().filter.contains("(*.vdk)"));

  scripted().expectFile(QString(), false); // cancelled: nothing read
  page->findChild<QAction *>("Abrir")->trigger();
  EXPECT_EQ(restores, 0);

  scripted().expectFile(file, false);
  page->findChild<QAction *>("Abrir")->trigger();
  EXPECT_EQ(restores, 1);
  EXPECT_TRUE(w<QRadioButton>("CSMVoda")->isChecked());
  EXPECT_EQ(w<QListWidget>("ListaTlf")->currentRow(), 0);

  // A refused file: the configuration held before comes back, and the page's
  // own steps follow it all the same.
  General::setFileHooks([&] { ++saves; }, [&] {
    ++restores;
    app().GeneralConf.CSM = "+34607003110";
    page->LoadData();
    return false;
  });
  w<QRadioButton>("CSMOtro")->setChecked(true);
  w<QListWidget>("ListaTlf")->setCurrentRow(-1);
  scripted().expectFile(file, false);
  page->findChild<QAction *>("Abrir")->trigger();
  EXPECT_EQ(restores, 2);
  EXPECT_TRUE(w<QRadioButton>("CSMVoda")->isChecked());
  EXPECT_EQ(w<QListWidget>("ListaTlf")->currentRow(), 0);
  General::setFileHooks({}, {});
}

// The 500 ms tick stores the page but applies the captions again only when
// the language or the connection state changed since they were applied.
TEST_F(GeneralPageTest, TheTickTranslatesOnlyWhenTheLanguageChanged) {
  auto *title = w<QLabel>("Titulo");
  title->setText("x");
  page->Timer1_Timer();
  EXPECT_EQ(title->text(), "x");
  lang().LangSel = 2;
  page->Timer1_Timer();
  EXPECT_EQ(title->text(), "Configuracion de parametros generales");
}

// The warning that the unit takes only the old telephone mask reads the
// extended-mask bit (0x10000) alone, and only while a unit is connected.
TEST_F(GeneralPageTest, TheMaskWarningReadsTheExtendedMaskBitAlone) {
  for (qint32 features : {0x8000, 0x10000, 0x20000, 0x1ffff & ~0x10000, 0x1ffff, 0}) {
    for (bool connected : {false, true}) {
      app().CommStarted = connected;
      app().InfoRead = connected ? InfoFeatures : 0;
      app().Features = features;
      page->Timer1_Timer();
      const bool warn = connected && !(features & 0x10000);
      EXPECT_EQ(w<QLabel>("Warning")->isVisibleTo(page), warn) << std::hex << features << " " << connected;
      EXPECT_EQ(w<QLabel>("WarningText")->isVisibleTo(page), warn) << std::hex << features << " " << connected;
    }
  }
}

} // namespace
