// The one fixture of the page tests: any configuration page, from the page
// registry or constructed by the test, driven through its widgets, saved to
// and restored from a configuration file of the test's own.
//
// Every test starts from the program's start-up state: a fresh model with the
// edition's values, the language service in Spanish (the built-in texts), a
// temporary folder of the test's own holding the configuration file `file`
// (named in app().ConfFile, not written yet) and the per-user settings, an
// empty port map of its own (`ports`: no number reaches a real serial device;
// map a simulated unit with ports.map(n, sim.slavePath())) and the scripted
// dialog seam (`scripted()`: a dialog the test did not expect fails it).
//
//   class GprsPageTest : public PageTestOf<GPRS> {   // `page`: the registry's
//   protected:                                        // page, cleared and built
//     GprsPageTest() : PageTestOf("GPRS") {}
//   };
//
//   TEST_F(GprsPageTest, SavesTheServer) {
//     type("TextAPNServer", "movistar.es");         // keystrokes: typing guards apply
//     click("CheckHabilGPRS");                      // a button, check box or radio button
//     pick("SomeCombo", 3);                         // a combo box entry, as a user picks it
//     scripted().expectMessage("Lista llena");      // the next dialog and its answer
//     save();                                       // one batch, as the program saves
//     EXPECT_TRUE(savedSectionIs("GPRS", {"APN_SERVER=movistar.es", ...}));
//     ASSERT_TRUE(restore());                       // one batch, as the program opens
//     EXPECT_EQ(w<QLineEdit>("TextAPNServer")->text(), "movistar.es");
//   }
//
// Pages. Controls are built lazily (ConfigPage::ensureUi): open() and make()
// build them, so w() finds them at once. PageTestOf<P> opens one page in
// SetUp (after beforePage()), and also shows it when asked to
// (PageTestOf("E_Aux", Shown)); PageTest alone opens or makes what a test asks.
//   open<P>(name)   the registry's page `name`, cleared and built, not shown
//                   (showPage() shows it); destroyed in TearDown.
//   make<P>(args)   a page constructed here and shown, as the navigation shows
//                   it; owned by the fixture. dropPages() destroys them all.
// The helpers below work on the current page: the last one opened or made,
// or the one named by use(). Fixtures that need something in place before
// the page exists (a port map, a model value) do it before open().
//
// Controls are found by object name (QObject::objectName), on the current
// page or on any widget (child<W>(widget, name)). A control that is missing,
// or not of the type asked for, ends the test with its name (an exception
// that the test framework reports), never with a null pointer.
//
// File: `file` is the configuration file. save() and restore() run in one
// batch each, as the program's save and open do; beforeSave() lets a fixture
// write what the program writes ahead of the page (the version key).
// writeFile() puts a file in place as given (Windows-1252 bytes), fileText()
// reads it back, savedSectionIs() compares a section with its expected lines
// (see support/Sections.h: every key by its exact text).
#pragma once

#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/ConfigPage.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"
#include "support/Sections.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// The control `name` of type W on `in` (a page, a dialog the page opened):
// a missing one, or one of another type, ends the test with its name.
template <class W = QWidget> W *control(QWidget &in, const QString &name) {
  const QList<QObject *> found = in.findChildren<QObject *>(name);
  for (QObject *c : found)
    if (W *w = qobject_cast<W *>(c))
      return w;
  if (found.isEmpty())
    throw std::runtime_error("no control \"" + name.toStdString() + "\" on " + in.objectName().toStdString());
  throw std::runtime_error("control \"" + name.toStdString() + "\" is a " + found[0]->metaObject()->className() +
                           ", not a " + W::staticMetaObject.className());
}

class PageTest : public ::testing::Test {
protected:
  void SetUp() override {
    resetAppState();
    resetLang();
    setEditionValues(QString());
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath(QStringLiteral("conf.vdk"));
    app().ConfFile = file;
    setSettingsFolder(dir.filePath(QStringLiteral("settings")));
  }
  void TearDown() override {
    dropPages();
    PageRegistry::instance().destroyAll();
    current_ = nullptr;
    resetLang();
    setSettingsFolder(testSettingsFolder());
  }

  // ---- Pages ----------------------------------------------------------------

  // The registry's page `name` as a P, cleared and with its controls built.
  template <class P = ConfigPage> P &open(const QString &name) {
    auto *p = dynamic_cast<P *>(PageRegistry::instance().page(name));
    if (!p)
      throw std::runtime_error("no page \"" + name.toStdString() + "\" of type " + typeid(P).name() +
                               " in the registry");
    p->Clear();
    p->ensureUi();
    current_ = p;
    return *p;
  }
  // A page of type P constructed here, shown as the navigation shows it.
  template <class P, class... Args> P &make(Args &&...args) {
    auto p = std::make_unique<P>(std::forward<Args>(args)...);
    P &ref = *p;
    ref.show();
    made_.push_back(std::move(p));
    current_ = &ref;
    return ref;
  }
  // Destroys the pages made by make() (the registry's stay).
  void dropPages() {
    if (current_ && std::any_of(made_.begin(), made_.end(), [&](auto &p) { return p.get() == current_; }))
      current_ = nullptr;
    made_.clear();
  }
  // The page the helpers below work on.
  void use(QWidget &page) { current_ = &page; }
  QWidget &current() const {
    if (!current_)
      throw std::runtime_error("no current page: open() or make() one first");
    return *current_;
  }

  // ---- Controls -------------------------------------------------------------

  // The control `name` of type W on `in` (see control() above).
  template <class W = QWidget> static W *child(QWidget &in, const QString &name) { return control<W>(in, name); }
  // The control `name` of type W on the current page.
  template <class W = QWidget> W *w(const QString &name) const { return child<W>(current(), name); }

