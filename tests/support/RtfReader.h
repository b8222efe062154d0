// A small Rich Text reader for the tests: the text a word processor would
// show for a document, read the way RTF readers do (control words, escaped
// symbols, \'hh bytes in Windows-1252, \uN with its fallback character
// skipped, \par and \line as line ends, \tab, destination groups such as the
// font table left out). Not a copy of the writer: it knows nothing of how
// the program writes.
#pragma once

#include "platform/core/Ansi.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct RtfRead {
  QString text;
  bool wellFormed = false; // braces balanced, one outer group that begins "{\rtf"
};

inline RtfRead readRtf(const QByteArray &rtf) {
  RtfRead r;
  if (!rtf.startsWith("{\\rtf"))
    return r;
  struct Group {
    bool skip;
    int uc;
  };
  std::vector<Group> groups;
  int depth = 0;
  int skipFallback = 0;
  bool closedOuter = false;
  auto put = [&](const QString &s) {
    if (!groups.empty() && groups.back().skip)
      return;
    if (skipFallback > 0) {
      --skipFallback;
      return;
    }
    r.text += s;
  };
  qsizetype i = 0;
  bool groupStart = false;
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (closedOuter && c != '\r' && c != '\n')
      return r; // something after the document
    if (c == '{') {
      groups.push_back({!groups.empty() && groups.back().skip, groups.empty() ? 1 : groups.back().uc});
      ++depth;
      groupStart = true;
      ++i;
      continue;
    }
    if (c == '}') {
      if (groups.empty())
        return r;
      groups.pop_back();
      --depth;
      if (depth == 0)
        closedOuter = true;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      put(AnsiToString(QByteArray(1, c)));
      groupStart = false;
      ++i;
      continue;
    }
    // A control symbol or word.
    if (i + 1 >= rtf.size())
      return r;
    const char n = rtf[i + 1];
    if (n == '\\' || n == '{' || n == '}') {
      put(QString(QChar(n)));
      i += 2;
    } else if (n == '\'') {
      if (i + 3 >= rtf.size())
        return r;
      bool ok = false;
      const int v = rtf.mid(i + 2, 2).toInt(&ok, 16);
      if (!ok)
        return r;
      put(AnsiToString(QByteArray(1, char(v))));
      i += 4;
    } else if (n == '*') {
      if (!groups.empty())
        groups.back().skip = true;
      i += 2;
    } else if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z')) {
      qsizetype j = i + 1;
      while (j < rtf.size() && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z')))
        ++j;
      const QByteArray word = rtf.mid(i + 1, j - i - 1);
      qsizetype k = j;
      if (k < rtf.size() && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9'))) {
        ++k;
        while (k < rtf.size() && rtf[k] >= '0' && rtf[k] <= '9')
          ++k;
      }
      const QByteArray param = rtf.mid(j, k - j);
      if (k < rtf.size() && rtf[k] == ' ')
        ++k;
      if (groupStart && (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info"))
        groups.back().skip = true;
      else if (word == "par" || word == "line")
        put(QStringLiteral("\n"));
      else if (word == "tab")
        put(QStringLiteral("\t"));
      else if (word == "uc" && !groups.empty())
        groups.back().uc = param.toInt();
      else if (word == "u") {
        int v = param.toInt();
        if (v < 0)
          v += 65536;
        put(QString(QChar(char16_t(v))));
        skipFallback = groups.empty() ? 1 : groups.back().uc;
      }
      i = k;
    } else {
      // Other control symbols (\~, \-, ...) are not written by anything tested.
      i += 2;
    }
    groupStart = false;
  }
  r.wellFormed = closedOuter && depth == 0;
  return r;
}
