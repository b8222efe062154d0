// Device information and the single commands of the link: the information
// list, totalisers, the unit's clock, the name tables and live values, the
// outputs and the totaliser presets.
#include "link/Comms.h"
#include "link/DeviceInfo.h"
#include "model/Model.h"
#include "model/Shared.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace {
const QLatin1String InfoCode("#BB");

template <typename T, typename Conv> bool store(T &target, const QString &field, Conv conv) {
  const auto v = conv(Val(field));
  if (v)
    target = *v;
  return v.has_value();
}
bool storeDouble(double &t, const QString &f) {
  const double v = Val(f);
  if (!std::isfinite(v))
    return false;
  t = v;
  return true;
}

// The reply code each kind must begin with and the command that asks for it.
struct ReplyInfo {
  const char *command;
  const char *code;
};
constexpr ReplyInfo Replies[Comms::ReplyKinds] = {
    {"#20", "#DF"}, {"#5D", "#A2"}, {"#35", "#CA"}, {"#26", "#D9"}, {"#27", "#D8"},
    {"#25", "#DA"}, {"#2A", "#D5"}, {"#20", "#DF"}, {"#22", "#DD"}, {"#23", "#DC"},
    {"#29", "#D6"}, {"#28", "#D7"}, {"#36", "#C9"},
};

// Two characters of the clock reply read as a number (0 when there is none).
int pair(const QString &s, int pos) { return int(Val(s.mid(pos, 2))); }
} // namespace

DeviceInfoTexts deviceInfoTexts() {
  const AppState &a = app();
  DeviceInfoTexts t;
  t.FirmText = CommaToDot(QString::number(double(a.FirmVersion) / 100.0, 'f', 2));
  t.SerialText = a.SerialNum;
  t.VBatText = StrNum(a.VBat) + QLatin1Char('V');
  t.RSSIBar = std::clamp(int(a.RSSI), 0, 32);
  t.Label9 = QLatin1Char('(') + QString::number(a.RSSI) + QLatin1Char(')');
  t.MaxHText = StrNum(a.LogSize) + QStringLiteral(" Registros");
  t.UsedHText = StrNum(a.LogUse) + QStringLiteral(" Registros");
  return t;
}

bool Comms::CheckSiempre(qint32 startSOD, qint32 stopSOD, quint8 week) {
  return (week & 127) == 127 && startSOD == 0 && stopSOD >= 86399;
}

bool Comms::ParseInfoLine() {
  if (!RxBuf.startsWith(InfoCode))
    return false;
  const auto n = ToInt16(Val(RxBuf.mid(3, 3)));
  if (!n)
    return false;
  RxLineCnt = *n;
  if (RxLineCnt != LineCnt)
    return false;
  ++LineCnt;
  AppState &a = app();
  const QString key = GetField(1).mid(6);
  const QString value = GetField(2);
  // A value that does not convert leaves its field as it was, and unread:
  // what the unit said last is not what it says now, even when an earlier
  // line of the same list gave the key a value that fitted.
  auto read = [&a, this](InfoFields field, bool stored) {
    if (stored) {
      a.InfoRead |= field;
      infoFields_ |= field;
    } else {
      a.InfoRead &= ~field;
      infoFields_ &= ~field;
    }
  };
  if (key == QLatin1String("VERSION"))
    read(InfoVersion, store(a.FirmVersion, value, ToSingle));
  else if (key == QLatin1String("FEATURES")) {
    featuresLine_ = true;
    // The capabilities, once known in this connection, stay known.
    if (store(a.Features, value, ToInt32))
      read(InfoFeatures, true);
  }
  else if (key == QLatin1String("SERIAL")) {
    a.SerialNum = value;
    read(InfoSerial, true);
  } else if (key == QLatin1String("VBAT"))
    read(InfoVBat, store(a.VBat, value, ToSingle));
  else if (key == QLatin1String("RSSI"))
    read(InfoRSSI, store(a.RSSI, value, ToInt16));
  else if (key == QLatin1String("LOG.SIZE"))
    read(InfoLogSize, storeDouble(a.LogSize, value));
  else if (key == QLatin1String("LOG.USE"))
    read(InfoLogUse, storeDouble(a.LogUse, value));
  return true;
}

