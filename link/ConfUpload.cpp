/*
 * Turns the stored configuration into the text lines the unit accepts and sends them as one
 * numbered set. Builder walks the model block by block and collects an UploadPlan: the lines, the
 * notices, and the first text that cannot travel. Comms::WriteConf first asks the shown pages for
 * refused fields, then builds the plan, and sends it only when neither step found a fault. A
 * failed set is repeated from its first line, up to three attempts in total. The plan's notices
 * reach lastUploadNotices() only after the unit has confirmed the set.
 */
#include "link/ConfUpload.h"

#include "link/Comms.h"
#include "link/TransferFault.h"
#include "model/Dialogs.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "model/Shared.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {

// A page as the upload names it: its registry name, under which it declares
// its field captions, and its caption in the navigation tree.
struct PageRef {
  const char *key;
  const char *tree;
};

// The list is shared by WriteConf, which clears it on entry and fills it on success, and by
// lastUploadNotices(), which hands it out. The function-local static is created on the first call,
// so start-up order does not matter.
QStringList &notices() {
  static QStringList n;
  return n;
}

// Gives bare decimal digits, so an index can sit directly against its keyword: "LT" + Plain(3) is
// "LT3".
QString Plain(qint64 v) { return QString::number(v); }

// StrNum of every code above 0 among positions 0..7.
QString Actions(const ActionList &list) {
  // The loop adds no separator of its own. A list without a code above 0 gives an empty string, so
  // the caller's line then carries a bare "ACT=".
  QString s;
  for (int k = 0; k < ActionSlotsUsed; ++k)
    if (list[k] > 0)
      s += StrNum(int(list[k]));
  return s;
}

// The result brings its own leading comma, so callers can append it without a test. For siempre it
// is empty, and the line then has no START, STOP or WEEK at all.
QString Window(bool siempre, const QTime &start, const QTime &stop, quint8 week) {
  if (siempre)
    return {};
  return QLatin1String(",START=") + TimeText(start) + QLatin1String(",STOP=") + TimeText(stop) +
         QLatin1String(",WEEK=") + WeekToBin(week);
}

// A macro or equation line as the macro page builds it and a download stores
// it: "MACRO<n>={command[,NAME=name]}" or "F<n>={expression}". Commas belong
// inside the braces only; a "}" inside them would end them early, leaving the
// rest (and any comma in it) outside. Control characters break any line.
bool IsMacroLine(const QString &l) {
  // Compiled once and anchored at both ends, so the closing brace must be the last character.
  // "F12={a,b}" passes and so does "F12={}", while "F12={a}b}" fails because text follows the
  // first "}".
  static const QRegularExpression form(
      QRegularExpression::anchoredPattern(QStringLiteral("(?:MACRO|F)[0-9]+=\\{[^}\\x00-\\x1f\\x7f]*\\}")));
  return form.match(l).hasMatch();
}

// A stored text with its control characters made visible, for a message.
QString Visible(QString s) {
  // The argument is a copy, so the stored text keeps its control characters; a tab (9) is shown as
  // 0x2409.
  for (QChar &c : s)
    if (c.unicode() < 32)
      c = QChar(0x2400 + c.unicode()); // the control pictures: "\n" shows as a visible NL sign
    else if (c.unicode() == 127)
      c = QChar(0x2421);
  return s;
}

// Picks the threshold fields of an alarm line: Digital writes PC and PO; Range writes MAX, MIN and
// HIST; RangePersist adds P to those. None writes no thresholds and also drops EQ.
enum class Thresholds { Digital, Range, RangePersist, None };
// Picks the action fields: Digital sends ActHi as ACTCLOSE and ActLo as ACTOPEN, Pair sends them
// as ACTHI and ACTLO, and Triple adds ActNo as ACTNOM.
enum class ActParts { Digital, Triple, Pair };

// Built for a single use: build() moves the plan out, leaving nothing dependable behind for a
// second call. The model is held by reference and must outlive the object, while the counts are
// copied.
class Builder {
public:
  Builder(const AppState &m, qint32 features, const EditionCounts &c) : m_(m), feat_(features), c_(c) {}

  // The calls fix the order of the lines. Digital, flow and groups need no guard here, since their
  // loops run zero times when the count is 0. FTP is nested under GPRS, so FeatFtp without
  // FeatGprs sends nothing.
  UploadPlan build() {
    identity();
    if (has(FeatRetry))
      retry();
    phones();
    timers();
    digital();
    if (c_.Analog > 0)
      analog();
    flow();
    groups();
    if (has(FeatFlagAlarms))
      flags();
    if (c_.Modbus > 0)
      modbus();
    if (c_.OneWire > 0)
      oneWire();
    if (has(FeatMath))
      math();
    macros();
    if (has(FeatGprs)) {
      gprs();
      if (has(FeatFtp))
        ftp();
    }
    if (c_.Aux > 0)
      aux();
    // The move is needed because plan_ is a member: returning it plainly would copy every line.
    return std::move(plan_);
  }

private:
  const AppState &m_;
  qint32 feat_;
  EditionCounts c_;
  UploadPlan plan_;

