// Helpers of the configuration transfer tests: every configuration field of the
// model visited with its dotted path (built only when asked for), so a test can
// describe a whole model as text, see which fields a line changed, and fill a
// model with values no line sets.
#pragma once

#include "model/Model.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <type_traits>

namespace conftest {

// Visits the named members of one record, given as a table of pairs:
// fields(p, f, "Nombre", r.Nombre, "Unidad", r.Unidad) visits "<p>.Nombre"...
template <class F> void fields(const QString &, F &) {}
// Each call takes one name/value pair off the argument list and recurses with the rest, until only
// p and f remain and the empty overload above ends it. The value travels as a plain reference down
// to f, so a visitor can write into the model as well as read it. Names and members must
// alternate, because the path text comes only from the string beside the member.
template <class F, class T, class... Rest>
void fields(const QString &p, F &f, const char *name, T &value, Rest &...rest) {
  // The lambda holds p and name by reference, so f has to call it before returning and must not
  // keep it. The QString(...) forces a finished string even where + gives a QStringBuilder
  // expression that refers to temporaries.
  f([&] { return QString(p + QLatin1Char('.') + QLatin1String(name)); }, value);
  fields(p, f, rest...);
}

// Visits the alarm members of one record, slot by slot. The members are arrays indexed by slot,
// but the paths read as if each slot were a record: for p = "AnalogInputs[0]" and s = 0 the first
// path is "AnalogInputs[0].s0.Habil". A is deduced as const for a const model.
template <class A, class F> void visitAlarms(const QString &p, A &r, F &f) {
  constexpr int N = std::remove_const_t<A>::Slots;
  for (int s = 0; s < N; ++s) {
    // The prefix already ends in a dot, so the names below are appended without one.
    const QString q = p + QStringLiteral(".s%1.").arg(s);
    f([&] { return QString(q + "Habil"); }, r.Habil[s]);
    f([&] { return QString(q + "Rest"); }, r.Rest[s]);
    f([&] { return QString(q + "Renv"); }, r.Renv[s]);
    f([&] { return QString(q + "SMS"); }, r.SMS[s]);
    f([&] { return QString(q + "Voz"); }, r.Voz[s]);
    f([&] { return QString(q + "GPRS"); }, r.GPRS[s]);
    f([&] { return QString(q + "Texto"); }, r.Texto[s]);
    f([&] { return QString(q + "Minimo"); }, r.Minimo[s]);
    f([&] { return QString(q + "Maximo"); }, r.Maximo[s]);
    f([&] { return QString(q + "Histeresis"); }, r.Histeresis[s]);
    f([&] { return QString(q + "Persist"); }, r.Persist[s]);
    f([&] { return QString(q + "Rearm"); }, r.Rearm[s]);
    f([&] { return QString(q + "Siempre"); }, r.Siempre[s]);
    f([&] { return QString(q + "Inicio"); }, r.Inicio[s]);
    f([&] { return QString(q + "Final"); }, r.Final[s]);
    f([&] { return QString(q + "Semana"); }, r.Semana[s]);
    f([&] { return QString(q + "Flag"); }, r.Flag[s]);
    // The action tables have a second index, slot first and then action: s = 0, k = 0 gives the
    // path ending ".s0.ActHi0". High, low and normal entries alternate for each k.
    for (int k = 0; k < ActionSlotsDeclared; ++k) {
      f([&] { return QString(q + QStringLiteral("ActHi%1").arg(k)); }, r.ActHi[s][k]);
      f([&] { return QString(q + QStringLiteral("ActLo%1").arg(k)); }, r.ActLo[s][k]);
      f([&] { return QString(q + QStringLiteral("ActNo%1").arg(k)); }, r.ActNo[s][k]);
    }
  }
}

// Timers hold a single action list with no slot level, so the paths are like "CTimers[0].Act0".
template <class Act, class F> void visitAct(const QString &p, Act &a, F &f) {
  for (int k = 0; k < ActionSlotsDeclared; ++k)
    f([&] { return QString(p + QStringLiteral(".Act%1").arg(k)); }, a[k]);
}

// Visits every configuration field of `m` (AppState or const AppState).
template <class M, class F> void visitConfig(M &m, F &&f) {
  auto at = [](const char *t, int i) { return QStringLiteral("%1[%2]").arg(QLatin1String(t)).arg(i); };
  // No loop bound here is read from m, so each model gives the same number of calls in the same
  // order. paths(), values() and changes() pair their entries by position and depend on that. A
  // field added to this function reaches all the helpers below; one left out is invisible to them.
  for (int i = 0; i < AnalogDeclared; ++i) {
    // The reference matters: a copy would lose what poison() writes. It becomes a const reference
    // when M is const.
    auto &r = m.AnalogInputs[i];
    const QString p = at("AnalogInputs", i);
    fields(p, f, "Nombre", r.Nombre, "Unidad", r.Unidad, "Interfaz", r.Interfaz, "IE", r.IE, "FE", r.FE, "EqIE", r.EqIE,
           "EqFE", r.EqFE, "Grupo", r.Grupo);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < DigitalDeclared; ++i) {
    auto &r = m.DigitalInputs[i];
    const QString p = at("DigitalInputs", i);
    fields(p, f, "Nombre", r.Nombre, "NC", r.NC);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < FlowDeclared; ++i) {
    auto &r = m.FlowMeters[i];
    const QString p = at("FlowMeters", i);
    fields(p, f, "Nombre", r.Nombre, "Unidad", r.Unidad, "Interfaz", r.Interfaz, "Ratio", r.Ratio,
           "TimeBase", r.TimeBase);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < OneWireDeclared; ++i) {
    auto &r = m.OneWireProbes[i];
    const QString p = at("OneWireProbes", i);
    fields(p, f, "Nombre", r.Nombre, "Unidad", r.Unidad, "Interfaz", r.Interfaz, "ID", r.ID, "Address1", r.Address1,
           "Address2", r.Address2);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < GroupDeclared; ++i) {
    auto &r = m.GroupCfg[i];
    const QString p = at("GroupCfg", i);
    fields(p, f, "Salida", r.Salida, "Voltaje", r.Voltaje, "Period", r.Period);
  }
  for (int i = 0; i < ModbusDeclared; ++i) {
    auto &r = m.ModbusChannels[i];
    const QString p = at("ModbusChannels", i);
    fields(p, f, "Nombre", r.Nombre, "Unidad", r.Unidad, "AnalogMode", r.AnalogMode, "Slave", r.Slave,
           "RegAdd", r.RegAdd, "Type", r.Type, "Mult", r.Mult, "Constante", r.Constante, "Mascara", r.Mascara,
           "Negate", r.Negate);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < MathDeclared; ++i) {
    auto &r = m.MathChannels[i];
    const QString p = at("MathChannels", i);
    fields(p, f, "Nombre", r.Nombre, "Unidad", r.Unidad, "Interfaz", r.Interfaz, "Ecuacion", r.Ecuacion);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < AuxDeclared; ++i) {
    auto &r = m.AuxInputs[i];
    const QString p = at("AuxInputs", i);
    fields(p, f, "Nombre", r.Nombre, "Unidad", r.Unidad, "Interfaz", r.Interfaz, "IE", r.IE, "FE", r.FE, "EqIE", r.EqIE,
           "EqFE", r.EqFE);
    visitAlarms(p, r, f);
  }
  // The element is itself an alarm record without fields of its own, so the slot follows the index
  // directly: "FlagAlarms[0].s0.Habil".
  for (int i = 0; i < FlagDeclared; ++i)
    visitAlarms(at("FlagAlarms", i), m.FlagAlarms[i], f);
  // The four timer tables share one loop, so their fields interleave: CTimers[0], WTimers[0],
  // MTimers[0], LTimers[0], then CTimers[1]. Reassigning p between them is harmless only because
  // the visitors use a path lambda during the call.
  for (int i = 0; i < TimerDeclared; ++i) {
    auto &c = m.CTimers[i];
    QString p = at("CTimers", i);
    fields(p, f, "Habil", c.Habil, "Period", c.Period, "Siempre", c.Siempre, "Inicio", c.Inicio, "Final", c.Final,
           "Semana", c.Semana, "Eq", c.Eq);
    visitAct(p, c.Act, f);
    auto &w = m.WTimers[i];
    p = at("WTimers", i);
    fields(p, f, "Habil", w.Habil, "Inicio", w.Inicio, "Semana", w.Semana);
    visitAct(p, w.Act, f);
    auto &t = m.MTimers[i];
    p = at("MTimers", i);
    fields(p, f, "Habil", t.Habil, "Inicio", t.Inicio, "Mes", t.Mes);
    visitAct(p, t.Act, f);
    auto &l = m.LTimers[i];
    p = at("LTimers", i);
    fields(p, f, "Habil", l.Habil, "Period", l.Period);
    visitAct(p, l.Act, f);
  }
  auto &g = m.GeneralConf;
  fields(QStringLiteral("GeneralConf"), f, "Nombre", g.Nombre, "CSM", g.CSM, "RenvT", g.RenvT, "RenvN", g.RenvN,
         "PTLF", g.PTLF, "Restore", g.Restore);
  // AuthPhones is one record of parallel arrays, so the index belongs to each member, while the
  // path puts it on the table: Number[0] is visited as "AuthPhones[0].Number".
  for (int i = 0; i < PhoneDeclared; ++i) {
    auto &a = m.AuthPhones;
    const QString p = at("AuthPhones", i);
    f([&] { return QString(p + ".Number"); }, a.Number[i]);
    f([&] { return QString(p + ".Prio"); }, a.Prio[i]);
    f([&] { return QString(p + ".Prv"); }, a.Prv[i]);
    f([&] { return QString(p + ".MaskMode"); }, a.MaskMode[i]);
    for (int k = 0; k < MaskDeclared; ++k)
      f([&] { return QString(p + QStringLiteral(".Mask%1").arg(k)); }, a.Mask[i][k]);
  }
  auto &n = m.GprsConf;
  fields(QStringLiteral("GprsConf"), f, "ApnServer", n.ApnServer, "ApnPass", n.ApnPass, "ApnUser", n.ApnUser,
         "ApnRetries", n.ApnRetries, "ApnRetime", n.ApnRetime, "ApnTimeout", n.ApnTimeout, "AlwaysCon", n.AlwaysCon,
         "Enabled", n.Enabled, "ServerIP", n.ServerIP, "ServerPort", n.ServerPort, "ServerTimeout", n.ServerTimeout,
         "FtpIP", n.FtpIP, "FtpPath", n.FtpPath, "FtpUser", n.FtpUser, "FtpPass", n.FtpPass, "FtpRetries", n.FtpRetries,
         "FtpRetime", n.FtpRetime);
  f([&] { return QString("ModbusBaud"); }, m.ModbusBaud);
  f([&] { return QString("ModbusMaster"); }, m.ModbusMaster);
  f([&] { return QString("ModbusSlaveAddr"); }, m.ModbusSlaveAddr);
  // The whole table is visited whatever MacroCount says, so lines left behind the counter still
  // show up in a comparison. The same holds for AutVozList and AutVozCount.
  for (int i = 0; i < MacroDeclared; ++i)
    f([&] { return QString(at("MacroLines", i)); }, m.MacroLines[i]);
  f([&] { return QString("MacroCount"); }, m.MacroCount);
  f([&] { return QString("PvtOffTime"); }, m.PvtOffTime);
  f([&] { return QString("PvtSampleRate"); }, m.PvtSampleRate);
  f([&] { return QString("PvtAux1Ratio"); }, m.PvtAux1Ratio);
  for (int i = 0; i < VoiceDeclared; ++i)
    f([&] { return QString(at("AutVozList", i)); }, m.AutVozList[i]);
  f([&] { return QString("AutVozCount"); }, m.AutVozCount);
  f([&] { return QString("AutVozMacro"); }, m.AutVozMacro);
  f([&] { return QString("AutVozAck"); }, m.AutVozAck);
  f([&] { return QString("AutVozCRC"); }, m.AutVozCRC);
}

// The text is chosen at compile time from the exact field type, and two values count as equal when
// their texts are. Times lose their milliseconds, and floating point numbers keep ten significant
// digits: a float 0.1 reads "0.1000000015", a double 0.1 reads "0.1".
template <class T> QString valueText(const T &v) {
  if constexpr (std::is_same_v<T, bool>)
    return v ? QStringLiteral("true") : QStringLiteral("false");
  else if constexpr (std::is_same_v<T, QString>)
    return v;
  else if constexpr (std::is_same_v<T, QTime>)
    return v.isValid() ? v.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("invalid");
  else if constexpr (std::is_floating_point_v<T>)
    return QString::number(double(v), 'g', 10);
  else
    return QString::number(v);
}

// The path of every field, in visiting order (built once).
inline const QStringList &paths() {
  // The model here only supplies the structure to walk; its values are ignored. This is the one
  // visitor in these helpers that calls path(), so the full field paths are built a single time.
  static const QStringList list = [] {
    QStringList l;
    static const AppState m;
    visitConfig(m, [&](const auto &path, const auto &) { l << path(); });
    return l;
  }();
  return list;
}

// Position of a path in paths(); -1 when there is no such field.
inline int pathIndex(const QString &path) {
  // Built on the first lookup, from the list in paths(). Were two fields to share a path, the
  // later position would replace the earlier one.
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    for (int i = 0; i < paths().size(); ++i)
      h.insert(paths()[i], i);
    return h;
  }();
  return index.value(path, -1);
}

