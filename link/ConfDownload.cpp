#include "link/ConfDownload.h"

#include "link/Comms.h"
#include "link/TransferFault.h"
#include "model/Cleared.h"
#include "model/Lang.h"
#include "model/PageRegistry.h"
#include "model/Shared.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---- Fields and conversions -------------------------------------------------

class Fields {
public:
  explicit Fields(const QString &line) : line_(line), f_(line.split(QLatin1Char(','))) {}
  // Field n (1-based); a field the line does not have reads as empty text.
  QString operator()(int n) const { return n >= 1 && n <= f_.size() ? f_[n - 1] : QString(); }
  QString key() const { return f_[0].mid(6); }
  // The text between the first "{" and the next "}" (or the end of the line).
  QString braced() const {
    const int open = line_.indexOf(QLatin1Char('{'));
    if (open < 0)
      return {};
    const int close = line_.indexOf(QLatin1Char('}'), open + 1);
    return line_.mid(open + 1, close < 0 ? -1 : close - open - 1);
  }

private:
  const QString &line_;
  QStringList f_;
};

// A row index: plain decimal digits (blanks around them allowed) below `size`.
// Leading zeros are allowed in any number; the value is checked digit by digit,
// so a long number is refused before it could overflow.
std::optional<int> Index(const QString &t, int size) {
  const QString s = t.trimmed();
  if (s.isEmpty())
    return std::nullopt;
  int v = 0;
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return std::nullopt;
    v = v * 10 + (c.unicode() - '0');
    if (v >= size)
      return std::nullopt;
  }
  return v;
}

std::optional<qint16> I16(const QString &t) { return ToInt16(Val(t)); }
std::optional<qint32> I32(const QString &t) { return ToInt32(Val(t)); }
std::optional<float> Single(const QString &t) { return ToSingle(Val(t)); }
bool Flag(const QString &t) { return Val(t) != 0; }
// Whole seconds of the day that form a time of day (0..86400).
std::optional<qint32> Seconds(const QString &t) {
  const auto s = I32(t);
  if (!s || !SecsToTime(*s))
    return std::nullopt;
  return s;
}
std::optional<quint8> Week(const QString &t) {
  const auto w = I16(t);
  if (!w || *w < 0 || *w > 255)
    return std::nullopt;
  return quint8(*w);
}

template <class T> void Set(T &dst, const std::optional<T> &v) {
  if (v)
    dst = *v;
}

// ---- Settings, telephones, timers, groups, macros, GPRS -------------------

void Telephone(const Fields &f, AppState &m, qint32 features) {
  const auto i = Index(f(2), PhoneDeclared);
  if (!i)
    return;
  const QString number = f(3);
  if (number.size() < 3)
    return;
  AuthPhonesRec &p = m.AuthPhones;
  auto &mask = p.Mask[*i];
  for (int k = 0; k < MaskUsed; ++k)
    mask[k] = MaskEmpty;
  p.Number[*i] = number;
  Set(p.Prio[*i], I16(f(4)));
  Set(p.Prv[*i], I16(f(5)));
  if (features & FeatExtPhoneMask) {
    Set(p.MaskMode[*i], I16(f(7)));
    for (int k = 0; k < MaskUsed; ++k)
      Set(mask[k], I16(f(8 + k)));
    return;
  }
  // The old single-word mask: one bit per channel, DI0..DI7 then AI0..AI3.
  const auto word = I32(f(6));
  if (!word)
    return;
  const qint32 noMask = (features & FeatLongMask) ? -1 : 65535;
  if (*word == noMask) {
    p.MaskMode[*i] = 0;
    return;
  }
  p.MaskMode[*i] = 1;
  static const char *const tags[12] = {"DI0", "DI1", "DI2", "DI3", "DI4", "DI5",
                                       "DI6", "DI7", "AI0", "AI1", "AI2", "AI3"};
  int pos = 0;
  for (int bit = 0; bit < 12; ++bit)
    if (*word & (1 << bit))
      mask[pos++] = TagToCode(QLatin1String(tags[bit]));
}

