/*
 * Edits one MODBUS channel: how its register is addressed and how the raw value is converted, by
 * multiplier and constant in analog mode or by mask and inversion in digital mode. Choosing a mode
 * leads to setMode, which switches the conversion fields and renames the threshold boxes.
 * loadChannel and storeChannel join the widgets to the ModbusChannel record, saveChannel and
 * restoreChannel join that record to the file. Two states steer the page: analog_, from which
 * channelText renews the captions, and ModbusMaster in the application state, which tickChannel
 * reads. buildChannel must run before the methods that use widgets.
 */
#include "channels/E_MODBUS.h"

#include "channels/AyudaHex.h"
#include "model/Cleared.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

OSTREL_REGISTER_PAGE("E_MODBUS", E_MODBUS)
OSTREL_FIELD_CAPTIONS("E_MODBUS", {"Nombre", "Nombre"}, {"Unidad", "Unidad"}, {"Texto", "Texto de alarma"})

namespace {
// These numbers are kept in the record's Type and written to files as TYPE, so they must not be
// renumbered.
enum SizeCode : qint16 { Size16 = 0, Size32 = 1, SizeFloat = 2 };
// Used only between the mode options and this class; the record and the file hold the mode as a
// Boolean.
enum ModeCode : qint16 { Digital = 0, Analog = 1 };

ChannelPageSpec modbusSpec() {
  ChannelPageSpec s;
  s.name = "E_MODBUS";
  s.section = "MODBUS";
  s.title = "Configuracion canal MODBUS ";
  s.channels = ModbusUsed;
  s.slotCount = SlotsUsed1;
  // The captions follow the mode (setMode); files already written carry
  // PERSIST under these sections. The persistence counts readings: a whole
  // number.
  s.thresholds = patternThresholds();
  // One label name for each standard threshold, in the order minimum, maximum, hysteresis,
  // persistence. patternThresholds must give exactly four entries: a fifth would read past this
  // array, and with fewer the index 3 used below would not exist.
  const char *labels[] = {"LabelMin", "LabelMax", "LabelHist", "LabelPersist"};
  for (size_t k = 0; k < s.thresholds.size(); ++k)
    s.thresholds[k].label = labels[k];
  s.thresholds[3].key = "PERSIST";
  s.thresholds[3].check = "int";
  s.notice = "Slave Address = 0 Inhibe lectura en el canal.";
  s.noticeShown = true;
  s.noticeMarksPersist = false;
  return s;
}
} // namespace

E_MODBUS::E_MODBUS() : ChannelPageOf(modbusSpec()) {}

void E_MODBUS::clearTable() { ClearModbusChannels(app()); }

void E_MODBUS::buildChannel(QGridLayout *area) {
  // maxTyped concerns typing and widest only the size on screen. The address boxes are measured
  // with a leading blank because loadChannel shows them in the StrNum form, which puts one before
  // the number.
  auto number = [&](QWidget *parent, const char *name, int maxTyped, const QString &widest) {
    auto *e = named<QLineEdit>(parent, name);
    guardTypedLength(e, maxTyped);
    e->setFixedWidth(fontMetrics().horizontalAdvance(widest) + 12);
    return e;
  };

  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  auto *bus = new QGridLayout(FrameInterface);
  Label8 = named<QLabel>(FrameInterface, "Label8");
  Label9 = named<QLabel>(FrameInterface, "Label9");
  SlaveAddres = number(FrameInterface, "SlaveAddres", 4, QStringLiteral(" 00000"));
  RegAddres = number(FrameInterface, "RegAddres", 6, QStringLiteral(" 0000000"));
  Size = new InterfaceOptions(FrameInterface);
  auto *sizes = new QHBoxLayout;
  // The unit's own words, not translated.
  for (auto [name, caption, code] : {std::tuple{"Size16Opt", "16Bit", Size16}, {"Size32Opt", "32Bit", Size32},
                                     {"SizeFloatOpt", "float", SizeFloat}}) {
    QRadioButton *b = Size->add(name, caption, code);
    // channelText calls loadText for Mode but not for Size, so these captions have to be set here.
    b->setText(QLatin1String(caption));
    keepCaption(b);
    sizes->addWidget(b);
  }
  bus->addWidget(Label8, 0, 0);
  bus->addWidget(SlaveAddres, 0, 1);
  bus->addWidget(Label9, 1, 0);
  bus->addWidget(RegAddres, 1, 1);
  bus->addLayout(sizes, 2, 0, 1, 2);

  FrameConversion = named<QGroupBox>(this, "FrameConversion");
  auto *conv = new QGridLayout(FrameConversion);
  Mode = new InterfaceOptions(FrameConversion);
  QRadioButton *analog = Mode->add("OptAnalog", "Analogica", Analog);
  QRadioButton *digital = Mode->add("OptDigital", "Digital", Digital);
  // setMode uses labels and boxes that are created further down, so no mode may be selected until
  // all of them exist. The first selection is therefore the last step of this method.
  Mode->onSelect = [this](qint16 code) { setMode(code == Analog); };
  LabelMult = named<QLabel>(FrameConversion, "LabelMult");
  LabelPlus = named<QLabel>(FrameConversion, "LabelPlus");
  LabelPlus->setText(QStringLiteral("+"));
  keepCaption(LabelPlus);
  LabelMask = named<QLabel>(FrameConversion, "LabelMask");
  const QString wide = QStringLiteral("-0000000000");
  Multiplicador = number(FrameConversion, "Multiplicador", 10, wide);
  Constante = number(FrameConversion, "Constante", 10, wide);
  Mascara = number(FrameConversion, "Mascara", 10, wide);
  CheckNegar = named<QCheckBox>(FrameConversion, "CheckNegar");
  HelpBut = named<QPushButton>(FrameConversion, "HelpBut");
  connect(HelpBut, &QPushButton::clicked, this, [this] { AyudaHex::showCalculator(window()); });
  conv->addWidget(analog, 0, 0);
  conv->addWidget(LabelMult, 0, 1);
  conv->addWidget(Multiplicador, 0, 2);
  conv->addWidget(LabelPlus, 0, 3);
  conv->addWidget(Constante, 0, 4);
  conv->addWidget(digital, 1, 0);
  conv->addWidget(LabelMask, 1, 1);
  conv->addWidget(Mascara, 1, 2);
  conv->addWidget(CheckNegar, 1, 3, 1, 2);
  conv->addWidget(HelpBut, 1, 5);
  conv->setColumnStretch(6, 1);

  NoticeTimer = named<QLabel>(this, "NoticeTimer");
  // palette() gives a copy, so the red takes effect only through setPalette.
  QPalette red = NoticeTimer->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  NoticeTimer->setPalette(red);
  NoticeTimer->setWordWrap(true);

  area->addWidget(FrameInterface, 1, 0);
  area->addWidget(FrameConversion, 1, 1);
  area->addWidget(NoticeTimer, 2, 0, 1, 2);
  // The window opens in analog mode; loading then shows the stored one.
  Mode->select(Analog);
}

