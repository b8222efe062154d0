// Shared conversion routines: the number and Boolean text of configuration
// files and device lines, the numeric checks, the telephone-mask channel tags,
// the week-mask and time conversions, the voice-list CRC step and the
// comma-separated field extractor. All pure functions.
#pragma once

#include <QString>
#include <QTime>
#include <optional>

// Number to text: one blank before a non-negative number, "-" before a
// negative one, "." as decimal point; floats with 7 (float) or 15 (double)
// significant digits, no leading zero before the point (" .5").
QString StrNum(int v);
QString StrNum(qint64 v);
QString StrNum(float v);
QString StrNum(double v);

// The leading number of a text: blanks, tabs and line feeds skipped wherever
// they stand, optional sign, digits, ".", exponent "E"/"D"; "&H" hex (up to 4
// digits signed 16-bit, 5..8 digits signed 32-bit); 0 when there is none.
double Val(const QString &text);

// Storing a number into an integer: rounded half to even; nullopt when the
// value is outside the target's range (the caller skips the field).
std::optional<qint16> ToInt16(double v);
std::optional<qint32> ToInt32(double v);
std::optional<quint8> ToByte(double v);
// A finite value within the range of a 32-bit float.
std::optional<float> ToSingle(double v);
inline std::optional<qint16> TextToInt16(const QString &t) { return ToInt16(Val(t)); }
inline std::optional<qint32> TextToInt32(const QString &t) { return ToInt32(Val(t)); }
inline std::optional<quint8> TextToByte(const QString &t) { return ToByte(Val(t)); }
inline std::optional<float> TextToSingle(const QString &t) { return ToSingle(Val(t)); }

// "True" for -1 (or true), "False" otherwise; only the exact text "True" reads
// back as true.
QString BoolToStr(int v);
inline QString BoolToStr(bool b) { return BoolToStr(b ? -1 : 0); }
bool StrToBool(const QString &text);

// Seconds since midnight to a time of day; 86400 is taken as 86399; nullopt
// outside 0..86400.
std::optional<QTime> SecsToTime(qint64 seconds);
// Seven "0"/"1" characters, Monday (bit 0) first; bit 7 ignored.
QString WeekToBin(quint8 mask);
// Times of day as the unit and the files take them: "H:mm:ss", 24 hours.
QString TimeText(const QTime &t);
// Reads "H:mm[:ss]" in 24-hour form or with "AM"/"PM"; nullopt when it is not a time.
std::optional<QTime> ParseTimeText(const QString &text);

bool IsFloatText(const QString &text);
bool IsIntText(const QString &text);

// ChannelTags: exact, case-sensitive; 0 / empty for anything not in the table.
qint16 TagToCode(const QString &tag);
QString CodeToTag(int code);
// Whether the tag is in the table at all (TagToCode gives 0 for unknown tags
// and for "AI0" alike).
bool IsChannelTag(const QString &tag);

// Plain decimal text with "." (no blank, no exponent); empty when the value
// has no such form (|v| >= 7.9E+28, infinities, NaN).
QString SingleToStr(float v);
QString SingleToStr(double v);

void CRC16Update(qint16 &crc, quint8 data);
qint32 Shr1(qint16 value);

QString GetCsvField(const QString &text, int field);
QString CommaToDot(const QString &text);

// Text that goes into a line for the unit must not hold "," or a control
// character; returns the position of the first offending character or -1.
int FindLineBreaker(const QString &text);
