#include "model/Lang.h"

#include "model/Dialogs.h"
#include "model/Model.h"
#include "model/QtLanguage.h"
#include "platform/core/Ansi.h"
#include "platform/core/IniFile.h"
#include "platform/core/SysText.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {
const QString FileName = QStringLiteral("Lang.txt");

// Set while the service writes its own file: the reason a write of it
// failed is only logged, and must not be collected into the file as a text
// to translate (nor start a second write from inside the first).
bool g_savingLang = false;

QString translateForPlatform(const QString &text) { return g_savingLang ? text : lang().Translate(text); }

std::unique_ptr<Lang> &instance() {
  static std::unique_ptr<Lang> l;
  // The serial and file layers below compose sentences too: they are worded
  // through this service as soon as it exists.
  static const bool hooked = (SysText::setTranslator(&translateForPlatform), true);
  (void)hooked;
  return l;
}

// A text that cannot stand in one group of one line: a line break would split
// the entry, a brace would end the group early.
bool storable(const QString &text) {
  for (QChar c : text)
    if (c == u'\r' || c == u'\n' || c == u'{' || c == u'}')
      return false;
  return true;
}
} // namespace

Lang &lang() {
  auto &l = instance();
  if (!l)
    l = std::make_unique<Lang>();
  return *l;
}

void resetLang() { instance() = std::make_unique<Lang>(); }

bool Lang::Init() {
  LangLoaded = false;
  // The model has no widgets: the dialog's icon is loaded where the dialog
  // is shown; here the icon file only has to be there and readable.
  const QFileInfo icon(app().IconPath);
  if (app().IconPath.isEmpty() || !icon.isFile() || !icon.isReadable() || icon.size() == 0)
    return false;
  {
    QFile probe(icon.absoluteFilePath());
    if (!probe.open(QIODevice::ReadOnly))
      return false;
  }

  LangLines.fill(QString());
  LangLineCount = 0;
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  const QString text = AnsiToString(f.readAll());
  if (f.error() != QFileDevice::NoError)
    return false;

  // Lines end with CR LF, LF or a lone CR; a last line without an end counts.
  int count = 0;
  qsizetype start = 0;
  const qsizetype n = text.size();
  const auto take = [&](qsizetype end) {
    if (count >= MaxLines)
      return false; // one line too many: the service stays off
    LangLines[size_t(count++)] = text.mid(start, end - start);
    return true;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (!take(i)) {
        LangLineCount = qint16(count);
        return false;
      }
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
        ++i;
      start = i + 1;
    }
  }
  if (start < n && !take(n)) {
    LangLineCount = qint16(count);
    return false;
  }
  LangLineCount = qint16(count);
  LangLoaded = true;
  return true;
}

QString Lang::GetString(qint16 pos, qint16 index) const {
  if (pos <= 0 || index < 0 || index >= MaxLines)
    return {};
  const QString &line = LangLines[size_t(index)];
  int group = 0;
  qsizetype i = 0;
  while (i < line.size()) {
    const qsizetype open = line.indexOf(u'{', i);
    if (open < 0)
      return {}; // a trailing stretch outside any group: an empty group
    const qsizetype close = line.indexOf(u'}', open + 1);
    if (++group == pos)
      return line.mid(open + 1, close < 0 ? -1 : close - open - 1);
    if (close < 0)
      return {};
    i = close + 1;
  }
  return {};
}

QString Lang::GetLangName(qint16 langIndex) const { return GetString(langIndex, 0); }

QString Lang::Translate(const QString &text) {
  if (!LangLoaded || LangSel == 1)
    return text;
  // The lookup runs through the empty line after the table as well, which an
  // empty text matches; a full table has no such line.
  const int last = qMin(int(LangLineCount), MaxLines - 1);
  for (int n = 0; n <= last; ++n) {
    if (GetString(1, qint16(n)) == text) {
      const QString t = GetString(LangSel, qint16(n));
      return t.isEmpty() ? text : t;
    }
  }
  if (!text.isEmpty() && storable(text))
    AddNewEntry(text);
  return text;
}

void Lang::AddNewEntry(const QString &text) {
  // A full table takes no more lines; the text is simply not collected.
  if (LangLineCount >= MaxLines)
    return;
  LangLines[size_t(LangLineCount)] = u'{' + text + u'}';
  ++LangLineCount;
  SaveLang();
}

void Lang::SaveLang() {
  QByteArray bytes;
  for (int i = 0; i < LangLineCount; ++i) {
    bytes += StringToAnsi(LangLines[size_t(i)]);
    bytes += "\r\n";
  }
  // When the file cannot be written the new lines stay in the table, so a
  // text is looked up (and not appended again) for the rest of the run; the
  // next successful save writes them too. Nobody is told: the texts are only
  // being collected for translators.
  QString error;
  g_savingLang = true;
  const bool saved = IniFile::writeFileAtomic(FileName, bytes, std::nullopt, &error);
  g_savingLang = false;
  if (!saved)
    qWarning().noquote() << "Lang.txt not saved:" << error;
}

void Lang::AskUser() {
  ChoiceRequest r;
  r.name = QStringLiteral("Lang");
  r.title = QStringLiteral("Select Language");
  for (qint16 k = 0; k <= 5; ++k) {
    const QString name = GetLangName(k);
    if (!name.isEmpty())
      r.items.append(name);
  }
  // The language in use is the one offered (the list position is the
  // language number); a number the list does not reach offers the first.
  r.current = r.items.isEmpty() ? -1 : (LangSel >= 1 && LangSel <= r.items.size() ? LangSel - 1 : 0);
  r.iconPath = app().IconPath;
  const int chosen = dialogs().choose(r);
  // OK with an entry selected takes its position as the language number;
  // cancel (or OK on an empty list) leaves the selection as it was.
  if (chosen >= 0 && chosen < r.items.size())
    LangSel = qint16(chosen + 1);
  applyQtLanguage();
}
