// A port map of a test's own: COM numbers pointed at devices (a simulated
// unit's pseudo-terminal, a path that does not exist) for as long as the
// object lives. The program's serial layer reads "<number>=<path>" lines from
// the file OSTREL_PORT_MAP names; the map is written in a temporary folder of
// its own and named there while the object lives, and the map named before
// (the run's empty one) is named again when it goes. Numbers it does not map
// have no device (the run has the fixed ranges off): a test never reaches a
// real serial device.
//
//   PortMap ports;                               // member of the fixture
//   ASSERT_TRUE(ports.map(7, sim->slavePath()));
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class PortMap {
public:
  PortMap();
  ~PortMap();
  PortMap(const PortMap &) = delete;
  PortMap &operator=(const PortMap &) = delete;

  // Adds "<port>=<device>" (a later line for the same number replaces it);
  // false when the file cannot be written.
  bool map(int port, const QString &device);
  // Writes the whole file as given (for tests of the map's own format).
  bool write(const QByteArray &text);
  QString path() const { return dir_.filePath(QStringLiteral("portmap.txt")); }

private:
  QTemporaryDir dir_;
  QByteArray text_;
  QByteArray previous_;
  bool hadPrevious_ = false;
};
