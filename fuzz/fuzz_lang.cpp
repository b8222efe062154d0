// Arbitrary bytes as Lang.txt: load it and look texts up. Nothing may crash,
// a lookup returns the source text or a group of the file, and the table never
// grows past its bound.
#include "model/Lang.h"
#include "model/Model.h"
#include "platform/core/Ansi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
void check(bool ok) {
  if (!ok)
    std::abort();
}
QTemporaryDir *workDir = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  workDir = new QTemporaryDir;
  QDir::setCurrent(workDir->path());
  QFile icon(workDir->filePath("corvane.ico"));
  icon.open(QIODevice::WriteOnly);
  icon.write("icon");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    QFile f(QStringLiteral("Lang.txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  resetAppState();
  app().IconPath = workDir->filePath("corvane.ico");
  resetLang();
  Lang &l = lang();
  const bool ok = l.Init();
  check(l.lineCount() <= Lang::MaxLines);

  const QString text = AnsiToString(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
  for (qint16 index : {qint16(0), qint16(1), qint16(2), qint16(Lang::MaxLines - 1), qint16(Lang::MaxLines), qint16(-1)})
    for (qint16 pos : {qint16(-1), qint16(0), qint16(1), qint16(2), qint16(5), qint16(100)})
      check(l.GetString(pos, index).size() <= text.size());

  l.LangSel = size ? qint16(data[0] % 7) : 0;
  const QString src = l.GetString(1, 1);
  const QString samples[] = {src, QStringLiteral("Aceptar"), text.left(40), QString()};
  for (const QString &s : samples) {
    const QString t = l.Translate(s);
    check(t == s || (ok && text.contains(t)));
    check(l.lineCount() <= Lang::MaxLines);
  }
  return 0;
}
