// The shared conversion routines: number text both ways, integer stores,
// Boolean text, times, week masks, numeric checks, channel tags, plain
// decimals, the voice-list CRC step and the field helpers.
#include "model/NumberText.h"
#include "model/Shared.h"

#include <QLocale>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The value is held as a float, so a literal such as 0.1f is already rounded to single precision
// before it is formatted; the expected text shows what is left after rounding to seven digits.
struct FloatCase {
  float v;
  const char *text;
};

TEST(StrNum, IntegersCarryABlankOrAMinus) {
  // A number that is not negative carries a blank where the minus would stand. Joined texts depend
  // on it: "CTIMER" and 15 give "CTIMER 15" with no separator of their own.
  EXPECT_EQ(StrNum(0), " 0");
  EXPECT_EQ(StrNum(5), " 5");
  EXPECT_EQ(StrNum(-12), "-12");
  EXPECT_EQ(StrNum(65535), " 65535");
  EXPECT_EQ("CTIMER" + StrNum(15), "CTIMER 15");
  // The smallest qint64 has no positive counterpart, so formatting by negating first would
  // overflow here.
  EXPECT_EQ(StrNum(std::numeric_limits<qint64>::min()), "-9223372036854775808");
  EXPECT_EQ(StrNum(qint64(2147483648LL)), " 2147483648");
}

TEST(StrNum, SingleFloatsKeepSevenDigits) {
  // No zero stands before the point, and negative zero loses its sign. Seven digits is also the
  // limit of the plain form: 9999999 stays as it is, 1.0e7 needs an eighth digit and becomes
  // 1E+07. On the small side .001 stays plain while 0.00012345 turns into 1.2345E-04, with an
  // exponent of at least two digits.
  const FloatCase cases[] = {
      {0.0f, " 0"},          {-0.0f, " 0"},       {0.5f, " .5"},        {-0.5f, "-.5"},
      {-0.25f, "-.25"},      {1.5f, " 1.5"},      {2.0f, " 2"},         {1e20f, " 1E+20"},
      {12345678.0f, " 1.234568E+07"},             {1234567.0f, " 1234567"},
      {0.1f, " .1"},         {3.14159265f, " 3.141593"},                {100.0f, " 100"},
      {-1e-10f, "-1E-10"},   {0.001f, " .001"},   {1.0e7f, " 1E+07"},   {9999999.0f, " 9999999"},
      {0.00012345f, " 1.2345E-04"},                {1.2345678e-4f, " 1.234568E-04"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(StrNum(c.v), c.text) << c.v;
}

TEST(StrNum, DoublesKeepFifteenDigits) {
  // A double goes by the same rules with fifteen digits: 123456789012345 has exactly fifteen and
  // stays plain, 1e15 would need sixteen and takes an exponent.
  EXPECT_EQ(StrNum(0.5), " .5");
  EXPECT_EQ(StrNum(2147483648.0), " 2147483648");
  EXPECT_EQ(StrNum(4294967295.0), " 4294967295");
  EXPECT_EQ(StrNum(0.1), " .1");
  EXPECT_EQ(StrNum(123456789012345.0), " 123456789012345");
  EXPECT_EQ(StrNum(1e15), " 1E+15");
  EXPECT_EQ(StrNum(-1.0 / 3.0), "-.333333333333333");
}

TEST(StrNum, ReadsBackAsTheSameNumber) {
  const float values[] = {0.5f, -0.25f, 12345678.0f, 1e20f, 3.14159265f, 0.1f, -7.5e-12f, 65535.0f};
  for (float v : values) {
    // Seven digits do not identify every float, so the texts are compared and the value only needs
    // to be close. 12345678 is written as 1.234568E+07 and comes back as 12345680, a relative
    // error of about 1.6E-7.
    const float back = float(Val(StrNum(v)));
    EXPECT_EQ(StrNum(back), StrNum(v));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-6f);
  }
}

TEST(Val, TakesTheLeadingNumber) {
  // Reading stops at the first character that does not fit, and text without a number gives 0.
  // Blanks, tabs and line ends are skipped even between digits, so "12 34" is 1234. Hexadecimal of
  // up to four digits is taken as a signed 16-bit number and longer text as a signed 32-bit one:
  // &HFFFF is -1, but &H10000 is 65536. An exponent without digits is ignored, so "1E+" is 1.
  const struct {
    const char *text;
    double v;
  } cases[] = {
      {"&HFFFF", -1},     {"&hffff", -1},    {"&H7FFF", 32767},   {"&H10000", 65536},
      {"&HFFFFFFFF", -1}, {"&H", 0},         {" .5", 0.5},        {"1,5", 1},
      {"12 34", 1234},    {"", 0},           {"abc", 0},          {"-", 0},
      {"  -12.5xyz", -12.5}, {"\t1\n2", 12}, {"1E3", 1000},       {"1D3", 1000},
      {"2.5e-1", 0.25},   {"1E", 1},         {"1E+", 1},          {"+7", 7},
      {"--1", 0},         {".", 0},          {" 1.234568E+07", 12345680}, {"1e0000000003", 1000},
      {"- 5", -5},        {"12:30", 12},
  };
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.v) << c.text;
  EXPECT_TRUE(std::isinf(Val("1E400")));
  EXPECT_EQ(Val("1E-400"), 0);
  // Too many digits for a double, written out without an exponent: still too
  // large (so a store of it is skipped), never 0.
  const QString digits400 = QLatin1Char('1') + QString(400, QLatin1Char('0'));
  EXPECT_TRUE(std::isinf(Val(digits400)));
  EXPECT_TRUE(std::isinf(Val(QLatin1Char('-') + digits400)));
  // The exponent has to be weighed together with the digits. Here 1E+400 times 1E-2 is still far
  // above the largest double, while the same digits with E-800 come to 1E-400 and end as 0.
  EXPECT_TRUE(std::isinf(Val(digits400 + QLatin1String(".5E-2"))));
  EXPECT_FALSE(ToInt32(Val(digits400)).has_value());
  EXPECT_EQ(Val(QLatin1String("0.") + QString(400, QLatin1Char('0')) + QLatin1Char('1')), 0);
  EXPECT_EQ(Val(digits400 + QLatin1String("E-800")), 0);
}

