// The GPRS/FTP page through its widgets: defaults after Clear, masked
// passwords, the conversions of its boxes, the address box and its section of
// the configuration file.
#include "model/Ini.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "platform/widgets/IPBox.h"
#include "shell/GPRS.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log << msg; }

class GprsPageTest : public PageTestOf<GPRS> {
protected:
  GprsPageTest() : PageTestOf("GPRS") {}

  QLineEdit *box(const char *name) { return w<QLineEdit>(name); }
  IPBox *ip(const char *name) { return w<IPBox>(name); }
};

TEST_F(GprsPageTest, ClearShowsTheDefaultsSoAStoreKeepsThem) {
  // The page is stored as soon as it is left or re-entered: the boxes must
  // hold the defaults, not what they held before.
  app().GprsConf.ApnRetries = 3;
  page->LoadData();
  page->Clear();
  page->ChangeIndex(0);
  const GprsConfRec &g = app().GprsConf;
  EXPECT_EQ(g.ApnServer, "");
  EXPECT_EQ(g.ApnRetries, 10);
  EXPECT_EQ(g.ApnRetime, 60);
  EXPECT_EQ(g.ApnTimeout, 120);
  EXPECT_FALSE(g.AlwaysCon);
  EXPECT_FALSE(g.Enabled);
  EXPECT_EQ(g.ServerIP, "000.000.000.000");
  EXPECT_EQ(g.ServerPort, 0);
  EXPECT_EQ(g.ServerTimeout, 300);
  EXPECT_EQ(g.FtpIP, "000.000.000.000");
  EXPECT_EQ(g.FtpRetries, 10);
  EXPECT_EQ(g.FtpRetime, 60);
  EXPECT_EQ(box("TextAPNRetry")->text(), "10");
  EXPECT_EQ(box("TextTimeout")->text(), "300");
}

