// The whole configuration through the main window's save and open: every
// field that the file carries is given a value of its own, away from its
// cleared value, saved, the model cleared, opened and compared field by
// field. A value that a page does not save or does not read back, or reads
// back into another field, fails. The MODBUS variable, auxiliary input and
// cathodic-protection pages are left out of the main window's file by design:
// they go the same way through their own SaveConf and RestoreConf.
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "shell/ConfigPage.h"
#include "shell/Main.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTime>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace {

// Where a page or the file gives a field a domain of its own, the filler keeps
// to it; elsewhere any value of the field's type goes.
enum class Dom { Any, Sms, Voz, Gprs, Digits, Prio, Prv, MaskMode, MaskCode, Macro, DayMask, Baud, Voltage, Output, OffTime, SampleRate };

// The alarm-slot fields each kind of record keeps in its section.
struct SlotKeys {
  bool thresholds; // MINIMO, MAXIMO, HISTERESIS
  bool persist;
  bool rearm;
  bool flag;
  int lists; // ACTHI, ACTLO (, ACTNO)
};
constexpr SlotKeys PatternSlots{true, true, false, true, 3};
constexpr SlotKeys DigitalSlots{false, true, true, true, 2};
constexpr SlotKeys FlagSlots{false, false, false, false, 2};

QString name(const char *table, int i) { return QStringLiteral("%1 %2 ").arg(QLatin1String(table)).arg(i); }

template <int N, class V> void walkSlots(AlarmFields<N> &r, const QString &p, int used, SlotKeys k, V &v) {
  for (int s = 0; s < used; ++s) {
    const QString q = p + QStringLiteral("slot %1 ").arg(s);
    v(q + "Habil", r.Habil[s]);
    v(q + "Rest", r.Rest[s]);
    v(q + "Renv", r.Renv[s]);
    v(q + "SMS", r.SMS[s], Dom::Sms);
    v(q + "Voz", r.Voz[s], Dom::Voz);
    v(q + "GPRS", r.GPRS[s], Dom::Gprs);
    v(q + "Texto", r.Texto[s]);
    v(q + "Siempre", r.Siempre[s]);
    v(q + "Inicio", r.Inicio[s]);
    v(q + "Final", r.Final[s]);
    v(q + "Semana", r.Semana[s]);
    if (k.thresholds) {
      v(q + "Minimo", r.Minimo[s]);
      v(q + "Maximo", r.Maximo[s]);
      v(q + "Histeresis", r.Histeresis[s]);
    }
    if (k.persist)
      v(q + "Persist", r.Persist[s]);
    if (k.rearm)
      v(q + "Rearm", r.Rearm[s]);
    if (k.flag)
      v(q + "Flag", r.Flag[s]);
    std::array<ActionList, N> AlarmFields<N>::*lists[] = {&AlarmFields<N>::ActHi, &AlarmFields<N>::ActLo, &AlarmFields<N>::ActNo};
    const char *listNames[] = {"ActHi", "ActLo", "ActNo"};
    for (int l = 0; l < k.lists; ++l)
      for (int j = 0; j < ActionSlotsUsed; ++j)
        v(q + listNames[l] + QString::number(j), (r.*lists[l])[s][j]);
  }
}

void actions(ActionList &a, const QString &p, auto &v) {
  for (int j = 0; j < ActionSlotsUsed; ++j)
    v(p + "Act" + QString::number(j), a[j]);
}

