#include "model/Shared.h"

#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// A finite, non-zero number rounded to `prec` significant digits: its digits
// without trailing zeros and the decimal exponent of the first one, so that
// the value is 0.d1d2... * 10^(exp + 1).
struct Digits {
  bool negative = false;
  std::string digits;
  int exp = 0;
};

// The digits of to_chars' scientific text.
Digits scientificDigits(const char *buf) {
  Digits d;
  const char *p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9')
      d.digits.push_back(*p);
  if (*p == 'e')
    d.exp = std::atoi(p + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0')
    d.digits.pop_back();
  return d;
}

Digits roundedDigits(double v, int prec) {
  // to_chars, unlike printf, never follows the C locale.
  char buf[64] = {};
  std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, prec - 1);
  return scientificDigits(buf);
}

// The digits of a finite, non-zero float that read back (Val, then ToSingle)
// as that very float: the seven of StrNum and SingleToStr where they do,
// else eight or nine (nine always do; the loop's bound is only a guard).
Digits exactDigits(float v) {
  for (int prec = 7;; ++prec) {
    char buf[64] = {};
    std::to_chars(buf, buf + sizeof buf - 1, double(v), std::chars_format::scientific, prec - 1);
    double r = 0;
    std::from_chars(buf, buf + std::strlen(buf), r);
    if (ToSingle(r) == v || prec >= 17)
      return scientificDigits(buf);
  }
}

// Mantissa, "E", sign and at least two exponent digits: "1.5E+30".
void appendExponentForm(std::string &out, const Digits &d) {
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  char eb[16];
  std::snprintf(eb, sizeof eb, "E%c%02d", d.exp < 0 ? '-' : '+', d.exp < 0 ? -d.exp : d.exp);
  out += eb;
}

