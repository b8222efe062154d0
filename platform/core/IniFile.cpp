#include "platform/core/IniFile.h"

#include "platform/core/Ansi.h"
#include "platform/core/SysText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <atomic>
#include <cerrno>

namespace {

std::atomic<quint64> filesWritten{0};

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b]))
    ++b;
  while (e > b && isBlank(s[e - 1]))
    --e;
  return s.mid(b, e - b);
}

QString fold(QStringView name) {
  QString s = trimBlanks(name).toString();
  return std::move(s).toCaseFolded(); // folds in place
}

// The section name of a header line, or nothing when the line is no header.
std::optional<QStringView> headerName(QStringView line) {
  const QStringView t = trimBlanks(line);
  if (t.isEmpty() || t[0] != u'[')
    return std::nullopt;
  const qsizetype close = t.indexOf(u']');
  return close < 0 ? t.mid(1) : t.mid(1, close - 1);
}

// The key of an entry line, or nothing when the line holds no entry.
std::optional<QStringView> entryKey(QStringView line) {
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0)
    return std::nullopt;
  const QStringView key = trimBlanks(line.left(eq));
  if (key.isEmpty())
    return std::nullopt;
  return key;
}

QString oneLine(const QString &s) {
  for (QChar c : s)
    if (c == u'\r' || c == u'\n') {
      QString t = s;
      t.replace(u'\r', u' ');
      t.replace(u'\n', u' ');
      return t;
    }
  return s;
}

} // namespace

IniFile IniFile::fromText(const QString &text) {
  IniFile f;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      f.addLine(text.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
        ++i;
      start = i + 1;
    }
  }
  if (start < n) {
    f.addLine(text.mid(start));
    f.cutShort_ = true;
  }
  return f;
}

bool IniFile::hasSection(const QString &section) const {
  return sectionIndex_.contains(fold(oneLine(section)));
}

IniFile IniFile::fromBytes(QByteArrayView bytes) { return fromText(AnsiToString(bytes)); }

void IniFile::addLine(const QString &line) {
  if (const auto name = headerName(line)) {
    Section s;
    s.hasHeader = true;
    s.lines.append(line);
    sections_.push_back(std::move(s));
    const QString folded = fold(*name);
    if (!sectionIndex_.contains(folded)) // the first section of a name counts
      sectionIndex_.insert(folded, int(sections_.size() - 1));
    return;
  }
  if (sections_.empty())
    sections_.push_back(Section{});
  Section &s = sections_.back();
  s.lines.append(line);
  if (s.hasHeader)
    if (const auto key = entryKey(line)) {
      const QString folded = fold(*key);
      if (!s.keys.contains(folded)) // the first key of a name counts
        s.keys.insert(folded, int(s.lines.size() - 1));
    }
}

IniFile::LoadResult IniFile::load(const QString &path, QString *error) {
  *this = IniFile();
  QFile f(path);
  if (!f.exists())
    return LoadResult::Missing;
  const auto unreadable = [&] {
    if (error)
      *error = SysText::Translate(QStringLiteral("No se puede leer el archivo %1: %2"))
                   .arg(QDir::toNativeSeparators(path), SysText::readCause(path));
    return LoadResult::Unreadable;
  };
  if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly))
    return unreadable();
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError)
    return unreadable();
  *this = fromBytes(bytes);
  return LoadResult::Ok;
}

const QString *IniFile::findLine(const QString &section, const QString &key) const {
  const auto si = sectionIndex_.constFind(fold(section));
  if (si == sectionIndex_.constEnd())
    return nullptr;
  const Section &s = sections_[size_t(si.value())];
  const auto ki = s.keys.constFind(fold(key));
  if (ki == s.keys.constEnd())
    return nullptr;
  return &s.lines[ki.value()];
}

std::optional<QString> IniFile::rawValue(const QString &section, const QString &key) const {
  const QString *line = findLine(oneLine(section), oneLine(key));
  if (!line)
    return std::nullopt;
  return line->mid(line->indexOf(u'=') + 1);
}

QString IniFile::read(const QString &section, const QString &key) const {
  const QString *line = findLine(oneLine(section), oneLine(key));
  if (!line)
    return {};
  QStringView v = trimBlanks(QStringView(*line).mid(line->indexOf(u'=') + 1));
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v.toString();
}

