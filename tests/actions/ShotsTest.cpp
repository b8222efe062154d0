// The timer, macro and action-editor windows as a person sees them, in
// Spanish and in English: grabbed to /tmp/ostrel-shots/<page>-<lang>.png and
// checked for captions that do not fit and controls outside their form.
#include "actions/ActionCatalogue.h"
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

// Walks every descendant of the page and returns one line per layout problem, so a single run
// reports them together; an empty list means a tidy form.
QStringList untidy(QWidget *page) {
  QStringList problems;
  for (QWidget *c : page->findChildren<QWidget *>()) {
    // isVisibleTo asks whether the control would show along with the page. A child that is a
    // window of its own is placed in screen coordinates, so its geometry cannot be held against
    // the parent's.
    if (!c->isVisibleTo(page) || c->isWindow())
      continue;
    QWidget *parent = c->parentWidget();
    if (parent && !parent->rect().contains(c->geometry()))
      problems << c->objectName() + ": outside " + parent->objectName();
    // A word-wrapped label may be narrower than its one-line hint, so it is left out; one pixel of
    // rounding is allowed.
    if (auto *l = qobject_cast<QLabel *>(c); l && !l->wordWrap() && l->sizeHint().width() > l->width() + 1)
      problems << l->objectName() + ": caption cut";
    if (auto *b = qobject_cast<QAbstractButton *>(c); b && b->sizeHint().width() > b->width() + 1)
      problems << b->objectName() + ": caption cut";
    // The title is measured by its font plus 16 pixels for the frame: a title 90 wide needs a box
    // of at least 106.
    if (auto *g = qobject_cast<QGroupBox *>(c); g && g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
      problems << g->objectName() + ": title cut";
  }
  return problems;
}

class ActionShots : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    resetAppState();
    resetLang();
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    // The joined language file and the icon sit in the build folder, one up.
    const QString build = QDir(previous).absoluteFilePath("..");
    // The test runs inside the temporary folder, because the language file is looked for in the
    // current one. Without a copy the English run ends in the skip below; Spanish needs no file.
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
  // The pages go while the language service is still as they used it, and the old folder becomes
  // current again before the destructor of `dir` removes the temporary one.
  void TearDown() override {
    PageRegistry::instance().destroyAll();
    resetLang();
    QDir::setCurrent(previous);
  }
  void check(QWidget *w, const QString &name) {
    QDir().mkpath("/tmp/ostrel-shots");
    w->show();
    w->adjustSize();
    const QString file = QString("/tmp/ostrel-shots/%1-%2.png").arg(name, language > 1 ? "en" : "es");
    EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    const QStringList problems = untidy(w);
    EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ": " << problems.join("; ").toStdString();
    w->hide();
  }
  QTemporaryDir dir;
  QString previous;
  int language = 1;
};

TEST_P(ActionShots, PagesAreTidyForms) {
  // Some content, so the pictures show filled forms.
  app().CTimers[4] = {true, 60, false, QTime(8, 0), QTime(18, 30), 31, 3, {}};
  app().CTimers[5].Habil = true;
  app().CTimers[5].Siempre = true;
  app().WTimers[4].Habil = true;
  app().WTimers[4].Semana = 0x15;
  app().MTimers[4].Habil = true;
  // 2147483648 + 1073741824 + 1, that is bits 31, 30 and 0: the boxes for days 32, 31 and 1.
  app().MTimers[4].Mes = 3221225473.0;
  app().LTimers[4].Habil = true;
  app().LTimers[4].Period = 30;
  app().MacroLines[0] = "MACRO0={OUT0=1,NAME=Riego}";
  app().MacroLines[1] = "F0={DI0&DI1}";
  for (const char *name : {"CTimer", "WTimer", "MTimer", "LTimer", "Macros"}) {
    ConfigPageInterface *p = PageRegistry::instance().page(name);
    ASSERT_NE(p, nullptr) << name;
    // Group 4 puts timers 4 to 7 in the panels, so the records filled in above are the ones in the
    // picture.
    p->ChangeIndex(4);
    p->LoadData();
    check(qobject_cast<QWidget *>(p->object()), name);
  }
  app().ActionBuffer = {1, 42, 65, 109, 0, 0, 0, 0, 0};
  ActEdit editor;
  check(&editor, "ActEdit");
}

INSTANTIATE_TEST_SUITE_P(Languages, ActionShots, ::testing::Values(1, 2));

} // namespace
