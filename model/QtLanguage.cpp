/*
 * Picks the Qt translation that matches the chosen language and swaps it into the application. The
 * installed translator and its code are shared statics that change together, since applyQtLanguage
 * compares the code to decide whether anything needs loading.
 */
#include "model/QtLanguage.h"

#include "model/Lang.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {
// The translator in force and the code it was loaded for.
std::unique_ptr<QTranslator> &installed() {
  static std::unique_ptr<QTranslator> t;
  return t;
}
QString &installedCode() {
  static QString code;
  return code;
}
} // namespace

QString qtLanguageCode(qint16 langSel, const QString &langName) {
  if (langSel <= 1)
    return QStringLiteral("es");
  const QString name = langName.trimmed();
  if (name.isEmpty())
    return {};
  for (int l = QLocale::C + 1; l <= int(QLocale::LastLanguage); ++l) {
    const auto language = QLocale::Language(l);
    const QLocale locale(language);
    // QLocale falls back to another locale when it has no data for a language, and that locale's
    // native name would match wrongly.
    if (locale.language() != language)
      continue;
    // "Deutsch" matches the native name; the locale's name "de_DE" is then cut at the underscore
    // to "de".
    if (name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0 ||
        name.compare(locale.nativeLanguageName(), Qt::CaseInsensitive) == 0)
      return locale.name().section(u'_', 0, 0);
  }
  return {};
}

QString qtTranslationFile(const QString &code) {
  return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_%1.qm").arg(code));
}

QString applyQtLanguage() {
  if (!QCoreApplication::instance())
    return {};
  const qint16 sel = lang().LangSel;
  const QString code = qtLanguageCode(sel, lang().GetLangName(sel));
  auto &current = installed();
  if (current && installedCode() == code)
    return code;
  if (current) {
    // The old translator goes before the new file is tried, so a failed load leaves English, not
    // the previous language.
    QCoreApplication::removeTranslator(current.get());
    current.reset();
    installedCode().clear();
  }
  // Qt's texts are English: no file to load for it.
  if (code.isEmpty() || code == QLatin1String("en"))
    return {};
  auto t = std::make_unique<QTranslator>();
  if (!t->load(qtTranslationFile(code)))
    return {};
  // Qt does not take ownership; moving the unique_ptr keeps the translator's address, so the
  // installed pointer stays valid.
  QCoreApplication::installTranslator(t.get());
  current = std::move(t);
  installedCode() = code;
  return code;
}