TEST(Val, IgnoresTheLocale) {
  // German writes a decimal comma, so a conversion that used the default locale would show up
  // here. The default holds for the whole process and must be put back; the checks are EXPECT,
  // which do not leave the test early, so the restore is reached even after a failure.
  const QLocale old;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_DOUBLE_EQ(Val("1.5"), 1.5);
  EXPECT_EQ(StrNum(1.5f), " 1.5");
  EXPECT_EQ(SingleToStr(0.5f), "0.5");
  QLocale::setDefault(old);
}

TEST(ToInteger, RoundsHalfToEvenAndRefusesOutOfRange) {
  // Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(ToInt16(2.5), 2);
  EXPECT_EQ(ToInt16(3.5), 4);
  EXPECT_EQ(ToInt16(-2.5), -2);
  EXPECT_EQ(ToInt16(-3.5), -4);
  EXPECT_EQ(ToInt16(2.6), 3);
  // The range is judged after rounding. 32767.5 would become 32768 and is refused, while -32768.5
  // rounds to -32768 and still fits.
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(32767.5), std::nullopt);
  EXPECT_EQ(ToInt16(-32768.5), -32768);
  EXPECT_EQ(ToInt16(-32769), std::nullopt);
  EXPECT_EQ(ToInt32(2147483647.0), 2147483647);
  EXPECT_EQ(ToInt32(2147483648.0), std::nullopt);
  EXPECT_EQ(ToInt32(-2147483648.0), std::numeric_limits<qint32>::min());
  EXPECT_EQ(ToByte(255.4), 255);
  EXPECT_EQ(ToByte(255.5), std::nullopt);
  // The same order applies to bytes: -0.5 rounds to 0 and is accepted although it is below the
  // range.
  EXPECT_EQ(ToByte(-0.5), 0);
  EXPECT_EQ(ToByte(-1), std::nullopt);
  // NaN compares false with everything, so a check for "below the minimum or above the maximum"
  // alone would let it through.
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double v : bad) {
    EXPECT_EQ(ToInt16(v), std::nullopt);
    EXPECT_EQ(ToInt32(v), std::nullopt);
    EXPECT_EQ(ToByte(v), std::nullopt);
    EXPECT_EQ(ToSingle(v), std::nullopt);
  }
  EXPECT_EQ(ToSingle(1e39), std::nullopt);
  EXPECT_EQ(ToSingle(1.5), 1.5f);
  // The largest float as it is usually written lies a little above it; from
  // half a step beyond it on, a value would round to infinity.
  const float fmax = std::numeric_limits<float>::max();
  EXPECT_EQ(TextToSingle("3.4028235E+38"), fmax);
  EXPECT_EQ(TextToSingle("-3.40282356E+38"), -fmax);
  // The largest float is 2^128 - 2^104, and the next step up would be 2^128. This value is the
  // midpoint between them, about 3.40282357E+38, and is the first one refused; 3.40282356E+38
  // above lies just below it and still gives the largest float.
  EXPECT_EQ(ToSingle(std::ldexp(1.0, 128) - std::ldexp(1.0, 103)), std::nullopt);
  EXPECT_EQ(TextToSingle("3.4028236E+38"), std::nullopt);
  EXPECT_EQ(TextToInt16("&HFFFF"), -1);
  EXPECT_EQ(TextToInt16("40000"), std::nullopt);
  // Nine hexadecimal digits do not fit 32 bits; the text is refused, not cut down to its low
  // digits.
  EXPECT_EQ(TextToInt32("&H123456789"), std::nullopt);
}