void IniFile::write(const QString &sectionName, const QString &keyName, const QString &value) {
  const QString section = oneLine(sectionName);
  const QString key = oneLine(keyName);
  // Names that would not read back as the same entry are not written.
  if (trimBlanks(key).isEmpty() || key.contains(u'=') || trimBlanks(key).startsWith(u'[') || section.contains(u']'))
    return;
  const QString folded = fold(section);
  int si;
  if (const auto it = sectionIndex_.constFind(folded); it != sectionIndex_.constEnd()) {
    si = it.value();
  } else {
    Section s;
    s.hasHeader = true;
    s.lines.append(u'[' + section + u']');
    sections_.push_back(std::move(s));
    si = int(sections_.size() - 1);
    sectionIndex_.insert(folded, si);
  }
  Section &s = sections_[size_t(si)];
  const QString fkey = fold(key);
  const QString v = oneLine(value);
  if (const auto it = s.keys.constFind(fkey); it != s.keys.constEnd()) {
    // Replaced in place; the key keeps its spelling in the file.
    QString &line = s.lines[it.value()];
    line = line.left(line.indexOf(u'=') + 1) + v;
    return;
  }
  // After the last non-blank line of the section, so that the blank lines that
  // part it from the next section stay where they are. Only blank lines move,
  // and they hold no keys, so the key indices stay right.
  int pos = int(s.lines.size());
  while (pos > 1 && trimBlanks(s.lines[pos - 1]).isEmpty())
    --pos;
  s.lines.insert(pos, key + u'=' + v);
  s.keys.insert(fkey, pos);
}

int IniFile::lineCount() const {
  int n = 0;
  for (const Section &s : sections_)
    n += int(s.lines.size());
  return n;
}

QString IniFile::toText() const {
  qsizetype size = 0;
  for (const Section &s : sections_)
    for (const QString &l : s.lines)
      size += l.size() + 2;
  QString out;
  out.reserve(size);
  for (const Section &s : sections_)
    for (const QString &l : s.lines) {
      out += l;
      out += QLatin1String("\r\n");
    }
  return out;
}

QByteArray IniFile::toBytes() const { return StringToAnsi(toText()); }

bool IniFile::save(const QString &path, QString *error) const {
  return writeFileAtomic(path, toBytes(), QFileDevice::ReadOwner | QFileDevice::WriteOwner, error);
}

quint64 IniFile::writeCount() { return filesWritten.load(); }

bool IniFile::writeFileAtomic(const QString &path, const QByteArray &bytes,
                              std::optional<QFileDevice::Permissions> permissions, QString *error) {
  const auto fail = [&](const QString &why) {
    if (error)
      *error = why;
    return false;
  };
  const QString shown = QDir::toNativeSeparators(path);
  if (path.isEmpty())
    return fail(SysText::Translate(QStringLiteral("No se ha indicado el archivo")));
  const QFileInfo fi(path);
  const QDir dir = fi.absoluteDir();
  const QString folder = QDir::toNativeSeparators(dir.path());
  if (!dir.exists())
    return fail(SysText::Translate(QStringLiteral("No existe la carpeta %1")).arg(folder));
  if (fi.isDir())
    return fail(SysText::Translate(QStringLiteral("%1 es una carpeta, no un archivo")).arg(shown));
  // A rename would replace a read-only file; its protection must hold, for
  // the administrator too, so the file's own write bit counts as well.
  if (fi.exists() && (!fi.isWritable() || !(fi.permissions() & QFileDevice::WriteOwner)))
    return fail(SysText::Translate(QStringLiteral("El archivo %1 es de solo lectura")).arg(shown));
  const auto diskFull = [&](const QSaveFile &f) {
    return f.error() == QFileDevice::ResourceError ||
           QStorageInfo(dir.absolutePath()).bytesAvailable() < bytes.size();
  };
  const auto ioFault = [] { return SysText::Translate(QStringLiteral("fallo de lectura o escritura del dispositivo")); };

  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    // The new text goes to a new file beside the old one: what stops it is
    // whatever stops a file being created in the folder, asked again here so
    // the cause is that call's own.
    const int err = SysText::createErrno(dir.path());
    QString why;
    if (err == ENOENT) // the folder is there (see above) yet takes no files: /proc, a vanished mount
      why = SysText::Translate(QStringLiteral("la carpeta no admite archivos nuevos"));
    else
      why = err ? SysText::cause(err) : ioFault();
    return fail(SysText::Translate(QStringLiteral("No se puede escribir en la carpeta %1: %2")).arg(folder, why));
  }
  // The temporary file gets the permissions before any byte is in it.
  if (!f.setPermissions(permissions ? *permissions
                                    : (fi.exists() ? fi.permissions()
                                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther))) {
    const int err = errno; // the chmod's own
    f.cancelWriting();
    return fail(SysText::Translate(QStringLiteral("No se pueden fijar los permisos de %1: %2"))
                    .arg(shown, err ? SysText::cause(err) : ioFault()));
  }
  if (f.write(bytes) != bytes.size() || !f.commit()) {
    const bool full = diskFull(f);
    const bool renamed = f.error() == QFileDevice::RenameError;
    f.cancelWriting();
    if (full)
      return fail(SysText::Translate(QStringLiteral("No queda espacio en el disco para guardar %1")).arg(shown));
    return fail(SysText::Translate(QStringLiteral("No se pudo guardar %1: %2"))
                    .arg(shown, renamed ? SysText::Translate(QStringLiteral(
                                              "el archivo nuevo no pudo ocupar el lugar del anterior"))
                                        : ioFault()));
  }
  ++filesWritten;
  return true;
}
