// Pages as a person sees them, in Spanish and in English: the tidiness check
// (captions that need more room than their control has, controls that stick
// out of their parent) and a fixture that runs a test in each language from a
// temporary working folder holding the joined language file.
//
// Pictures go to a folder of the test's own beside the test program,
// <build>/tests/shots/<suite>/ (shotsFolder()), named <name>.png in Spanish
// and <name>-en.png in English: look at them there.
#pragma once

#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

// Where `page` is untidy, one entry per fault; labels that show a picture
// have no caption to cut.
inline QStringList tidinessProblems(QWidget *page) {
  QStringList problems;
  for (QWidget *c : page->findChildren<QWidget *>()) {
    if (!c->isVisibleTo(page) || c->isWindow())
      continue;
    QWidget *parent = c->parentWidget();
    if (parent && !parent->rect().contains(c->geometry()))
      problems << c->objectName() + ": outside " + parent->objectName();
    if (auto *l = qobject_cast<QLabel *>(c); l && !l->wordWrap() && l->pixmap().isNull() &&
                                             l->sizeHint().width() > l->width() + 1)
      problems << l->objectName() + ": caption cut";
    if (auto *b = qobject_cast<QAbstractButton *>(c); b && b->sizeHint().width() > b->width() + 1)
      problems << b->objectName() + ": caption cut";
    if (auto *g = qobject_cast<QGroupBox *>(c);
        g && g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
      problems << g->objectName() + ": title cut";
  }
  return problems;
}

// The running test suite's picture folder (made if missing).
inline QString shotsFolder() {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  QString suite = info ? QString::fromLatin1(info->test_suite_name()) : QStringLiteral("other");
  suite.replace(QLatin1Char('/'), QLatin1Char('-'));
  const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("shots/") + suite);
  QDir().mkpath(folder);
  return folder;
}

// Parameter: the language, 1 (Spanish, the built-in texts) or 2 (English,
// from the build's language file, which must be there).
class LanguageShots : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    resetAppState();
    resetLang();
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    // The joined language file and the icon sit in the build folder, one up
    // from the test program (wherever the test is run from).
    const QString build = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("..");
    language = GetParam();
    const bool copied = QFile::copy(build + "/Lang.txt", dir.filePath("Lang.txt"));
    setEditionValues(build);
    QDir::setCurrent(dir.path());
    if (language > 1) {
      ASSERT_TRUE(copied) << "no language file " << build.toStdString() << "/Lang.txt";
      ASSERT_TRUE(lang().Init()) << "the language file or the icon " << app().IconPath.toStdString()
                                 << " cannot be read";
      lang().LangSel = qint16(language);
    }
  }
  void TearDown() override {
    PageRegistry::instance().destroyAll();
    resetLang();
    QDir::setCurrent(previous);
  }

  // The picture file of `base` in this language.
  QString shotFile(const QString &base) const {
    return shotsFolder() + QLatin1Char('/') + base + (language > 1 ? QStringLiteral("-en") : QString()) +
           QStringLiteral(".png");
  }
  // Shows `w` at its own size, grabs it to shotFile(name) and checks it is tidy.
  void shoot(QWidget *w, const QString &name) { shoot(w, name, shotFile(name)); }
  // The same, grabbed to `file`.
  static void shoot(QWidget *w, const QString &name, const QString &file) {
    QDir().mkpath(QFileInfo(file).path());
    w->show();
    w->adjustSize();
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    const QStringList problems = tidinessProblems(w);
    EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ": " << problems.join("; ").toStdString();
    w->hide();
  }

  QTemporaryDir dir;
  QString previous;
  int language = 1;
};
