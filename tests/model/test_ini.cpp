// Configuration-file access: the profile-string rules of the INI layer, the
// atomic owner-only save, and batches that write a file once.
#include "model/Ini.h"
#include "platform/core/IniFile.h"
#include "support/Sections.h"
#include "support/ShippedLang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &b) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
}

class IniTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path(const QString &name = "conf.vdk") const { return dir.filePath(name); }
};

TEST(IniText, NamesMatchWithoutCaseAndFirstOneWins) {
  IniFile ini = IniFile::fromText("[General]\r\nNombre=uno\r\nNOMBRE=dos\r\n[general]\r\nOtro=x\r\n");
  EXPECT_EQ(ini.read("GENERAL", "nombre"), "uno");
  EXPECT_EQ(ini.read(" general ", " Nombre "), "uno");
  // The second section of the same name is not looked at.
  EXPECT_EQ(ini.read("General", "Otro"), "");
  ini.write("GENERAL", "nombre", "tres");
  EXPECT_EQ(ini.toText(), "[General]\r\nNombre=tres\r\nNOMBRE=dos\r\n[general]\r\nOtro=x\r\n");
}

TEST(IniText, ReadTrimsAndUnquotesOnce) {
  const struct {
    const char *line;
    const char *value;
  } cases[] = {
      {"K= 5", "5"},           {"K=\t a b \t", "a b"},  {"K=\"quoted\"", "quoted"}, {"K='single'", "single"},
      {"K= \" both \" ", " both "}, {"K=\"\"x\"\"", "\"x\""}, {"K=\"open", "\"open"},  {"K=\"mixed'", "\"mixed'"},
      {"K=\"", "\""},          {"K=", ""},              {"K = v = w", "v = w"},     {"  K=v", "v"},
  };
  for (const auto &c : cases) {
    const IniFile ini = IniFile::fromText(QString("[S]\n") + c.line);
    EXPECT_EQ(ini.read("S", "K"), QString::fromLatin1(c.value)) << c.line;
  }
}

TEST(IniText, WritesVerbatimInPlaceAtSectionEndAndAtFileEnd) {
  IniFile ini = IniFile::fromText("; a comment\r\nstray line\r\n[A]\r\nX=1\r\nodd line\r\n\r\n[B]\r\nY=2");
  ini.write("A", "X", " 5");       // in place, leading blank kept
  ini.write("A", "New", "");       // appended after the last non-blank line of A
  ini.write("C", "PERIOD", " 7");  // new section at the end
  ini.write("b", "Y", "'q'");
  EXPECT_EQ(ini.toText(), "; a comment\r\nstray line\r\n[A]\r\nX= 5\r\nodd line\r\nNew=\r\n\r\n[B]\r\nY='q'\r\n"
                          "[C]\r\nPERIOD= 7\r\n");
  EXPECT_EQ(*ini.rawValue("A", "X"), " 5");
  EXPECT_EQ(*ini.rawValue("A", "New"), "");
  EXPECT_FALSE(ini.rawValue("A", "Missing").has_value());
  EXPECT_FALSE(ini.rawValue("Nope", "X").has_value());
  EXPECT_EQ(ini.read("B", "Y"), "q");
  // Lines without "=" are not keys.
  EXPECT_EQ(ini.read("A", "odd line"), "");
}

TEST(IniText, LineBreaksInValuesNeverStartALine) {
  IniFile ini;
  ini.write("S", "K", "one\r\ntwo\rthree\nfour");
  ini.write("S", "Next", "x");
  EXPECT_EQ(ini.toText(), "[S]\r\nK=one  two three four\r\nNext=x\r\n");
  const IniFile back = IniFile::fromText(ini.toText());
  EXPECT_EQ(back.read("S", "Next"), "x");
  EXPECT_EQ(back.lineCount(), 3);
}

TEST(IniText, AnyLineEndAndNoLastLineEnd) {
  for (const char *text : {"[S]\r\nA=1\r\nB=2", "[S]\nA=1\nB=2\n", "[S]\rA=1\rB=2\r"}) {
    const IniFile ini = IniFile::fromText(text);
    EXPECT_EQ(ini.read("S", "A"), "1") << text;
    EXPECT_EQ(ini.read("S", "B"), "2") << text;
    EXPECT_EQ(ini.toText(), "[S]\r\nA=1\r\nB=2\r\n");
  }
  EXPECT_EQ(IniFile::fromText("").toText(), "");
}

