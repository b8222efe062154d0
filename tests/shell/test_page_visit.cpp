// Visiting a page changes nothing: every number box of every page that has
// them, loaded from the model and visited twice as the navigation visits a
// page (ChangeIndex, shown, each alarm slot chosen, hidden) without an edit,
// leaves every number of the model bit for bit, and so the upload, as they
// were; and each box shows a text that reads back as its value. Values that
// seven digits cannot hold, that the plain decimal form cannot hold, and the
// integer boundaries of each whole-number field.
#include "link/ConfUpload.h"
#include "model/Shared.h"
#include "support/PageTest.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <variant>

namespace {

using FieldRef = std::variant<float *, qint16 *, qint32 *>;

// A page as the navigation shows it: the record or timer group, and how
// many alarm slots it offers.
struct Visit {
  const char *page;
  qint16 index;
  int slotCount;
};
const Visit kVisits[] = {
    {"General", 0, 0}, {"GPRS", 0, 0},      {"CTimer", 4, 0},   {"LTimer", 8, 0},
    {"Grupos", 0, 0},  {"CONF_MODBUS", 0, 0}, {"E_Analog", 1, 4}, {"E_Digital", 2, 4},
    {"Caudal", 3, 4},  {"E_OneWire", 1, 4}, {"E_MODBUS", 5, 1}, {"E_Math", 2, 1},
    {"E_Aux", 1, 4},   {"Pavetra", 0, 0},
};

// One number box and the model field it shows. `slot`: the alarm slot it
// shows (-1: not a slot field); `shownAsIs` false where the page shows the
// value worked out (the flow page's thresholds in engineering units).
struct Field {
  const char *page;
  QString box;
  int slot;
  std::function<FieldRef()> ref;
  bool shownAsIs = true;
};

template <class R> float *slotField(R &r, const QString &box, int s) {
  if (box == QLatin1String("Minimo"))
    return &r.Minimo[s];
  if (box == QLatin1String("Maximo"))
    return &r.Maximo[s];
  if (box == QLatin1String("Histeresis"))
    return &r.Histeresis[s];
  if (box == QLatin1String("Rearm"))
    return &r.Rearm[s];
  return &r.Persist[s];
}

std::vector<Field> numberFields() {
  std::vector<Field> f;
  auto add = [&](const char *page, const QString &box, auto ref) {
    f.push_back({page, box, -1, [ref] { return FieldRef(ref()); }});
  };
  // The alarm boxes of channel `ch` of `table`, every slot.
  auto alarms = [&](const char *page, auto table, int ch, int slotCount, std::initializer_list<const char *> boxes,
                    bool asIs = true) {
    for (int s = 0; s < slotCount; ++s)
      for (const char *b : boxes) {
        const QString box = QLatin1String(b);
        f.push_back({page, box, s, [=] { return FieldRef(slotField((app().*table)[ch], box, s)); },
                     asIs || box == QLatin1String("Persist")});
      }
  };
  const auto pattern = {"Minimo", "Maximo", "Histeresis", "Persist"};

  add("General", "RENVT", [] { return &app().GeneralConf.RenvT; });
  add("General", "RENVN", [] { return &app().GeneralConf.RenvN; });
  add("GPRS", "TextAPNRetry", [] { return &app().GprsConf.ApnRetries; });
  add("GPRS", "TextAPNRetryTime", [] { return &app().GprsConf.ApnRetime; });
  add("GPRS", "TextConTimeOut", [] { return &app().GprsConf.ApnTimeout; });
  add("GPRS", "TextPort", [] { return &app().GprsConf.ServerPort; });
  add("GPRS", "TextTimeout", [] { return &app().GprsConf.ServerTimeout; });
  add("GPRS", "TextFTPRetry", [] { return &app().GprsConf.FtpRetries; });
  add("GPRS", "TextFTPRetryTime", [] { return &app().GprsConf.FtpRetime; });
  for (int k = 0; k < 4; ++k) {
    add("CTimer", QStringLiteral("Period_%1").arg(k), [k] { return &app().CTimers[4 + k].Period; });
    add("LTimer", QStringLiteral("Period_%1").arg(k), [k] { return &app().LTimers[8 + k].Period; });
    add("Grupos", QStringLiteral("Period_%1").arg(k), [k] { return &app().GroupCfg[k].Period; });
  }
  add("CONF_MODBUS", "SlaveAddress", [] { return &app().ModbusSlaveAddr; });

  for (const char *b : {"IE", "FE", "EqIE", "EqFE"}) {
    const QString box = QLatin1String(b);
    auto scale = [box](auto &r) -> float * {
      return box == "IE" ? &r.IE : box == "FE" ? &r.FE : box == "EqIE" ? &r.EqIE : &r.EqFE;
    };
    add("E_Analog", box, [scale] { return scale(app().AnalogInputs[1]); });
    add("E_Aux", box, [scale] { return scale(app().AuxInputs[1]); });
  }
  alarms("E_Analog", &AppState::AnalogInputs, 1, 4, pattern);
  alarms("E_Aux", &AppState::AuxInputs, 1, 4, pattern);
  alarms("E_Digital", &AppState::DigitalInputs, 2, 4, {"Persist", "Rearm"});
  alarms("E_OneWire", &AppState::OneWireProbes, 1, 4, pattern);
  alarms("E_Math", &AppState::MathChannels, 2, 1, pattern);

  add("Caudal", "Ratio", [] { return &app().FlowMeters[3].Ratio; });
  add("Caudal", "TimeBase", [] { return &app().FlowMeters[3].TimeBase; });
  alarms("Caudal", &AppState::FlowMeters, 3, 4, pattern, false);

  add("E_MODBUS", "SlaveAddres", [] { return &app().ModbusChannels[5].Slave; });
  add("E_MODBUS", "RegAddres", [] { return &app().ModbusChannels[5].RegAdd; });
  add("E_MODBUS", "Multiplicador", [] { return &app().ModbusChannels[5].Mult; });
  add("E_MODBUS", "Constante", [] { return &app().ModbusChannels[5].Constante; });
  add("E_MODBUS", "Mascara", [] { return &app().ModbusChannels[5].Mascara; });
  alarms("E_MODBUS", &AppState::ModbusChannels, 5, 1, pattern);

  add("Pavetra", "TextRatio", [] { return &app().PvtAux1Ratio; });
  return f;
}

// The values of one round; each whole-number field takes the boundaries of
// its own type.
const float kFloats[] = {123456.79f,
                         1e30f,
                         -0.0001f,
                         16777217.0f,
                         -0.0f, // a box showing "0" must not store +0
                         std::numeric_limits<float>::max(),
                         -1e-30f,
                         7.9e28f,
                         0.1f};
const qint16 kInt16[] = {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), -1};
const qint32 kInt32[] = {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), -1};