// Every field's value as text, in visiting order.
inline QStringList values(const AppState &m) {
  QStringList l;
  l.reserve(paths().size());
  // Entry i belongs to paths()[i]; nothing in the list itself names the field.
  visitConfig(m, [&](const auto &, const auto &v) { l << valueText(v); });
  return l;
}

// path -> text of the fields whose text differs between two value lists.
inline QMap<QString, QString> changes(const QStringList &before, const QStringList &after) {
  // Both lists must come from values(): before is indexed up to the length of after without a
  // check. The map holds the new text only and sorts by path as text, so "AnalogInputs[10]" comes
  // before "AnalogInputs[2]".
  QMap<QString, QString> c;
  for (int i = 0; i < after.size(); ++i)
    if (before[i] != after[i])
      c.insert(paths()[i], after[i]);
  return c;
}

// Every configuration field as path -> text.
inline QMap<QString, QString> describe(const AppState &m) {
  QMap<QString, QString> d;
  const QStringList v = values(m);
  for (int i = 0; i < v.size(); ++i)
    d.insert(paths()[i], v[i]);
  return d;
}

// Fills every field with a value no dump line in the tests carries: texts
// "old", numbers 77, flags true, times 1:02:03; the macro counter points past
// the table.
inline void poison(AppState &m) {
  // Needs a non-const model, since v refers to the field itself. AutVozCount becomes 77 like the
  // macro counter, yet values() and describe() still work on a poisoned model because the visit
  // ignores both counters.
  visitConfig(m, [](const auto &, auto &v) {
    using T = std::remove_reference_t<decltype(v)>;
    // decltype(v) is a reference type and would match none of the types tested below, so the
    // reference is stripped first. T(77) then converts to the field's own number type.
    if constexpr (std::is_same_v<T, bool>)
      v = true;
    else if constexpr (std::is_same_v<T, QString>)
      v = QStringLiteral("old");
    else if constexpr (std::is_same_v<T, QTime>)
      v = QTime(1, 2, 3);
    else
      v = T(77);
  });
}

} // namespace conftest