// StrNum's form of the digits: fixed while `prec` digits hold the value
// without an exponent, no 0 before the point.
QString strNumText(const Digits &d, int prec) {
  const int n = int(d.digits.size());
  const int e = d.exp;
  std::string out(1, d.negative ? '-' : ' ');
  const bool fixed = e >= 0 ? e < prec : (-e - 1 + n) <= prec;
  if (fixed) {
    if (e >= 0) {
      for (int i = 0; i <= e; ++i)
        out.push_back(i < n ? d.digits[i] : '0');
      if (n > e + 1) {
        out.push_back('.');
        out.append(d.digits, size_t(e + 1));
      }
    } else {
      out.push_back('.');
      out.append(size_t(-e - 1), '0');
      out.append(d.digits);
    }
  } else {
    appendExponentForm(out, d);
  }
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString strNumFloat(double v, int prec) {
  // Non-finite values never reach the model (every read goes through
  // ToSingle), so they have no text of their own.
  if (v == 0 || !std::isfinite(v))
    return QStringLiteral(" 0");
  return strNumText(roundedDigits(v, prec), prec);
}

// Plain decimal text of the digits: "-" when negative, "0." before a
// magnitude below 1.
QString plainText(const Digits &d) {
  const int n = int(d.digits.size());
  std::string out = d.negative ? "-" : "";
  if (d.exp >= 0) {
    for (int i = 0; i <= d.exp; ++i)
      out.push_back(i < n ? d.digits[i] : '0');
    if (n > d.exp + 1) {
      out.push_back('.');
      out.append(d.digits, size_t(d.exp + 1));
    }
  } else {
    out.append("0.");
    out.append(size_t(-d.exp - 1), '0');
    out.append(d.digits);
  }
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString plainDecimal(double v, int prec) {
  if (!std::isfinite(v))
    return {};
  if (v == 0)
    return QStringLiteral("0");
  Digits d = roundedDigits(v, prec);
  // The decimal form holds values below 7.9E+28 with at most 28 places after
  // the point.
  {
    const std::string t = "0." + d.digits + "e" + std::to_string(d.exp + 1);
    double r = 0;
    std::from_chars(t.data(), t.data() + t.size(), r);
    if (r >= 7.9e28)
      return {};
  }
  const int places = int(d.digits.size()) - 1 - d.exp;
  if (places > 28) {
    const int keep = d.exp + 29; // digits that stay
    if (keep < 0 || (keep == 0 && d.digits[0] < '5'))
      return QStringLiteral("0");
    if (keep == 0) {
      d.digits.assign(1, '1');
      d.exp += 1;
    } else {
      const bool up = d.digits[keep] >= '5';
      d.digits.resize(keep);
      int i = keep - 1;
      for (; up && i >= 0; --i) {
        if (d.digits[i] == '9') {
          d.digits[i] = '0';
        } else {
          ++d.digits[i];
          break;
        }
      }
      if (up && i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.exp += 1;
      }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0')
      d.digits.pop_back();
    if (d.digits == "0")
      return QStringLiteral("0");
  }
  return plainText(d);
}

// Half to even, as every store of a number into an integer does.
double roundHalfEven(double v) {
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5)
    return f + 1;
  if (diff < 0.5)
    return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

template <typename T> std::optional<T> toInteger(double v) {
  if (!std::isfinite(v))
    return std::nullopt;
  const double r = roundHalfEven(v);
  if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(r);
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int hexValue(QChar c) {
  if (c >= u'0' && c <= u'9')
    return c.unicode() - '0';
  if (c >= u'a' && c <= u'f')
    return c.unicode() - 'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c.unicode() - 'A' + 10;
  return -1;
}

struct TagRange {
  const char *prefix;
  int first; // first tag number
  int last;
  int code;  // code of tag `first`
};
constexpr std::array<TagRange, 7> TagTable{{
    {"AI", 0, 3, 0},
    {"FL", 0, 7, 12},
    {"DI", 0, 7, 21},
    {"MB", 0, 31, 29},
    {"FG", 0, 15, 61},
    {"DI", 8, 8, 97},
    {"PB", 0, 3, 105},
}};

std::optional<int> lookupTag(const QString &tag) {
  // Exact form only: two letters and the number without sign, blank or
  // leading zero.
  if (tag.size() < 3 || tag.size() > 4)
    return std::nullopt;
  for (int i = 2; i < tag.size(); ++i)
    if (!isDigit(tag[i]))
      return std::nullopt;
  if (tag.size() == 4 && tag[2] == u'0')
    return std::nullopt;
  const int num = QStringView(tag).mid(2).toInt();
  for (const TagRange &r : TagTable)
    if (tag.startsWith(QLatin1String(r.prefix)) && num >= r.first && num <= r.last)
      return r.code + num - r.first;
  return std::nullopt;
}

// The numeric test of the pages: optional sign, digits with an optional point
// (at least one digit), optional exponent; blanks around it allowed.
bool isNumber(const QString &text, bool *hasPoint) {
  qsizetype i = 0, n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'\t'))
    ++i;
  while (n > i && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
    --n;
  if (i < n && (text[i] == u'+' || text[i] == u'-'))
    ++i;
  int digits = 0;
  *hasPoint = false;
  while (i < n && isDigit(text[i]))
    ++i, ++digits;
  if (i < n && text[i] == u'.') {
    *hasPoint = true;
    ++i;
    while (i < n && isDigit(text[i]))
      ++i, ++digits;
  }
  if (digits == 0)
    return false;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
      ++i;
    int ed = 0;
    while (i < n && isDigit(text[i]))
      ++i, ++ed;
    if (ed == 0)
      return false;
  }
  return i == n;
}

} // namespace

QString StrNum(int v) { return StrNum(qint64(v)); }

QString StrNum(qint64 v) {
  // The magnitude of the smallest value has no positive counterpart, so the
  // sign is written from the text of the value itself.
  QString s = QString::number(v);
  return v < 0 ? s : u' ' + s;
}

QString StrNum(float v) { return strNumFloat(double(v), 7); }
QString StrNum(double v) { return strNumFloat(v, 15); }

double Val(const QString &text) {
  // The characters that count, blanks dropped wherever they stand.
  QString s;
  s.reserve(text.size());
  for (QChar c : text)
    if (!isBlank(c))
      s.append(c);

  if (s.size() >= 2 && s[0] == u'&' && (s[1] == u'H' || s[1] == u'h')) {
    quint64 value = 0;
    int count = 0;
    for (qsizetype i = 2; i < s.size(); ++i) {
      const int h = hexValue(s[i]);
      if (h < 0)
        break;
      if (count < 16)
        value = value * 16 + quint64(h);
      ++count;
    }
    if (count == 0)
      return 0;
    if (count <= 4)
      return double(qint16(quint16(value)));
    if (count <= 8)
      return double(qint32(quint32(value)));
    // Too long for any integer: kept as its unsigned value, so that storing
    // it anywhere is out of range and skipped.
    return count > 16 ? std::numeric_limits<double>::infinity() : double(value);
  }

  std::string num;
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
    num.push_back(char(s[i++].unicode()));
  int digits = 0;
  while (i < s.size() && isDigit(s[i]))
    num.push_back(char(s[i++].unicode())), ++digits;
  if (i < s.size() && s[i] == u'.') {
    num.push_back('.');
    ++i;
    while (i < s.size() && isDigit(s[i]))
      num.push_back(char(s[i++].unicode())), ++digits;
  }
  if (digits == 0)
    return 0;
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
    std::string ex = "e";
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
      ex.push_back(char(s[j++].unicode()));
    int ed = 0;
    while (j < s.size() && isDigit(s[j]))
      ex.push_back(char(s[j++].unicode())), ++ed;
    if (ed > 0)
      num += ex;
  }
  // strtod would follow the C locale; from_chars never does.
  const char *b = num.data();
  if (*b == '+')
    ++b;
  double v = 0;
  const auto [p, ec] = std::from_chars(b, num.data() + num.size(), v);
  (void)p;
  if (ec == std::errc::result_out_of_range) {
    // Too large: infinite, so any store of it is out of range; too small: 0.
    // Which of the two follows from where the first significant digit stands
    // (a long run of digits overflows without any exponent).
    const bool neg = num[0] == '-';
    const auto epos = num.find('e');
    qint64 intLen = 0, fracLen = 0, firstInt = -1, firstFrac = -1;
    bool afterPoint = false;
    for (std::size_t k = 0; k < std::min(epos, num.size()); ++k) {
      const char c = num[k];
      if (c == '+' || c == '-')
        continue;
      if (c == '.') {
        afterPoint = true;
      } else if (afterPoint) {
        ++fracLen;
        if (firstInt < 0 && firstFrac < 0 && c != '0')
          firstFrac = fracLen;
      } else {
        ++intLen;
        if (firstInt < 0 && c != '0')
          firstInt = intLen;
      }
    }
    const bool found = firstInt >= 0 || firstFrac >= 0;
    // Decimal exponent of the first non-zero digit.
    const qint64 lead = firstInt >= 0 ? intLen - firstInt : -firstFrac;
    qint64 exp = 0;
    if (epos != std::string::npos) {
      std::size_t k = epos + 1;
      const bool expNeg = k < num.size() && num[k] == '-';
      if (k < num.size() && (num[k] == '-' || num[k] == '+'))
        ++k;
      for (; k < num.size(); ++k)
        exp = std::min<qint64>(exp * 10 + (num[k] - '0'), 1000000000);
      if (expNeg)
        exp = -exp;
    }
    const bool big = found && lead + exp >= 0;
    return big ? (neg ? -1 : 1) * std::numeric_limits<double>::infinity() : 0.0;
  }
  return v;
}