// Every field of the main window's file, page by page.
template <class V> void walkFile(AppState &a, V &v) {
  for (int i = 0; i < AnalogUsed; ++i) {
    AnalogInput &r = a.AnalogInputs[i];
    const QString p = name("ANALOG", i);
    v(p + "Nombre", r.Nombre), v(p + "Unidad", r.Unidad), v(p + "Interfaz", r.Interfaz);
    v(p + "IE", r.IE), v(p + "FE", r.FE), v(p + "EqIE", r.EqIE), v(p + "EqFE", r.EqFE), v(p + "Grupo", r.Grupo);
    walkSlots(r, p, SlotsUsed4, PatternSlots, v);
  }
  for (int i = 0; i < FlowUsed; ++i) {
    FlowMeter &r = a.FlowMeters[i];
    const QString p = name("CAUDAL", i);
    v(p + "Nombre", r.Nombre), v(p + "Unidad", r.Unidad), v(p + "Interfaz", r.Interfaz);
    v(p + "Ratio", r.Ratio), v(p + "TimeBase", r.TimeBase);
    walkSlots(r, p, SlotsUsed4, PatternSlots, v);
  }
  for (int i = 0; i < DigitalUsed; ++i) {
    DigitalInput &r = a.DigitalInputs[i];
    const QString p = name("DIGITAL", i);
    v(p + "Nombre", r.Nombre), v(p + "NC", r.NC);
    walkSlots(r, p, SlotsUsed4, DigitalSlots, v);
  }
  for (int t = 0; t < TimerUsed; ++t) {
    CTimerRec &c = a.CTimers[t];
    QString p = name("CTIMER", t);
    v(p + "Habil", c.Habil), v(p + "Period", c.Period), v(p + "Siempre", c.Siempre), v(p + "Inicio", c.Inicio);
    v(p + "Final", c.Final), v(p + "Semana", c.Semana), v(p + "Eq", c.Eq);
    actions(c.Act, p, v);
    WTimerRec &w = a.WTimers[t];
    p = name("WTIMER", t);
    v(p + "Habil", w.Habil), v(p + "Inicio", w.Inicio), v(p + "Semana", w.Semana);
    actions(w.Act, p, v);
    MTimerRec &m = a.MTimers[t];
    p = name("MTIMER", t);
    v(p + "Habil", m.Habil), v(p + "Inicio", m.Inicio), v(p + "Mes", m.Mes, Dom::DayMask);
    actions(m.Act, p, v);
    LTimerRec &l = a.LTimers[t];
    p = name("LTIMER", t);
    v(p + "Habil", l.Habil), v(p + "Period", l.Period);
    actions(l.Act, p, v);
  }
  GeneralConfRec &g = a.GeneralConf;
  v("GENERAL Nombre", g.Nombre), v("GENERAL CSM", g.CSM, Dom::Digits), v("GENERAL RenvT", g.RenvT);
  v("GENERAL RenvN", g.RenvN), v("GENERAL PTLF", g.PTLF, Dom::Digits), v("GENERAL Restore", g.Restore, Dom::Digits);
  AuthPhonesRec &ph = a.AuthPhones;
  for (int i = 0; i < PhoneUsed; ++i) {
    const QString p = name("TLFM", i);
    v(p + "Number", ph.Number[i], Dom::Digits), v(p + "Prio", ph.Prio[i], Dom::Prio), v(p + "Prv", ph.Prv[i], Dom::Prv);
    v(p + "MaskMode", ph.MaskMode[i], Dom::MaskMode);
    for (int k = 0; k < MaskUsed; ++k)
      v(p + "Mask" + QString::number(k), ph.Mask[i][k], Dom::MaskCode);
  }
  for (int i = 0; i < GroupUsed; ++i) {
    GroupRec &r = a.GroupCfg[i];
    const QString p = name("GRUPO", i);
    v(p + "Salida", r.Salida, Dom::Output), v(p + "Voltaje", r.Voltaje, Dom::Voltage), v(p + "Period", r.Period);
  }
  for (int i = 0; i < MacroUsed; ++i)
    v(name("MACROS", i), a.MacroLines[i]);
  GprsConfRec &r = a.GprsConf;
  v("GPRS ApnServer", r.ApnServer), v("GPRS ApnPass", r.ApnPass), v("GPRS ApnUser", r.ApnUser);
  v("GPRS ApnRetries", r.ApnRetries), v("GPRS ApnRetime", r.ApnRetime), v("GPRS ApnTimeout", r.ApnTimeout);
  v("GPRS AlwaysCon", r.AlwaysCon), v("GPRS Enabled", r.Enabled), v("GPRS ServerIP", r.ServerIP);
  v("GPRS ServerPort", r.ServerPort), v("GPRS ServerTimeout", r.ServerTimeout), v("GPRS FtpIP", r.FtpIP);
  v("GPRS FtpPath", r.FtpPath), v("GPRS FtpUser", r.FtpUser), v("GPRS FtpPass", r.FtpPass);
  v("GPRS FtpRetries", r.FtpRetries), v("GPRS FtpRetime", r.FtpRetime);
  for (int i = 0; i < FlagUsed; ++i)
    walkSlots(a.FlagAlarms[i], name("FLAG", i), SlotsUsed1, FlagSlots, v);
  for (int i = 0; i < MathUsed; ++i) {
    MathChannel &m = a.MathChannels[i];
    const QString p = name("MATH", i);
    v(p + "Nombre", m.Nombre), v(p + "Unidad", m.Unidad), v(p + "Interfaz", m.Interfaz), v(p + "Ecuacion", m.Ecuacion);
    walkSlots(m, p, SlotsUsed1, PatternSlots, v);
  }
  // The list's room: 250 numbers (the file has a 251st key, always empty).
  v("AUT_VOZ Macro", a.AutVozMacro, Dom::Macro), v("AUT_VOZ Ack", a.AutVozAck);
  for (int i = 0; i < VoiceDeclared - 1; ++i)
    v(name("AUT_VOZ TEL", i), a.AutVozList[i], Dom::Digits);
  v("MODBUS Baud", a.ModbusBaud, Dom::Baud), v("MODBUS Master", a.ModbusMaster);
  v("MODBUS SlaveAddr", a.ModbusSlaveAddr);
  for (int i = 0; i < OneWireUsed; ++i) {
    OneWireProbe &o = a.OneWireProbes[i];
    const QString p = name("1WIRE", i);
    v(p + "Nombre", o.Nombre), v(p + "Unidad", o.Unidad), v(p + "Interfaz", o.Interfaz), v(p + "ID", o.ID);
    v(p + "Address1", o.Address1), v(p + "Address2", o.Address2);
    walkSlots(o, p, SlotsUsed4, PatternSlots, v);
  }
}

