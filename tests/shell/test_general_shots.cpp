// The general, GPRS and voice pages as a person sees them, in Spanish and in
// English: grabbed to /tmp/ostrel-shots/<page>[-en].png, and checked for
// captions that do not fit their controls and controls outside the form.
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Captions that need more room than their control has, and controls that stick
// out of their parent.
QStringList untidy(QWidget *page) {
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

class PageShots : public ::testing::TestWithParam<int> {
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
  QTemporaryDir dir;
  QString previous;
  int language = 1;
};

TEST_P(PageShots, PagesAreTidyForms) {
  QDir().mkpath("/tmp/ostrel-shots");
  for (const char *name : {"General", "GPRS", "Aut_Voz"}) {
    ConfigPageInterface *p = PageRegistry::instance().page(name);
    ASSERT_NE(p, nullptr) << name;
    p->Clear();
    p->LoadText();
    auto *w = qobject_cast<QWidget *>(p->object());
    w->show();
    w->adjustSize();
    const QString suffix = language > 1 ? "-en" : "";
    EXPECT_TRUE(w->grab().save(QString("/tmp/ostrel-shots/%1%2.png").arg(name, suffix))) << name;
    const QStringList problems = untidy(w);
    EXPECT_TRUE(problems.isEmpty()) << name << ": " << problems.join("; ").toStdString();
    w->hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PageShots, ::testing::Values(1, 2));

} // namespace
