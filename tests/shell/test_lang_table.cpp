// The shipped language table is complete: every source text the program
// passes through the language service has its English line. The texts are
// collected two ways, so that pages and tools added later are covered without
// touching this test:
// - at run time, by the language service itself: every registered page and
//   tool window is built and its captions applied (likewise the navigation
//   tree and the action catalogue) against a copy of the shipped file, and a
//   text the copy lacks is appended to it as the service does for any new text;
// - in the sources, every literal handed straight to T(...) or Translate(...),
//   which reaches the messages no caption routine shows.
// A caption that never passes through the service at all is caught by
// showing every window in Spanish and then in English: a caption with words
// that reads the same in both must be a line of the file (kept the same on
// purpose) or a name.
#include "actions/ActionCatalogue.h"
#include "link/ConfUpload.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "platform/core/Ansi.h"
#include "shell/NavTree.h"
#include "support/ScriptedDialogs.h"
#include "support/ShippedLang.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

namespace {

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The C++ literal body as text: the escapes a caption can use.
QString unescape(const QString &body) {
  QString out;
  for (qsizetype i = 0; i < body.size(); ++i) {
    QChar c = body[i];
    if (c != u'\\' || i + 1 == body.size()) {
      out += c;
      continue;
    }
    const QChar e = body[++i];
    switch (e.unicode()) {
    case 'n': out += u'\n'; break;
    case 'r': out += u'\r'; break;
    case 't': out += u'\t'; break;
    case 'x': {
      qsizetype j = i + 1;
      while (j < body.size() && j < i + 3 && isxdigit(body[j].toLatin1()))
        ++j;
      out += QChar(body.mid(i + 1, j - i - 1).toUShort(nullptr, 16));
      i = j - 1;
      break;
    }
    default: out += e;
    }
  }
  return out;
}

// Source text -> where it was met ("file:line" or "page Name").
using Texts = std::map<QString, QString>;

// Literals handed straight to the language service in the program's sources.
Texts literalTexts(const QString &root) {
  static const QRegularExpression call(QStringLiteral(
      R"re((?:(?<![\w.:])T|\bTranslate)\(\s*(?:(QStringLiteral|QLatin1String|QLatin1StringView|)re"
      R"re(QString::fromUtf8|QString::fromLatin1|u)\(\s*)?((?:"(?:[^"\\\n]|\\.)*"\s*)+))re"));
  static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  // Comments may quote calls; they are blanked out, keeping the line count.
  static const QRegularExpression comment(QStringLiteral(R"re((?m)^[ \t]*//[^\n]*)re"));
  Texts texts;
  for (const char *dir : {"model", "link", "shell", "actions", "channels", "service", "blinkor", "platform"}) {
    QDirIterator it(root + u'/' + QLatin1String(dir), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QString code = QString::fromUtf8(readAll(path));
      code.replace(comment, QString());
      for (auto m = call.globalMatch(code); m.hasNext();) {
        const auto match = m.next();
        // Only a literal that is the whole argument: T("x %1").arg(n) is
        // looked up as given, T(QStringLiteral("x %1").arg(n)) is not.
        qsizetype at = match.capturedEnd();
        auto skipBlanks = [&] {
          while (at < code.size() && code[at].isSpace())
            ++at;
        };
        skipBlanks();
        if (match.hasCaptured(1) && at < code.size() && code[at] == u')')
          ++at, skipBlanks();
        if (at >= code.size() || code[at] != u')')
          continue;
        QString text;
        for (auto p = piece.globalMatch(match.captured(2)); p.hasNext();)
          text += unescape(p.next().captured(1));
        const int line = int(code.left(match.capturedStart()).count(u'\n')) + 1;
        texts.emplace(text, QDir(root).relativeFilePath(path) + u':' + QString::number(line));
      }
    }
  }
  return texts;
}

// What the service can hold: one group of one line (see Lang::Translate).
bool storable(const QString &text) {
  static const QRegularExpression bad(QStringLiteral("[\\r\\n{}]"));
  return !text.isEmpty() && !text.contains(bad);
}

// The captions a window shows (labels, buttons, frames, fixed list entries,
// its title), keyed by the control that shows them.
std::map<QString, QString> captions(QWidget *window) {
  std::map<QString, QString> out;
  auto put = [&](QObject *o, const QString &part, const QString &text) {
    const QString key = QString::number(quintptr(o), 16) + u'/' + part;
    out[key] = text;
  };
  put(window, QStringLiteral("title"), window->windowTitle());
  for (QWidget *c : window->findChildren<QWidget *>()) {
    if (c->property("ostrelKeepCaption").toBool())
      continue;
    if (auto *l = qobject_cast<QLabel *>(c))
      put(c, QStringLiteral("text"), l->text());
    else if (auto *b = qobject_cast<QAbstractButton *>(c))
      put(c, QStringLiteral("text"), b->text());
    else if (auto *g = qobject_cast<QGroupBox *>(c))
      put(c, QStringLiteral("title"), g->title());
    else if (auto *cb = qobject_cast<QComboBox *>(c); cb && !cb->isEditable())
      for (int i = 0; i < cb->count(); ++i)
        put(c, QString::number(i), cb->itemText(i));
  }
  return out;
}

// Names and symbols read the same in every language: the product's and the
// operators' names, and words in capitals (tags, keywords such as TRUE).
// Other captions kept on purpose are marked with keepCaption (PageForm.h).
bool keptAsIs(const QString &text, const QString &productName) {
  static const QRegularExpression word(QStringLiteral("\\p{L}*\\p{Ll}\\p{L}*"));
  static const QStringList names = {"Orange", "Movistar", "Vodafone", "Brannoc"};
  QString rest = text;
  rest.remove(productName);
  for (const QString &n : names)
    rest.remove(n);
  return !rest.contains(word);
}

class LangTable : public ShippedLangTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ShippedLangTest::SetUp());
    lang().LangSel = 2;
  }

  // The texts the service appended since the last call: those the shipped
  // file lacks.
  QStringList appended() {
    QStringList out;
    for (; seen < lang().lineCount(); ++seen)
      out << lang().GetString(1, qint16(seen));
    return out;
  }

  int seen = 0;
};