void CTimer(const Fields &f, AppState &m) {
  const auto i = Index(f(2), TimerDeclared);
  if (!i)
    return;
  CTimerRec &t = m.CTimers[*i];
  const auto week = Week(f(3));
  const auto start = Seconds(f(4)), stop = Seconds(f(5));
  const auto period = Single(f(6));
  Set(t.Semana, week);
  if (start)
    t.Inicio = *SecsToTime(*start);
  if (stop)
    t.Final = *SecsToTime(*stop);
  Set(t.Period, period);
  Set(t.Eq, I16(f(7)));
  if (period && week)
    t.Habil = *period > 0 && *week > 0;
  if (start && stop && week)
    t.Siempre = Comms::CheckSiempre(*start, *stop, *week);
}

void WTimer(const Fields &f, AppState &m) {
  const auto i = Index(f(2), TimerDeclared);
  if (!i)
    return;
  WTimerRec &t = m.WTimers[*i];
  if (const auto week = Week(f(3))) {
    t.Semana = *week;
    t.Habil = *week >= 1;
  }
  if (const auto at = Seconds(f(4)))
    t.Inicio = *SecsToTime(*at);
}

void MTimer(const Fields &f, AppState &m) {
  const auto i = Index(f(2), TimerDeclared);
  if (!i)
    return;
  MTimerRec &t = m.MTimers[*i];
  // A day mask is a whole number of 32 bits (bit 31 = last day of the month).
  const double d = Val(f(3));
  if (std::isfinite(d) && d >= 0 && d <= DayMaskMax && d == std::floor(d)) {
    t.Mes = d;
    t.Habil = d > 0;
  }
  if (const auto at = Seconds(f(4)))
    t.Inicio = *SecsToTime(*at);
}

void LTimer(const Fields &f, AppState &m) {
  const auto i = Index(f(2), TimerDeclared);
  if (!i)
    return;
  if (const auto s = I32(f(3))) {
    LTimerRec &t = m.LTimers[*i];
    t.Period = qint16(*s / 86400); // |s| < 2^31 gives at most 24855 days
    t.Habil = *s >= 1;
  }
}

// Action codes of a timer: fields 3..10.
template <class Rec> void TimerAct(const Fields &f, std::array<Rec, TimerDeclared> &table) {
  if (const auto i = Index(f(2), TimerDeclared))
    for (int k = 0; k < ActionSlotsUsed; ++k)
      Set(table[*i].Act[k], I16(f(3 + k)));
}

void Group(const Fields &f, AppState &m) {
  const auto i = Index(f(2), GroupDeclared);
  if (!i)
    return;
  GroupRec &g = m.GroupCfg[*i];
  Set(g.Salida, I16(f(3)));
  Set(g.Voltaje, I16(f(4)));
  Set(g.Period, Single(f(5)));
}

// MacroCount counts every line that arrived; those beyond the lines the page
// holds are not stored, and the download tells how many there were.
void Macro(const Fields &f, AppState &m, const char *word) {
  const auto n = Index(f(2), 32768);
  if (!n || m.MacroCount < 0 || m.MacroCount == std::numeric_limits<qint16>::max())
    return;
  if (m.MacroCount < MacroUsed)
    m.MacroLines[m.MacroCount] =
        QLatin1String(word) + QString::number(*n) + QLatin1String("={") + f.braced() + QLatin1Char('}');
  ++m.MacroCount;
}

void Gprs(const Fields &f, AppState &m) {
  GprsConfRec &g = m.GprsConf;
  g.ApnServer = f(2);
  g.ApnPass = f(3);
  g.ApnUser = f(4);
  Set(g.ApnRetries, I16(f(5)));
  Set(g.ApnRetime, I16(f(6)));
  Set(g.ApnTimeout, I16(f(7)));
  g.AlwaysCon = Flag(f(8));
  g.ServerIP = f(9);
  Set(g.ServerPort, I32(f(10)));
  Set(g.ServerTimeout, I16(f(11)));
  g.Enabled = Flag(f(12));
  g.FtpIP = f(13);
  g.FtpPath = f(14);
  g.FtpUser = f(15);
  g.FtpPass = f(16);
  Set(g.FtpRetries, I16(f(17)));
  Set(g.FtpRetime, I16(f(18)));
}

// ---- Channels ---------------------------------------------------------------

// Interface code of a channel line: the unit's number mapped to ours; any other
// number leaves the field alone.
void MapInterface(qint16 &dst, const QString &t, std::initializer_list<qint16> codes) {
  const double v = Val(t);
  int n = 0;
  for (qint16 c : codes) {
    if (v == n) {
      dst = c;
      return;
    }
    ++n;
  }
}