TEST(IniText, UnwritableNamesAreIgnored) {
  IniFile ini;
  ini.write("S", "", "x");
  ini.write("S", "a=b", "x");
  ini.write("S", "[k", "x");
  ini.write("S]x", "k", "x");
  EXPECT_EQ(ini.toText(), "");
}

TEST(IniText, WindowsCodePageOnDisk) {
  IniFile ini;
  ini.write("S", "Nombre", QString::fromUtf8("Caña €5"));
  EXPECT_EQ(ini.toBytes(), QByteArray("[S]\r\nNombre=Ca\xf1" "a \x80" "5\r\n"));
  EXPECT_EQ(IniFile::fromBytes(ini.toBytes()).read("S", "Nombre"), QString::fromUtf8("Caña €5"));
}

TEST_F(IniTest, WriteIniAndReadIniThroughTheFile) {
  const QString f = path();
  EXPECT_EQ(ReadIni("S", "K", f), ""); // missing file
  WriteIni(" 5", "CTIMER 1", "PERIOD", f);
  WriteIni("", "CTIMER 1", "Empty", f);
  EXPECT_EQ(readBytes(f), "[CTIMER 1]\r\nPERIOD= 5\r\nEmpty=\r\n");
  EXPECT_EQ(ReadIni("ctimer 1", "period", f), "5");
  EXPECT_EQ(ReadIni("CTIMER 1", "Empty", f), "");
  EXPECT_EQ(ReadIni("CTIMER 1", "Missing", f), "");
  // Writing an empty value keeps the key.
  WriteIni("", "CTIMER 1", "PERIOD", f);
  EXPECT_EQ(readBytes(f), "[CTIMER 1]\r\nPERIOD=\r\nEmpty=\r\n");
}

TEST_F(IniTest, LongValuesReadBackWhole) {
  const QString f = path();
  const QString v300 = QString(300, QChar(u'x')).replace(253, 1, u'y').replace(299, 1, u'}');
  const QString huge(2'000'000, QChar(u'h'));
  WriteIni(v300, "S", "K", f);
  WriteIni(huge, "S", "Huge", f);
  WriteIni("after", "S", "After", f);
  EXPECT_EQ(ReadIni("S", "K", f), v300);
  EXPECT_EQ(ReadIni("S", "Huge", f), huge);
  EXPECT_EQ(ReadIni("S", "After", f), "after");
  // Quotes and blanks around a long value still go.
  writeBytes(f, "[S]\r\nK=  \"" + QByteArray(400, 'q') + "\"  \r\n");
  EXPECT_EQ(ReadIni("S", "K", f), QString(400, u'q'));
}

TEST_F(IniTest, OddLinesSurviveARewrite) {
  const QString f = path();
  writeBytes(f, "junk before\r\n[VERSION]\r\nKEY=PELLIK_OSTREL\r\n;comment=no\r\nno equals here\r\nkey=dup\r\n"
                "\r\n[Other]\r\n\"q\"=1\r\n=novalue");
  WriteIni("X", "VERSION", "KEY", f);
  WriteIni("1", "Other", "New", f);
  EXPECT_EQ(readBytes(f), "junk before\r\n[VERSION]\r\nKEY=X\r\n;comment=no\r\nno equals here\r\nkey=dup\r\n"
                          "\r\n[Other]\r\n\"q\"=1\r\n=novalue\r\nNew=1\r\n");
}

