/*
 * Cuts one bracketed section out of a file's text and compares it with the expected lines.
 * sectionIs() counts the headers first, because sectionLines() stops at the next header and would
 * show only the first of two sections with the same name. Differences are then listed by position,
 * up to 20 of them.
 */
#include "support/Sections.h"

#include "platform/core/CommPort.h"

namespace {

// Lines of the text, decoded, without CR/LF.
QStringList linesOf(const QByteArray &text) {
  QStringList out;
  for (QByteArray line : text.split('\n')) {
    // Takes off the CR of a CR/LF line end; spaces at the end stay and count in the comparison.
    if (line.endsWith('\r'))
      line.chop(1);
    out << CommPort::decode1252(line);
  }
  return out;
}

// An empty name matches any header. Spaces around the brackets are ignored, those inside are not:
// " [gprs] " matches "GPRS", "[ GPRS ]" does not.
bool isHeader(const QString &line, const QString &name) {
  const QString t = line.trimmed();
  return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) &&
         (name.isEmpty() || t.mid(1, t.size() - 2).compare(name, Qt::CaseInsensitive) == 0);
}

int headerCount(const QStringList &lines, const QString &name) {
  int n = 0;
  for (const QString &l : lines)
    n += isHeader(l, name) ? 1 : 0;
  return n;
}

std::string q(const QString &s) { return '"' + s.toStdString() + '"'; }

} // namespace

QStringList sectionLines(const QByteArray &fileText, const QString &name) {
  QStringList out;
  bool in = false;
  for (const QString &l : linesOf(fileText)) {
    if (isHeader(l, QString())) {
      if (in)
        break;
      in = isHeader(l, name);
    } else if (in && !l.trimmed().isEmpty()) {
      out << l;
    }
  }
  return out;
}

::testing::AssertionResult sectionIs(const QByteArray &fileText, const QString &name, const QStringList &expected) {
  const int headers = headerCount(linesOf(fileText), name);
  if (headers == 0)
    return ::testing::AssertionFailure() << "no section [" << name.toStdString() << "] in the file:\n"
                                         << fileText.toStdString();
  if (headers > 1)
    return ::testing::AssertionFailure() << "section [" << name.toStdString() << "] appears " << headers
                                         << " times";
  const QStringList saved = sectionLines(fileText, name);
  if (saved == expected)
    return ::testing::AssertionSuccess();
  auto fail = ::testing::AssertionFailure();
  fail << "section [" << name.toStdString() << "]: " << saved.size() << " lines saved, " << expected.size()
       << " expected";
  int shown = 0;
  for (qsizetype i = 0; i < std::max(saved.size(), expected.size()) && shown < 20; ++i) {
    const QString s = i < saved.size() ? saved[i] : QString();
    const QString e = i < expected.size() ? expected[i] : QString();
    if (i < saved.size() && i < expected.size() && s == e)
      continue;
    ++shown;
    fail << "\n  line " << i + 1 << ": ";
    if (i >= saved.size())
      fail << "missing, expected " << q(e);
    else if (i >= expected.size())
      fail << "saved " << q(s) << ", not expected";
    else
      fail << "saved " << q(s) << ", expected " << q(e);
  }
  return fail;
}
