#include "channels/E_OneWire.h"

#include "link/Comms.h"
#include "model/Cleared.h"
#include "model/Dialogs.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "platform/widgets/IPBox.h"
#include "shell/PageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

OSTREL_REGISTER_PAGE("E_OneWire", E_OneWire)
OSTREL_FIELD_CAPTIONS("E_OneWire", {"Nombre", "Nombre"}, {"Unidad", "Unidad"}, {"Texto", "Texto de alarma"},
                      {"Address1", "ID de la sonda:", "Direccion"}, {"Address2", "ID de la sonda:", "Direccion"})

namespace {
const QString kNoAddress = QStringLiteral("000.000.000.000");

ChannelPageSpec oneWireSpec() {
  ChannelPageSpec s;
  s.name = "E_OneWire";
  s.section = "1WIRE";
  s.title = "Configuracion sonda 1Wire ";
  s.caption = "Configuracion sondas 1Wire";
  s.channels = OneWireUsed;
  s.thresholds = patternThresholds();
  return s;
}

// An octet of the unit's reply as the address box takes it: its last three
// characters, digits only; nullopt for anything else (the octet is kept).
std::optional<int> octetOf(const QString &text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  const QString t = text.trimmed().right(3);
  if (!digits.match(t).hasMatch())
    return std::nullopt;
  return t.toInt();
}
} // namespace

E_OneWire::E_OneWire() : ChannelPageOf(oneWireSpec()) {}

void E_OneWire::clearTable() { ClearOneWireProbes(app()); }

void E_OneWire::doClear() {
  ++shownGeneration_;
  ChannelPage::doClear();
}

void E_OneWire::doChangeIndex(qint16 newIndex) {
  ++shownGeneration_;
  ChannelPage::doChangeIndex(newIndex);
}

void E_OneWire::buildChannel(QGridLayout *area) {
  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  Interface = new InterfaceOptions(FrameInterface);
  auto *row = new QHBoxLayout(FrameInterface);
  row->addWidget(Interface->add("Int_NoHabil", "No habil.", IfOff));
  row->addWidget(Interface->add("Int_1WTemp", "Temperatura", IfTemperature));
  row->addWidget(Interface->add("Int_1WHum", "Humedad", IfHumidity));
  Interface->select(IfOff);
  area->addWidget(FrameInterface, 0, 2);

  FrameID = named<QGroupBox>(this, "FrameID");
  auto *id = new QHBoxLayout(FrameID);
  OptionNoId = named<QRadioButton>(FrameID, "OptionNoId");
  OptionId = named<QRadioButton>(FrameID, "OptionId");
  ID0 = named<IPBox>(FrameID, "ID0");
  ID1 = named<IPBox>(FrameID, "ID1");
  BotonLeerId = named<QPushButton>(FrameID, "BotonLeerId");
  for (IPBox *b : {ID0, ID1})
    b->setLongAddress(kNoAddress);
  id->addWidget(OptionNoId);
  id->addSpacing(12);
  id->addWidget(OptionId);
  id->addWidget(ID0);
  id->addSpacing(8);
  id->addWidget(ID1);
  id->addSpacing(12);
  id->addWidget(BotonLeerId);
  id->addStretch(1);
  area->addWidget(FrameID, 1, 0, 1, 3);
  area->setColumnStretch(3, 1);
  setAddressed(false);

  connect(OptionNoId, &QRadioButton::clicked, this, [this] { setAddressed(false); });
  connect(OptionId, &QRadioButton::clicked, this, [this] { setAddressed(true); });
  connect(BotonLeerId, &QPushButton::clicked, this, [this] { BotonLeerId_Click(); });
}

void E_OneWire::channelText() {
  FrameInterface->setTitle(T("Interfaz"));
  Interface->loadText();
  FrameID->setTitle(T("Direccion"));
  OptionNoId->setText(T("Modo sonda unica"));
  OptionId->setText(T("ID de la sonda:"));
  BotonLeerId->setText(T("Leer ID"));
  // The boxes have no caption of their own: named after the option they serve.
  const QString id = OptionId->text().remove(QLatin1Char(':')).trimmed();
  ID0->setAccessibleName(id + QStringLiteral(" 1-4"));
  ID1->setAccessibleName(id + QStringLiteral(" 5-8"));
  for (int k = 0; k < 4; ++k) {
    ID0->field(k)->setAccessibleName(id + QStringLiteral(" %1").arg(k + 1));
    ID1->field(k)->setAccessibleName(id + QStringLiteral(" %1").arg(k + 5));
  }
}

void E_OneWire::setAddressed(bool addressed) {
  (addressed ? OptionId : OptionNoId)->setChecked(true);
  ID0->setEnabled(addressed);
  ID1->setEnabled(addressed);
  BotonLeerId->setEnabled(addressed);
  if (!addressed) {
    ID0->setLongAddress(kNoAddress);
    ID1->setLongAddress(kNoAddress);
  }
}

void E_OneWire::loadChannel(int i) {
  const OneWireProbe &r = rec(i);
  Interface->select(r.Interfaz);
  setAddressed(r.ID);
  // An empty address leaves the octets the mode left.
  ID0->setLongAddress(r.Address1);
  ID1->setLongAddress(r.Address2);
}

void E_OneWire::storeChannel(int i) {
  OneWireProbe &r = rec(i);
  if (auto code = Interface->selected())
    r.Interfaz = *code;
  r.ID = OptionId->isChecked();
  r.Address1 = ID0->longAddress();
  r.Address2 = ID1->longAddress();
}

void E_OneWire::saveChannel(const PageSection &s, int i) {
  const OneWireProbe &r = rec(i);
  s.put("INTERFAZ", StrNum(int(r.Interfaz)));
  s.put("ID", BoolToStr(r.ID));
  s.put("ADDRESS1", r.Address1);
  s.put("ADDRESS2", r.Address2);
}

void E_OneWire::restoreChannel(SectionReader &r, int i) {
  OneWireProbe &p = rec(i);
  r.int16("INTERFAZ", p.Interfaz);
  r.boolean("ID", p.ID);
  r.text("ADDRESS1", p.Address1);
  r.text("ADDRESS2", p.Address2);
}

void E_OneWire::BotonLeerId_Click() {
  MsgBox(T("Recuerde que solo debe haber una sonda conectada"));
  Comms &link = comms();
  if (!app().CommStarted || link.CommsBusy || !uiBuilt())
    return;
  const int generation = shownGeneration_;
  QStringList octets;
  // The wait serves other events: the user may show another probe meanwhile.
  if (!link.ReadProbeID(octets) || generation != shownGeneration_)
    return;
  for (int k = 0; k < octets.size() && k < 8; ++k)
    if (auto v = octetOf(octets[k]))
      (k < 4 ? ID0 : ID1)->setOctet(k % 4, *v);
}
