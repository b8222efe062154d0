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

// Hands the visitor f each alarm field of one record, slot by slot, as a pair: a callable that
// makes the path, and a reference to the field itself. A is deduced as const when the model is
// const, so the same body serves reading and writing.
template <class A, class F> void visitAlarms(const QString &p, A &r, F &f) {
  // The slot count comes from the record type, so tables with different numbers of slots share
  // this template. The loop runs over all the slots the type has, spare ones included.
  constexpr int N = std::remove_const_t<A>::Slots;
  for (int s = 0; s < N; ++s) {
    const QString q = p + QStringLiteral(".s%1.").arg(s);
    // The callable captures q by reference, so a visitor must call it during the visit and not
    // store it. For the fourth slot of the first analog input it gives "AnalogInputs[0].s3.Habil".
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
    // The three lists are interleaved by k: ActHi0, ActLo0, ActNo0, then ActHi1. The cleared-state
    // test recognises action lists by the "Act" at the start of these names and expects them to be
    // kept, so renaming them changes what it checks.
    for (int k = 0; k < ActionSlotsDeclared; ++k) {
      f([&] { return QString(q + QStringLiteral("ActHi%1").arg(k)); }, r.ActHi[s][k]);
      f([&] { return QString(q + QStringLiteral("ActLo%1").arg(k)); }, r.ActLo[s][k]);
      f([&] { return QString(q + QStringLiteral("ActNo%1").arg(k)); }, r.ActNo[s][k]);
    }
  }
}

// Timer action lists have no slot level, and p comes without a trailing dot, so the dot is part of
// the suffix: "CTimers[0]" becomes "CTimers[0].Act2".
template <class Act, class F> void visitAct(const QString &p, Act &a, F &f) {
  for (int k = 0; k < ActionSlotsDeclared; ++k)
    f([&] { return QString(p + QStringLiteral(".Act%1").arg(k)); }, a[k]);
}