TEST_F(IniTest, SavedFilesAreOwnerOnly) {
  const QString f = path();
  writeBytes(f, "[S]\r\nK=1\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0644), 0);
  WriteIni("2", "S", "K", f);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const QString g = path("new.vdk");
  IniBatch b(g);
  WriteIni("1", "S", "K", g);
  ASSERT_TRUE(b.commit());
  ASSERT_EQ(::stat(QFile::encodeName(g).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniTest, FailedSaveLeavesTheOldFileAndSaysWhy) {
  const QString f = path();
  const QByteArray old = "[S]\r\nK=old\r\n";
  writeBytes(f, old);

  // A read-only file.
  QFile::setPermissions(f, QFileDevice::ReadOwner);
  {
    IniBatch b(f);
    WriteIni("new", "S", "K", f);
    EXPECT_EQ(ReadIni("S", "K", f), "new"); // the batch sees its own writes
    EXPECT_FALSE(b.commit());
    EXPECT_TRUE(b.errorText().contains("solo lectura")) << b.errorText().toStdString();
  }
  WriteIni("new", "S", "K", f); // the slow path fails as quietly as it must
  QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(readBytes(f), old);

  // A folder that takes no new file (a read-only one; /proc when permissions
  // do not bind us).
  const bool root = ::geteuid() == 0;
  const QString inFixed = root ? QStringLiteral("/proc/ostrel-test.vdk") : f;
  if (!root)
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  {
    IniBatch b(inFixed);
    WriteIni("new", "S", "K", inFixed);
    EXPECT_FALSE(b.commit());
    EXPECT_FALSE(b.errorText().isEmpty());
  }
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(readBytes(f), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"conf.vdk"});

  // A missing folder.
  const QString lost = dir.filePath("nowhere/conf.vdk");
  IniBatch b(lost);
  WriteIni("1", "S", "K", lost);
  EXPECT_FALSE(b.commit());
  EXPECT_TRUE(b.errorText().contains("carpeta")) << b.errorText().toStdString();
  EXPECT_EQ(ReadIni("S", "K", dir.filePath("nowhere/other.vdk")), "");

  // A folder where the file should be.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.vdk"));
  const QString folder = dir.filePath("folder.vdk");
  IniBatch c(folder);
  WriteIni("1", "S", "K", folder);
  EXPECT_FALSE(c.commit());
  EXPECT_FALSE(c.errorText().isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Why a save failed, in the language chosen, worded from its cause: a folder
// that is there but takes no file says so, never that something does not
// exist. The same file refused in Spanish and then in English (the shipped
// language file), each reason whole in one language.
class IniReasonTest : public ShippedLangTest {};

TEST_F(IniReasonTest, AFailedSaveSaysWhyInTheLanguageChosen) {
  const bool root = ::geteuid() == 0;
  const QString here = QDir::toNativeSeparators(dir.path());
  const QString readOnly = dir.filePath("ro.vdk");
  writeBytes(readOnly, "[S]\r\nK=old\r\n");
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.vdk"));
  struct Case {
    QString file, spanish, english;
  } cases[] = {
      // /proc takes no new file, root or not: for root it is no matter of
      // permission, which must not be given as the reason.
      {"/proc/prueba.vdk",
       root ? "No se puede escribir en la carpeta /proc: la carpeta no admite archivos nuevos"
            : "No se puede escribir en la carpeta /proc: no hay permiso",
       root ? "Cannot write to the folder /proc: the folder does not take new files"
            : "Cannot write to the folder /proc: no permission"},
      {dir.filePath("nowhere/c.vdk"), "No existe la carpeta " + here + "/nowhere",
       "The folder " + here + "/nowhere does not exist"},
      {readOnly, "El archivo " + here + "/ro.vdk es de solo lectura", "The file " + here + "/ro.vdk is read-only"},
      // Found by the batch's read already.
      {dir.filePath("folder.vdk"), "No se puede leer el archivo " + here + "/folder.vdk: es una carpeta",
       "The file " + here + "/folder.vdk cannot be read: it is a folder"},
  };
  for (const Case &c : cases)
    for (const qint16 language : {1, 2}) {
      lang().LangSel = language;
      IniBatch b(c.file);
      WriteIni("new", "S", "K", c.file);
      EXPECT_FALSE(b.commit()) << c.file.toStdString();
      EXPECT_EQ(b.errorText(), language == 1 ? c.spanish : c.english);
    }
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(readBytes(readOnly), "[S]\r\nK=old\r\n");
  EXPECT_FALSE(QFile::exists("/proc/prueba.vdk"));
}

// A file that cannot be read says so in the language chosen, with its cause.
TEST_F(IniReasonTest, AFileThatCannotBeReadSaysWhyInTheLanguageChosen) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.vdk"));
  const QString folder = dir.filePath("folder.vdk");
  const QString shown = QDir::toNativeSeparators(folder);
  for (const qint16 language : {1, 2}) {
    lang().LangSel = language;
    IniFile ini;
    QString error;
    EXPECT_EQ(ini.load(folder, &error), IniFile::LoadResult::Unreadable);
    EXPECT_EQ(error, language == 1 ? "No se puede leer el archivo " + shown + ": es una carpeta"
                                   : "The file " + shown + " cannot be read: it is a folder");
  }
}

// A file that exists but cannot be read is not replaced by one holding only
// the new entries: a write-only file (permissions do not bind root, so only
// for other users) and a socket, which nobody, root included, can open as a
// file.
TEST_F(IniTest, UnreadableFileIsNotReplaced) {
  const QString writeOnly = path();
  writeBytes(writeOnly, "[S]\r\nK=secret\r\n");
  QFile::setPermissions(writeOnly, QFileDevice::WriteOwner);
  const QString socket = path("socket.vdk");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(socket);
  ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

  QStringList targets{socket};
  if (::geteuid() != 0)
    targets << writeOnly;
  for (const QString &f : targets) {
    const std::string what = QFileInfo(f).fileName().toStdString();
    EXPECT_EQ(ReadIni("S", "K", f), "") << what;
    {
      IniBatch b(f);
      WriteIni("x", "S", "Other", f);
      EXPECT_FALSE(b.commit()) << what;
      EXPECT_FALSE(b.errorText().isEmpty()) << what;
    }
    WriteIni("x", "S", "Other", f);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(name.constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  ::close(fd);
  QFile::setPermissions(writeOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(readBytes(writeOnly), "[S]\r\nK=secret\r\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
            (QStringList{"conf.vdk", "socket.vdk"}));
}

TEST_F(IniTest, ABatchWritesTheFileOnce) {
  const QString f = path();
  writeBytes(f, "[KEEP]\r\nA=1\r\n");
  const quint64 before = IniFile::writeCount();
  {
    IniBatch b(f);
    for (int s = 0; s < 20; ++s)
      for (int k = 0; k < 10; ++k)
        WriteIni(QString::number(k), QString("SEC %1").arg(s), QString("K%1").arg(k), f);
    EXPECT_EQ(ReadIni("sec 3", "k4", f), "4");
    EXPECT_EQ(IniFile::writeCount(), before); // nothing on disk yet
    EXPECT_EQ(readBytes(f), "[KEEP]\r\nA=1\r\n");
    {
      IniBatch nested(f); // a nested batch shares the text
      EXPECT_EQ(ReadIni("SEC 3", "K4", f), "4");
    }
    ASSERT_TRUE(b.commit());
    EXPECT_EQ(IniFile::writeCount(), before + 1);
    EXPECT_TRUE(b.commit()); // nothing new: no second write
    EXPECT_EQ(IniFile::writeCount(), before + 1);
  }
  EXPECT_EQ(ReadIni("KEEP", "A", f), "1");
  EXPECT_EQ(ReadIni("SEC 19", "K9", f), "9");

  // Dropped without commit: nothing written.
  {
    IniBatch b(f);
    WriteIni("gone", "KEEP", "A", f);
  }
  EXPECT_EQ(ReadIni("KEEP", "A", f), "1");
  EXPECT_EQ(IniFile::writeCount(), before + 1);

  // A batch that only reads writes nothing.
  {
    IniBatch b(f);
    EXPECT_EQ(ReadIni("KEEP", "A", f), "1");
    EXPECT_TRUE(b.commit());
  }
  EXPECT_EQ(IniFile::writeCount(), before + 1);
}

// The section check of the page tests: exact lines in order, nothing more.
TEST(SectionCheck, PassesOnlyOnTheExactLines) {
  const QByteArray text = "[General]\r\nVERSION=X\r\n\r\n[GPRS]\r\nAPN_USER=a\r\nSERVER_TIMEOUT= 45\r\n"
                          "\r\n[Other]\r\nK=\xf1\r\n";
  EXPECT_EQ(sectionLines(text, "gprs"), (QStringList{"APN_USER=a", "SERVER_TIMEOUT= 45"}));
  EXPECT_TRUE(sectionIs(text, "GPRS", {"APN_USER=a", "SERVER_TIMEOUT= 45"}));
  EXPECT_TRUE(sectionIs(text, "OTHER", {QString::fromUtf8("K=ñ")}));
  const QStringList wrong[] = {
      {"APN_USER=a", "SERVER_TIMEUT= 45"}, // misspelt key
      {"APN_USER=a", "SERVER_TIMEOUT=45"}, // value without its space
      {"SERVER_TIMEOUT= 45", "APN_USER=a"}, // order
      {"APN_USER=a"},                       // a key not expected
      {"APN_USER=a", "SERVER_TIMEOUT= 45", "FTP_USER="}, // a key missing
  };
  for (const QStringList &w : wrong)
    EXPECT_FALSE(sectionIs(text, "GPRS", w)) << w.join('|').toStdString();
  EXPECT_FALSE(sectionIs(text, "FTP", {}));                              // absent
  EXPECT_FALSE(sectionIs(text + "[gprs]\r\nX=1\r\n", "GPRS", sectionLines(text, "GPRS"))); // twice
}

} // namespace
