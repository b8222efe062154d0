// A saved section against the lines it must hold: the one check every page
// test uses for what a page writes into a configuration file.
//
//   EXPECT_TRUE(sectionIs(fileText(), "GPRS", {"APN_SERVER=movistar.es", "APN_USER=MOVISTAR", ...}));
//
// Every key the page writes is listed by its exact text ("KEY=value" as the
// file holds it, spaces included), in the order the page writes them; a key
// missing, misspelt, added or moved fails, and the message shows each line
// that differs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The lines of section `name` in an INI text (Windows-1252), in file order,
// without line ends and blank lines; the header "[name]" is found without
// regard to case, as the program reads it. Empty when the section is absent.
QStringList sectionLines(const QByteArray &fileText, const QString &name);

// Whether section `name` is present once and holds exactly `expected`.
::testing::AssertionResult sectionIs(const QByteArray &fileText, const QString &name, const QStringList &expected);
