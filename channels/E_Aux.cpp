/*
 * Edits one auxiliary input at a time, with the AuxInput record as the meeting point: loadChannel
 * and storeChannel join it to the widgets, saveChannel and restoreChannel to the file section. The
 * interface is a plain on/off choice; the electrical range follows from the input number and
 * appears only as title text, so it is neither stored nor saved. buildChannel creates the widgets
 * that the text, load, store and tick methods use, and so must run before them.
 */
#include "channels/E_Aux.h"

#include "model/Cleared.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

OSTREL_REGISTER_PAGE("E_Aux", E_Aux)
OSTREL_FIELD_CAPTIONS("E_Aux", {"Nombre", "Nombre"}, {"Unidad", "Unidad"}, {"Texto", "Texto de alarma"})

namespace {
ChannelPageSpec auxSpec() {
  ChannelPageSpec s;
  s.name = "E_Aux";
  s.section = "AUX";
  // The trailing blank separates the words from the input number that follows them.
  s.title = "Configuracion entrada auxiliar ";
  s.channels = AuxUsed;
  s.slotCount = SlotsUsed4;
  s.thresholds = patternThresholds();
  return s;
}

// The fixed range of each input, shown after its number (not translated).
QString rangeSuffix(int input) {
  // The position is the input number, so input 1 gives " (150mVCC)". A number outside 0 to 3 gives
  // an empty text, which leaves the title as it was.
  static const char *const ranges[] = {" (15VCC)", " (150mVCC)", " (100VCA)", " (100VCC)"};
  return input >= 0 && input < int(std::size(ranges)) ? QLatin1String(ranges[input]) : QString();
}
} // namespace

E_Aux::E_Aux() : ChannelPageOf(auxSpec()) {}

void E_Aux::clearTable() { ClearAuxInputs(app()); }

void E_Aux::buildChannel(QGridLayout *area) {
  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  Interface = onOffOptions(FrameInterface);

  FrameConversion = named<QGroupBox>(this, "FrameConversion");
  auto *conv = new QGridLayout(FrameConversion);
  // Wide enough for a signed number in exponent form, measured in the page's font.
  auto number = [&](const char *name) {
    auto *e = named<QLineEdit>(FrameConversion, name);
    e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0.000000E+00")) + 12);
    return e;
  };
  IE = number("IE");
  FE = number("FE");
  EqIE = number("EqIE");
  EqFE = number("EqFE");
  Label1 = named<QLabel>(FrameConversion, "Label1");
  Label2 = named<QLabel>(FrameConversion, "Label2");
  Label3 = named<QLabel>(FrameConversion, "Label3");
  Label4 = named<QLabel>(FrameConversion, "Label4");
  conv->addWidget(Label1, 0, 0);
  conv->addWidget(IE, 0, 1);
  conv->addWidget(Label3, 0, 2);
  conv->addWidget(EqIE, 0, 3);
  conv->addWidget(Label2, 1, 0);
  conv->addWidget(FE, 1, 1);
  conv->addWidget(Label4, 1, 2);
  conv->addWidget(EqFE, 1, 3);
  conv->setColumnStretch(4, 1);

  area->addWidget(FrameInterface, 0, 2);
  area->addWidget(FrameConversion, 1, 0, 1, 3);
  // The empty column 3 takes the spare width and keeps the frames at the left.
  area->setColumnStretch(3, 1);
}

void E_Aux::channelText() {
  // This adds to the text already in Titulo, so the title must be set afresh before each call;
  // otherwise the range would appear twice.
  Titulo->setText(Titulo->text() + rangeSuffix(Index));
  FrameInterface->setTitle(T("Interfaz"));
  FrameConversion->setTitle(T(QStringLiteral("Parametros conversion a unidad de ingenieria")));
  Interface->loadText();
  Label1->setText(T(QStringLiteral("Inicio escala:")));
  Label2->setText(T(QStringLiteral("Fondo escala:")));
  // Both rows use the same words; the bindings below tie Label3 to the start point and Label4 to
  // the end point of the scale.
  const QString eq = T(QStringLiteral("--> Equivalencia en unidad ingenieria:"));
  Label3->setText(eq);
  Label4->setText(eq);
  bindLabel(Label1, IE);
  bindLabel(Label2, FE);
  bindLabel(Label3, EqIE);
  bindLabel(Label4, EqFE);
}

void E_Aux::loadChannel(int i) {
  const AuxInput &a = rec(i);
  Interface->select(a.Interfaz);
  showNumber(IE, a.IE);
  showNumber(FE, a.FE);
  showNumber(EqIE, a.EqIE);
  showNumber(EqFE, a.EqFE);
}

void E_Aux::storeChannel(int i) {
  AuxInput &a = rec(i);
  // No selection leaves the stored code as it is.
  if (auto code = Interface->selected())
    a.Interfaz = *code;
  // The pointers lead into the record, so takeNumber acts on the fields directly.
  for (auto [box, field] : {std::pair{IE, &a.IE}, {FE, &a.FE}, {EqIE, &a.EqIE}, {EqFE, &a.EqFE}})
    takeNumber(box, *field);
}

// These keys must match the ones restoreChannel reads, since files already written depend on them.
void E_Aux::saveChannel(const PageSection &s, int i) {
  const AuxInput &a = rec(i);
  s.put(QStringLiteral("INTERFAZ"), StrNum(int(a.Interfaz)));
  s.put(QStringLiteral("IE"), StrNum(a.IE));
  s.put(QStringLiteral("FE"), StrNum(a.FE));
  s.put(QStringLiteral("EqIE"), StrNum(a.EqIE));
  s.put(QStringLiteral("EqFE"), StrNum(a.EqFE));
}

// Changes the record but not the widgets, which need a loadChannel to show the result.
void E_Aux::restoreChannel(SectionReader &r, int i) {
  AuxInput &a = rec(i);
  r.int16(QStringLiteral("INTERFAZ"), a.Interfaz);
  r.single(QStringLiteral("IE"), a.IE);
  r.single(QStringLiteral("FE"), a.FE);
  r.single(QStringLiteral("EqIE"), a.EqIE);
  r.single(QStringLiteral("EqFE"), a.EqFE);
}

// Checks the text as it stands in the boxes, stored or not.
void E_Aux::tickChannel() {
  for (QLineEdit *e : {IE, FE, EqIE, EqFE})
    CheckText(e, QStringLiteral("float"));
}
