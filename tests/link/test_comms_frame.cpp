// The pure parts of the device link: frame building and checking, the field
// extractors, the reply parsers, the voice-list checksum, the information
// texts and the access-code prompt.
#include "CommsFixture.h"

#include "link/DeviceInfo.h"
#include "link/Frame.h"
#include "link/PWForm.h"
#include "link/VoiceTransfer.h"

#include <QLocale>
#include <functional>
#include <type_traits>

namespace {

// Text is what callers pass, "#" followed by the body. Wire is the full frame with the checksum
// inserted after "#", but without the "\r" that ends frames in the receiver cases below.
struct FrameCase {
  const char *text;
  const char *wire;
};

TEST(Frame, BuildsChecksumAndSeparator) {
  // The checksum is the sum of the body bytes modulo 256, as two upper-case hex digits; the "#" is
  // left out. For "#46007": 0x34 + 0x36 + 0x30 + 0x30 + 0x37 = 0x101, which is sent as "01". An
  // empty body sums to 0 and still builds a frame, although the receiver refuses that same frame.
  const FrameCase cases[] = {
      {"#40", "#64;40"},           {"#5D", "#79;5D"},    {"#46007", "#01;46007"},
      {"#41CLRTEL", "#2B;41CLRTEL"}, {"#", "#00;"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BuildFrame(QString::fromLatin1(c.text)), QByteArray(c.wire)) << c.text;
  // The sum is over the Windows-1252 bytes: "\u20ac" is one byte 0x80.
  EXPECT_EQ(BuildFrame(QString::fromUtf8("#\u20ac")), QByteArray("#80;\x80"));
}

struct RxCase {
  QByteArray bytes;
  bool valid;
  // Expected text() of a valid frame: "#" and body with the checksum removed, the same form that
  // BuildFrame takes. Invalid cases leave it empty and it is not compared.
  QString text;
};

// The noise case also holds "\r" and "\n" before the "#", so a line end outside a frame must not
// count as a finished, invalid frame. The sum of "#00;" is correct for its empty body, so that
// case is refused for the missing body and not for the checksum.
TEST(Frame, ReceiverTakesOnlyValidFrames) {
  const RxCase cases[] = {
      {"#64;40\r", true, "#40"},
      {"AT\r\nOK\r\n\x01\xff#64;40\r", true, "#40"}, // noise before "#"
      {"#2b;41CLRTEL\r", true, "#41CLRTEL"},            // lower-case checksum
      {"#64;4#0\r", false, {}},                          // second "#" is body text
      {"#00;\r", false, {}},                             // empty body
      {"#0G;x\r", false, {}},                            // not hexadecimal
      {"#65;40\r", false, {}},                           // wrong sum
      {"#\r", false, {}},
  };
  for (const auto &c : cases) {
    FrameReceiver rx;
    // Starting from Idle makes a receiver that never reaches a verdict fail both kinds of case.
    FrameReceiver::Step last = FrameReceiver::Step::Idle;
    for (char b : c.bytes) {
      // Stop at the first verdict, since a later byte could replace it in last.
      last = rx.feed(b);
      if (last == FrameReceiver::Step::Valid || last == FrameReceiver::Step::Invalid)
        break;
    }
    EXPECT_EQ(last, c.valid ? FrameReceiver::Step::Valid : FrameReceiver::Step::Invalid) << c.bytes.toStdString();
    if (c.valid) {
      EXPECT_EQ(rx.text(), c.text);
    }
  }
}

TEST(Frame, EndlessFrameIsDroppedAsInvalid) {
  FrameReceiver rx;
  rx.feed('#');
  FrameReceiver::Step s = FrameReceiver::Step::Collecting;
  qsizetype n = 0;
  // The extra bound turns a receiver without a length limit into a failed check instead of an
  // endless loop.
  while (s == FrameReceiver::Step::Collecting && n < FrameReceiver::MaxLength + 10) {
    s = rx.feed('A');
    ++n;
  }
  EXPECT_EQ(s, FrameReceiver::Step::Invalid);
  // Giving up must also leave the collecting state, or the receiver would go on treating later
  // bytes as part of the dropped frame.
  EXPECT_FALSE(rx.collecting());
}

// Fields count from 1, and field 1 of a comma reply is its code, so the first value is field 2.
// Numbers below 1 give field 1, and numbers past the end give an empty string.
TEST(Fields, GetFieldAndGetField1) {
  LinkProbe link;
  link.RxBuf = "#DF,12,7";
  const std::pair<int, const char *> comma[] = {{1, "#DF"}, {2, "12"}, {3, "7"}, {4, ""}, {0, "#DF"}, {-3, "#DF"}};
  for (auto [f, want] : comma)
    EXPECT_EQ(link.GetField(qint16(f)), QString(want)) << f;
  link.RxBuf = "A{x,y}B{z}";
  // Field 1 runs from the start to the first "}" and keeps the "{" inside it. From field 2 on,
  // field n is the text within brace pair n-1, so commas inside braces do not split it.
  const std::pair<int, const char *> brace[] = {{1, "A{x,y"}, {2, "x,y"}, {3, "z"}, {4, ""}};
  for (auto [f, want] : brace)
    EXPECT_EQ(link.GetField1(qint16(f)), QString(want)) << f;
}

// The start must be 0, while the other two values need no exact match: 86400 passes as well as
// 86399, and 255 passes because its low seven bits are all set. 126 has bit 0 clear and fails.
TEST(DeviceInfo, CheckSiempre) {
  EXPECT_TRUE(Comms::CheckSiempre(0, 86399, 127));
  EXPECT_TRUE(Comms::CheckSiempre(0, 86400, 255));
  EXPECT_FALSE(Comms::CheckSiempre(1, 86399, 127));
  EXPECT_FALSE(Comms::CheckSiempre(0, 86398, 127));
  EXPECT_FALSE(Comms::CheckSiempre(0, 86399, 126));
}

TEST(DeviceInfo, InfoLinesInSequenceFillTheModel) {
  resetAppState();
  LinkProbe link;
  // ParseInfoLine reads RxBuf, so each call stands for one received line. The same link is kept
  // throughout because the expected number carries over from line to line.
  auto line = [&](const char *text) {
    link.RxBuf = QString::fromLatin1(text);
    return link.ParseInfoLine();
  };
  EXPECT_TRUE(line("#BB000VERSION,402"));
  EXPECT_TRUE(line("#BB001RSSI,99"));
  EXPECT_TRUE(line("#BB002FEATURES,9999999999")); // out of range: skipped
  EXPECT_TRUE(line("#BB003OTHER,1"));
  EXPECT_TRUE(line("#BB004SERIAL,OS77"));
  EXPECT_FALSE(line("#BB006VBAT,12.5")); // 005 expected
  EXPECT_FALSE(line("#DF005VBAT,12.5"));
  // Accepted lines advance the count even when their value is skipped or their name is not one the
  // model shows, here 002 and 003. The two refused lines leave it at 5.
  EXPECT_EQ(link.LineCnt, 5);
  EXPECT_EQ(app().FirmVersion, 402.0f);
  EXPECT_EQ(app().RSSI, 99);
  EXPECT_EQ(app().Features, 0);
  EXPECT_EQ(app().SerialNum, "OS77");
  EXPECT_EQ(app().VBat, 0.0f);

  // What the general page shows, also where the PC writes "," for decimals.
  const QLocale before;
  // German formatting would give "12,5" and "20.000"; the texts below must keep the point and have
  // no grouping. The default locale is global to the process, so it is put back before the checks.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  app().VBat = 12.5f;
  app().LogSize = 20000;
  const DeviceInfoTexts t = deviceInfoTexts();
  QLocale::setDefault(before);
  EXPECT_EQ(t.FirmText, "4.02");
  EXPECT_EQ(t.VBatText, " 12.5V");
  EXPECT_EQ(t.RSSIBar, 32);
  EXPECT_EQ(t.Label9, "(99)");
  EXPECT_EQ(t.MaxHText, " 20000 Registros");
}

TEST(DeviceInfo, RepliesSkipFieldsThatDoNotFit) {
  resetAppState();
  LinkProbe link;
  // A value other than zero shows that a field that does not fit is left alone, not cleared.
  // 3000000000 is above the 32-bit signed maximum of 2147483647.
  app().TotalCount[0] = 77;
  link.RxBuf = "#DF,3000000000,5,-7";
  EXPECT_TRUE(link.StoreReply(Comms::Reply::TotalCount));
  EXPECT_EQ(app().TotalCount[0], 77);
  EXPECT_EQ(app().TotalCount[1], 5);
  EXPECT_EQ(app().TotalCount[2], -7);

  app().RtDigIn = 4;
  // 65535 is above 32767, the signed 16-bit maximum, and 1e40 is beyond the range of a float. Both
  // are passed over without shifting the fields after them or failing the reply.
  link.RxBuf = "#DC,65535,3,7,1.5,1e40";
  EXPECT_TRUE(link.StoreReply(Comms::Reply::States));
  EXPECT_EQ(app().RtDigIn, 4);
  EXPECT_EQ(app().RtOutputs, 3);
  EXPECT_EQ(app().RtFlags, 7);
  EXPECT_EQ(app().RtAnalog[0], 1.5f);
  EXPECT_EQ(app().RtAnalog[1], 0.0f);

  // A reply with another code changes nothing.
  link.RxBuf = "#DD,1,2";
  EXPECT_FALSE(link.StoreReply(Comms::Reply::States));
  EXPECT_FALSE(link.StoreReply(Comms::Reply::TotalCount));
}

template <class T, size_t N> QStringList texts(const std::array<T, N> &a) {
  QStringList l;
  for (const T &v : a) {
    // This must be a compile-time choice: QString::number has no overload for a QString, so an
    // ordinary if would not compile.
    if constexpr (std::is_same_v<T, QString>)
      l << v;
    else
      l << QString::number(v);
  }
  return l;
}

// Every field of every live-value reply lands in its own place: all values
// differ, so a wrong index or stride puts a wrong one somewhere, and the
// place after the last one the reply fills keeps its value.
TEST(DeviceInfo, LiveRepliesFieldByField) {
  using R = Comms::Reply;
  // The got function is called after the reply is stored and reads the model then. The last place
  // of each array in want is the one that must stay untouched, although the reply carries a value
  // for it.
  struct Case {
    R kind;
    const char *reply;
    std::function<QStringList(const AppState &)> got;
    QStringList want;
  };
  // Counts and TotalCount share the code "#DF", so the kind passed in decides where the values go.
  // Name replies differ in stride: probe names sit at fields 4, 8, 12 and 16 with the unit next to
  // each, analog names at 6, 12, 18 and 24. MathRegs are kept as text but read as numbers first,
  // so "4e3" becomes "4000".
  const Case cases[] = {
      {R::Counts,
       "#DF,101,102,103,104,105,106,107,108,109,110",
       [](const AppState &a) { return texts(a.RtCount); },
       {"101", "102", "103", "104", "105", "106", "107", "108", "109", "0"}},
      {R::TotalCount,
       "#DF,101,102,103,104,105,106,107,108,-109,110",
       [](const AppState &a) { return texts(a.TotalCount); },
       {"101", "102", "103", "104", "105", "106", "107", "108", "-109", "0"}},
      {R::Flows,
       "#DD,0.5,1.5,2.5,3.5,4.5,5.5,6.5,7.5,-8.5,9.5",
       [](const AppState &a) { return texts(a.RtFlow); },
       {"0.5", "1.5", "2.5", "3.5", "4.5", "5.5", "6.5", "7.5", "-8.5", "0"}},
      {R::States,
       "#DC,5,3,70000,1.25,2.25,3.25,-4.25,5.25",
       [](const AppState &a) {
         return QStringList{QString::number(a.RtDigIn), QString::number(a.RtOutputs), QString::number(a.RtFlags)} +
                texts(a.RtAnalog);
       },
       {"5", "3", "70000", "1.25", "2.25", "3.25", "-4.25", "0"}},
      {R::MathValues,
       "#D6,0.5,1.5,2.5,-3.5,4.5",
       [](const AppState &a) { return texts(a.RtMath); },
       {"0.5", "1.5", "2.5", "-3.5", "0"}},
      {R::MathRegs,
       "#D7,1,2.5,-3,4e3,5,6,7,8.25,9",
       [](const AppState &a) { return texts(a.RtMathReg); },
       {"1", "2.5", "-3", "4000", "5", "6", "7", "8.25", ""}},
      {R::Probes,
       "#C9,-1.5,2,3,4.75,5",
       [](const AppState &a) { return texts(a.RtProbe); },
       {"-1.5", "2", "3", "4.75", "0"}},
      {R::ProbeNames,
       "#CA,1,2,Tank,C,3,4,Pipe,F,5,6,Air,K,7,8,Soil,R,9,10,Late,X",
       [](const AppState &a) { return texts(a.RtProbeName) + texts(a.RtProbeUnit); },
       {"Tank", "Pipe", "Air", "Soil", "", "C", "F", "K", "R", ""}},
      {R::MathNames,
       "#D5,1,2,Sum,l,3,4,Diff,m3,5,6,Avg,bar,7,8,Max,kW,9,10,Late,X",
       [](const AppState &a) { return texts(a.RtMathName) + texts(a.RtMathUnit); },
       {"Sum", "Diff", "Avg", "Max", "", "l", "m3", "bar", "kW", ""}},
      {R::AnalogNames,
       "#DA,1,2,3,4,Lvl,m,5,6,7,8,Prs,bar,9,10,11,12,Tmp,C,13,14,15,16,Hum,%,17,18,19,20,Late,X",
       [](const AppState &a) { return texts(a.RtAnalogName) + texts(a.RtAnalogUnit); },
       {"Lvl", "Prs", "Tmp", "Hum", "", "m", "bar", "C", "%", ""}},
      {R::CountNames,
       "#D9,C0,C1,C2,C3,C4,C5,C6,C7,C8,C9",
       [](const AppState &a) { return texts(a.RtCountName); },
       {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", ""}},
      {R::FlowNames,
       "#D8,F0,u0,F1,u1,F2,u2,F3,u3,F4,u4,F5,u5,F6,u6,F7,u7,F8,u8,F9,u9",
       [](const AppState &a) { return texts(a.RtFlowName) + texts(a.RtFlowUnit); },
       {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "",
        "u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", ""}},
  };
  for (const Case &c : cases) {
    // Without a fresh model, values from the case before could fill the place that has to stay at
    // its default.
    resetAppState();
    LinkProbe link;
    link.RxBuf = QString::fromLatin1(c.reply);
    EXPECT_TRUE(link.StoreReply(c.kind)) << c.reply;
    EXPECT_EQ(c.got(app()), c.want) << c.reply;
  }
}

// Two digits each for year, month, day, hour, minute and second follow the code, and parts out of
// range carry over. Month 13 of 2011 is January 2012, day 0 steps back to 31 December 2011, and
// hour 25 gives 1 January 2012 at 01:00. Missing digits count as 0, so "#A2" goes from 2000 back
// to 30 November 1999.
TEST(DeviceInfo, ClockReplyCarriesOver) {
  resetAppState();
  LinkProbe link;
  const std::pair<const char *, QDateTime> cases[] = {
      {"#A2110530235959", QDateTime(QDate(2011, 5, 30), QTime(23, 59, 59))},
      {"#A2111300250000", QDateTime(QDate(2012, 1, 1), QTime(1, 0, 0))}, // month 13, day 0, hour 25
      {"#A2", QDateTime(QDate(1999, 11, 30), QTime(0, 0, 0))},
  };
  for (const auto &[reply, want] : cases) {
    link.RxBuf = QString::fromLatin1(reply);
    EXPECT_TRUE(link.StoreReply(Comms::Reply::DeviceRTC));
    EXPECT_EQ(app().DeviceRTC, want) << reply;
  }
}

TEST(VoiceList, CrcOfAllNumbersOneAfterTheOther) {
  resetAppState();
  // With no entries the result is the CRC's start value 0xFFFF, which is -1 as a signed 16-bit
  // number.
  EXPECT_EQ(VoiceListCRC(), qint16(-1));
  app().AutVozList[0] = "12345";
  app().AutVozList[1] = "6789";
  app().AutVozList[2] = "999"; // beyond the count: not part of the list
  app().AutVozCount = 2;
  EXPECT_EQ(quint16(VoiceListCRC()), 0x4B37); // CRC-16/MODBUS("123456789")
  EXPECT_EQ(VoiceListBadEntry(), -1);
  app().AutVozList[1] = "67,89";
  // The result is a zero-based index, with -1 for none. The message shown to the user counts from
  // one, so index 1 is reported there as entry 2.
  EXPECT_EQ(VoiceListBadEntry(), 1);
}

// The reply is hex text and the CRC a signed number, so they are compared by their low 16 bits:
// "FFFF" equals -1. Fewer than four digits are accepted, but no digits at all is not zero. The
// space and minus cases matter because Qt's own number conversion would let both through.
TEST(VoiceList, UnitChecksumComparedAsSixteenBits) {
  const std::tuple<const char *, qint32, bool> cases[] = {
      {"#B1FFFF", -1, true},  {"#B1ffff", -1, true},    {"#B18000", -32768, true}, {"#B14B37", 0x4B37, true},
      {"#B1FF", 255, true},   {"#B1FFFE", -1, false},   {"#B1", 0, false},        {"#B1 FFF", 0xFFF, false},
      {"#B1-1", -1, false},   {"#B2FFFF", -1, false},   {"", -1, false},
      // Characters above 0x7F (as the unit's Windows-1252 bytes decode) are no digits.
      {"#B1\xe9\xff", 0, false}, {"#B1F\xb9", 0xF, false},
  };
  for (const auto &[reply, crc, want] : cases)
    EXPECT_EQ(Comms::VoiceCRCMatches(QString::fromLatin1(reply), crc), want) << reply;
}

TEST(PWForm, NumericCodeIsHandedOverAsTyped) {
  LinkProbe link;
  scripted().expectPrompt("PWForm", QString("0123"));
  PWForm().Show(link);
  // The code stays text: turned into a number it would lose its leading zero.
  EXPECT_EQ(link.PassWord, "0123");
}

// The script sets the order: each refusal shows its message before the next prompt, and Show
// returns only once a numeric code has been given.
TEST(PWForm, EmptyOrLettersAreRefusedAndAskedAgain) {
  LinkProbe link;
  scripted()
      .expectPrompt("PWForm", QString(""))
      .expectMessage("La clave de acceso debe ser numerica")
      .expectPrompt("PWForm", QString("12ab"))
      .expectMessage("La clave de acceso debe ser numerica")
      .expectPrompt("PWForm", QString("7"));
  PWForm().Show(link);
  EXPECT_EQ(link.PassWord, "7");
}

// An older code must not survive a cancel, or the caller could send it as if it had just been
// typed.
TEST(PWForm, CancelLeavesTheCodeEmpty) {
  LinkProbe link;
  link.PassWord = "old";
  scripted().expectPrompt("PWForm", std::nullopt);
  PWForm().Show(link);
  EXPECT_EQ(link.PassWord, "");
}

TEST(PWForm, PromptIsMaskedWithATypingLimitOfFour) {
  scripted().expectPrompt("PWForm", QString("4321"));
  LinkProbe link;
  PWForm().Show(link);
  // An assertion that ends the test is needed here, because the next line would index an empty
  // list if no prompt had been recorded.
  ASSERT_EQ(scripted().prompts.size(), 1u);
  const PromptRequest &seen = scripted().prompts[0];
  EXPECT_TRUE(seen.masked);
  EXPECT_EQ(seen.maxLength, 4);
  EXPECT_FALSE(seen.title.isEmpty());
  EXPECT_EQ(link.PassWord, "4321");
  // The form's own control names and captions, and its beep.
  EXPECT_EQ(seen.labelName, "Label1");
  EXPECT_EQ(seen.fieldName, "PWText");
  EXPECT_EQ(seen.okName, "Aceptar");
  EXPECT_EQ(seen.cancelName, "Cancelar");
  EXPECT_EQ(seen.okText, "Aceptar");
  EXPECT_EQ(seen.cancelText, "Cancelar");
  EXPECT_TRUE(seen.beep);
}

} // namespace
