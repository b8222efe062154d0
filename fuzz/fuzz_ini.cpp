// Arbitrary bytes as a configuration file: parse, read, write one entry,
// serialise and parse again. The entry must read back as written and the
// text must survive the round trip unchanged.
#include "platform/core/Ansi.h"
#include "platform/core/IniFile.h"

#include <QRegularExpression>
#include <cstdlib>

namespace {

void check(bool ok) {
  if (!ok)
    std::abort();
}

// What a read returns for a value that was written.
QString expectedRead(QString v) {
  v.replace(u'\r', u' ').replace(u'\n', u' ');
  qsizetype b = 0, e = v.size();
  while (b < e && (v[b] == u' ' || v[b] == u'\t'))
    ++b;
  while (e > b && (v[e - 1] == u' ' || v[e - 1] == u'\t'))
    --e;
  v = v.mid(b, e - b);
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v;
}

// The first section and the first key in it, found the plain way.
void firstEntry(const QString &text, QString &section, QString &key) {
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  for (const QString &l : lines) {
    const QString t = l.trimmed();
    if (section.isNull()) {
      if (t.startsWith(u'['))
        section = t.mid(1, t.indexOf(u']') < 0 ? -1 : t.indexOf(u']') - 1);
    } else if (t.startsWith(u'[')) {
      return;
    } else if (l.indexOf(u'=') > 0) {
      key = l.left(l.indexOf(u'='));
      return;
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const IniFile ini = IniFile::fromBytes(bytes);
  const QByteArray once = ini.toBytes();
  // Serialising and parsing again changes nothing.
  check(IniFile::fromBytes(once).toBytes() == once);

  const QString text = AnsiToString(bytes);
  QString section, key;
  firstEntry(text, section, key);
  for (const QString &s : {section, QStringLiteral("General"), QStringLiteral("VERSION")})
    for (const QString &k : {key, QStringLiteral("KEY"), QStringLiteral("Nombre")})
      check(ini.read(s, k).size() <= ini.rawValue(s, k).value_or(QString()).size());

  // Write an entry whose value is the tail of the input.
  IniFile changed = ini;
  const QString value = text.right(300);
  const QString s = section.isEmpty() ? QStringLiteral("Fuzz") : section;
  const QString k = key.trimmed().isEmpty() ? QStringLiteral("Key") : key;
  changed.write(s, k, value);
  const IniFile again = IniFile::fromBytes(changed.toBytes());
  check(again.toBytes() == changed.toBytes());
  check(again.read(s, k) == changed.read(s, k));
  // A name that can stand in a line reads back what was written.
  const bool storable = !k.trimmed().isEmpty() && !k.contains(u'=') && !k.trimmed().startsWith(u'[') &&
                        !s.contains(u']') && !s.contains(u'\r') && !s.contains(u'\n') && !k.contains(u'\r') &&
                        !k.contains(u'\n');
  if (storable) {
    check(changed.read(s, k) == expectedRead(value));
    check(again.read(s, k) == expectedRead(value));
  }
  return 0;
}