  bool has(qint32 bit) const { return (feat_ & bit) != 0; }
  void line(const QString &s) { plan_.lines << s; }
  // Keeps channel loops inside the model's tables whatever the edition's count says: bound(12, 8)
  // is 8 and bound(-1, 8) is 0.
  static int bound(int count, int used) { return std::clamp(count, 0, used); }

  // A stored text as it goes into a line; the first one that would break the
  // line is remembered (the upload then sends nothing).
  const QString &text(const QString &v, const PageRef &page, int channel, const char *field, int slot = -1) {
    // Recorded whether or not the text is good. The set drops duplicates, so "Nombre" of many
    // channels on one page is a single entry.
    plan_.textFields.emplace(QLatin1String(page.key), QLatin1String(field));
    // Once a fault is held, later texts are no longer scanned and cannot replace it. Building
    // still runs to the end and the text is returned unchanged; stopping is left to WriteConf. The
    // 0 for listed marks the fault as not being a macro line.
    if (!plan_.badText && FindLineBreaker(v) >= 0)
      plan_.badText = UploadTextFault{QLatin1String(page.key), QLatin1String(page.tree), channel, slot,
                                      QLatin1String(field), 0, {}};
    return v;
  }

  // ---- Settings blocks ----

  void identity() {
    // Channel -1 tells the message that these fields belong to no record, so no number is shown
    // for them.
    const GeneralConfRec &g = m_.GeneralConf;
    const PageRef p{"General", "General"};
    line(QLatin1String("ID=") + text(g.Nombre, p, -1, "Nombre"));
    line(QLatin1String("CSM=") + text(g.CSM, p, -1, "CSM"));
    line(QLatin1String("PTLF=") + text(g.PTLF, p, -1, "PTLF"));
    line(QLatin1String("REST=") + text(g.Restore, p, -1, "Restore"));
  }

