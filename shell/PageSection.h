// One numbered section of the configuration file ("DIGITAL 3", "CTIMER 12")
// and a reader that converts its entries into model fields.
#pragma once

#include "model/Ini.h"
#include "model/Model.h"
#include "model/Shared.h"

#include <QString>
#include <QTime>
#include <optional>

class PageSection {
public:
  // `prefix` followed by StrNum(number): "DIGITAL" and 3 give "DIGITAL 3".
  PageSection(const QString &prefix, int number) : section_(prefix + StrNum(number)) {}
  const QString &name() const { return section_; }
  void put(const QString &key, const QString &value) const { WriteIni(value, section_, key, app().ConfFile); }
  QString get(const QString &key) const { return ReadIni(section_, key, app().ConfFile); }
  // "SECTION / KEY", naming an entry that could not be taken.
  QString entry(const QString &key) const { return section_ + " / " + key; }

private:
  QString section_;
};

// Reads entries of one section into fields. An entry that does not convert
// leaves its field as it was; with `stopAtFirst` it also ends the reading
// (every later read does nothing) and is remembered for the message.
class SectionReader {
public:
  explicit SectionReader(const PageSection &s, bool stopAtFirst = false) : s_(s), stop_(stopAtFirst) {}

  // False once an entry failed while reading stops at the first failure.
  bool ok() const { return failed_.isEmpty() || !stop_; }
  // The first entry that did not convert ("SECTION / KEY"), empty when none.
  const QString &failedEntry() const { return failed_; }

  void text(const QString &key, QString &field) {
    if (ok())
      field = s_.get(key);
  }
  void boolean(const QString &key, bool &field) {
    if (ok())
      field = StrToBool(s_.get(key));
  }
  void int16(const QString &key, qint16 &field) { convert(key, field, TextToInt16); }
  void int32(const QString &key, qint32 &field) { convert(key, field, TextToInt32); }
  void byte(const QString &key, quint8 &field) { convert(key, field, TextToByte); }
  void single(const QString &key, float &field) { convert(key, field, TextToSingle); }
  void time(const QString &key, QTime &field) { convert(key, field, ParseTimeText); }

  // Any other conversion: `conv` gives an optional value from the entry's text.
  template <class T, class Conv> void convert(const QString &key, T &field, Conv conv) {
    if (!ok())
      return;
    if (auto v = conv(s_.get(key)))
      field = *v;
    else if (failed_.isEmpty())
      failed_ = s_.entry(key);
  }

private:
  const PageSection &s_;
  bool stop_;
  QString failed_;
};