// The pages with sections of their own that the main window's file leaves out.
template <class V> void walkOwnFile(const QString &page, AppState &a, V &v) {
  if (page == QLatin1String("E_MODBUS"))
    for (int i = 0; i < ModbusUsed; ++i) {
      ModbusChannel &c = a.ModbusChannels[i];
      const QString p = name("MODBUS", i);
      v(p + "Nombre", c.Nombre), v(p + "Unidad", c.Unidad), v(p + "AnalogMode", c.AnalogMode), v(p + "Slave", c.Slave);
      v(p + "RegAdd", c.RegAdd), v(p + "Type", c.Type, Dom::Output), v(p + "Mult", c.Mult);
      v(p + "Constante", c.Constante), v(p + "Mascara", c.Mascara), v(p + "Negate", c.Negate);
      walkSlots(c, p, SlotsUsed1, PatternSlots, v);
    }
  if (page == QLatin1String("E_Aux"))
    for (int i = 0; i < AuxUsed; ++i) {
      AuxInput &x = a.AuxInputs[i];
      const QString p = name("AUX", i);
      v(p + "Nombre", x.Nombre), v(p + "Unidad", x.Unidad), v(p + "Interfaz", x.Interfaz);
      v(p + "IE", x.IE), v(p + "FE", x.FE), v(p + "EqIE", x.EqIE), v(p + "EqFE", x.EqFE);
      walkSlots(x, p, SlotsUsed4, PatternSlots, v);
    }
  if (page == QLatin1String("Pavetra")) {
    v("PVT OffTime", a.PvtOffTime, Dom::OffTime), v("PVT SampleRate", a.PvtSampleRate, Dom::SampleRate);
    v("PVT Aux1Ratio", a.PvtAux1Ratio);
  }
}

// The codes a telephone's channel mask can name.
std::vector<qint16> maskCodes() {
  std::vector<qint16> c;
  // Code 0 (AI0) is what a cleared model holds.
  for (auto [first, last] : {std::pair{1, 3}, {12, 19}, {21, 28}, {29, 60}, {61, 76}, {97, 97}, {105, 108}})
    for (int k = first; k <= last; ++k)
      c.push_back(qint16(k));
  return c;
}