TEST(BoolText, OnlyTheExactTrueIsTrue) {
  // As an integer only -1 counts as true, so 1 gives "False"; a C++ bool goes by its own value.
  EXPECT_EQ(BoolToStr(-1), "True");
  EXPECT_EQ(BoolToStr(1), "False");
  EXPECT_EQ(BoolToStr(0), "False");
  EXPECT_EQ(BoolToStr(true), "True");
  EXPECT_TRUE(StrToBool("True"));
  for (const char *t : {"true", " True", "True ", "TRUE", "", "-1", "1"})
    EXPECT_FALSE(StrToBool(QString::fromLatin1(t))) << t;
}

TEST(Times, SecondsAndTextBothWays) {
  EXPECT_EQ(SecsToTime(0), QTime(0, 0, 0));
  EXPECT_EQ(SecsToTime(3661), QTime(1, 1, 1));
  EXPECT_EQ(SecsToTime(86399), QTime(23, 59, 59));
  // 86400 seconds is one more than QTime can show, so the full day is drawn back to the last
  // second. Anything beyond it is refused.
  EXPECT_EQ(SecsToTime(86400), QTime(23, 59, 59));
  EXPECT_EQ(SecsToTime(86401), std::nullopt);
  EXPECT_EQ(SecsToTime(-1), std::nullopt);

  EXPECT_EQ(TimeText(QTime(0, 0, 0)), "0:00:00");
  EXPECT_EQ(TimeText(QTime(13, 5, 9)), "13:05:09");
  // A default QTime is invalid, and it is written as midnight, so this text cannot be told from a
  // real 0:00:00.
  EXPECT_EQ(TimeText(QTime()), "0:00:00");

  // Seconds may be left out and single digits are enough. On the 12-hour clock 12 AM is hour 0 and
  // 12 PM stays hour 12.
  const struct {
    const char *text;
    QTime t;
  } good[] = {
      {"13:05:09", QTime(13, 5, 9)}, {"7:30", QTime(7, 30)},       {"0:00:00", QTime(0, 0)},
      {"1:05:09 PM", QTime(13, 5, 9)}, {"12:00:00 AM", QTime(0, 0)}, {"12:00 pm", QTime(12, 0)},
      {"11:59:59PM", QTime(23, 59, 59)}, {" 07:08:09 ", QTime(7, 8, 9)}, {"9:5", QTime(9, 5)},
  };
  for (const auto &c : good)
    EXPECT_EQ(ParseTimeText(QString::fromLatin1(c.text)), c.t) << c.text;
  // With AM or PM the hour must lie between 1 and 12, which rules out "13:00 PM" and "0:00 AM". A
  // lone "12" has no minutes and is no time.
  for (const char *t : {"", "24:00:00", "13:00 PM", "0:00 AM", "12:60", "1:2:3:4", "ab:cd", "12", "-1:00",
                        "1:00:60", "123:00", "1:00 XM"})
    EXPECT_EQ(ParseTimeText(QString::fromLatin1(t)), std::nullopt) << t;
}

