// The unit's frame, both directions: "#", two hexadecimal checksum digits,
// ";", the body, carriage return. The checksum is the sum of the body's
// Windows-1252 bytes modulo 256. Kept free of the port so that the receiver
// can be driven byte by byte from anywhere (the link, tests, the fuzzer).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// "#" followed by the body ("#40") to the frame as sent, without the CR
// ("#64;40"). The checksum covers the characters from the second on.
QByteArray BuildFrame(QStringView text);
// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);
// Two upper-case hexadecimal digits of the byte sum of `body` modulo 256.
QByteArray FrameChecksum(QByteArrayView body);
// The checksum test of a collected frame ("#", checksum, separator, body, no
// CR): the body's sum must equal the two digits read as a hexadecimal number
// (either case). Fewer than five characters (an empty body) is invalid.
bool CheckRxSum(QByteArrayView collected);

// Assembles received bytes into frames: everything before "#" is discarded;
// from "#" on every byte except CR belongs to the frame (a further "#" too);
// CR ends it and the checksum decides.
class FrameReceiver {
public:
  enum class Step { Idle, Collecting, Valid, Invalid };
  // A frame longer than this is a fault of the other end, not a reply.
  static constexpr qsizetype MaxLength = 8192;

  // Feeds one byte; Valid or Invalid when this byte ended a frame.
  Step feed(char byte);
  // A frame has begun and not yet ended.
  bool collecting() const { return collecting_; }
  // "#" and the body of the last valid frame, Windows-1252 decoded.
  const QString &text() const { return text_; }
  void reset();

private:
  QByteArray buf_;
  QString text_;
  bool collecting_ = false;
};
