// Common ground of the shell page tests: a fresh model, a configuration file
// in a temporary folder, the page of type P from the registry, cleared, and
// helpers that reach its controls and its section of the file.
#pragma once

#include "model/Ini.h"
#include "model/Model.h"
#include "model/PageRegistry.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

template <class P> class ShellPageTest : public ::testing::Test {
protected:
  explicit ShellPageTest(const char *pageName) : pageName_(pageName) {}

  void SetUp() override {
    resetAppState();
    setEditionValues(QString());
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath("conf.vdk");
    app().ConfFile = file;
    ASSERT_NO_FATAL_FAILURE(beforePage());
    page = dynamic_cast<P *>(PageRegistry::instance().page(pageName_));
    ASSERT_NE(page, nullptr);
    page->Clear();
  }
  void TearDown() override { PageRegistry::instance().destroyAll(); }

  // What a test needs in place before the page is made.
  virtual void beforePage() {}
  // What a save writes into the batch before the page's section.
  virtual void beforeSave() {}

  template <class W> W *w(const char *name) {
    W *x = page->template findChild<W *>(QLatin1String(name));
    EXPECT_NE(x, nullptr) << name;
    return x;
  }
  void type(const char *box, const QString &text) {
    QLineEdit *e = w<QLineEdit>(box);
    e->clear();
    QTest::keyClicks(e, text);
  }
  void click(const char *name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }

  void save() {
    IniBatch b(file);
    beforeSave();
    page->SaveConf();
    ASSERT_TRUE(b.commit()) << b.errorText().toStdString();
  }
  bool restore(QString *failed = nullptr) {
    IniBatch b(file);
    return page->RestoreConf(failed);
  }
  // Writes the configuration file as given (Windows-1252 text).
  void writeFile(const QByteArray &text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }

  QTemporaryDir dir;
  QString file;
  P *page = nullptr;

private:
  const char *pageName_;
};