void Digital(const Fields &f, AppState &m) {
  if (const auto i = Index(f(2), DigitalDeclared)) {
    DigitalInput &d = m.DigitalInputs[*i];
    d.Nombre = f(3);
    d.NC = Flag(f(4));
  }
}

void Flow(const Fields &f, AppState &m) {
  const auto i = Index(f(2), FlowDeclared);
  if (!i)
    return;
  FlowMeter &c = m.FlowMeters[*i];
  c.Nombre = f(3);
  c.Unidad = f(4);
  if (const auto tb = I16(f(5))) {
    c.TimeBase = *tb;
    c.Interfaz = *tb != 0 ? IfEnabled : IfOff;
  }
  Set(c.Ratio, Single(f(6)));
}

void Analog(const Fields &f, AppState &m) {
  const auto i = Index(f(2), AnalogDeclared);
  if (!i)
    return;
  AnalogInput &c = m.AnalogInputs[*i];
  c.Nombre = f(3);
  c.Unidad = f(4);
  MapInterface(c.Interfaz, f(5), {IfOff, If4_20mA, If0_5V, If0_10V, IfPressure});
  Set(c.Grupo, I16(f(6)));
  Set(c.IE, Single(f(7)));
  Set(c.EqIE, Single(f(8)));
  Set(c.FE, Single(f(9)));
  Set(c.EqFE, Single(f(10)));
}

void Modbus(const Fields &f, AppState &m, qint32 features) {
  const auto i = Index(f(2), ModbusDeclared);
  if (!i)
    return;
  ModbusChannel &c = m.ModbusChannels[*i];
  c.Nombre = f(3);
  c.Unidad = f(4);
  Set(c.Slave, I16(f(5)));
  Set(c.RegAdd, I32(f(6)));
  Set(c.Mult, Single(f(7)));
  if (features & FeatModbusExt) {
    Set(c.Constante, Single(f(8)));
    Set(c.Mascara, I32(f(9)));
    c.Negate = Flag(f(10));
  }
  if (features & FeatModbusSize)
    Set(c.Type, I16(f(11)));
  else
    c.Type = 0;
  c.AnalogMode = c.Mult > 0;
}

void OneWire(const Fields &f, AppState &m) {
  const auto i = Index(f(2), OneWireDeclared);
  if (!i)
    return;
  OneWireProbe &c = m.OneWireProbes[*i];
  c.Nombre = f(3);
  c.Unidad = f(4);
  MapInterface(c.Interfaz, f(5), {IfOff, IfTemperature, IfHumidity});
  // An address with a missing byte would go back to the unit as "1..3.4":
  // without all eight the probe keeps its address.
  for (int k = 6; k <= 13; ++k)
    if (f(k).isEmpty())
      return;
  const QLatin1Char dot('.');
  c.Address1 = f(6) + dot + f(7) + dot + f(8) + dot + f(9);
  c.Address2 = f(10) + dot + f(11) + dot + f(12) + dot + f(13);
  const QLatin1String none("000.000.000.000");
  c.ID = !(c.Address1 == none && c.Address2 == none);
}

void Math(const Fields &f, AppState &m) {
  const auto i = Index(f(2), MathDeclared);
  if (!i)
    return;
  MathChannel &c = m.MathChannels[*i];
  c.Nombre = f(3);
  c.Unidad = f(4);
  c.Ecuacion = f(5);
  MapInterface(c.Interfaz, f(6), {IfOff, IfEnabled});
}

void Aux(const Fields &f, AppState &m) {
  const auto i = Index(f(2), AuxDeclared);
  if (!i)
    return;
  AuxInput &c = m.AuxInputs[*i];
  c.Nombre = f(3);
  c.Unidad = f(4);
  MapInterface(c.Interfaz, f(5), {IfOff, IfEnabled});
  Set(c.IE, Single(f(7)));
  Set(c.EqIE, Single(f(8)));
  Set(c.FE, Single(f(9)));
  Set(c.EqFE, Single(f(10)));
}

void ModbusPort(const Fields &f, AppState &m, qint32 features) {
  Set(m.ModbusBaud, I32(f(2)));
  if (features & FeatModbusSlave) {
    m.ModbusMaster = Val(f(3)) == 0;
    Set(m.ModbusSlaveAddr, I16(f(4)));
  } else {
    m.ModbusMaster = true;
  }
}

// ---- Alarm and action lines --------------------------------------------------

enum class AlarmKind { Threshold, Digital, Flag };