void E_MODBUS::channelText() {
  FrameInterface->setTitle(T(QStringLiteral("Interfaz")));
  FrameConversion->setTitle(T(QStringLiteral("Parametros conversion a unidad de ingenieria")));
  Label8->setText(T(QStringLiteral("Slave Addres:")));
  Label9->setText(T(QStringLiteral("Reg. Addres:")));
  LabelMult->setText(T(QStringLiteral("Multiplicador:")));
  LabelMask->setText(T(QStringLiteral("Mascara:")));
  CheckNegar->setText(T(QStringLiteral("Negar")));
  HelpBut->setText(T(QStringLiteral("Ayuda")));
  NoticeTimer->setText(T(QStringLiteral("Recuerde configurar un temporizador para la lectura de este canal.")));
  Mode->loadText();
  bindLabel(Label8, SlaveAddres);
  bindLabel(Label9, RegAddres);
  bindLabel(LabelMult, Multiplicador);
  bindLabel(LabelMask, Mascara);
  Constante->setAccessibleName(QStringLiteral("+"));
  // The threshold captions are the mode's.
  setMode(analog_);
}

// Changes widgets and analog_ but not the record: storeChannel reads the mode from the options.
// Calling it again with the same mode is harmless and is how channelText puts the captions into
// the current language.
void E_MODBUS::setMode(bool analog) {
  analog_ = analog;
  for (QWidget *w : {static_cast<QWidget *>(LabelMult), static_cast<QWidget *>(Multiplicador),
                     static_cast<QWidget *>(LabelPlus), static_cast<QWidget *>(Constante)})
    w->setEnabled(analog);
  for (QWidget *w : {static_cast<QWidget *>(LabelMask), static_cast<QWidget *>(Mascara),
                     static_cast<QWidget *>(HelpBut), static_cast<QWidget *>(CheckNegar)})
    w->setEnabled(!analog);
  // In digital mode the first box holds the re-arm value and the second the
  // persistence; the other two are unlabelled.
  const QString captions[2][4] = {{T(QStringLiteral("Rearme:")), T(QStringLiteral("Persisten:")), {}, {}},
                                  {T(QStringLiteral("Minimo:")), T(QStringLiteral("Maximo:")),
                                   T(QStringLiteral("Histeresis:")), T(QStringLiteral("Persisten:"))}};
  // The order must match the columns of captions, where row 0 is digital and row 1 analog. In
  // digital mode k = 1 takes the label of the Maximo box and writes "Persisten:" on it; k = 2 and
  // k = 3 write an empty text, which clears the analog caption.
  const SlotValue boxes[] = {SlotValue::Minimo, SlotValue::Maximo, SlotValue::Histeresis, SlotValue::Persist};
  // A box without a label gives null and is passed over.
  for (int k = 0; k < 4; ++k)
    if (QLabel *l = thresholdLabel(boxes[k]))
      l->setText(captions[analog ? 1 : 0][k]);
}