  // Replaces what the box `name` holds by typing `text`, key by key, so the
  // page's typing limits and guards apply (line edits, editable combo boxes,
  // spin boxes, text edits).
  void type(const QString &name, const QString &text) { typeInto(w(name), text); }
  static void typeInto(QWidget *box, const QString &text) {
    QWidget *target = box;
    if (auto *e = qobject_cast<QLineEdit *>(box))
      e->clear();
    else if (auto *c = qobject_cast<QComboBox *>(box); c && c->isEditable())
      c->clearEditText(), target = c->lineEdit();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(box))
      s->clear();
    else if (auto *t = qobject_cast<QTextEdit *>(box))
      t->clear();
    else if (auto *t = qobject_cast<QPlainTextEdit *>(box))
      t->clear();
    else
      throw std::runtime_error("cannot type into \"" + box->objectName().toStdString() + "\" (" +
                               box->metaObject()->className() + ")");
    QTest::keyClicks(target, text);
  }
  // A mouse click on the button, check box or radio button `name` (nothing
  // happens when it is disabled, as for a user).
  void click(const QString &name) { clickButton(w<QAbstractButton>(name)); }
  // Ticks or clears the check box `name` by clicking it when it differs.
  void check(const QString &name, bool on) {
    auto *b = w<QAbstractButton>(name);
    if (b->isChecked() != on)
      clickButton(b);
  }
  // A check box or option button takes a click only on its box and caption,
  // which a layout may leave narrower than the button: it is clicked on its
  // box. Other buttons in their middle.
  static void clickButton(QAbstractButton *b) {
    if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(qMin(6, b->width() / 2), b->height() / 2));
    else
      QTest::mouseClick(b, Qt::LeftButton);
  }
  // Selects entry `index` of the combo box `name` as a user does (both the
  // change and the activation are signalled).
  void pick(const QString &name, int index) {
    auto *c = w<QComboBox>(name);
    if (index < 0 || index >= c->count())
      throw std::runtime_error("combo box \"" + name.toStdString() + "\" has no entry " + std::to_string(index));
    c->setCurrentIndex(index);
    emit c->activated(index);
  }
  void pick(const QString &name, const QString &text) {
    const int i = w<QComboBox>(name)->findText(text);
    if (i < 0)
      throw std::runtime_error("combo box \"" + name.toStdString() + "\" has no entry \"" + text.toStdString() + "\"");
    pick(name, i);
  }
  // Triggers the action `name` (a toolbar or menu entry).
  void trigger(const QString &name) { child<QAction>(current(), name)->trigger(); }

  // What a control shows, for assertions.
  bool on(const QString &name) const { return w<QAbstractButton>(name)->isChecked(); }
  bool enabled(const QString &name) const { return w(name)->isEnabled(); }
  QString text(const QString &name) const { return w<QLineEdit>(name)->text(); }
  // A box its page's check painted as refused.
  bool red(const QString &name) const { return w<QLineEdit>(name)->palette().color(QPalette::Base) == QColor(255, 0, 0); }

  // ---- File -----------------------------------------------------------------

  // What a save writes into the batch before the pages' sections.
  virtual void beforeSave() {}
  // Saves `pages` (default: the current page) into `file` as one batch.
  void save(std::initializer_list<ConfigPage *> pages = {}) {
    IniBatch batch(file);
    beforeSave();
    if (pages.size() == 0)
      currentConfigPage().SaveConf();
    for (ConfigPage *p : pages)
      p->SaveConf();
    ASSERT_TRUE(batch.commit()) << batch.errorText().toStdString();
  }
  // Restores `page` (default: the current page) from `file` in one batch;
  // false with the failed entry named as the page names it.
  bool restore(QString *failed = nullptr) { return restore(currentConfigPage(), failed); }
  bool restore(ConfigPage &page, QString *failed = nullptr) {
    IniBatch batch(file);
    return page.RestoreConf(failed);
  }
  // Writes `file` as given (Windows-1252 bytes).
  void writeFile(const QByteArray &text) const {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << f.errorString().toStdString();
    ASSERT_EQ(f.write(text), text.size());
  }
  QByteArray fileText() const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The lines of section `name` of `file`, and the check that it holds
  // exactly `expected` (support/Sections.h).
  QStringList section(const QString &name) const { return sectionLines(fileText(), name); }
  ::testing::AssertionResult savedSectionIs(const QString &name, const QStringList &expected) const {
    return sectionIs(fileText(), name, expected);
  }

  QTemporaryDir dir;
  QString file;
  PortMap ports;

private:
  ConfigPage &currentConfigPage() const {
    auto *p = qobject_cast<ConfigPage *>(&current());
    if (!p)
      throw std::runtime_error("the current page is not a configuration page");
    return *p;
  }
  QWidget *current_ = nullptr;
  std::vector<std::unique_ptr<QWidget>> made_;
};

// The fixture for one registered page of type P, opened in SetUp as `page`.
template <class P> class PageTestOf : public PageTest {
protected:
  // How SetUp leaves the page: built, or also shown as the navigation shows
  // it (laid out at its own size).
  enum Opening { Built, Shown };
  explicit PageTestOf(const char *registryName, Opening opening = Built)
      : name_(QString::fromLatin1(registryName)), opening_(opening) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PageTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(beforePage());
    page = &open<P>(name_);
    if (opening_ == Shown)
      page->showPage();
  }
  // What a test needs in place before the page is made.
  virtual void beforePage() {}

  P *page = nullptr;

private:
  QString name_;
  Opening opening_;
};