TEST(WeekToBin, MondayFirstAndBitSevenIgnored) {
  // The text runs from the lowest bit to the highest, the reverse of the usual way to write
  // binary: 1 gives "1000000" and 64 gives "0000001".
  EXPECT_EQ(WeekToBin(127), "1111111");
  EXPECT_EQ(WeekToBin(1), "1000000");
  EXPECT_EQ(WeekToBin(64), "0000001");
  EXPECT_EQ(WeekToBin(0), "0000000");
  EXPECT_EQ(WeekToBin(128), "0000000");
  EXPECT_EQ(WeekToBin(255), "1111111");
}

TEST(NumericTest, IntAndFloatForms) {
  // Unlike Val, these checks want the whole text to be a number; only blanks around it are
  // allowed. An integer is judged by its form and not by its value: "1e3" passes, "1.0" does not
  // because of the point.
  const struct {
    const char *text;
    bool isFloat, isInt;
  } cases[] = {
      {"12", true, true},   {"-3", true, true},   {"1e3", true, true},  {"1.5", true, false},
      {"1.0", true, false}, {"1,5", false, false}, {"", false, false},  {"abc", false, false},
      {"12a", false, false}, {" 7 ", true, true},  {".5", true, false}, {"5.", true, false},
      {".", false, false},  {"+", false, false},  {"1e", false, false}, {"1e+5", true, true},
      {"- 1", false, false}, {"1 2", false, false}, {"&H10", false, false}, {"   ", false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IsFloatText(QString::fromLatin1(c.text)), c.isFloat) << c.text;
    EXPECT_EQ(IsIntText(QString::fromLatin1(c.text)), c.isInt) << c.text;
  }
}

TEST(ChannelTags, EveryRangeBothWays) {
  // Each code is the start of its range plus the channel number, as in MB31 = 29 + 31 = 60. The DI
  // tags are split: DI0 to DI7 start at 21, but DI8 sits apart at 97.
  const struct {
    const char *tag;
    int code;
  } cases[] = {
      {"AI0", 0},  {"AI3", 3},   {"FL0", 12},  {"FL7", 19},  {"DI0", 21},  {"DI7", 28},  {"MB0", 29},
      {"MB31", 60}, {"FG0", 61}, {"FG15", 76}, {"DI8", 97},  {"PB0", 105}, {"PB3", 108},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TagToCode(QString::fromLatin1(c.tag)), c.code) << c.tag;
    EXPECT_EQ(CodeToTag(c.code), QString::fromLatin1(c.tag)) << c.code;
    EXPECT_TRUE(IsChannelTag(QString::fromLatin1(c.tag)));
  }
  // An unknown tag gives 0, which is also the code of AI0. Only IsChannelTag tells the two apart.
  for (const char *t : {"ai0", "AI4", "DI9", "MB32", "FG16", "PB4", "", "AI", "AI01", " AI1", "XX1"}) {
    EXPECT_EQ(TagToCode(QString::fromLatin1(t)), 0) << t;
    EXPECT_FALSE(IsChannelTag(QString::fromLatin1(t))) << t;
  }
  // These codes lie in the gaps between the ranges or outside them all.
  for (int code : {-1, 4, 11, 20, 77, 96, 98, 104, 109, 255})
    EXPECT_EQ(CodeToTag(code), "") << code;
}

