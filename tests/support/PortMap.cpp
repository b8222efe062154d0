#include "support/PortMap.h"

#include "platform/core/CommPort.h"

#include <QFile>

namespace {
const char *const Env = "OSTREL_PORT_MAP";
}

PortMap::PortMap() : previous_(qgetenv(Env)), hadPrevious_(qEnvironmentVariableIsSet(Env)) {
  write(QByteArray());
  qputenv(Env, QFile::encodeName(path()));
}

PortMap::~PortMap() {
  if (hadPrevious_)
    qputenv(Env, previous_);
  else
    qunsetenv(Env);
}

bool PortMap::map(int port, const QString &device) {
  // One line per number: drop an earlier line for this one.
  QByteArray kept;
  const QByteArray prefix = QByteArray::number(port) + '=';
  for (const QByteArray &line : text_.split('\n'))
    if (!line.isEmpty() && !line.startsWith(prefix))
      kept += line + '\n';
  return write(kept + prefix + QFile::encodeName(device) + '\n');
}

bool PortMap::write(const QByteArray &text) {
  text_ = text;
  QFile f(path());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const bool ok = f.write(text) == text.size();
  f.close();
  // A rewrite within one tick of the file clock may leave its stamp as it was.
  CommPort::reloadPortMap();
  return ok;
}