// Window, week and option fields of an alarm slot.
template <int N>
void StoreWindow(AlarmFields<N> &r, int s, const QString &start, const QString &stop, const QString &week,
                 const QString &options) {
  const auto a = Seconds(start), b = Seconds(stop);
  const auto w = Week(week);
  if (a)
    r.Inicio[s] = *SecsToTime(*a);
  if (b)
    r.Final[s] = *SecsToTime(*b);
  if (w) {
    r.Semana[s] = *w;
    r.Habil[s] = *w >= 1;
  }
  if (a && b && w)
    r.Siempre[s] = Comms::CheckSiempre(*a, *b, *w);
  // Options only ever set a flag: a clear bit leaves it as the page's Clear left it.
  if (const auto o = I16(options)) {
    if (*o & 0x01)
      r.SMS[s] = true;
    if (*o & 0x02)
      r.Voz[s] = true;
    if (*o & 0x04)
      r.Rest[s] = true;
    if (*o & 0x08)
      r.Renv[s] = true;
    if (*o & 0x10)
      r.GPRS[s] = true;
  }
}

template <class Rec, std::size_t M>
void AlarmLine(const Fields &f, std::array<Rec, M> &table, AlarmKind kind, bool persist = true) {
  const auto i = Index(f(2), int(M));
  const auto s = Index(f(3), Rec::Slots);
  if (!i || !s)
    return;
  Rec &r = table[*i];
  r.Texto[*s] = f(4);
  switch (kind) {
  case AlarmKind::Threshold:
    Set(r.Minimo[*s], Single(f(5)));
    Set(r.Maximo[*s], Single(f(6)));
    Set(r.Histeresis[*s], Single(f(7)));
    StoreWindow(r, *s, f(8), f(9), f(10), f(11));
    Set(r.Flag[*s], I16(f(12)));
    if (persist)
      Set(r.Persist[*s], Single(f(13)));
    break;
  case AlarmKind::Digital:
    Set(r.Persist[*s], Single(f(5)));
    Set(r.Rearm[*s], Single(f(6)));
    StoreWindow(r, *s, f(7), f(8), f(9), f(10));
    Set(r.Flag[*s], I16(f(11)));
    break;
  case AlarmKind::Flag:
    StoreWindow(r, *s, f(5), f(6), f(7), f(8));
    break;
  }
}

// Triples high, nominal, low (fields 4..27) or pairs high, low (fields 4..19).
template <class Rec, std::size_t M> void ActionLine(const Fields &f, std::array<Rec, M> &table, bool triples) {
  const auto i = Index(f(2), int(M));
  const auto s = Index(f(3), Rec::Slots);
  if (!i || !s)
    return;
  Rec &r = table[*i];
  for (int k = 0; k < ActionSlotsUsed; ++k) {
    if (triples) {
      Set(r.ActHi[*s][k], I16(f(3 * k + 4)));
      Set(r.ActNo[*s][k], I16(f(3 * k + 5)));
      Set(r.ActLo[*s][k], I16(f(3 * k + 6)));
    } else {
      Set(r.ActHi[*s][k], I16(f(2 * k + 4)));
      Set(r.ActLo[*s][k], I16(f(2 * k + 5)));
    }
  }
}

QStringList &notices() {
  static QStringList n;
  return n;
}

// ReadingConf is cleared whatever way the download leaves.
struct ReadingFlag {
  bool &flag;
  explicit ReadingFlag(bool &f) : flag(f) { flag = true; }
  ~ReadingFlag() { flag = false; }
};

void KeepVoiceList(AppState &a, const ConfigSnapshot &s) {
  a.AutVozList = s.AutVozList;
  a.AutVozCount = s.AutVozCount;
  a.AutVozMacro = s.AutVozMacro;
  a.AutVozAck = s.AutVozAck;
  a.AutVozCRC = s.AutVozCRC;
}

// Every page the download cleared shows the model again (the voice page too:
// the dump does not carry its list, which was kept).
void ReloadPages() {
  PageRegistry &reg = PageRegistry::instance();
  reg.forEachPage(PageOrder::LoadAfterDownload, [](const QString &, ConfigPageInterface &p) { p.LoadData(); });
  if (ConfigPageInterface *voice = reg.page(QStringLiteral("Aut_Voz")))
    voice->LoadData();
}

} // namespace

