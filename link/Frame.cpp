/*
 * Builds outgoing frames from text and assembles incoming bytes back into text. Both directions
 * rely on FrameChecksum, so they share one sum. Between calls the receiver keeps its state in
 * collecting_ and buf_. The decoded text is replaced only by a valid frame, so it survives a bad
 * one and reset().
 */
#include "link/Frame.h"

#include "platform/core/Ansi.h"

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

QByteArray FrameChecksum(QByteArrayView body) {
  unsigned sum = 0;
  for (char c : body)
    sum += static_cast<unsigned char>(c);
  static const char digits[] = "0123456789ABCDEF";
  QByteArray ck(2, '0');
  ck[0] = digits[(sum >> 4) & 0xF];
  ck[1] = digits[sum & 0xF];
  return ck;
}

QByteArray BuildFrame(QStringView text) {
  const QByteArray body = StringToAnsi(text.size() > 1 ? text.mid(1) : QStringView());
  QByteArray out;
  out.reserve(body.size() + 4);
  out += '#';
  out += FrameChecksum(body);
  out += ';';
  out += body;
  return out;
}

bool CheckRxSum(QByteArrayView collected) {
  if (collected.size() < 5)
    return false;
  const int hi = HexDigitValue(collected[1]);
  const int lo = HexDigitValue(collected[2]);
  if (hi < 0 || lo < 0)
    return false;
  const QByteArray ck = FrameChecksum(collected.sliced(4));
  // Values are compared, not characters, so a received "a3" matches the computed "A3".
  return HexDigitValue(ck[0]) * 16 + HexDigitValue(ck[1]) == hi * 16 + lo;
}

FrameReceiver::Step FrameReceiver::feed(char byte) {
  if (!collecting_) {
    if (byte != '#')
      return Step::Idle;
    collecting_ = true;
    buf_ = QByteArray(1, '#');
    return Step::Collecting;
  }
  if (byte == '\r') {
    collecting_ = false;
    if (!CheckRxSum(buf_)) {
      buf_.clear();
      return Step::Invalid;
    }
    // CheckRxSum has ensured at least five bytes, so cutting off the four before the body stays in
    // range.
    text_ = QLatin1Char('#') + AnsiToString(QByteArrayView(buf_).sliced(4));
    buf_.clear();
    return Step::Valid;
  }
  if (buf_.size() >= MaxLength) {
    // Endless text without a CR: give up on it as a bad frame.
    collecting_ = false;
    // Bytes of the abandoned frame still to come are ignored until the next "#".
    buf_.clear();
    return Step::Invalid;
  }
  buf_ += byte;
  return Step::Collecting;
}

void FrameReceiver::reset() {
  buf_.clear();
  collecting_ = false;
}
