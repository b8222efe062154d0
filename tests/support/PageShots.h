// Pages as a person sees them, in Spanish and in English: the tidiness check
// (captions that need more room than their control has, controls that stick
// out of their parent) and a fixture that runs a test in each language from a
// temporary working folder holding the joined language file.
#pragma once

#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"

#include <QAbstractButton>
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

// Parameter: the language, 1 (Spanish, the built-in texts) or 2 (English,
// from the language file; skipped when the build has none).
class LanguageShots : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    resetAppState();
    resetLang();
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    // The joined language file and the icon sit in the build folder, one up.
    const QString build = QDir(previous).absoluteFilePath("..");
    QFile::copy(build + "/Lang.txt", dir.filePath("Lang.txt"));
    setEditionValues(build);
    QDir::setCurrent(dir.path());
    language = GetParam();
    if (language > 1) {
      if (!lang().Init())
        GTEST_SKIP() << "no language file in the build folder";
      lang().LangSel = qint16(language);
    }
  }
  void TearDown() override {
    PageRegistry::instance().destroyAll();
    resetLang();
    QDir::setCurrent(previous);
  }

  // Shows `w` at its own size, grabs it to `file` and checks it is tidy.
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