bool Comms::StoreReply(Reply kind) {
  const int k = int(kind);
  if (k < 0 || k >= ReplyKinds || !RxBuf.startsWith(QLatin1String(Replies[k].code)))
    return false;
  AppState &a = app();
  LiveMarks &m = a.LiveRead;
  auto f = [this](int i) { return GetField(qint16(i)); };
  // A field past the end of a short reply is not carried: it is no 0.
  const qsizetype fields = RxBuf.count(QLatin1Char(',')) + 1;
  auto number = [&](auto &target, int i, auto conv) { return i <= fields && store(target, f(i), conv); };
  switch (kind) {
  case Reply::TotalCount:
    for (int i = 0; i < TotalUsed; ++i)
      setRead(m.TotalCount, i, number(a.TotalCount[i], i + 2, ToInt32));
    break;
  case Reply::DeviceRTC: {
    // Parts out of range carry over as in date arithmetic (month 13 is
    // January of the next year, day 0 the last day of the month before).
    const QDate date = QDate(2000 + pair(RxBuf, 3), 1, 1).addMonths(pair(RxBuf, 5) - 1).addDays(pair(RxBuf, 7) - 1);
    const qint64 secs = qint64(pair(RxBuf, 9)) * 3600 + pair(RxBuf, 11) * 60 + pair(RxBuf, 13);
    const QDateTime t = QDateTime(date, QTime(0, 0)).addSecs(secs);
    if (t.isValid())
      a.DeviceRTC = t;
    m.DeviceRTC = t.isValid();
    break;
  }
  case Reply::ProbeNames:
    for (int i = 0; i < RtFourUsed; ++i) {
      a.RtProbeName[i] = f(4 * i + 4);
      a.RtProbeUnit[i] = f(4 * i + 5);
    }
    break;
  case Reply::CountNames:
    for (int i = 0; i < RtNineUsed; ++i)
      a.RtCountName[i] = f(i + 2);
    break;
  case Reply::FlowNames:
    for (int i = 0; i < RtNineUsed; ++i) {
      a.RtFlowName[i] = f(2 * i + 2);
      a.RtFlowUnit[i] = f(2 * i + 3);
    }
    break;
  case Reply::AnalogNames:
    for (int i = 0; i < RtFourUsed; ++i) {
      a.RtAnalogName[i] = f(6 * i + 6);
      a.RtAnalogUnit[i] = f(6 * i + 7);
    }
    break;
  case Reply::MathNames:
    for (int i = 0; i < RtFourUsed; ++i) {
      a.RtMathName[i] = f(4 * i + 4);
      a.RtMathUnit[i] = f(4 * i + 5);
    }
    break;
  case Reply::Counts:
    for (int i = 0; i < RtNineUsed; ++i)
      setRead(m.RtCount, i, number(a.RtCount[i], i + 2, ToInt32));
    break;
  case Reply::Flows:
    for (int i = 0; i < RtNineUsed; ++i)
      setRead(m.RtFlow, i, number(a.RtFlow[i], i + 2, ToSingle));
    break;
  case Reply::States:
    m.RtDigIn = number(a.RtDigIn, 2, ToInt16);
    m.RtOutputs = number(a.RtOutputs, 3, ToInt16);
    m.RtFlags = number(a.RtFlags, 4, ToInt32);
    for (int i = 0; i < RtFourUsed; ++i)
      setRead(m.RtAnalog, i, number(a.RtAnalog[i], i + 5, ToSingle));
    break;
  case Reply::MathValues:
    for (int i = 0; i < RtFourUsed; ++i)
      setRead(m.RtMath, i, number(a.RtMath[i], i + 2, ToSingle));
    break;
  case Reply::MathRegs:
    // Held with "." whatever the PC's regional settings, so that reading the
    // text back gives the same number ("12.5" is 12.5 everywhere).
    for (int i = 0; i < RtMathRegUsed; ++i) {
      const double v = i + 2 <= fields ? Val(f(i + 2)) : NAN;
      if (std::isfinite(v))
        a.RtMathReg[i] = QString::number(v, 'g', 15);
      setRead(m.RtMathReg, i, std::isfinite(v));
    }
    break;
  case Reply::Probes:
    for (int i = 0; i < RtFourUsed; ++i)
      setRead(m.RtProbe, i, number(a.RtProbe[i], i + 2, ToSingle));
    break;
  }
  return true;
}

bool Comms::ReadInfo() {
  infoFields_ = 0;
  infoAnswered_ = false;
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  bool anyLine = false;
  for (int attempt = 0; attempt < 3 && portOpen(); ++attempt) {
    LineCnt = 0;
    featuresLine_ = false;
    infoFields_ = 0;
    bool lastAccepted = false;
    TxFresh(QStringLiteral("#44"), DefTimeOut);
    if (RxBuf.startsWith(InfoCode)) {
      while (!RxBuf.isEmpty() && RxBuf != InfoCode) {
        lastAccepted = ParseInfoLine();
        if (!lastAccepted)
          break;
        anyLine = true;
        RxFresh(DefTimeOut);
      }
      // A whole list without the capability word: this unit has none.
      if (lastAccepted && RxBuf == InfoCode && !featuresLine_)
        app().InfoRead |= InfoFeatures;
    }
    infoAnswered_ = lastAccepted;
    if (lastAccepted)
      break;
  }
  // The information shown is what this read carried; a field it did not
  // carry (or a read that got nothing) is no longer current. A connection
  // that ended meanwhile has been cleared and stays so.
  const qint32 before = app().InfoRead;
  if (portOpen())
    app().InfoRead = (before & ~InfoShown) | (infoFields_ & InfoShown);
  if (anyLine || app().InfoRead != before)
    emit infoChanged();
  return false;
}