  // Seconds as the unit counts them: 32 bits. A larger value goes as the
  // nearest one the unit can hold, and the user is told.
  static qint64 unitSeconds(qint64 seconds) {
    // The explicit qint64 is required: the value and the 32-bit limits have different types, and
    // std::clamp could not deduce a common one. Values below the lower limit are raised to it in
    // the same way.
    return std::clamp<qint64>(seconds, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
  }

  void retry() {
    const GeneralConfRec &g = m_.GeneralConf;
    line(QLatin1String("RETRYMAX=") + StrNum(int(g.RenvN)));
    // Widened before multiplying, so the product is formed in 64 bits and can be compared with
    // what is sent. 35791394 minutes give 2147483640 seconds and fit; 35791395 give 2147483700, so
    // 2147483647 goes out with a notice.
    const qint64 seconds = qint64(g.RenvT) * 60, sent = unitSeconds(seconds);
    if (sent != seconds)
      plan_.notices << T("Reenvio de alarmas: %1 minutos pasan de lo que la unidad puede contar; se enviaron %2 "
                         "segundos.")
                           .arg(g.RenvT)
                           .arg(sent);
    line(QLatin1String("RETRYTIME=") + StrNum(sent));
  }

  void phones() {
    const AuthPhonesRec &p = m_.AuthPhones;
    // Must come before the "+TLF=" lines. Those carry no index and empty entries send nothing, so
    // this line is all that tells the unit about entries that are now empty.
    line(QStringLiteral("CLRTLF"));
    for (int i = 0; i < PhoneUsed; ++i) {
      if (p.Number[i].isEmpty())
        continue;
      QString s = QLatin1String("+TLF=") + text(p.Number[i], PageRef{"General", "General"}, i, "Number") +
                  QLatin1String(",Prio=") + Plain(p.Prio[i]) + QLatin1String(",PRV") + Plain(p.Prv[i]);
      // With the extended form, MASKMODE is sent even for mode 0, and MASK comes before it only
      // for modes above 0. The list then holds all MaskUsed codes, unused positions included, each
      // after a space.
      if (has(FeatExtPhoneMask)) {
        if (p.MaskMode[i] > 0) {
          s += QLatin1String(",MASK=");
          for (int k = 0; k < MaskUsed; ++k)
            s += QLatin1Char(' ') + Plain(p.Mask[i][k]);
        }
        s += QLatin1String(",MASKMODE") + Plain(p.MaskMode[i]);
      } else {
        s += legacyMask(i);
      }
      line(s);
    }
  }

  // The old mask form names only DI0..DI7 and AI0..AI3 and can only list the
  // channels a phone may use. What it cannot carry is told to the user.
  QString legacyMask(int i) {
    // Returns the suffix for the phone's line, empty when no mask can be sent, and adds notices on
    // the way. Mode 0 means there is no mask to lose, so it returns without a notice.
    const AuthPhonesRec &p = m_.AuthPhones;
    const qint16 mode = p.MaskMode[i];
    if (mode == 0)
      return {};
    // The old form can only list channels to include, so the codes of another mode must not be
    // sent as if they were an inclusion.
    if (mode != 1) {
      plan_.notices << T("Telefono %1: esta unidad no admite mascaras de exclusion; se envio sin mascara.")
                           .arg(p.Number[i]);
      return {};
    }
    QString s;
    QStringList dropped;
    for (int k = 0; k < MaskUsed; ++k) {
      const qint16 code = p.Mask[i][k];
      if (code == MaskEmpty)
        continue;
      // The length test keeps longer tags out: "DI12" would otherwise pass on its prefix and third
      // character. "DI3" becomes ",D3" and "AI2" becomes ",A2", while "AI5" lands in dropped. A
      // code without a tag is reported by its number.
      const QString tag = CodeToTag(code);
      const bool digital = tag.size() == 3 && tag.startsWith(QLatin1String("DI")) && tag[2] >= QLatin1Char('0') &&
                           tag[2] <= QLatin1Char('7');
      const bool analog = tag.size() == 3 && tag.startsWith(QLatin1String("AI")) && tag[2] >= QLatin1Char('0') &&
                          tag[2] <= QLatin1Char('3');
      if (digital)
        s += QLatin1String(",D") + tag[2];
      else if (analog)
        s += QLatin1String(",A") + tag[2];
      else
        dropped << (tag.isEmpty() ? QString::number(code) : tag);
    }
    // The old form has no way to say "no channel": a phone with an empty
    // include mask would get every channel.
    if (s.isEmpty() && dropped.isEmpty())
      plan_.notices << T("Telefono %1: la mascara no incluye ningun canal y esta unidad no la admite vacia; se envio "
                         "sin mascara.")
                           .arg(p.Number[i]);
    // Channels that do fit are still sent. A mask of DI3 and AI5 goes as ",D3" with a notice
    // naming AI5; a mask of AI5 alone leaves s empty, so the phone goes without a mask and the
    // notice says so.
    if (!dropped.isEmpty()) {
      if (s.isEmpty())
        plan_.notices << T("Telefono %1: esta unidad no admite en la mascara los canales %2; se envio sin mascara.")
                             .arg(p.Number[i], dropped.join(QLatin1Char(' ')));
      else
        plan_.notices << T("Telefono %1: esta unidad no admite en la mascara los canales %2; se enviaron los demas.")
                             .arg(p.Number[i], dropped.join(QLatin1Char(' ')));
    }
    return s;
  }

  // Unlike the telephones, timers are not cleared first: each one gets a line whether enabled or
  // not, and the "-" form is what switches a disabled one off.
  void timers() {
    for (int i = 0; i < TimerUsed; ++i) {
      const LTimerRec &t = m_.LTimers[i];
      if (!t.Habil) {
        line(QLatin1String("-LT") + Plain(i));
        continue;
      }
      // 24855 days are 2147472000 seconds and fit in 32 bits; 24856 days are 2147558400, so the
      // largest value goes instead and the user is told.
      const qint64 seconds = qint64(t.Period) * 86400, sent = unitSeconds(seconds);
      if (sent != seconds)
        plan_.notices << T("Temporizador largo %1: %2 dias pasan de lo que la unidad puede contar; se enviaron %3 "
                           "segundos.")
                             .arg(i)
                             .arg(t.Period)
                             .arg(sent);
      line(QLatin1String("LT") + Plain(i) + QLatin1Char('=') + StrNum(sent) + QLatin1String(",ACT=") + Actions(t.Act));
    }
    for (int i = 0; i < TimerUsed; ++i) {
      const CTimerRec &t = m_.CTimers[i];
      if (t.Habil)
        line(QLatin1String("CT") + Plain(i) + QLatin1Char('=') + StrNum(t.Period) +
             Window(t.Siempre, t.Inicio, t.Final, t.Semana) + QLatin1String(",EQ=") + StrNum(int(t.Eq)) +
             QLatin1String(",ACT=") + Actions(t.Act));
      else
        line(QLatin1String("-CT") + Plain(i));
    }
    for (int i = 0; i < TimerUsed; ++i) {
      const WTimerRec &t = m_.WTimers[i];
      if (t.Habil)
        line(QLatin1String("WT") + Plain(i) + QLatin1Char('=') + TimeText(t.Inicio) + QLatin1String(",WEEK=") +
             WeekToBin(t.Semana) + QLatin1String(",ACT=") + Actions(t.Act));
      else
        line(QLatin1String("-WT") + Plain(i));
    }
    // This return skips only the MT lines because they come last. Timer lines added below it would
    // depend on FeatMTimer too.
    if (!has(FeatMTimer))
      return;
    for (int i = 0; i < TimerUsed; ++i) {
      const MTimerRec &t = m_.MTimers[i];
      if (t.Habil)
        line(QLatin1String("MT") + Plain(i) + QLatin1Char('=') + TimeText(t.Inicio) + QLatin1String(",MASK=") +
             StrNum(t.Mes) + QLatin1String(",ACT=") + Actions(t.Act));
      else
        line(QLatin1String("-MT") + Plain(i));
    }
  }

  // ---- Alarm line shared by the channel blocks ----

  template <int N>
  void alarmLine(const char *key, int i, const AlarmFields<N> &r, int s, Thresholds thr, ActParts acts,
                 const PageRef &page) {
    const QString idx = QLatin1String(",INDEX=") + StrNum(s);
    // A disabled slot sends just its key, channel and index. It returns before text() is reached,
    // so a comma left in the text of a disabled slot does not stop the upload.
    if (!r.Habil[s]) {
      line(QLatin1Char('-') + QLatin1String(key) + Plain(i) + idx);
      return;
    }
    // The text has no quotes around it and ends at the comma that opens INDEX, which is why it has
    // to pass through text().
    QString l = QLatin1Char('+') + QLatin1String(key) + Plain(i) + QLatin1Char('=') +
                text(r.Texto[s], page, i, "Texto", s) + idx;
    switch (thr) {
    case Thresholds::Digital:
      l += QLatin1String(",PC=") + StrNum(r.Persist[s]) + QLatin1String(",PO=") + StrNum(r.Rearm[s]);
      break;
    case Thresholds::Range:
    case Thresholds::RangePersist:
      l += QLatin1String(",MAX=") + StrNum(r.Maximo[s]) + QLatin1String(",MIN=") + StrNum(r.Minimo[s]) +
           QLatin1String(",HIST=") + StrNum(r.Histeresis[s]);
      // Shares the case with Range so that MAX, MIN and HIST are written in one place; only the
      // persistence field differs.
      if (thr == Thresholds::RangePersist)
        l += QLatin1String(",P=") + StrNum(r.Persist[s]);
      break;
    case Thresholds::None:
      break;
    }
    if (r.Rest[s])
      l += QLatin1String(",SREST");
    if (r.Renv[s])
      l += QLatin1String(",RESEND");
    if (r.Voz[s])
      l += QLatin1String(",RING");
    if (r.GPRS[s])
      l += QLatin1String(",GPRS");
    // SMS has no keyword of its own. A slot with only SMS set carries none of RING, GPRS and
    // NOSEND; NOSEND appears when all three ways are off.
    if (!r.SMS[s] && !r.Voz[s] && !r.GPRS[s])
      l += QLatin1String(",NOSEND");
    l += Window(r.Siempre[s], r.Inicio[s], r.Final[s], r.Semana[s]);
    if (thr != Thresholds::None)
      l += QLatin1String(",EQ=") + StrNum(int(r.Flag[s]));
    switch (acts) {
    case ActParts::Digital:
      l += QLatin1String(",ACTCLOSE=") + Actions(r.ActHi[s]) + QLatin1String(",ACTOPEN=") + Actions(r.ActLo[s]);
      break;
    case ActParts::Triple:
      l += QLatin1String(",ACTHI=") + Actions(r.ActHi[s]) + QLatin1String(",ACTLO=") + Actions(r.ActLo[s]) +
           QLatin1String(",ACTNOM=") + Actions(r.ActNo[s]);
      break;
    case ActParts::Pair:
      l += QLatin1String(",ACTHI=") + Actions(r.ActHi[s]) + QLatin1String(",ACTLO=") + Actions(r.ActLo[s]);
      break;
    }
    line(l);
  }

  template <int N>
  void alarms(const char *key, int i, const AlarmFields<N> &r, int slotCount, Thresholds thr, ActParts acts,
              const PageRef &page) {
    // slotCount must not exceed the slots that r's arrays hold, because s indexes them directly.
    for (int s = 0; s < slotCount; ++s)
      alarmLine(key, i, r, s, thr, acts, page);
  }

  // ---- Channel blocks ----

  void digital() {
    const PageRef p{"E_Digital", "E.Digitales"};
    for (int i = 0; i < bound(c_.Digital, DigitalUsed); ++i) {
      const DigitalInput &d = m_.DigitalInputs[i];
      QString l = QLatin1String("DINAME") + Plain(i) + QLatin1Char('=') + text(d.Nombre, p, i, "Nombre");
      // The contact type can only be sent to units with FeatDigitalNC; for others a stored NC is
      // left out without a notice.
      if (has(FeatDigitalNC) && d.NC)
        l += QLatin1String(",NC");
      line(l);
      alarms("ALMD", i, d, SlotsUsed4, Thresholds::Digital, ActParts::Digital, p);
    }
  }

  void analog() {
    const PageRef p{"E_Analog", "E.Analogicas"};
    for (int i = 0; i < bound(c_.Analog, AnalogUsed); ++i) {
      const AnalogInput &a = m_.AnalogInputs[i];
      if (a.Interfaz != IfOff) {
        // Stays empty for an interface the switch does not list. Each word carries its own comma,
        // so the line keeps its form either way.
        QString word;
        switch (a.Interfaz) {
        case If4_20mA: word = QStringLiteral(",CURRENT"); break;
        case If0_5V: word = QStringLiteral(",5V"); break;
        case If0_10V: word = QStringLiteral(",10V"); break;
        case IfPressure: word = QStringLiteral(",PRESSURE"); break;
        default: break;
        }
        line(QLatin1String("AICONF") + Plain(i) + QLatin1Char('=') + text(a.Nombre, p, i, "Nombre") +
             QLatin1String(",UNIT=") + text(a.Unidad, p, i, "Unidad") + word +
             QLatin1String(",BSVAL=") + StrNum(a.IE) + QLatin1String(",FSVAL=") + StrNum(a.FE) +
             QLatin1String(",BSUNIT=") + StrNum(a.EqIE) + QLatin1String(",FSUNIT=") + StrNum(a.EqFE) +
             QLatin1String(",GROUP=") + StrNum(int(a.Grupo)));
      } else {
        line(QLatin1String("DISAI") + Plain(i));
      }
      // Sent for a disabled input as well, so its alarm slots in the unit still follow the model.
      // Without FeatAnalogPersist the P field is left out.
      alarms("ALMA", i, a, SlotsUsed4, has(FeatAnalogPersist) ? Thresholds::RangePersist : Thresholds::Range,
             ActParts::Triple, p);
    }
  }

  void flow() {
    const PageRef p{"Caudal", "Caudalimetros"};
    for (int i = 0; i < bound(c_.Flow, FlowUsed); ++i) {
      const FlowMeter &f = m_.FlowMeters[i];
      // A flow meter has no disabling line. One that is off is sent in full with TB=0 in place of
      // its time base, and keeps its name, unit and ratio.
      line(QLatin1String("FLOWCONF") + Plain(i) + QLatin1Char('=') + text(f.Nombre, p, i, "Nombre") +
           QLatin1String(",UNIT=") + text(f.Unidad, p, i, "Unidad") +
           (f.Interfaz == IfOff ? QStringLiteral(",TB=0") : QLatin1String(",TB=") + StrNum(int(f.TimeBase))) +
           QLatin1String(",RATIO=") + SingleToStr(f.Ratio));
      alarms("ALMFLOW", i, f, SlotsUsed4, Thresholds::RangePersist, ActParts::Triple, p);
    }
  }

  // Groups power the analog inputs: as many as there are analog inputs.
  void groups() {
    // Bounded by the analog count but also by GroupUsed, the size that matters for GroupCfg.
    for (int i = 0; i < bound(c_.Analog, GroupUsed); ++i) {
      const GroupRec &g = m_.GroupCfg[i];
      line(QLatin1String("AGRP") + Plain(i) + QLatin1Char('=') + StrNum(int(g.Salida)) + QLatin1String(",T=") +
           StrNum(g.Period) + QLatin1String(",V=") + StrNum(int(g.Voltaje)));
    }
  }

  void flags() {
    // A flag has one alarm, so alarmLine is called directly with slot 0 instead of going through
    // alarms().
    for (int i = 0; i < FlagUsed; ++i)
      alarmLine("ALMF", i, m_.FlagAlarms[i], 0, Thresholds::None, ActParts::Pair, PageRef{"Flags", "Flags"});
  }

  void modbus() {
    const PageRef p{"E_MODBUS", "MODBUS"};
    line(QLatin1String("BAUD=") + StrNum(m_.ModbusBaud));
    if (has(FeatModbusSlave)) {
      // The model stores the opposite sense: ModbusMaster true is sent as MBSLAVE=0.
      line(m_.ModbusMaster ? QStringLiteral("MBSLAVE=0") : QStringLiteral("MBSLAVE=1"));
      line(QLatin1String("MBSLAVEADD=") + StrNum(int(m_.ModbusSlaveAddr)));
    }
    for (int i = 0; i < ModbusUsed; ++i) {
      const ModbusChannel &c = m_.ModbusChannels[i];
      // These channels are not switched by an Interfaz value: one counts as unused when both Mult
      // and Mascara are 0. A channel with Mult 0 and a non-zero Mascara is still configured.
      if (c.Mult == 0 && c.Mascara == 0) {
        line(QLatin1String("DISMB") + Plain(i));
      } else {
        QString l = QLatin1String("MBCONF") + Plain(i) + QLatin1Char('=') +
                    text(c.Nombre, p, i, "Nombre") + QLatin1String(",UNIT=") +
                    text(c.Unidad, p, i, "Unidad") + QLatin1String(",SLAVE=") +
                    StrNum(int(c.Slave)) + QLatin1String(",REGADD=") + StrNum(c.RegAdd);
        // Type 1 adds 32BIT and type 2 adds FLOAT; other types add no size word, and neither does
        // a unit without FeatModbusSize.
        if (has(FeatModbusSize)) {
          if (c.Type == 1)
            l += QLatin1String(",32BIT");
          else if (c.Type == 2)
            l += QLatin1String(",FLOAT");
        }
        if (has(FeatModbusExt)) {
          l += QLatin1String(",CONST=") + StrNum(c.Constante) + QLatin1String(",MASK=") + StrNum(c.Mascara);
          if (c.Negate)
            l += QLatin1String(",NEGATE");
          // In the extended form RATIO=0 marks a channel that is not in AnalogMode, and Mult is
          // then not sent. The older form below has no such mark and sends Mult as it is.
          l += c.AnalogMode ? QLatin1String(",RATIO=") + SingleToStr(c.Mult) : QStringLiteral(",RATIO=0");
        } else {
          l += QLatin1String(",RATIO=") + SingleToStr(c.Mult);
        }
        line(l);
      }
      alarmLine("ALMMB", i, c, 0, has(FeatModbusExt) ? Thresholds::RangePersist : Thresholds::Range, ActParts::Triple, p);
    }
  }

  void oneWire() {
    const PageRef p{"E_OneWire", "Sondas"};
    for (int i = 0; i < bound(c_.OneWire, OneWireUsed); ++i) {
      const OneWireProbe &o = m_.OneWireProbes[i];
      if (o.Interfaz != IfOff) {
        // The two address halves travel as one field joined by a dot, but each is checked by
        // itself, so a fault names the half that holds it.
        QString l = QLatin1String("ONEWCONF") + Plain(i) + QLatin1Char('=') +
                    text(o.Nombre, p, i, "Nombre") + QLatin1String(",UNIT=") +
                    text(o.Unidad, p, i, "Unidad") + QLatin1String(",ONEWADD=") +
                    text(o.Address1, p, i, "Address1") + QLatin1Char('.') +
                    text(o.Address2, p, i, "Address2");
        if (o.Interfaz == IfTemperature)
          l += QLatin1String(",1WTEMP");
        else if (o.Interfaz == IfHumidity)
          l += QLatin1String(",1WHUM");
        line(l);
      } else {
        line(QLatin1String("DISONEW") + Plain(i));
      }
      alarms("ALMOW", i, o, SlotsUsed4, Thresholds::RangePersist, ActParts::Triple, p);
    }
  }

  void math() {
    const PageRef p{"E_Math", "C.Matematicos"};
    for (int i = 0; i < MathUsed; ++i) {
      const MathChannel &c = m_.MathChannels[i];
      // The equation passes the same check as a name: a comma inside it stops the whole upload.
      if (c.Interfaz != IfOff)
        line(QLatin1String("MCCONF") + Plain(i) + QLatin1Char('=') + text(c.Nombre, p, i, "Nombre") +
             QLatin1String(",UNIT=") + text(c.Unidad, p, i, "Unidad") + QLatin1String(",EQ=") +
             text(c.Ecuacion, p, i, "Ecuacion"));
      else
        line(QLatin1String("DISMC") + Plain(i));
      alarmLine("ALMM", i, c, 0, Thresholds::RangePersist, ActParts::Triple, p);
    }
  }

  void aux() {
    const PageRef p{"E_Aux", "E.Auxiliares"};
    for (int i = 0; i < bound(c_.Aux, AuxUsed); ++i) {
      const AuxInput &a = m_.AuxInputs[i];
      // Uses the same scaling fields as AICONF, but without an interface word or a GROUP.
      if (a.Interfaz != IfOff)
        line(QLatin1String("AUXCONF") + Plain(i) + QLatin1Char('=') + text(a.Nombre, p, i, "Nombre") +
             QLatin1String(",UNIT=") + text(a.Unidad, p, i, "Unidad") + QLatin1String(",BSVAL=") +
             StrNum(a.IE) + QLatin1String(",FSVAL=") + StrNum(a.FE) + QLatin1String(",BSUNIT=") + StrNum(a.EqIE) +
             QLatin1String(",FSUNIT=") + StrNum(a.EqFE));
      else
        line(QLatin1String("DISAUX") + Plain(i));
      alarms("ALMAUX", i, a, SlotsUsed4, Thresholds::RangePersist, ActParts::Triple, p);
    }
  }

  // ---- Macros, GPRS, FTP ----

  void macros() {
    // Has to precede the macro lines: empty entries are skipped below, so nothing else would tell
    // the unit that they are gone.
    line(QStringLiteral("CLEARMACRO"));
    int listed = 0; // the line's place in the macro page's list, which skips empty entries
    for (int i = 0; i < MacroSent; ++i) {
      const QString &l = m_.MacroLines[i];
      if (l.isEmpty())
        continue;
      ++listed;
      // Macro lines may hold commas inside their braces, so they bypass text() and are checked by
      // IsMacroLine. The field must therefore be registered here.
      plan_.textFields.emplace(QStringLiteral("Macros"), QStringLiteral("MacroLines"));
      // Both positions are kept: i is the table index and listed is what the user can count on the
      // page. With entries 0 and 2 filled and 1 empty, entry 2 is listed as 2.
      if (!plan_.badText && !IsMacroLine(l))
        plan_.badText = UploadTextFault{QStringLiteral("Macros"), QStringLiteral("Macros"), i, -1,
                                        QStringLiteral("MacroLines"), listed, l};
      line(l);
    }
    int unsent = 0;
    for (int i = MacroSent; i < MacroUsed; ++i)
      unsent += m_.MacroLines[i].isEmpty() ? 0 : 1;
    // The message spells out 40, so it has to change together with MacroSent.
    if (unsent > 0)
      plan_.notices << T("La unidad solo recibe las 40 primeras lineas de macros: %1 lineas no se enviaron.").arg(unsent);
  }

  void gprs() {
    const GprsConfRec &g = m_.GprsConf;
    const PageRef p{"GPRS", "GPRS"};
    line(QLatin1String("APNSERVER=") + text(g.ApnServer, p, -1, "ApnServer"));
    line(QLatin1String("APNPASS=") + text(g.ApnPass, p, -1, "ApnPass"));
    line(QLatin1String("APNUSER=") + text(g.ApnUser, p, -1, "ApnUser"));
    line(QLatin1String("APNRETRIES=") + StrNum(int(g.ApnRetries)));
    line(QLatin1String("APNRETRYTIME=") + StrNum(int(g.ApnRetime)));
    line(QLatin1String("APNTIMEOUT=") + StrNum(int(g.ApnTimeout)));
    line(g.AlwaysCon ? QStringLiteral("APNALCON=1") : QStringLiteral("APNALCON=0"));
    line(QLatin1String("SERVERIP=") + text(g.ServerIP, p, -1, "ServerIP"));
    line(QLatin1String("SERVERPORT=") + StrNum(g.ServerPort));
    line(QLatin1String("SERVERTIMEOUT=") + StrNum(int(g.ServerTimeout)));
    line(g.Enabled ? QStringLiteral("GPRSEN") : QStringLiteral("GPRSDIS"));
  }

  // FTP settings live in the GPRS record and are reported under the GPRS page, so a fault in them
  // points the user there.
  void ftp() {
    const GprsConfRec &g = m_.GprsConf;
    const PageRef p{"GPRS", "GPRS"};
    line(QLatin1String("FTPIP=") + text(g.FtpIP, p, -1, "FtpIP"));
    line(QLatin1String("FTPPATH=") + text(g.FtpPath, p, -1, "FtpPath"));
    line(QLatin1String("FTPUSER=") + text(g.FtpUser, p, -1, "FtpUser"));
    line(QLatin1String("FTPPASS=") + text(g.FtpPass, p, -1, "FtpPass"));
    line(QLatin1String("FTPRETRIES=") + StrNum(int(g.FtpRetries)));
    line(QLatin1String("FTPRETRYTIME=") + StrNum(int(g.FtpRetime)));
  }
};

// Three is a minimum width: 7 gives "007", but 1000 would give four digits.
QString ThreeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Milliseconds one frame with `body` takes on the line ("#", checksum, ";",
// body, CR; ten bits a character).
double FrameWireMs(const QString &body, int baud) { return double(body.size() + 5) * 10000.0 / baud; }

// Takes the first comma-separated part, so "19200,N,8,1" gives 19200. Missing or unreadable text
// converts to 0 and falls back to 9600, which also keeps FrameWireMs from dividing by zero.
int LineBaud(const QString &settings) {
  const int baud = settings.section(QLatin1Char(','), 0, 0).trimmed().toInt();
  return baud > 0 ? baud : 9600;
}

} // namespace

// Sends nothing and shows nothing. The plan holds its own strings, so the model only has to last
// for the call.
UploadPlan BuildConfLines(const AppState &m, qint32 features, const EditionCounts &counts) {
  return Builder(m, features, counts).build();
}

QString UploadTextFaultMessage(const UploadTextFault &f) {
  // A positive listed marks a macro fault, which is shown with its place in the list and the line
  // itself. The form below names page, channel, slot and field instead, and leaves out positions
  // that are -1.
  if (f.listed > 0)
    return T("No se envio la configuracion: una linea de macro tiene una coma o una llave fuera de su sitio o un "
             "caracter de control.") +
           QLatin1Char('\n') + T(f.page) + QLatin1String(", ") + T("linea %1").arg(f.listed) + QLatin1String(", ") +
           fieldCaptionText(f.pageKey, f.field) + QLatin1String(": ") + Visible(f.text);
  QString where = T(f.page);
  if (f.channel >= 0)
    where += QLatin1String(", ") + QString::number(f.channel);
  if (f.slot >= 0)
    where += QLatin1String(", ") + T(QStringLiteral("Configuracion %1").arg(f.slot));
  where += QLatin1String(", ") + fieldCaptionText(f.pageKey, f.field);
  return T("No se envio la configuracion: un texto contiene una coma o un caracter de control.") +
         QLatin1Char('\n') + where;
}

QList<RefusedField> ShownRefusedFields() {
  QList<RefusedField> out;
  const PageRegistry &reg = PageRegistry::instance();
  // dynamic_cast gives null both for a page not made yet and for one that does not implement
  // ConfigPageInterface, so one test skips both.
  for (const QString &name : PageRegistry::order(PageOrder::Clear))
    // Only pages already made: a page is never made to be asked.
    if (auto *page = dynamic_cast<ConfigPageInterface *>(reg.existing(name)))
      out += page->refusedFields();
  return out;
}

QString RefusedFieldPlace(const RefusedField &f) {
  QString where = f.page;
  if (f.record >= 0)
    where += QLatin1String(", ") + QString::number(f.record);
  if (f.slot >= 0)
    where += QLatin1String(", ") + T(QStringLiteral("Configuracion %1").arg(f.slot));
  where += QLatin1String(", ") + f.caption;
  // Trimming affects the message only. Page "P", record 3, caption "C" and text " 12a " give "P,
  // 3, C: 12a"; a blank text leaves out the colon.
  if (const QString text = f.text.trimmed(); !text.isEmpty())
    where += QLatin1String(": ") + Visible(text);
  return where;
}

QString RefusedFieldMessage(const RefusedField &f) {
  return T("No se envio la configuracion: un campo tiene un valor no valido (marcado en rojo).") + QLatin1Char('\n') +
         RefusedFieldPlace(f);
}

// This is a reference to the live list, which the next WriteConf empties. A caller that needs the
// notices for longer must copy them.
const QStringList &lastUploadNotices() { return notices(); }

bool Comms::WriteConf(const Progress &progress) {
  // Cleared before the first check, so whichever way the upload fails, no notices of an earlier
  // one remain.
  notices().clear();
  if (CommsBusy || !portOpen()) {
    setLastTransferFault({TransferFault::NotConnected, 0});
    return false;
  }
  // A named object, so it lasts until the function returns by whatever path; an unnamed temporary
  // would end on this line.
  const Busy busy(*this);

  // What a page shows refused is not sent, nor anything else with it.
  if (const QList<RefusedField> refused = ShownRefusedFields(); !refused.isEmpty()) {
    // Checked before the plan is built, because the plan reads the model and not what the pages
    // show. Only the first refused field is named.
    setLastTransferFault({TransferFault::RefusedValue, 0});
    MsgBox(RefusedFieldMessage(refused.first()), MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }

  // The whole set is built now: edits made while it is sent belong to the next upload.
  const UploadPlan plan = BuildConfLines(app(), app().Features, EditionCounts::of(app()));
  if (plan.badText) {
    setLastTransferFault({TransferFault::BadText, 0});
    MsgBox(UploadTextFaultMessage(*plan.badText), MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }

  // Used for time estimates only; it does not set the port's speed.
  const int baud = LineBaud(LocalCom().Settings);
  constexpr int barMax = 350;
  progress.max(barMax);
  progress.value(0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Tested before LineCnt is reset, so a port lost in the previous attempt is reported with the
    // count that attempt reached.
    if (!portOpen()) {
      setLastTransferFault({TransferFault::LinkLost, LineCnt});
      return false;
    }
    if (attempt > 0) {
      // What the unit still says about the abandoned set is not an answer to the new one.
      while (RxSer(100)) {
      }
    }
    LineCnt = 0;
    bool sent = true;
    QElapsedTimer clock;
    clock.start();
    double wireMs = 0;
    for (const QString &l : plan.lines) {
      // SendConfLine is given only the progress object; the line itself travels in TxBuf and its
      // number in LineCnt.
      TxBuf = l;
      wireMs += FrameWireMs(QLatin1String("45") + ThreeDigits(LineCnt) + l, baud);
      if (!SendConfLine(progress)) {
        sent = false;
        break;
      }
    }
    if (!sent) {
      // The line counter counts the line the unit refused, and every line sent.
      setLastTransferFault({portOpen() ? TransferFault::Refused : TransferFault::LinkLost, LineCnt});
      // The rest of the set is dropped and the next attempt begins. After the third one the loop
      // ends with this fault as the result.
      continue;
    }

    // Closing: only an answer to "#46" decides. A late acceptance of the last
    // line is passed over; a late rejection of it fails the set. The short
    // line waits let the program run ahead of the line (a full set takes far
    // longer to clock out at 9600 baud than its waits last), so the reply
    // time-out counts from when "#46" can have reached the unit.
    const QString closing = QLatin1String("#46") + ThreeDigits(LineCnt);
    // The leading "#" is cut off because FrameWireMs already counts it: "#46120" is a body of 5
    // characters, 10 with framing.
    wireMs += FrameWireMs(closing.mid(1), baud);
    // The time by which the line still lags behind the program. With 9000 ms of frames and 6500 ms
    // elapsed, 2500 ms are added to the reply time-out; a line that has caught up adds 0.
    const double backlog = std::max(0.0, wireMs - double(clock.elapsed()));
    TxFresh(closing, 0);
    // The cap keeps the sum within qint32, since converting a larger double would be undefined.
    RxAfterLines(qint32(std::min(DefTimeOut + backlog, 2.0e9)));
    const bool accepted = RxBuf.startsWith(QLatin1String("#B91"));
    if (accepted) {
      progress.value(barMax);
      notices() = plan.notices;
      // An empty fault replaces what an earlier attempt may have left, so a set accepted on a
      // retry does not end with a stale error.
      setLastTransferFault({});
      return true;
    }
    // No early exit here: an unconfirmed set is sent again while attempts remain, and the fault
    // stands only if none of them succeeds.
    setLastTransferFault({portOpen() ? TransferFault::NotConfirmed : TransferFault::LinkLost, LineCnt});
  }
  return false;
}