void E_MODBUS::loadChannel(int i) {
  const ModbusChannel &c = rec(i);
  showWhole(SlaveAddres, c.Slave, NumberForm::StrNum);
  showWhole(RegAddres, c.RegAdd, NumberForm::StrNum);
  showNumber(Multiplicador, c.Mult);
  Mode->select(c.AnalogMode ? Analog : Digital);
  showNumber(Constante, c.Constante);
  // A whole number: single precision would round large masks.
  showWhole(Mascara, c.Mascara);
  CheckNegar->setChecked(c.Negate);
  Size->select(c.Type);
}

// Reads every field whatever the mode, so the values of the disabled fields are kept too and
// return when the mode is switched back.
void E_MODBUS::storeChannel(int i) {
  ModbusChannel &c = rec(i);
  takeNumber(SlaveAddres, c.Slave);
  takeNumber(RegAddres, c.RegAdd);
  takeNumber(Multiplicador, c.Mult);
  // With no mode selected the optional is empty and the comparison is false, so digital is stored.
  // The size below behaves differently: without a selection it keeps its old code.
  c.AnalogMode = Mode->selected() == std::optional<qint16>(Analog);
  takeNumber(Constante, c.Constante);
  takeNumber(Mascara, c.Mascara);
  c.Negate = CheckNegar->checkState() != Qt::Unchecked;
  if (auto code = Size->selected())
    c.Type = *code;
}

// Writes the size as TYPE and never as SIZE32, which restoreChannel accepts only for older files.
// The other keys must match those read there.
void E_MODBUS::saveChannel(const PageSection &s, int i) {
  const ModbusChannel &c = rec(i);
  s.put(QStringLiteral("SLAVE"), StrNum(int(c.Slave)));
  s.put(QStringLiteral("REGADD"), StrNum(int(c.RegAdd)));
  s.put(QStringLiteral("MULT"), StrNum(c.Mult));
  s.put(QStringLiteral("ANALOG_MODE"), BoolToStr(c.AnalogMode));
  s.put(QStringLiteral("CONSTANTE"), StrNum(c.Constante));
  s.put(QStringLiteral("MASCARA"), StrNum(int(c.Mascara)));
  s.put(QStringLiteral("NEGATE"), BoolToStr(c.Negate));
  s.put(QStringLiteral("TYPE"), StrNum(int(c.Type)));
}

void E_MODBUS::restoreChannel(SectionReader &r, int i) {
  ModbusChannel &c = rec(i);
  r.int16(QStringLiteral("SLAVE"), c.Slave);
  r.int32(QStringLiteral("REGADD"), c.RegAdd);
  r.single(QStringLiteral("MULT"), c.Mult);
  r.boolean(QStringLiteral("ANALOG_MODE"), c.AnalogMode);
  r.single(QStringLiteral("CONSTANTE"), c.Constante);
  r.int32(QStringLiteral("MASCARA"), c.Mascara);
  r.boolean(QStringLiteral("NEGATE"), c.Negate);
  // Files written before the register type had a size flag instead: such a
  // section is a 32-bit register.
  bool size32 = false;
  // size32 starts as false so that a section without this flag goes on to TYPE.
  r.boolean(QStringLiteral("SIZE32"), size32);
  // A true flag sets Type to 1 and TYPE is not read; a false one leaves the choice to TYPE.
  if (size32)
    c.Type = Size32;
  else
    r.int16(QStringLiteral("TYPE"), c.Type);
}

void E_MODBUS::doStoreData() {
  // The base class stores first, so the checks that follow see the page as the store left it,
  // without waiting for the next tick.
  ChannelPage::doStoreData();
  Timer1_Timer();
}

void E_MODBUS::tickChannel() {
  CheckText(Multiplicador, QStringLiteral("float"));
  CheckText(Constante, QStringLiteral("float"));
  // The mask must be whole and fit the model.
  const QString mask = Mascara->text();
  // Both tests are needed: 2.5 is not whole, and 4294967295 is whole and fits the ten characters
  // of the box but exceeds 2147483647, the largest value of a signed 32-bit field.
  PaintCheck(Mascara, IsIntText(mask) && TextToInt32(mask).has_value());
  // The bus fields are used only while the unit is master (the bus page
  // stores that in the model).
  const bool master = app().ModbusMaster;
  // The flag is read again at each tick, so a change made on the bus page shows here without a
  // signal. Disabling a box leaves its text alone, and storeChannel still takes it.
  for (QWidget *w : {static_cast<QWidget *>(Label8), static_cast<QWidget *>(Label9),
                     static_cast<QWidget *>(SlaveAddres), static_cast<QWidget *>(RegAddres)})
    w->setEnabled(master);
  // option() is asked for all three codes, so each needs its button from buildChannel. The
  // conversion fields do not depend on the master flag.
  for (qint16 code : {Size16, Size32, SizeFloat})
    Size->option(code)->setEnabled(master);
}
