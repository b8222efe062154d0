// A test that runs in a folder of its own holding the build's joined
// Lang.txt (the file that ships), with the language service started on it and
// the model and edition values fresh; TearDown destroys the pages and puts
// the language service, the model and the working folder back.
#pragma once

#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShippedLangTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    // The joined file sits in the build folder, above the test programs.
    build = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".."));
    // The main window's start-up reads the icon beside the program (without
    // it the language service stays off): the build's own, put there once.
    const QString icon = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvane.ico"));
    if (!QFile::exists(icon))
      QFile::copy(build + QStringLiteral("/corvane.ico"), icon);
    QFile in(build + QStringLiteral("/Lang.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "the build has no Lang.txt";
    shipped = in.readAll();
    ASSERT_FALSE(shipped.isEmpty()) << "the build's Lang.txt is empty";
    resetAppState();
    resetLang();
    setEditionValues(build);
    QDir::setCurrent(dir.path());
    QFile out(QStringLiteral("Lang.txt"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(shipped);
    out.close();
    ASSERT_TRUE(lang().Init());
  }
  void TearDown() override {
    PageRegistry::instance().destroyAll();
    resetLang();
    resetAppState();
    QDir::setCurrent(previous);
  }

  QTemporaryDir dir;
  QString previous, build;
  QByteArray shipped;
};