TEST_F(LangTable, EveryShippedLineHasItsEnglishText) {
  QStringList untranslated;
  for (int n = 0; n < lang().lineCount(); ++n)
    if (lang().GetString(2, qint16(n)).isEmpty())
      untranslated << lang().GetString(1, qint16(n));
  EXPECT_TRUE(untranslated.isEmpty()) << "no English text for: " << untranslated.join(" | ").toStdString();
}

TEST_F(LangTable, EveryTextTheWindowsAskForIsShipped) {
  seen = lang().lineCount();
  Texts missing;
  auto record = [&](const QString &where) {
    for (const QString &t : appended())
      missing.emplace(t, where);
  };

  PageRegistry &reg = PageRegistry::instance();
  const QStringList names = PageRegistry::registeredNames();
  ASSERT_FALSE(names.isEmpty());
  for (const QString &name : names) {
    PageWindow *w = reg.window(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    if (auto *p = dynamic_cast<ConfigPageInterface *>(w)) {
      p->Clear();
      p->ChangeIndex(0);
    }
    w->showPage();
    w->LoadText();
    w->hidePage();
    record(QStringLiteral("page ") + name);
  }

  QTreeWidget tree;
  buildNavTree(&tree);
  record(QStringLiteral("navigation tree"));
  ActionCatalogue::texts();
  record(QStringLiteral("action catalogue"));
  ActEdit editor;
  editor.LoadText();
  record(QStringLiteral("action editor"));

  QStringList lines;
  for (const auto &[text, where] : missing)
    lines << where + QStringLiteral(": \"") + text + u'"';
  EXPECT_TRUE(missing.empty()) << "texts without a line in the shipped Lang.txt:\n"
                               << lines.join(u'\n').toStdString();
}

TEST_F(LangTable, NoCaptionStaysInSpanish) {
  QStringList same;
  PageRegistry &reg = PageRegistry::instance();
  for (const QString &name : PageRegistry::registeredNames()) {
    PageWindow *w = reg.window(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    auto *widget = qobject_cast<QWidget *>(w->object());
    if (!widget)
      continue;
    if (auto *p = dynamic_cast<ConfigPageInterface *>(w))
      p->Clear();
    lang().LangSel = 1;
    w->showPage();
    w->LoadText();
    const auto spanish = captions(widget);
    lang().LangSel = 2;
    w->LoadText();
    const auto english = captions(widget);
    w->hidePage();
    for (const auto &[key, text] : spanish) {
      const auto it = english.find(key);
      if (it == english.end() || it->second != text || keptAsIs(text, app().ProductName))
        continue;
      // The same on purpose: the file says so.
      const int before = lang().lineCount();
      const bool declared = lang().Translate(text) == text && lang().lineCount() == before;
      if (!declared)
        same << name + QStringLiteral(": \"") + text + u'"';
    }
  }
  same.removeDuplicates();
  EXPECT_TRUE(same.isEmpty()) << "captions shown in Spanish in English:\n" << same.join(u'\n').toStdString();
}

// The field captions that messages use (model/FieldCaptions.h) are captions
// their page shows, and have their English lines.
TEST_F(LangTable, DeclaredFieldCaptionsAreTheirPagesCaptions) {
  const QList<DeclaredFieldCaption> declared = declaredFieldCaptions();
  ASSERT_FALSE(declared.isEmpty());
  seen = lang().lineCount();
  QStringList problems;
  PageRegistry &reg = PageRegistry::instance();
  for (const DeclaredFieldCaption &d : declared) {
    PageWindow *w = reg.window(d.page);
    if (!w) {
      problems << d.page + QStringLiteral(": no such page");
      continue;
    }
    w->showPage();
    w->LoadText();
    QStringList shown;
    for (const auto &[key, text] : captions(qobject_cast<QWidget *>(w->object())))
      shown << text;
    w->hidePage();
    for (const QString &source : {d.caption, d.group}) {
      if (source.isEmpty())
        continue;
      if (!shown.contains(T(source)))
        problems << d.page + u'.' + d.field + QStringLiteral(": \"") + source + QStringLiteral("\" is no caption of the page");
    }
  }
  const QStringList missing = appended();
  EXPECT_TRUE(missing.isEmpty()) << "not in the shipped Lang.txt: " << missing.join(" | ").toStdString();
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(LangTable, EveryLiteralPassedToTheServiceIsShipped) {
  const Texts texts = literalTexts(QStringLiteral(OSTREL_SOURCE_DIR));
  ASSERT_GT(texts.size(), 100u) << "the source scan found almost nothing";
  QStringList lines;
  for (const auto &[text, where] : texts) {
    if (!storable(text))
      continue;
    const int before = lang().lineCount();
    lang().Translate(text);
    if (lang().lineCount() != before)
      lines << where + QStringLiteral(": \"") + text + u'"';
  }
  EXPECT_TRUE(lines.isEmpty()) << "texts without a line in the shipped Lang.txt:\n"
                               << lines.join(u'\n').toStdString();
}

// Every stored text the upload can carry is named, when it stops the upload,
// by its caption on the page that edits it: with every channel, alarm
// configuration and capability on, each text field of the set has a declared
// caption on its page (a page not built yet is left to its own tests).
TEST_F(LangTable, EveryTextTheUploadCarriesHasItsCaption) {
  AppState m;
  auto onAll = [](auto &table, qint16 interfaz) {
    for (auto &r : table) {
      r.Habil.fill(true);
      if constexpr (requires { r.Interfaz; })
        r.Interfaz = interfaz;
    }
  };
  onAll(m.AnalogInputs, If4_20mA);
  onAll(m.DigitalInputs, IfOff);
  onAll(m.FlowMeters, IfEnabled);
  onAll(m.OneWireProbes, IfTemperature);
  onAll(m.ModbusChannels, IfOff);
  onAll(m.MathChannels, IfEnabled);
  onAll(m.AuxInputs, IfEnabled);
  onAll(m.FlagAlarms, IfOff);
  for (ModbusChannel &c : m.ModbusChannels)
    c.Mult = 1;
  m.MacroLines[0] = QStringLiteral("X");
  const EditionCounts every{AnalogUsed, DigitalUsed, FlowUsed, ModbusUsed, OneWireUsed, AuxUsed};
  const UploadPlan plan = BuildConfLines(m, FeatAll, every);
  ASSERT_GT(plan.textFields.size(), 20u);
  const PageRegistry &reg = PageRegistry::instance();
  QStringList undeclared;
  for (const auto &[page, field] : plan.textFields)
    if (reg.isRegistered(page) && fieldCaptionSource(page, field).isEmpty())
      undeclared << page + u'.' + field;
  EXPECT_TRUE(undeclared.isEmpty()) << "texts the upload names by their member: "
                                    << undeclared.join(", ").toStdString();
}

} // namespace