TEST(SingleToStr, PlainDecimalWithPoint) {
  // The text has no exponent and at most 28 decimals, so 1.5e-28 is rounded up to a 2 in the last
  // place and 1e-30 disappears into "0".
  const FloatCase cases[] = {
      {0.5f, "0.5"},      {1.0f, "1"},        {-2.25f, "-2.25"},  {0.00001f, "0.00001"},
      {1e20f, "100000000000000000000"},      {0.1f, "0.1"},      {0.0f, "0"},
      {-0.0f, "0"},       {12345678.0f, "12345680"}, {3.14159265f, "3.141593"},
      {1e-30f, "0"},      {1.5e-28f, "0.0000000000000000000000000002"},
      {7.8e28f, "78000000000000000000000000000"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SingleToStr(c.v), c.text) << c.v;
  // Beyond the largest plain number the result is empty, not an exponent form. The limit lies
  // between 7.8e28 and 7.9e28.
  for (float v : {7.9e28f, -7.9e28f, 1e30f, std::numeric_limits<float>::infinity(), std::nanf("")})
    EXPECT_EQ(SingleToStr(v), "") << v;
  EXPECT_EQ(SingleToStr(0.1), "0.1");
  // A double is not cut to seven digits: all ten digits stay, where the float 12345678 above
  // becomes 12345680.
  EXPECT_EQ(SingleToStr(2147483648.0), "2147483648");
}

// The texts of the number boxes: as SingleToStr and StrNum wherever seven
// digits hold the value, and always reading back as the very same float.
TEST(ExactFloatText, ReadsBackAsTheSameFloat) {
  const float fmax = std::numeric_limits<float>::max();
  // More digits appear only where seven are not enough, as in 123456.79. The plain form changes to
  // an exponent where it would be empty or lose digits: 7.9e28, or 1.5e-28, which SingleToStr
  // rounds to 2. The literal 16777217.0f is itself stored as 16777216, since a float has no odd
  // integers above 2^24.
  const struct {
    float v;
    const char *plain, *strNum;
  } cases[] = {
      {0.0f, "0", " 0"},
      {0.5f, "0.5", " .5"},
      {-0.25f, "-0.25", "-.25"},
      {0.1f, "0.1", " .1"},
      {12.5f, "12.5", " 12.5"},
      {1234567.0f, "1234567", " 1234567"},
      {123456.79f, "123456.79", " 123456.79"},
      {16777217.0f, "16777216", " 16777216"},
      {-0.0001f, "-0.0001", "-.0001"},
      {1e20f, "100000000000000000000", " 1E+20"},
      {7.8e28f, "78000000000000000000000000000", " 7.8E+28"},
      {7.9e28f, "7.9E+28", " 7.9E+28"},
      {1e30f, "1E+30", " 1E+30"},
      {-1e30f, "-1E+30", "-1E+30"},
      {1.5e-28f, "1.5E-28", " 1.5E-28"},
      {1e-28f, "0.0000000000000000000000000001", " 1E-28"},
      {1e-30f, "1E-30", " 1E-30"},
      {fmax, "3.4028235E+38", " 3.4028235E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45", " 1.401298E-45"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(SingleToStrExact(c.v), c.plain);
    EXPECT_EQ(StrNumExact(c.v), c.strNum);
  }
  // Floats across the whole range, bit patterns spread evenly: each text
  // reads back bit for bit, and agrees with the seven-digit text when that
  // one reads back too.
  int checked = 0;
  // The patterns start at the smallest positive float and stop before 0x7f800000, which is
  // infinity, so zero, infinity and NaN are left out.
  for (quint64 bits = 1; bits < 0x7f800000u; bits += 99991) {
    for (quint32 sign : {0u, 0x80000000u}) {
      const float v = std::bit_cast<float>(quint32(bits) | sign);
      for (const auto &[exact, seven] : {std::pair{SingleToStrExact(v), SingleToStr(v)}, {StrNumExact(v), StrNum(v)}}) {
        const auto back = TextToSingle(exact);
        // Bits are compared because == would accept 0 for -0, and a tiny negative number that
        // collapsed to zero has to be seen.
        ASSERT_TRUE(back && std::bit_cast<quint32>(*back) == std::bit_cast<quint32>(v)) << exact.toStdString();
        if (TextToSingle(seven) == v && !seven.isEmpty() && seven != QLatin1String("0")) {
          ASSERT_EQ(exact, seven);
        }
      }
      ++checked;
    }
  }
  // Guards against a loop that hardly runs: 21393 patterns with two signs each make 42786 floats.
  EXPECT_GT(checked, 40000);
}

TEST(Crc16, ModbusCheckValues) {
  const auto crcOf = [](const QByteArray &bytes) {
    // The register starts with all bits set, which is -1 in a qint16. Bytes pass through quint8 so
    // that a signed char is not extended, and the result is read as unsigned to compare with the
    // hexadecimal values.
    qint16 crc = qint16(0xFFFF);
    for (char b : bytes)
      CRC16Update(crc, quint8(b));
    return quint16(crc);
  };
  EXPECT_EQ(crcOf("abc"), 0x5749);
  EXPECT_EQ(crcOf("123456789"), 0x4B37);
  // The shift must bring in a zero at the top: 0xFFFF becomes 0x7FFF. An ordinary right shift of a
  // negative number copies the sign and would leave -1.
  EXPECT_EQ(Shr1(qint16(-1)), 32767);
  EXPECT_EQ(Shr1(2), 1);
}

TEST(Fields, CsvCommaAndLineBreakers) {
  // Fields count from 1, and lower numbers give the first one. A field past the end is empty, just
  // like a field with nothing in it, so the caller cannot tell them apart. Blanks are kept.
  EXPECT_EQ(GetCsvField("a,b,c", 1), "a");
  EXPECT_EQ(GetCsvField("a,b,c", 3), "c");
  EXPECT_EQ(GetCsvField("a,b,c", 4), "");
  EXPECT_EQ(GetCsvField("a,b,c", 0), "a");
  EXPECT_EQ(GetCsvField("a,b,c", -3), "a");
  EXPECT_EQ(GetCsvField("a,,c", 2), "");
  EXPECT_EQ(GetCsvField("abc", 2), "");
  EXPECT_EQ(GetCsvField(" a , b", 2), " b");
  EXPECT_EQ(CommaToDot("12,50"), "12.50");
  EXPECT_EQ(FindLineBreaker("abc"), -1);
  EXPECT_EQ(FindLineBreaker(""), -1);
  // The result is the position of the first comma or control character, 127 included, or -1.
  // Letters beyond ASCII do not count.
  EXPECT_EQ(FindLineBreaker("ab,c"), 2);
  EXPECT_EQ(FindLineBreaker("a\rb"), 1);
  EXPECT_EQ(FindLineBreaker(QString("x") + QChar(127)), 1);
  EXPECT_EQ(FindLineBreaker(QString("\t")), 0);
  EXPECT_EQ(FindLineBreaker(QString::fromUtf8("Añó €")), -1);
}

} // namespace