void StoreConfLine(const QString &line, AppState &m, qint32 features) {
  const Fields f(line);
  const QString key = f.key();

  // General settings.
  if (key == QLatin1String("DNAME"))
    m.GeneralConf.Nombre = f(2);
  else if (key == QLatin1String("SMC"))
    m.GeneralConf.CSM = f(2);
  else if (key == QLatin1String("PTLF"))
    m.GeneralConf.PTLF = f(2);
  else if (key == QLatin1String("RENVT"))
    Set(m.GeneralConf.RenvT, ToInt32(Val(f(2)) / 60.0));
  else if (key == QLatin1String("RENVN"))
    Set(m.GeneralConf.RenvN, I16(f(2)));
  else if (key == QLatin1String("REST"))
    m.GeneralConf.Restore = f(2);
  else if (key == QLatin1String("TLF"))
    Telephone(f, m, features);
  // Timers and groups.
  else if (key == QLatin1String("CTIMER"))
    CTimer(f, m);
  else if (key == QLatin1String("CTIMER.ACTION"))
    TimerAct(f, m.CTimers);
  else if (key == QLatin1String("WTIMER"))
    WTimer(f, m);
  else if (key == QLatin1String("WTIMER.ACTION"))
    TimerAct(f, m.WTimers);
  else if (key == QLatin1String("MTIMER"))
    MTimer(f, m);
  else if (key == QLatin1String("MTIMER.ACTION"))
    TimerAct(f, m.MTimers);
  else if (key == QLatin1String("LTIMER"))
    LTimer(f, m);
  else if (key == QLatin1String("LTIMER.ACTION"))
    TimerAct(f, m.LTimers);
  else if (key == QLatin1String("GROUP"))
    Group(f, m);
  // Macros and equations, in their order of arrival.
  else if (key == QLatin1String("MACROS"))
    Macro(f, m, "MACRO");
  else if (key == QLatin1String("F"))
    Macro(f, m, "F");
  else if (key == QLatin1String("GPRS"))
    Gprs(f, m);
  else if (key == QLatin1String("PVT")) {
    Set(m.PvtOffTime, I16(f(2)));
    Set(m.PvtSampleRate, I16(f(3)));
    Set(m.PvtAux1Ratio, Single(f(4)));
  }
  // Channels.
  else if (key == QLatin1String("DIGITAL"))
    Digital(f, m);
  else if (key == QLatin1String("DIGITAL.ALM"))
    AlarmLine(f, m.DigitalInputs, AlarmKind::Digital);
  else if (key == QLatin1String("DIGITAL.ACT"))
    ActionLine(f, m.DigitalInputs, false);
  else if (key == QLatin1String("CAUDAL"))
    Flow(f, m);
  else if (key == QLatin1String("CAUDAL.ALM"))
    AlarmLine(f, m.FlowMeters, AlarmKind::Threshold);
  else if (key == QLatin1String("CAUDAL.ACT"))
    ActionLine(f, m.FlowMeters, true);
  else if (key == QLatin1String("ANALOG"))
    Analog(f, m);
  else if (key == QLatin1String("ANALOG.ALM"))
    AlarmLine(f, m.AnalogInputs, AlarmKind::Threshold);
  else if (key == QLatin1String("ANALOG.ACT"))
    ActionLine(f, m.AnalogInputs, true);
  else if (key == QLatin1String("MODBUS"))
    Modbus(f, m, features);
  else if (key == QLatin1String("MODBUS.PRM"))
    ModbusPort(f, m, features);
  else if (key == QLatin1String("MODBUS.ALM"))
    AlarmLine(f, m.ModbusChannels, AlarmKind::Threshold, (features & FeatModbusExt) != 0);
  else if (key == QLatin1String("MODBUS.ACT"))
    ActionLine(f, m.ModbusChannels, true);
  else if (key == QLatin1String("ONEWIRE"))
    OneWire(f, m);
  else if (key == QLatin1String("ONEWIRE.ALM"))
    AlarmLine(f, m.OneWireProbes, AlarmKind::Threshold);
  else if (key == QLatin1String("ONEWIRE.ACT"))
    ActionLine(f, m.OneWireProbes, true);
  else if (key == QLatin1String("FLAG.ALM"))
    AlarmLine(f, m.FlagAlarms, AlarmKind::Flag);
  else if (key == QLatin1String("FLAG.ACT"))
    ActionLine(f, m.FlagAlarms, false);
  else if (key == QLatin1String("MATH"))
    Math(f, m);
  else if (key == QLatin1String("MATH.ALM"))
    AlarmLine(f, m.MathChannels, AlarmKind::Threshold);
  else if (key == QLatin1String("MATH.ACT"))
    ActionLine(f, m.MathChannels, true);
  else if (key == QLatin1String("AUX"))
    Aux(f, m);
  else if (key == QLatin1String("AUX.ALM"))
    AlarmLine(f, m.AuxInputs, AlarmKind::Threshold);
  else if (key == QLatin1String("AUX.ACT"))
    ActionLine(f, m.AuxInputs, true);
  // Any other key is accepted and ignored.
}