DeviceInfoRecord readDeviceInfo(Comms &link) {
  link.ReadInfo();
  const AppState &a = app();
  const qint32 got = link.lastInfoFields();
  DeviceInfoRecord record;
  if (got & InfoSerial)
    record.SerialNum = a.SerialNum;
  if (got & InfoVBat)
    record.VBat = a.VBat;
  if (got & InfoRSSI)
    record.RSSI = a.RSSI;
  record.answered = link.lastInfoAnswered();
  return record;
}

bool Comms::ReadTotalCount() {
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  for (int attempt = 0; attempt < 3; ++attempt) {
    TxFresh(QString::fromLatin1(Replies[int(Reply::TotalCount)].command), DefTimeOut);
    if (StoreReply(Reply::TotalCount))
      return true;
    if (!portOpen())
      break;
  }
  // The counts held are no longer what the unit counts.
  app().LiveRead.TotalCount = 0;
  return false;
}

void Comms::ReadDeviceRTC() {
  if (!portOpen() || CommsBusy)
    return;
  Busy busy(*this);
  for (int attempt = 0; attempt < 3 && portOpen(); ++attempt) {
    TxPoll(QStringLiteral("#5D"), DefTimeOut);
    if (StoreReply(Reply::DeviceRTC))
      return;
  }
  app().LiveRead.DeviceRTC = false;
}

bool Comms::WriteDeviceRTC() {
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
  TxFresh(QStringLiteral("#5C") + now, DefTimeOut);
  return RxBuf == QLatin1String("#A3");
}

bool Comms::ReadIOParameter() {
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  auto ask = [this](Reply kind) {
    TxFresh(QString::fromLatin1(Replies[int(kind)].command), DefTimeOut);
    StoreReply(kind);
  };
  ask(Reply::ProbeNames);
  ask(Reply::CountNames);
  ask(Reply::FlowNames);
  ask(Reply::AnalogNames);
  if (app().Features & FeatMath)
    ask(Reply::MathNames);
  return portOpen();
}

bool Comms::ReadRealTime() {
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  QList<Reply> kinds{Reply::Counts, Reply::Flows, Reply::States};
  if (app().Features & FeatMath)
    kinds << Reply::MathValues << Reply::MathRegs;
  kinds << Reply::Probes;
  // What this poll does not get is not current any more, the clock read
  // with it included when the poll stops short. Each reply marks its own
  // values as it is taken, so that what shows meanwhile is the last poll's.
  QList<Reply> got;
  bool whole = false;
  const auto unmarkRest = qScopeGuard([&] {
    LiveMarks &m = app().LiveRead;
    for (Reply kind : {Reply::Counts, Reply::Flows, Reply::States, Reply::MathValues, Reply::MathRegs,
                       Reply::Probes}) {
      if (got.contains(kind))
        continue;
      switch (kind) {
      case Reply::Counts:
        m.RtCount = 0;
        break;
      case Reply::Flows:
        m.RtFlow = 0;
        break;
      case Reply::States:
        m.RtDigIn = m.RtOutputs = m.RtFlags = false;
        m.RtAnalog = 0;
        break;
      case Reply::MathValues:
        m.RtMath = 0;
        break;
      case Reply::MathRegs:
        m.RtMathReg = 0;
        break;
      case Reply::Probes:
        m.RtProbe = 0;
        break;
      default:
        break;
      }
    }
    if (!whole)
      m.DeviceRTC = false;
  });
  for (Reply kind : kinds) {
    TxPoll(QString::fromLatin1(Replies[int(kind)].command), DefTimeOut);
    // A unit that sent no valid frame to all four sends of a command is not
    // asked the rest: each further command would wait as long again while
    // the link stays busy (and so could not even be closed).
    if (RxBuf.isEmpty() || !portOpen())
      return false;
    if (StoreReply(kind))
      got << kind;
  }
  whole = true;
  return got.contains(Reply::States);
}

bool Comms::SetOutput(qint16 output) {
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  const int count = std::clamp(int(app().OutputCount), 0, 16);
  for (int n = 0; n < count; ++n)
    TxFresh(QString::fromLatin1((output >> n) & 1 ? "#47" : "#48") + QString::number(n), DefTimeOut);
  return portOpen();
}

bool Comms::SetSingleOutput(qint16 output, bool value) {
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  TxPoll(QString::fromLatin1(value ? "#47" : "#48") + QString::number(output), DefTimeOut);
  return portOpen();
}

bool Comms::SetTotalCNT(qint16 index, qint32 newVal) {
  if (!portOpen() || CommsBusy)
    return false;
  Busy busy(*this);
  TxFresh(QStringLiteral("#41CNT") + QString::number(index) + QLatin1Char('=') + QString::number(newVal), DefTimeOut);
  return RxBuf == QLatin1String("#BE1");
}
