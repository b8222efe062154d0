// Qt values as text in test failure messages (not as byte dumps). Every test
// source includes this first (the test build passes it with -include), so all
// of them print a QString the same way.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