bool ParseConfLine(const QString &rxBuf, ConfReadState &st, AppState &m, qint32 features) {
  if (!rxBuf.startsWith(QLatin1String("#BD")) || rxBuf.size() < 6)
    return false;
  qint16 n = 0;
  // Characters 4 to 6 (a shorter body has fewer, and is refused above).
  for (const QChar c : QStringView(rxBuf).mid(3, 3)) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
    n = qint16(n * 10 + (c.unicode() - '0'));
  }
  st.RxLineCnt = n;
  if (n != st.LineCnt)
    return false;
  ++st.LineCnt;
  StoreConfLine(rxBuf, m, features);
  return true;
}

const QStringList &lastDownloadNotices() { return notices(); }

bool Comms::ReadConf(const Progress &progress) {
  AppState &a = app();
  notices().clear();
  if (CommsBusy || !portOpen()) {
    setLastTransferFault({TransferFault::NotConnected, 0});
    return false;
  }
  const Busy busy(*this);
  const ReadingFlag reading(a.ReadingConf);
  constexpr int barMax = 300;
  progress.max(barMax);
  progress.value(0);

  // What was held before, for a download that fails; the voice list is not part
  // of the dump and outlives the voice page's Clear.
  const ConfigSnapshot before = takeSnapshot();
  // Every channel table starts cleared, also those whose page this edition
  // does not build; the pages' Clear give the same state to theirs.
  ClearChannelTables(a);
  PageRegistry::instance().forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
  KeepVoiceList(a, before);

  ConfReadState st;
  bool kept = false;
  // Why the last try ended, for the user; a lost link is told with the most
  // lines any try received (a loss can show only at the next request).
  TransferFault fault{TransferFault::NoAnswer, 0};
  int most = 0;
  const auto lost = [&most] { return TransferFault{TransferFault::LinkLost, most}; };
  for (int attempt = 0; attempt < 3 && !kept; ++attempt) {
    if (!portOpen()) {
      fault = lost();
      break;
    }
    st = ConfReadState{};
    a.MacroCount = 0;
    for (QString &line : a.MacroLines)
      line.clear();
    TxSer(QStringLiteral("#42"), DefTimeOut);
    if (!RxBuf.startsWith(QLatin1String("#BD"))) {
      if (!portOpen())
        fault = lost();
      else if (RxBuf.isEmpty())
        fault = {TransferFault::NoAnswer, 0};
      else
        fault = {TransferFault::UnexpectedLine, 1};
      continue;
    }
    fault = {TransferFault::EmptyList, 0};
    while (!RxBuf.isEmpty() && RxBuf != QLatin1String("#BD")) {
      kept = ParseConfLine(RxBuf, st, a, a.Features);
      LineCnt = st.LineCnt;
      RxLineCnt = st.RxLineCnt;
      most = std::max(most, int(st.LineCnt));
      if (!kept) {
        fault = {TransferFault::UnexpectedLine, st.LineCnt + 1};
        break;
      }
      if (barMax > st.RxLineCnt)
        progress.value(st.RxLineCnt);
      // A closed port leaves RxBuf as it was: that is the end of the list too.
      if (!RxSer(DefTimeOut)) {
        RxBuf.clear();
        fault = portOpen() ? TransferFault{TransferFault::Silent, st.LineCnt} : lost();
      }
    }
  }

  const bool ok = kept && RxBuf == QLatin1String("#BD");
  setLastTransferFault(ok ? TransferFault{} : fault);
  if (ok) {
    progress.value(barMax);
    if (a.MacroCount > MacroUsed)
      notices() << T("La unidad tiene %1 lineas de macros y solo caben %2: las %3 ultimas no se guardaron.")
                       .arg(a.MacroCount)
                       .arg(MacroUsed)
                       .arg(a.MacroCount - MacroUsed);
  } else
    restoreSnapshot(before);
  ReloadPages();
  return ok;
}
