/*
 * Sets up and edits the settings of one 1-Wire probe: its interface type, its mode and an
 * eight-octet address split over two boxes of four. loadChannel and storeChannel move these
 * between the controls and the probe's record, while saveChannel and restoreChannel move them
 * between the record and a configuration section. tickChannel judges the two boxes, and
 * storeChannel relies on that verdict to keep a bad address out of the record. "Leer ID" fills the
 * boxes from the unit, and a generation count lets it notice that the page has moved on during the
 * wait.
 */
#include "channels/E_OneWire.h"

#include "link/Comms.h"
#include "model/Cleared.h"
#include "model/Dialogs.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "platform/widgets/IPBox.h"
#include "shell/CheckText.h"
#include "shell/PageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <array>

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

// An octet of the unit's reply: one to three digits, 0 to 255; nullopt for
// anything else.
std::optional<int> octetOf(const QString &text) {
  // toInt alone would also take a signed text such as "+5", so the pattern admits digits only.
  // "007" gives 7, while "256" passes the pattern and fails the range test.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  const QString t = text.trimmed();
  if (!digits.match(t).hasMatch() || t.toInt() > 255)
    return std::nullopt;
  return t.toInt();
}
} // namespace

E_OneWire::E_OneWire() : ChannelPageOf(oneWireSpec()) {}

void E_OneWire::clearTable() { ClearOneWireProbes(app()); }

void E_OneWire::doClear() {
  // Counted here as well as on a change of probe, so that a "Leer ID" reply still awaited cannot
  // put its octets into the cleared page.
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
  auto *idRows = new QVBoxLayout(FrameID);
  auto *id = new QHBoxLayout;
  idRows->addLayout(id);
  OptionNoId = named<QRadioButton>(FrameID, "OptionNoId");
  OptionId = named<QRadioButton>(FrameID, "OptionId");
  ID0 = named<IPBox>(FrameID, "ID0");
  ID1 = named<IPBox>(FrameID, "ID1");
  BotonLeerId = named<QPushButton>(FrameID, "BotonLeerId");
  StoredID = named<QLabel>(FrameID, "StoredID");
  StoredID->setTextInteractionFlags(Qt::TextSelectableByMouse);
  StoredID->hide();
  // StoredID and both boxes exist by now, which matters because showStoredAddress, run on each
  // address change, uses all three.
  for (IPBox *b : {ID0, ID1}) {
    b->setLongAddress(kNoAddress);
    connect(b, &IPBox::addressChanged, this, [this] { showStoredAddress(); });
  }
  id->addWidget(OptionNoId);
  id->addSpacing(12);
  id->addWidget(OptionId);
  id->addWidget(ID0);
  id->addSpacing(8);
  id->addWidget(ID1);
  id->addSpacing(12);
  id->addWidget(BotonLeerId);
  id->addStretch(1);
  // Below the boxes, only while they cannot show the stored address.
  idRows->addWidget(StoredID);
  area->addWidget(FrameID, 1, 0, 1, 3);
  area->setColumnStretch(3, 1);
  // Starts in single-probe mode. The call touches both options, both boxes and the button, so it
  // has to follow their creation.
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
  // The stored-address line carries a translated prefix, so it is built again with the other
  // captions.
  showStoredAddress();
}

// A box that cannot show its address is refused before its octets are looked at; otherwise one
// octet outside 0 to 255 is enough.
bool E_OneWire::addressRefused(const IPBox *box) const {
  if (!box->showsAddress())
    return true;
  for (int k = 0; k < 4; ++k)
    if (box->octet(k) < 0 || box->octet(k) > 255)
      return true;
  return false;
}

void E_OneWire::tickChannel() {
  for (IPBox *b : {ID0, ID1}) {
    const bool ok = !addressRefused(b);
    for (int k = 0; k < 4; ++k)
      PaintCheck(b->field(k), ok);
  }
}

// With no interface option selected the comparison is true as well, so the address then counts as
// sent; only an explicit IfOff excludes it.
bool E_OneWire::valueSent(const QLineEdit *box) const {
  if (ID0->isAncestorOf(box) || ID1->isAncestorOf(box))
    return Interface->selected() != std::optional<qint16>(IfOff);
  return ChannelPage::valueSent(box);
}

void E_OneWire::showStoredAddress() {
  // One box that cannot show its part is enough to bring up the line, which then gives both halves
  // so that the address can be read whole.
  const bool unshown = !ID0->showsAddress() || !ID1->showsAddress();
  if (unshown)
    StoredID->setText(T("Direccion guardada:") + QLatin1Char(' ') + ID0->longAddress() + QStringLiteral(" / ") +
                      ID1->longAddress());
  StoredID->setVisible(unshown);
}

// setChecked does not emit clicked, so calling this from loadChannel or from the click handlers
// does not set off another round. Leaving addressed mode also resets both boxes.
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
  // The mode goes before the addresses: setAddressed(false) resets both boxes and would wipe the
  // record's addresses if it ran after them.
  setAddressed(r.ID);
  // An empty address leaves the octets the mode left.
  ID0->setLongAddress(r.Address1);
  ID1->setLongAddress(r.Address2);
}

void E_OneWire::storeChannel(int i) {
  OneWireProbe &r = rec(i);
  // With no option selected the record keeps the interface code it had.
  if (auto code = Interface->selected())
    r.Interfaz = *code;
  r.ID = OptionId->isChecked();
  // A refused address keeps the text held (an empty octet would store "").
  if (!IsRefused(ID0->field(0)))
    r.Address1 = ID0->longAddress();
  if (!IsRefused(ID1->field(0)))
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
  // Tested after the message is closed, so a connection lost while it was open is noticed. Each of
  // these cases ends without a further message.
  if (!app().CommStarted || link.CommsBusy || !uiBuilt())
    return;
  const int generation = shownGeneration_;
  QStringList octets;
  // The wait serves other events: the user may show another probe meanwhile.
  const bool answered = link.ReadProbeID(octets);
  // If the count was 4 at the start and the user picked another probe, it is now 5 and the reply
  // is dropped, with no message even when the read failed.
  if (generation != shownGeneration_)
    return;
  const QString failed = T("No se pudo leer la direccion de la sonda");
  if (!answered) {
    // The order matters: a closed port also leaves nothing received, so it is tested first, and
    // only a non-empty buffer is called an unexpected answer.
    const QString why = !link.LocalCom().PortOpen() ? T("la conexion no esta abierta")
                        : link.RxBuf.isEmpty()      ? T("la unidad no responde")
                                                    : T("la unidad respondio algo inesperado");
    MsgBox(failed + QStringLiteral(": ") + why, MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  // All eight octets or none: a part of an address would join the octets of
  // the probe shown before into an address of no probe.
  std::array<int, 8> id{};
  for (int k = 0; k < 8; ++k) {
    // The size test keeps a short reply from being read past its end; a missing octet fails just
    // like a malformed one.
    const std::optional<int> v = k < octets.size() ? octetOf(octets[k]) : std::nullopt;
    if (!v) {
      MsgBox(failed + QStringLiteral(": ") + T("la respuesta de la unidad no trae la direccion completa"),
             MsgButtons::Ok, MsgIcon::Exclamation);
      return;
    }
    id[size_t(k)] = *v;
  }
  // Octets 0 to 3 go to ID0 and 4 to 7 to ID1: k = 5 lands in field 1 of ID1.
  for (int k = 0; k < 8; ++k)
    (k < 4 ? ID0 : ID1)->setOctet(k % 4, id[size_t(k)]);
  // Checks at once, so that a store that follows does not judge the new octets by a mark left from
  // the old ones.
  tickChannel();
}
