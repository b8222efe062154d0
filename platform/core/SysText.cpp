/*
 * Words the reasons for file errors and, after a failed call, tries the operation again to learn
 * the reason. The two probes return 0 or the errno of their own call; readCause passes that number
 * to cause, which picks a sentence and runs it through the translator held in g_translator.
 */
#include "platform/core/SysText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
SysText::Translator g_translator = nullptr;
}

void SysText::setTranslator(Translator translator) { g_translator = translator; }

SysText::Translator SysText::translator() { return g_translator; }

QString SysText::Translate(const QString &source) { return g_translator ? g_translator(source) : source; }

QString SysText::cause(int err) {
  switch (err) {
  case EACCES:
  case EPERM:
    return Translate(QStringLiteral("no hay permiso"));
  case EROFS:
    return Translate(QStringLiteral("el disco es de solo lectura"));
  case ENOSPC:
  case EDQUOT:
    return Translate(QStringLiteral("no queda espacio en el disco"));
  case ENOENT:
    return Translate(QStringLiteral("no existe"));
  case ENOTDIR:
    return Translate(QStringLiteral("una parte de la ruta no es una carpeta"));
  case EISDIR:
    return Translate(QStringLiteral("es una carpeta"));
  case EIO:
    return Translate(QStringLiteral("fallo de lectura o escritura del dispositivo"));
  case EBUSY:
  case ETXTBSY:
    return Translate(QStringLiteral("esta en uso"));
  case EMFILE:
  case ENFILE:
    return Translate(QStringLiteral("hay demasiados archivos abiertos"));
  case ENAMETOOLONG:
    return Translate(QStringLiteral("el nombre es demasiado largo"));
  case ENXIO:
  case ENODEV:
    return Translate(QStringLiteral("no es un archivo que se pueda abrir"));
  case ELOOP:
    return Translate(QStringLiteral("la ruta tiene demasiados enlaces"));
  default:
    break;
  }
  // Translated before the number goes in, so the translator gets one fixed template for all
  // numbers; without a translator, 95 gives "error del sistema 95".
  return Translate(QStringLiteral("error del sistema %1")).arg(err);
}

QString SysText::readCause(const QString &path) {
  // A folder opens for reading as a file does; only reading it fails.
  const int err = QFileInfo(path).isDir() ? EISDIR : openErrno(path, false);
  return err ? cause(err) : Translate(QStringLiteral("fallo de lectura o escritura del dispositivo"));
}

int SysText::openErrno(const QString &path, bool forWrite) {
  // No O_CREAT or O_TRUNC, so the probe leaves the file's content alone. O_NOCTTY keeps a terminal
  // device from becoming the controlling terminal.
  const int fd = ::open(QFile::encodeName(path).constData(), (forWrite ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return errno;
  ::close(fd);
  return 0;
}

int SysText::createErrno(const QString &folder) {
  QByteArray name = QFile::encodeName(folder);
  if (!name.endsWith('/'))
    name += '/';
  name += ".ostrel-probe-XXXXXX";
  // mkstemp writes the real name over the X's, so the buffer must be writable and is then what
  // unlink needs.
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    return errno;
  ::close(fd);
  ::unlink(name.constData());
  return 0;
}