// Visits every configuration field of `m` (AppState or const AppState).
template <class M, class F> void visitConfig(M &m, F &&f) {
  // Makes the "Table[index]" prefix, such as "FlowMeters[9]". The cleared-state test parses this
  // form with a regular expression to find the table and record number, so the two must change
  // together.
  auto at = [](const char *t, int i) { return QStringLiteral("%1[%2]").arg(QLatin1String(t)).arg(i); };
  // The bound is the declared size, not the used one, so spare records are visited too. That lets
  // a test prove that an operation on the used records left the spare ones alone.
  for (int i = 0; i < AnalogDeclared; ++i) {
    // The reference matters: poison writes through it, and a copy would leave the model unchanged.
    // With a const model, auto deduces a const record.
    auto &r = m.AnalogInputs[i];
    const QString p = at("AnalogInputs", i);
    f([&] { return QString(p + ".Nombre"); }, r.Nombre);
    f([&] { return QString(p + ".Unidad"); }, r.Unidad);
    f([&] { return QString(p + ".Interfaz"); }, r.Interfaz);
    f([&] { return QString(p + ".IE"); }, r.IE);
    f([&] { return QString(p + ".FE"); }, r.FE);
    f([&] { return QString(p + ".EqIE"); }, r.EqIE);
    f([&] { return QString(p + ".EqFE"); }, r.EqFE);
    f([&] { return QString(p + ".Grupo"); }, r.Grupo);
    // f is passed on as a named object, not copied, so whatever the visitor accumulates continues
    // across the tables. The record's alarm slots follow its own fields in the visiting order.
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < DigitalDeclared; ++i) {
    auto &r = m.DigitalInputs[i];
    const QString p = at("DigitalInputs", i);
    f([&] { return QString(p + ".Nombre"); }, r.Nombre);
    f([&] { return QString(p + ".NC"); }, r.NC);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < FlowDeclared; ++i) {
    auto &r = m.FlowMeters[i];
    const QString p = at("FlowMeters", i);
    f([&] { return QString(p + ".Nombre"); }, r.Nombre);
    f([&] { return QString(p + ".Unidad"); }, r.Unidad);
    f([&] { return QString(p + ".Interfaz"); }, r.Interfaz);
    f([&] { return QString(p + ".Ratio"); }, r.Ratio);
    f([&] { return QString(p + ".TimeBase"); }, r.TimeBase);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < OneWireDeclared; ++i) {
    auto &r = m.OneWireProbes[i];
    const QString p = at("OneWireProbes", i);
    f([&] { return QString(p + ".Nombre"); }, r.Nombre);
    f([&] { return QString(p + ".Unidad"); }, r.Unidad);
    f([&] { return QString(p + ".Interfaz"); }, r.Interfaz);
    f([&] { return QString(p + ".ID"); }, r.ID);
    f([&] { return QString(p + ".Address1"); }, r.Address1);
    f([&] { return QString(p + ".Address2"); }, r.Address2);
    visitAlarms(p, r, f);
  }
  // Groups have no alarm slots, so their paths have no ".sN." part; the table list of the
  // cleared-state test gives them a slot count of 0 to match.
  for (int i = 0; i < GroupDeclared; ++i) {
    auto &r = m.GroupCfg[i];
    const QString p = at("GroupCfg", i);
    f([&] { return QString(p + ".Salida"); }, r.Salida);
    f([&] { return QString(p + ".Voltaje"); }, r.Voltaje);
    f([&] { return QString(p + ".Period"); }, r.Period);
  }
  for (int i = 0; i < ModbusDeclared; ++i) {
    auto &r = m.ModbusChannels[i];
    const QString p = at("ModbusChannels", i);
    f([&] { return QString(p + ".Nombre"); }, r.Nombre);
    f([&] { return QString(p + ".Unidad"); }, r.Unidad);
    f([&] { return QString(p + ".AnalogMode"); }, r.AnalogMode);
    f([&] { return QString(p + ".Slave"); }, r.Slave);
    f([&] { return QString(p + ".RegAdd"); }, r.RegAdd);
    f([&] { return QString(p + ".Type"); }, r.Type);
    f([&] { return QString(p + ".Mult"); }, r.Mult);
    f([&] { return QString(p + ".Constante"); }, r.Constante);
    f([&] { return QString(p + ".Mascara"); }, r.Mascara);
    f([&] { return QString(p + ".Negate"); }, r.Negate);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < MathDeclared; ++i) {
    auto &r = m.MathChannels[i];
    const QString p = at("MathChannels", i);
    f([&] { return QString(p + ".Nombre"); }, r.Nombre);
    f([&] { return QString(p + ".Unidad"); }, r.Unidad);
    f([&] { return QString(p + ".Interfaz"); }, r.Interfaz);
    f([&] { return QString(p + ".Ecuacion"); }, r.Ecuacion);
    visitAlarms(p, r, f);
  }
  for (int i = 0; i < AuxDeclared; ++i) {
    auto &r = m.AuxInputs[i];
    const QString p = at("AuxInputs", i);
    f([&] { return QString(p + ".Nombre"); }, r.Nombre);
    f([&] { return QString(p + ".Unidad"); }, r.Unidad);
    f([&] { return QString(p + ".Interfaz"); }, r.Interfaz);
    f([&] { return QString(p + ".IE"); }, r.IE);
    f([&] { return QString(p + ".FE"); }, r.FE);
    f([&] { return QString(p + ".EqIE"); }, r.EqIE);
    f([&] { return QString(p + ".EqFE"); }, r.EqFE);
    visitAlarms(p, r, f);
  }
  // These records contribute nothing but alarm slots, so the paths go straight from the index to
  // the slot, as in "FlagAlarms[15].s0.Semana".
  for (int i = 0; i < FlagDeclared; ++i)
    visitAlarms(at("FlagAlarms", i), m.FlagAlarms[i], f);
  // One index walks the four timer tables together, so the order is CTimers[0], WTimers[0],
  // MTimers[0], LTimers[0], then CTimers[1]. Each of the four must hold at least TimerDeclared
  // records.
  for (int i = 0; i < TimerDeclared; ++i) {
    auto &c = m.CTimers[i];
    // Unlike in the other loops, p is reassigned for each timer table. The callables see p by
    // reference, so their names are right only because f uses them before the next assignment.
    QString p = at("CTimers", i);
    f([&] { return QString(p + ".Habil"); }, c.Habil);
    f([&] { return QString(p + ".Period"); }, c.Period);
    f([&] { return QString(p + ".Siempre"); }, c.Siempre);
    f([&] { return QString(p + ".Inicio"); }, c.Inicio);
    f([&] { return QString(p + ".Final"); }, c.Final);
    f([&] { return QString(p + ".Semana"); }, c.Semana);
    f([&] { return QString(p + ".Eq"); }, c.Eq);
    visitAct(p, c.Act, f);
    auto &w = m.WTimers[i];
    p = at("WTimers", i);
    f([&] { return QString(p + ".Habil"); }, w.Habil);
    f([&] { return QString(p + ".Inicio"); }, w.Inicio);
    f([&] { return QString(p + ".Semana"); }, w.Semana);
    visitAct(p, w.Act, f);
    auto &t = m.MTimers[i];
    p = at("MTimers", i);
    f([&] { return QString(p + ".Habil"); }, t.Habil);
    f([&] { return QString(p + ".Inicio"); }, t.Inicio);
    f([&] { return QString(p + ".Mes"); }, t.Mes);
    visitAct(p, t.Act, f);
    auto &l = m.LTimers[i];
    p = at("LTimers", i);
    f([&] { return QString(p + ".Habil"); }, l.Habil);
    f([&] { return QString(p + ".Period"); }, l.Period);
    visitAct(p, l.Act, f);
  }
  // Fields of single structures have fixed paths without an index. The cleared-state test's
  // pattern does not match those, so it expects a clear to leave them untouched.
  auto &g = m.GeneralConf;
  f([&] { return QString("GeneralConf.Nombre"); }, g.Nombre);
  f([&] { return QString("GeneralConf.CSM"); }, g.CSM);
  f([&] { return QString("GeneralConf.RenvT"); }, g.RenvT);
  f([&] { return QString("GeneralConf.RenvN"); }, g.RenvN);
  f([&] { return QString("GeneralConf.PTLF"); }, g.PTLF);
  f([&] { return QString("GeneralConf.Restore"); }, g.Restore);
  for (int i = 0; i < PhoneDeclared; ++i) {
    // AuthPhones is one structure of parallel arrays, not an array of records. The path still puts
    // the index on the table name, so "AuthPhones[2].Mask1" stands for Mask[2][1].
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
  f([&] { return QString("GprsConf.ApnServer"); }, n.ApnServer);
  f([&] { return QString("GprsConf.ApnPass"); }, n.ApnPass);
  f([&] { return QString("GprsConf.ApnUser"); }, n.ApnUser);
  f([&] { return QString("GprsConf.ApnRetries"); }, n.ApnRetries);
  f([&] { return QString("GprsConf.ApnRetime"); }, n.ApnRetime);
  f([&] { return QString("GprsConf.ApnTimeout"); }, n.ApnTimeout);
  f([&] { return QString("GprsConf.AlwaysCon"); }, n.AlwaysCon);
  f([&] { return QString("GprsConf.Enabled"); }, n.Enabled);
  f([&] { return QString("GprsConf.ServerIP"); }, n.ServerIP);
  f([&] { return QString("GprsConf.ServerPort"); }, n.ServerPort);
  f([&] { return QString("GprsConf.ServerTimeout"); }, n.ServerTimeout);
  f([&] { return QString("GprsConf.FtpIP"); }, n.FtpIP);
  f([&] { return QString("GprsConf.FtpPath"); }, n.FtpPath);
  f([&] { return QString("GprsConf.FtpUser"); }, n.FtpUser);
  f([&] { return QString("GprsConf.FtpPass"); }, n.FtpPass);
  f([&] { return QString("GprsConf.FtpRetries"); }, n.FtpRetries);
  f([&] { return QString("GprsConf.FtpRetime"); }, n.FtpRetime);
  // The Modbus and Pvt settings are direct members of the model, so their paths are bare names.
  // The cleared-state test looks these up by exact text before trying its pattern; a renamed path
  // would fall among the fields it expects unchanged.
  f([&] { return QString("ModbusBaud"); }, m.ModbusBaud);
  f([&] { return QString("ModbusMaster"); }, m.ModbusMaster);
  f([&] { return QString("ModbusSlaveAddr"); }, m.ModbusSlaveAddr);
  // Each entry is a plain value, so the path ends at the index, as in "MacroLines[4]".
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

// T is deduced without const, so the type tests hold for fields of const models too. An invalid
// time gives "invalid", which keeps it apart from midnight, "00:00:00". Milliseconds are dropped
// and floating-point values keep ten significant digits, so differences finer than that do not
// show in the text.
template <class T> QString valueText(const T &v) {
  // The chain must be if constexpr: only the branch for T is compiled, and the number conversions
  // would not compile for a QTime. Taking bool first gives "true" where the last branch would give
  // "1".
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
  // The visiting order depends only on the declared sizes, not on a model's contents, so this list
  // made from a default model fits any other.
  static const QStringList list = [] {
    QStringList l;
    static const AppState m;
    // The path is made here, inside the visit, while the prefixes it refers to still exist.
    visitConfig(m, [&](const auto &path, const auto &) { l << path(); });
    return l;
  }();
  return list;
}

// Position of a path in paths(); -1 when there is no such field.
inline int pathIndex(const QString &path) {
  // Built from paths() on first use, so that a lookup by name need not scan the whole list.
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
  // Entry i belongs to paths()[i], because both come from the same walk; the other helpers rely on
  // this. The path argument is ignored, so no field name is built here.
  visitConfig(m, [&](const auto &, const auto &v) { l << valueText(v); });
  return l;
}

// path -> text of the fields whose text differs between two value lists.
inline QMap<QString, QString> changes(const QStringList &before, const QStringList &after) {
  // Both lists must come from values(), since before is read at each index of after. The map holds
  // the new text only, and a line that writes the value already there leaves no entry, which is
  // why tests start from a poisoned model.
  QMap<QString, QString> c;
  for (int i = 0; i < after.size(); ++i)
    if (before[i] != after[i])
      c.insert(paths()[i], after[i]);
  return c;
}

// Every configuration field as path -> text.
inline QMap<QString, QString> describe(const AppState &m) {
  // The map sorts by path text, so index 10 comes before index 2. Asking it for an unknown path
  // gives an empty string, the same as for an empty text field.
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
  // The visitor takes the field by non-const reference and assigns to it, so this works only on a
  // modifiable model. Spare records and slots are filled as well, which lets a test see whether
  // they were kept.
  visitConfig(m, [](const auto &, auto &v) {
    using T = std::remove_reference_t<decltype(v)>;
    // Texts and times need their own branches because 77 is no value for them; the last branch
    // converts 77 to the field's own numeric type.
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