// A value of its own for every field: numbers and texts count up, times step
// through the day, Booleans alternate (`flip` swaps them, so that each one is
// away from its cleared value in one of two fillings). Domains pick a value
// that is not their first (cleared) one. A slot's notification is one of the
// choices a page offers: "SMS", "SMS y voz", GPRS or none.
struct Filler {
  bool flip = false;
  int n = 0;
  int slot = 0, notice = 0;

  void operator()(const QString &, bool &f, Dom d = Dom::Any) {
    static const bool choices[4][3] = {{true, false, false}, {true, true, false}, {false, false, true}, {}};
    ++n;
    if (d == Dom::Sms)
      notice = (slot++ + (flip ? 2 : 0)) % 4;
    if (d == Dom::Sms || d == Dom::Voz || d == Dom::Gprs)
      f = choices[notice][int(d) - int(Dom::Sms)];
    else
      f = (n % 2 == 0) != flip;
  }
  void operator()(const QString &, quint8 &f, Dom = Dom::Any) { f = quint8(1 + (++n % 126)); }
  void operator()(const QString &, float &f, Dom = Dom::Any) { f = float(++n) + 0.25f; }
  void operator()(const QString &, double &f, Dom) { f = 1000.0 * ++n + 7; }
  void operator()(const QString &, QTime &f, Dom = Dom::Any) { f = QTime(0, 0, 1).addSecs((++n * 7919) % 86398); }
  void operator()(const QString &, qint32 &f, Dom d = Dom::Any) {
    static const qint32 bauds[] = {2400, 4800, 9600, 19200, 38400, 57600};
    ++n;
    f = d == Dom::Baud ? bauds[n % 6] : 100000 + n;
  }
  void operator()(const QString &, QString &f, Dom d = Dom::Any) {
    ++n;
    f = d == Dom::Digits ? QStringLiteral("6%1").arg(10000000 + n) : QStringLiteral("v%1").arg(n);
  }
  void operator()(const QString &, qint16 &f, Dom d = Dom::Any) {
    static const std::vector<qint16> codes = maskCodes();
    static const qint16 offTimes[] = {2, 3}, rates[] = {5, 10, 20, 30};
    ++n;
    switch (d) {
    case Dom::Prio: f = qint16(1 + n % 8); break;
    case Dom::Prv: f = qint16(1 + n % 3); break;
    case Dom::MaskMode: f = qint16(1 + n % 2); break;
    case Dom::MaskCode: f = codes[size_t(n) % codes.size()]; break;
    case Dom::Macro: f = qint16(1 + n % 39); break;
    case Dom::Voltage: f = n % 2 ? 12 : 24; break;
    case Dom::Output: f = qint16(1 + n % 2); break;
    case Dom::OffTime: f = offTimes[n % 2]; break;
    case Dom::SampleRate: f = rates[n % 4]; break;
    default: f = qint16(200 + n);
    }
  }
};

// Every field by name, as text.
struct Dump {
  QStringList names, values;
  std::vector<bool> isBool;

  template <class T> void operator()(const QString &name, T &f, Dom = Dom::Any) {
    names << name;
    isBool.push_back(std::is_same_v<T, bool>);
    if constexpr (std::is_same_v<T, bool>)
      values << (f ? QStringLiteral("true") : QStringLiteral("false"));
    else if constexpr (std::is_same_v<T, QString>)
      values << u'"' + f + u'"';
    else if constexpr (std::is_same_v<T, QTime>)
      values << f.toString(QStringLiteral("HH:mm:ss.zzz"));
    else if constexpr (std::is_floating_point_v<T>)
      values << QString::number(f, 'g', 17);
    else
      values << QString::number(f);
  }
};

// The fields whose values differ between two dumps of the same walk.
QStringList differences(const Dump &want, const Dump &got) {
  QStringList out;
  for (qsizetype i = 0; i < want.names.size(); ++i)
    if (want.values[i] != got.values[i])
      out << want.names[i] + ": " + want.values[i] + " -> " + got.values[i];
  return out;
}

class FileRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    oldCwd = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    setSettingsFolder(tmp.filePath(QStringLiteral("settings")));
    storeStartSettings(QStringLiteral(" 0"), QStringLiteral(" 1"));
    resetAppState();
    resetLang();
    main = std::make_unique<Main>();
  }
  void TearDown() override {
    main.reset();
    PageRegistry::instance().destroyAll();
    resetLang();
    resetAppState();
    QDir::setCurrent(oldCwd);
    setSettingsFolder(testSettingsFolder());
  }

  // The model as the program holds it after its start-up: every page cleared.
  void clearModel() {
    resetAppState();
    setEditionValues(QCoreApplication::applicationDirPath());
    PageRegistry::instance().forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
  }
  // Pages built and showing the model, as once shown: their save first
  // stores the record shown.
  static void buildPages(const QStringList &names) {
    for (const QString &n : names)
      if (auto *p = dynamic_cast<ConfigPage *>(PageRegistry::instance().page(n))) {
        p->ensureUi();
        p->LoadData();
      }
  }

  QTemporaryDir tmp;
  QString oldCwd;
  std::unique_ptr<Main> main;
};

struct Pass {
  const char *what;
  bool flip;
  bool built;
};
constexpr Pass Passes[] = {
    {"pages never shown", false, false},
    {"pages never shown, Booleans the other way", true, false},
    {"pages built and loaded", false, true},
    {"pages built and loaded, Booleans the other way", true, true},
};

TEST_F(FileRoundTrip, TheMainWindowsFileBringsBackEveryFieldIntoItsOwnPlace) {
  for (const Pass &pass : Passes) {
    SCOPED_TRACE(pass.what);
    clearModel();
    Dump cleared;
    walkFile(app(), cleared);

    Filler fill{pass.flip};
    walkFile(app(), fill);
    Dump filled;
    walkFile(app(), filled);
    for (qsizetype i = 0; i < filled.names.size(); ++i) {
      if (filled.isBool[i])
        continue;
      EXPECT_NE(filled.values[i], cleared.values[i]) << "not away from its cleared value: " << filled.names[i].toStdString();
    }
    if (pass.built)
      buildPages(PageRegistry::order(PageOrder::Files));

    app().ConfFile = tmp.filePath(QStringLiteral("%1.vdk").arg(int(&pass - Passes)));
    // Built pages refuse fillers their boxes cannot take (a fraction in a
    // whole-number box): the save says the file holds the model's value.
    if (pass.built)
      scripted().expectMessage(QStringLiteral("Se guardo el archivo de configuracion, pero"));
    ASSERT_TRUE(main->SaveConf());
    clearModel();
    app().ConfFile = tmp.filePath(QStringLiteral("%1.vdk").arg(int(&pass - Passes)));
    ASSERT_TRUE(main->RestoreConf()); // a whole file: no message

    Dump opened;
    walkFile(app(), opened);
    const QStringList diff = differences(filled, opened);
    EXPECT_TRUE(diff.isEmpty()) << diff.size() << " fields:\n" << diff.join(u'\n').toStdString();
  }
}

TEST_F(FileRoundTrip, PagesOutsideTheMainFileBringBackEveryFieldThroughTheirOwnSections) {
  for (const char *page : {"E_MODBUS", "E_Aux", "Pavetra"})
    for (const Pass &pass : Passes) {
      SCOPED_TRACE(std::string(page) + ", " + pass.what);
      ConfigPageInterface *p = PageRegistry::instance().page(QLatin1String(page));
      ASSERT_NE(p, nullptr);
      clearModel();
      Filler fill{pass.flip};
      walkOwnFile(QLatin1String(page), app(), fill);
      Dump filled;
      walkOwnFile(QLatin1String(page), app(), filled);
      if (pass.built)
        buildPages({QLatin1String(page)});

      app().ConfFile = tmp.filePath(QStringLiteral("%1-%2.vdk").arg(QLatin1String(page)).arg(int(&pass - Passes)));
      {
        IniBatch batch(app().ConfFile);
        p->SaveConf();
        ASSERT_TRUE(batch.commit());
      }
      const QString file = app().ConfFile;
      clearModel();
      app().ConfFile = file;
      {
        IniBatch batch(file);
        ASSERT_TRUE(p->RestoreConf());
      }
      Dump opened;
      walkOwnFile(QLatin1String(page), app(), opened);
      const QStringList diff = differences(filled, opened);
      EXPECT_TRUE(diff.isEmpty()) << diff.size() << " fields:\n" << diff.join(u'\n').toStdString();
    }
}

} // namespace