class PageVisitTest : public PageTest {
protected:
  static quint32 bitsOfValue(float v) { return std::bit_cast<quint32>(v); }
  static quint32 bitsOfValue(qint32 v) { return quint32(v); }

  void setRound(int round) {
    for (const Field &f : fields)
      std::visit(
          [&](auto *p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, float>)
              *p = kFloats[round];
            else if constexpr (std::is_same_v<T, qint16>)
              *p = kInt16[round % std::size(kInt16)];
            else
              *p = kInt32[round % std::size(kInt32)];
          },
          f.ref());
  }

  std::vector<quint32> fieldBits() const {
    std::vector<quint32> bits;
    for (const Field &f : fields)
      bits.push_back(std::visit([](auto *p) { return bitsOfValue(*p); }, f.ref()));
    return bits;
  }

  static QStringList upload() {
    return BuildConfLines(app(), FeatAll, EditionCounts{AnalogUsed, DigitalUsed, 8, ModbusUsed, OneWireUsed, AuxUsed})
        .lines;
  }

  // The boxes of `v` showing slot `s` (or the page's own boxes, with slot 0)
  // read back as their fields.
  void expectShown(const Visit &v, int s) {
    for (const Field &f : fields) {
      if (f.page != v.page || !f.shownAsIs || !(f.slot == s || (f.slot < 0 && s == 0)))
        continue;
      const QString t = text(f.box);
      std::visit(
          [&](auto *p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, float>)
              EXPECT_EQ(TextToSingle(t), *p) << v.page << " " << f.box.toStdString() << " slot " << s << ": \""
                                             << t.toStdString() << "\"";
            else if constexpr (std::is_same_v<T, qint16>)
              EXPECT_EQ(TextToInt16(t), *p) << v.page << " " << f.box.toStdString() << ": \"" << t.toStdString() << "\"";
            else
              EXPECT_EQ(TextToInt32(t), *p) << v.page << " " << f.box.toStdString() << ": \"" << t.toStdString() << "\"";
          },
          f.ref());
    }
  }

  // As the navigation visits a page: the record chosen, the page shown,
  // each alarm slot looked at, and the page left.
  void visit(const Visit &v) {
    ConfigPage &p = *pages.at(v.page);
    use(p);
    p.ChangeIndex(v.index);
    p.showPage();
    for (int s = 0; s < v.slotCount; ++s) {
      if (s > 0)
        click(QStringLiteral("Config%1").arg(s));
      expectShown(v, s);
    }
    if (v.slotCount > 1)
      click("Config0");
    if (v.slotCount == 0)
      expectShown(v, 0);
    p.hidePage();
  }

  std::vector<Field> fields = numberFields();
  std::map<std::string, ConfigPage *> pages;
};

TEST_F(PageVisitTest, TwoVisitsToEveryPageChangeNoNumber) {
  for (const Visit &v : kVisits)
    pages[v.page] = &open<ConfigPage>(QLatin1String(v.page));
  // The GPRS page's address boxes store the four octets they show ("0"
  // becomes "000.000.000.000"): addresses in that form already.
  app().GprsConf.ServerIP = app().GprsConf.FtpIP = QStringLiteral("010.000.000.001");
  for (int round = 0; round < int(std::size(kFloats)); ++round) {
    SCOPED_TRACE(testing::Message() << "float " << kFloats[round]);
    // As a download leaves them: the model filled, every page loaded.
    setRound(round);
    for (const Visit &v : kVisits)
      pages[v.page]->LoadData();
    const std::vector<quint32> before = fieldBits();
    const QStringList lines = upload();
    for (int pass = 0; pass < 2; ++pass)
      for (const Visit &v : kVisits)
        visit(v);
    const std::vector<quint32> after = fieldBits();
    for (size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(after[i], before[i]) << fields[i].page << " " << fields[i].box.toStdString() << " slot "
                                     << fields[i].slot;
    const QStringList now = upload();
    EXPECT_EQ(now.size(), lines.size());
    for (qsizetype i = 0; i < std::min(now.size(), lines.size()); ++i)
      EXPECT_EQ(now[i], lines[i]) << "upload line " << i;
  }
}

} // namespace
