// Common ground of the action, timer and macro page tests: a fresh model and
// language service, a configuration file in a temporary folder, and small
// helpers that drive the pages through their widgets.
#pragma once

#include "actions/ActionCatalogue.h"
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "shell/ConfigPage.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
// Readable QStrings in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

class PageFixture : public ::testing::Test {
protected:
  void SetUp() override {
    resetAppState();
    resetLang();
    app().ProductName = edition::ProductName;
    ASSERT_TRUE(dir_.isValid());
    app().ConfFile = dir_.filePath("test.vdk");
  }
  void TearDown() override { pages_.clear(); }

  // A page of type P, shown as the navigation shows it.
  template <class P> P &page() {
    auto p = std::make_unique<P>();
    P &ref = *p;
    ref.show();
    pages_.push_back(std::move(p));
    return ref;
  }
  void dropPages() { pages_.clear(); }

  template <class W> static W *child(QWidget &page, const QString &name) {
    W *w = page.findChild<W *>(name);
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
    return w;
  }

  // Saves the pages into the configuration file as one batch.
  static void saveAll(std::initializer_list<ConfigPage *> pages) {
    IniBatch batch(app().ConfFile);
    for (ConfigPage *p : pages)
      p->SaveConf();
    ASSERT_TRUE(batch.commit()) << batch.errorText().toStdString();
  }
  static bool restore(ConfigPage &p, QString *failed = nullptr) {
    IniBatch batch(app().ConfFile);
    return p.RestoreConf(failed);
  }
  // Writes the configuration file as given (Windows-1252 text).
  static void writeFile(const QByteArray &text) {
    QFile f(app().ConfFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  static QByteArray fileText() {
    QFile f(app().ConfFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The next ActEdit: adds the catalogue rows `addRows`, then confirms (OK)
  // or cancels.
  static void expectActEdit(std::vector<int> addRows, bool confirm) {
    scripted().expectExec("ActEdit", [addRows, confirm](QObject *o) {
      auto *d = qobject_cast<QDialog *>(o);
      EXPECT_NE(d, nullptr);
      if (!d)
        return 0;
      auto *ref = d->findChild<QListWidget *>("RefList");
      for (int r : addRows) {
        ref->setCurrentRow(r);
        d->findChild<QPushButton *>("AddButton")->click();
      }
      d->findChild<QPushButton *>(confirm ? "OKButton" : "CancelButton")->click();
      return d->result();
    });
  }

private:
  QTemporaryDir dir_;
  std::vector<std::unique_ptr<QWidget>> pages_;
};
