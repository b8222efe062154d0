/*
 * Keeps a test run off the user's settings and each test's process-wide changes away from the next
 * test. The temporary folder comes first, because the settings and port-map paths are built from
 * it and are empty strings until it exists. StateGuard then takes one snapshot as a test starts
 * and another as it ends, reports each difference and puts the earlier value back.
 */
#include "support/TestEnvironment.h"

#include "link/Comms.h"
#include "model/Model.h"
#include "platform/core/CommPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Owned for the whole process: destroying the QTemporaryDir at exit removes the folder with
// everything in it.
std::unique_ptr<QTemporaryDir> g_runDir;

QString runPath(const QString &name) { return g_runDir ? g_runDir->filePath(name) : QString(); }

// The folder QSettings puts user-scope INI files in now.
QString currentSettingsFolder() {
  // QSettings has no getter for the path given to setPath, so the folder is worked out from a
  // probe's file name: "<folder>/probe/probe.ini" loses its file name, then the "probe"
  // organization folder. Nothing is written, as no value is set.
  const QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("probe"),
                        QStringLiteral("probe"));
  return QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
}

} // namespace

bool installTestEnvironment() {
  g_runDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("ostrel-test-XXXXXX")));
  if (!g_runDir->isValid()) {
    std::fprintf(stderr, "cannot make the test run's temporary folder: %s\n",
                 qPrintable(g_runDir->errorString()));
    return false;
  }
  QStandardPaths::setTestModeEnabled(true);
  QDir().mkpath(testSettingsFolder());
  setSettingsFolder(testSettingsFolder());
  QFile map(testPortMapFile());
  if (!map.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write the empty port map %s\n", qPrintable(testPortMapFile()));
    return false;
  }
  map.close();
  qputenv("OSTREL_PORT_MAP", QFile::encodeName(testPortMapFile()));
  CommPort::setDefaultDevices(false);
  return true;
}

QString testSettingsFolder() { return runPath(QStringLiteral("settings")); }
QString testPortMapFile() { return runPath(QStringLiteral("portmap.txt")); }

void setSettingsFolder(const QString &folder) {
  // setPath affects only QSettings objects created afterwards; an existing one keeps its file.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void storeStartSettings(const QString &language, const QString &comPort) {
  const QString product = QString::fromLatin1(edition::ProductName);
  QSettings s(QString::fromLatin1(edition::MakerName), product);
  s.beginGroup(product);
  s.setValue(QStringLiteral("Idioma"), language);
  s.setValue(QStringLiteral("ComPort"), comPort);
}

struct StateGuard::Snapshot {
  QProcessEnvironment env;
  QString cwd;
  QString settings;
  int writeTimeout = 0;
  int pollInterval = 0;
  bool defaultDevices = false;
  LineStateSource *lines = nullptr;
  qint32 replyOverride = 0;
};

StateGuard::Snapshot StateGuard::take() {
  Snapshot s;
  s.env = QProcessEnvironment::systemEnvironment();
  s.cwd = QDir::currentPath();
  s.settings = currentSettingsFolder();
  s.writeTimeout = CommPort::writeTimeout();
  s.pollInterval = CommPort::pollInterval();
  s.defaultDevices = CommPort::defaultDevices();
  s.lines = CommPort::lineStateSource();
  s.replyOverride = comms().replyTimeOutOverride();
  return s;
}

void StateGuard::OnTestStart(const ::testing::TestInfo &) {
  delete before_;
  // Replaces any snapshot still held, so the comparison starts from this test's state.
  before_ = new Snapshot(take());
}

void StateGuard::OnTestEnd(const ::testing::TestInfo &) {
  if (!before_)
    return;
  const Snapshot b = *before_;
  // Taken before anything is restored, so putting one value back cannot hide or cause a difference
  // in another.
  const Snapshot a = take();
  delete before_;
  before_ = nullptr;
  QStringList leaks;

  // Names from both sides, so that a variable the test added and one it removed are both found.
  QStringList names = b.env.keys() + a.env.keys();
  names.removeDuplicates();
  for (const QString &n : names) {
    // Presence is compared as well as value, since value() gives an empty string both for an unset
    // variable and for one set to nothing.
    if (b.env.contains(n) == a.env.contains(n) && b.env.value(n) == a.env.value(n))
      continue;
    leaks << QStringLiteral("environment variable %1 (\"%2\" -> \"%3\")").arg(n, b.env.value(n), a.env.value(n));
    // A variable that did not exist before is unset, not set to empty, which would still count as
    // present.
    if (b.env.contains(n))
      qputenv(n.toLocal8Bit().constData(), b.env.value(n).toLocal8Bit());
    else
      qunsetenv(n.toLocal8Bit().constData());
  }
  if (a.cwd != b.cwd) {
    leaks << QStringLiteral("working folder (%1 -> %2)").arg(b.cwd, a.cwd);
    QDir::setCurrent(b.cwd);
  }
  if (a.settings != b.settings) {
    leaks << QStringLiteral("settings folder (%1 -> %2)").arg(b.settings, a.settings);
    setSettingsFolder(b.settings);
  }
  if (a.writeTimeout != b.writeTimeout) {
    leaks << QStringLiteral("serial write time-out (%1 -> %2 ms)").arg(b.writeTimeout).arg(a.writeTimeout);
    CommPort::setWriteTimeout(b.writeTimeout);
  }
  if (a.pollInterval != b.pollInterval) {
    leaks << QStringLiteral("carrier poll interval (%1 -> %2 ms)").arg(b.pollInterval).arg(a.pollInterval);
    CommPort::setPollInterval(b.pollInterval);
  }
  if (a.defaultDevices != b.defaultDevices) {
    leaks << QStringLiteral("default serial devices (%1 -> %2)").arg(b.defaultDevices).arg(a.defaultDevices);
    CommPort::setDefaultDevices(b.defaultDevices);
  }
  // Only the pointers are compared; the snapshot does not own the source, so the earlier one must
  // still be alive to be put back.
  if (a.lines != b.lines) {
    leaks << QStringLiteral("modem-line source");
    CommPort::setLineStateSource(b.lines);
  }
  if (a.replyOverride != b.replyOverride) {
    leaks << QStringLiteral("reply time-out override (%1 -> %2 ms)").arg(b.replyOverride).arg(a.replyOverride);
    comms().setReplyTimeOutOverride(b.replyOverride);
  }
  // Reported once everything is restored; ADD_FAILURE is non-fatal, so each leak gets its own
  // failure.
  for (const QString &l : leaks)
    ADD_FAILURE() << "the test left the " << l.toStdString() << " changed; restore it in TearDown";
}
