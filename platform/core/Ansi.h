// Windows-1252 text, the code page of the configuration files, the language
// file and the unit's lines. Our own table, so the result never depends on
// which converters the Qt build carries.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every byte maps to one character; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the
// same value, so any byte string survives a round trip.
QString AnsiToString(QByteArrayView bytes);
// Characters without a Windows-1252 byte are written as "?".
QByteArray StringToAnsi(QStringView text);
