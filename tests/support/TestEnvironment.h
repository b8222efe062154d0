// What every test program sets up before its first test, and the guard that
// keeps one test's changes to process-wide state from reaching the next.
//
// The run gets a temporary folder of its own: the per-user settings live
// there (never the user's real ones) and OSTREL_PORT_MAP names an empty map
// there. The serial layer's fixed device ranges are off, so no number reaches
// a real serial device: a test opens only what it maps itself (PortMap).
//
// After every test the guard compares the environment variables, the working
// folder, the settings folder and the serial layer's timing and line-state
// overrides with what they were when the test began: any difference fails
// the test, naming it, and is put back. Fixtures restore such state in
// TearDown (which runs even when an assertion ends the body), not at the end
// of a test body.
#pragma once

#include <QString>
#include <gtest/gtest.h>

// Sets the run up as described above; call once, after the QApplication.
// False (with the reason on stderr) when the temporary folder cannot be made.
bool installTestEnvironment();

// The run's settings folder (QSettings user scope) and its empty port map.
QString testSettingsFolder();
QString testPortMapFile();

// Points the per-user settings (both formats) at `folder`; a fixture that
// does so calls it again with testSettingsFolder() in its TearDown.
void setSettingsFolder(const QString &folder);

// The per-user settings a later start finds (the language and the port
// stored), so the main window asks nothing: `language` and `comPort` as the
// program stores them (" 1", " 7").
void storeStartSettings(const QString &language, const QString &comPort);

class StateGuard : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo &) override;
  void OnTestEnd(const ::testing::TestInfo &) override;

private:
  struct Snapshot;
  static Snapshot take();
  Snapshot *before_ = nullptr;
};