TEST_F(GprsPageTest, PasswordsAreMaskedAndKeptExactly) {
  EXPECT_EQ(box("TextAPNPassword")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(box("TextFTPPass")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(box("TextAPNUserName")->echoMode(), QLineEdit::Normal);

  g_log.clear();
  auto old = qInstallMessageHandler(captureLog);
  type("TextAPNPassword", "s3cr3t!APN");
  type("TextFTPPass", "ftp#Pass 9");
  save();
  page->Clear();
  ASSERT_TRUE(restore());
  qInstallMessageHandler(old);
  EXPECT_EQ(app().GprsConf.ApnPass, "s3cr3t!APN");
  EXPECT_EQ(app().GprsConf.FtpPass, "ftp#Pass 9");
  EXPECT_EQ(box("TextFTPPass")->text(), "ftp#Pass 9");
  for (const QString &line : g_log) {
    EXPECT_FALSE(line.contains("s3cr3t")) << line.toStdString();
    EXPECT_FALSE(line.contains("ftp#Pass")) << line.toStdString();
  }
}

TEST_F(GprsPageTest, EveryFieldRoundTripsAndTheFileHasTheKeys) {
  type("TextAPNServer", "movistar.es");
  type("TextAPNPassword", "apn#1");
  type("TextAPNUserName", "MOVISTAR");
  type("TextAPNRetry", "7");
  type("TextAPNRetryTime", "30");
  type("TextConTimeOut", "900");
  click("CheckHabilGPRS");
  ip("IPInputBox")->setLongAddress("80.58.1.200");
  type("TextPort", "99999"); // not limited to 65535
  type("TextTimeout", "45");
  ip("IPInputBox1")->setLongAddress("10.0.0.1");
  type("TextRuta", "/logs/unit");
  type("TextFTPUser", "anon");
  type("TextFTPPass", "ftp#2");
  type("TextFTPRetry", "3");
  type("TextFTPRetryTime", "120");
  save();

  EXPECT_TRUE(savedSectionIs("GPRS", {"APN_SERVER=movistar.es", "APN_PASS=apn#1", "APN_USER=MOVISTAR",
                                      "APN_RETRIES= 7", "APN_RETIME= 30", "APN_TIMEOUT= 900", "ALWAYS_CON=False",
                                      "ENABLED=True", "SERVER_IP=080.058.001.200", "SERVER_PORT= 99999",
                                      "SERVER_TIMEOUT= 45", "FTP_IP=010.000.000.001", "FTP_PATH=/logs/unit",
                                      "FTP_USER=anon", "FTP_PASS=ftp#2", "FTP_RETRIES= 3", "FTP_RETIME= 120"}));

  resetAppState();
  app().ConfFile = file;
  ASSERT_TRUE(restore());
  const GprsConfRec &g = app().GprsConf;
  EXPECT_EQ(g.ApnServer, "movistar.es");
  EXPECT_EQ(g.ApnPass, "apn#1");
  EXPECT_EQ(g.ApnUser, "MOVISTAR");
  EXPECT_EQ(g.ApnRetries, 7);
  EXPECT_EQ(g.ApnRetime, 30);
  EXPECT_EQ(g.ApnTimeout, 900);
  EXPECT_FALSE(g.AlwaysCon);
  EXPECT_TRUE(g.Enabled);
  EXPECT_EQ(g.ServerIP, "080.058.001.200");
  EXPECT_EQ(g.ServerPort, 99999);
  EXPECT_EQ(g.ServerTimeout, 45);
  EXPECT_EQ(g.FtpIP, "010.000.000.001");
  EXPECT_EQ(g.FtpPath, "/logs/unit");
  EXPECT_EQ(g.FtpUser, "anon");
  EXPECT_EQ(g.FtpPass, "ftp#2");
  EXPECT_EQ(g.FtpRetries, 3);
  EXPECT_EQ(g.FtpRetime, 120);
  EXPECT_EQ(box("TextPort")->text(), "99999");
  EXPECT_EQ(ip("IPInputBox1")->longAddress(), "010.000.000.001");
}

TEST_F(GprsPageTest, ALongFtpPathComesBackWholeFromTheFile) {
  QString path;
  for (int i = 0; path.size() < 300; ++i)
    path += "/logs" + QString::number(i);
  type("TextRuta", path);
  save();
  resetAppState();
  app().ConfFile = file;
  ASSERT_TRUE(restore());
  EXPECT_EQ(app().GprsConf.FtpPath, path);
  EXPECT_EQ(box("TextRuta")->text(), path);
}

TEST_F(GprsPageTest, AFileWithoutTheSectionRestoresEmptyValues) {
  writeFile("[General]\r\nVERSION=PELLIK_OSTREL\r\n");
  ASSERT_TRUE(restore());
  const GprsConfRec &g = app().GprsConf;
  EXPECT_EQ(g.ApnRetries, 0);
  EXPECT_EQ(g.ServerTimeout, 0);
  EXPECT_EQ(g.ServerIP, "");
  // The address box keeps what it showed; the next store takes it again.
  EXPECT_EQ(ip("IPInputBox")->longAddress(), "000.000.000.000");
}

TEST_F(GprsPageTest, ANumberOutOfRangeEndsTheRestoreAndNamesTheEntry) {
  writeFile("[GPRS]\r\nAPN_SERVER=a\r\nAPN_RETRIES=40000\r\nAPN_RETIME=5\r\n");
  QString failed;
  EXPECT_FALSE(restore(&failed));
  EXPECT_EQ(failed, "GPRS / APN_RETRIES");
  EXPECT_EQ(app().GprsConf.ApnServer, "a");
  EXPECT_EQ(app().GprsConf.ApnRetime, 60); // after the failure: the Clear value
}

// A refused box (not a whole number) keeps the field's value, as does a
// number that does not fit it.
TEST_F(GprsPageTest, BoxesStoreAValidNumberThatFitsOrKeepTheField) {
  struct Case {
    const char *text;
    int stored;
    bool red;
  } cases[] = {{"2.5", 3, true}, {"3.5", 3, true}, {"abc", 3, true}, {"12", 12, false}, {"9e99", 3, false}};
  for (const Case &c : cases) {
    app().GprsConf.ApnTimeout = 3;
    type("TextConTimeOut", c.text);
    page->Timer1_Timer();
    EXPECT_EQ(box("TextConTimeOut")->palette().color(QPalette::Base) == QColor(255, 0, 0), c.red) << c.text;
    page->ChangeIndex(0);
    EXPECT_EQ(app().GprsConf.ApnTimeout, c.stored) << c.text;
  }
  // "9e99" does not fit: the field kept its value and the box shows it again.
  EXPECT_EQ(box("TextConTimeOut")->text(), "3");
}

TEST_F(GprsPageTest, TypingLimitsAndCommas) {
  type("TextAPNRetry", "123");
  EXPECT_EQ(box("TextAPNRetry")->text(), "12");
  type("TextAPNServer", "a,b");
  EXPECT_EQ(box("TextAPNServer")->text(), "ab");
  app().GprsConf.ApnRetries = 12345;
  page->LoadData();
  EXPECT_EQ(box("TextAPNRetry")->text(), "12345");
}

TEST(IPBoxTest, AddressTextForms) {
  IPBox b;
  b.setLongAddress("0");
  EXPECT_EQ(b.longAddress(), "000.000.000.000");
  b.setLongAddress("80.58.1.200");
  EXPECT_EQ(b.longAddress(), "080.058.001.200");
  EXPECT_EQ(b.octet(3), 200);
  b.setLongAddress(""); // leaves the control as it was
  EXPECT_EQ(b.longAddress(), "080.058.001.200");
  b.setLongAddress("10.1");
  EXPECT_EQ(b.longAddress(), "010.001.001.001");
  b.setOctet(2, -1);
  EXPECT_EQ(b.longAddress(), "");
  // Typing refuses an octet above 255.
  b.setLongAddress("1.1.1.1");
  b.field(0)->clear();
  QTest::keyClicks(b.field(0), "300");
  EXPECT_EQ(b.field(0)->text(), "30");

  // A text the octets cannot show (from a file or the unit) is given back
  // unchanged until the user types, so a store does not turn it into "";
  // the octets show none of it rather than an address of their own.
  for (const char *odd : {"10.0.0.1234", "host.example", "1.2.3.4.5"}) {
    b.setLongAddress(odd);
    EXPECT_EQ(b.longAddress().toStdString(), odd);
    EXPECT_FALSE(b.showsAddress());
    // It stays readable (hover, screen reader) on every octet.
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(b.field(k)->text(), "") << odd << " octet " << k;
      EXPECT_EQ(b.field(k)->toolTip().toStdString(), odd);
      EXPECT_EQ(b.field(k)->accessibleDescription().toStdString(), odd);
    }
  }
  b.field(3)->setFocus();
  QTest::keyClicks(b.field(3), "7");
  EXPECT_TRUE(b.showsAddress());
  EXPECT_EQ(b.longAddress(), "");
  EXPECT_EQ(b.field(0)->toolTip(), "");
  EXPECT_EQ(b.field(0)->accessibleDescription(), "");
  b.setLongAddress("1.2.3.7");
  EXPECT_TRUE(b.showsAddress());
  EXPECT_EQ(b.longAddress(), "001.002.003.007");
}

} // namespace
