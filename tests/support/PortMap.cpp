#include "support/PortMap.h"

#include <QDir>
#include <QFile>

bool mapPort(const QString &folder, int port, const QString &device) {
  const QString map = QDir(folder).filePath(QStringLiteral("portmap.txt"));
  QFile f(map);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.write(QString("%1=%2\n").arg(port).arg(device).toLocal8Bit());
  f.close();
  qputenv("OSTREL_PORT_MAP", map.toLocal8Bit());
  return true;
}