std::optional<qint16> ToInt16(double v) { return toInteger<qint16>(v); }
std::optional<qint32> ToInt32(double v) { return toInteger<qint32>(v); }
std::optional<quint8> ToByte(double v) { return toInteger<quint8>(v); }

std::optional<float> ToSingle(double v) {
  // Whatever rounds to the largest float is still a float: its usual
  // spelling, 3.4028235E+38, lies a little above it. From half a step
  // beyond it on, the value rounds to infinity.
  static const double beyond = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!std::isfinite(v) || std::fabs(v) >= beyond)
    return std::nullopt;
  return float(v);
}

QString BoolToStr(int v) { return v == -1 ? QStringLiteral("True") : QStringLiteral("False"); }

bool StrToBool(const QString &text) { return text == QLatin1String("True"); }

std::optional<QTime> SecsToTime(qint64 seconds) {
  if (seconds < 0 || seconds > 86400)
    return std::nullopt;
  if (seconds == 86400)
    seconds = 86399;
  return QTime(int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60));
}

QString WeekToBin(quint8 mask) {
  QString s;
  for (int bit = 0; bit < 7; ++bit)
    s.append((mask >> bit) & 1 ? u'1' : u'0');
  return s;
}

QString TimeText(const QTime &t) {
  // A time that was never set is midnight, the cleared value.
  if (!t.isValid())
    return QStringLiteral("0:00:00");
  return QStringLiteral("%1:%2:%3")
      .arg(t.hour())
      .arg(t.minute(), 2, 10, QLatin1Char('0'))
      .arg(t.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QTime> ParseTimeText(const QString &text) {
  QString s = text.trimmed();
  int ampm = 0; // 1 = AM, 2 = PM
  if (s.size() >= 2) {
    const QString tail = s.right(2).toUpper();
    if (tail == QLatin1String("AM") || tail == QLatin1String("PM")) {
      ampm = tail == QLatin1String("AM") ? 1 : 2;
      s.chop(2);
      s = s.trimmed();
    }
  }
  const QStringList parts = s.split(u':');
  if (parts.size() < 2 || parts.size() > 3)
    return std::nullopt;
  int v[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    const QString &p = parts[i];
    if (p.isEmpty() || p.size() > 2)
      return std::nullopt;
    for (QChar c : p)
      if (!isDigit(c))
        return std::nullopt;
    v[i] = p.toInt();
  }
  int h = v[0];
  if (ampm) {
    if (h < 1 || h > 12)
      return std::nullopt;
    h = (h % 12) + (ampm == 2 ? 12 : 0);
  } else if (h > 23) {
    return std::nullopt;
  }
  if (v[1] > 59 || v[2] > 59)
    return std::nullopt;
  return QTime(h, v[1], v[2]);
}

bool IsFloatText(const QString &text) {
  bool point = false;
  return isNumber(text, &point);
}

bool IsIntText(const QString &text) {
  bool point = false;
  return isNumber(text, &point) && !point;
}

qint16 TagToCode(const QString &tag) { return qint16(lookupTag(tag).value_or(0)); }

bool IsChannelTag(const QString &tag) { return lookupTag(tag).has_value(); }

QString CodeToTag(int code) {
  for (const TagRange &r : TagTable) {
    const int n = r.last - r.first;
    if (code >= r.code && code <= r.code + n)
      return QLatin1String(r.prefix) + QString::number(r.first + code - r.code);
  }
  return {};
}

QString SingleToStr(float v) { return plainDecimal(double(v), 7); }
QString SingleToStr(double v) { return plainDecimal(v, 15); }

QString StrNumExact(float v) {
  if (v == 0 || !std::isfinite(v))
    return QStringLiteral(" 0");
  const Digits d = exactDigits(v);
  // Seven digits as StrNum has them, more where the value needs them.
  return strNumText(d, std::max(7, int(d.digits.size())));
}

QString SingleToStrExact(float v) {
  if (!std::isfinite(v))
    return {};
  if (v == 0)
    return QStringLiteral("0");
  const Digits d = exactDigits(v);
  // The plain form as SingleToStr bounds it: below 7.9E+28, at most 28
  // places after the point.
  const int places = int(d.digits.size()) - 1 - d.exp;
  if (std::fabs(double(v)) < 7.9e28 && places <= 28)
    return plainText(d);
  std::string out = d.negative ? "-" : "";
  appendExponentForm(out, d);
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

void CRC16Update(qint16 &crc, quint8 data) {
  qint16 c = qint16(quint16(crc) ^ data);
  for (int i = 0; i < 8; ++i) {
    const bool low = quint16(c) & 1;
    const qint32 shifted = Shr1(c);
    c = qint16(quint16(low ? (shifted ^ 0xA001) : shifted));
  }
  crc = c;
}

qint32 Shr1(qint16 value) { return qint32(quint16(value) >> 1); }

QString GetCsvField(const QString &text, int field) {
  if (field < 1)
    field = 1;
  qsizetype start = 0;
  for (int passed = 0; passed < field - 1; ++passed) {
    const qsizetype comma = text.indexOf(u',', start);
    if (comma < 0)
      return {};
    start = comma + 1;
  }
  const qsizetype end = text.indexOf(u',', start);
  return text.mid(start, end < 0 ? -1 : end - start);
}

QString CommaToDot(const QString &text) {
  QString s = text;
  s.replace(u',', u'.');
  return s;
}

int FindLineBreaker(const QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u',' || c < 32 || c == 127)
      return int(i);
  }
  return -1;
}
