/*
 * Edits one analog input at a time: the page's widgets, the AnalogInput record given by rec(i) and
 * a file section each hold the same fields. loadChannel and storeChannel copy between widgets and
 * record, saveChannel and restoreChannel between record and file, so a typed value reaches a file
 * only once storeChannel has put it in the record. The widget pointers stay null until
 * buildChannel has run, and the text, load, store and tick methods use them unchecked, so it has
 * to come first.
 */
#include "channels/E_Analog.h"

#include "model/Cleared.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

OSTREL_REGISTER_PAGE("E_Analog", E_Analog)
OSTREL_FIELD_CAPTIONS("E_Analog", {"Nombre", "Nombre"}, {"Unidad", "Unidad"}, {"Texto", "Texto de alarma"})

namespace {
// slotCount is not set here, so this page keeps the default number of alarm slots of
// ChannelPageSpec.
ChannelPageSpec analogSpec() {
  ChannelPageSpec s;
  s.name = "E_Analog";
  s.section = "ANALOG";
  s.title = "Configuracion entrada analogica ";
  s.caption = "Configuracion entrada analogica";
  s.channels = AnalogUsed;
  s.thresholds = patternThresholds();
  // This page's note is never shown.
  s.notice = "* La persistencia se expresa en numero de lecturas del canal. La frecuencia de lectura depende del "
             "temporizador configurado.";
  return s;
}

// The width is measured in the box's own font: a sign and ten digits, plus 12 pixels. It only sets
// the size on screen and does not limit what can be typed.
QLineEdit *numberBox(QWidget *parent, const char *name) {
  auto *e = named<QLineEdit>(parent, name);
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-0000000000")) + 12);
  return e;
}
} // namespace

E_Analog::E_Analog() : ChannelPageOf(analogSpec()) {}

void E_Analog::clearTable() { ClearAnalogInputs(app()); }

void E_Analog::buildChannel(QGridLayout *area) {
  FrameGrupo = named<QGroupBox>(this, "FrameGrupo");
  Grupo = named<QComboBox>(FrameGrupo, "Grupo");
  // Item g stands for group g. loadChannel and storeChannel use the list index as the group
  // number, so an extra entry or another order here would shift the stored groups.
  for (int g = 0; g < GroupUsed; ++g)
    Grupo->addItem(QString::number(g));
  auto *gl = new QHBoxLayout(FrameGrupo);
  gl->addWidget(Grupo);
  gl->addStretch(1);
  area->addWidget(FrameGrupo, 0, 2);

  // Only "No habil." is offered: the other interfaces come from the unit or
  // a file and are shown, not chosen.
  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  Interface = new InterfaceOptions(FrameInterface);
  auto *il = new QGridLayout(FrameInterface);
  const struct {
    const char *name, *caption;
    qint16 code;
  } options[] = {{"Int_NoHabil", "No habil.", IfOff}, {"Int_4_20", "4/20mA", If4_20mA}, {"Int_0_5", "0-5V", If0_5V},
                 {"Int_0_10", "0-10V", If0_10V},      {"Int_Press", "Presion", IfPressure}};
  // k fills the grid three to a row: the fourth option (k = 3) goes to row 1, column 0, and the
  // fifth to row 1, column 1.
  int k = 0;
  for (const auto &o : options) {
    QRadioButton *b = Interface->add(o.name, o.caption, o.code, o.code == IfOff);
    b->setToolTip(QStringLiteral("Seleccione la interfaz electrica"));
    il->addWidget(b, k / 3, k % 3, Qt::AlignLeft);
    ++k;
  }
  // Gives the options a defined choice before the first record is loaded.
  Interface->select(IfOff);
  area->addWidget(FrameInterface, 1, 0, 1, 2);

  FrameConversion = named<QGroupBox>(this, "FrameConversion");
  auto *cl = new QGridLayout(FrameConversion);
  Label1 = named<QLabel>(FrameConversion, "Label1");
  Label2 = named<QLabel>(FrameConversion, "Label2");
  Label3 = named<QLabel>(FrameConversion, "Label3");
  Label4 = named<QLabel>(FrameConversion, "Label4");
  IE = numberBox(FrameConversion, "IE");
  FE = numberBox(FrameConversion, "FE");
  EqIE = numberBox(FrameConversion, "EqIE");
  EqFE = numberBox(FrameConversion, "EqFE");
  cl->addWidget(Label1, 0, 0);
  cl->addWidget(IE, 0, 1);
  cl->addWidget(Label3, 0, 2);
  cl->addWidget(EqIE, 0, 3);
  cl->addWidget(Label2, 1, 0);
  cl->addWidget(FE, 1, 1);
  cl->addWidget(Label4, 1, 2);
  cl->addWidget(EqFE, 1, 3);
  area->addWidget(FrameConversion, 1, 2, 1, 2);
  // Column 4 is empty and takes the spare width, so the frames in columns 0 to 3 stay together at
  // the left.
  area->setColumnStretch(4, 1);
}

void E_Analog::channelText() {
  FrameInterface->setTitle(T("Interfaz"));
  Interface->loadText();
  FrameConversion->setTitle(T("Parametros conversion a unidad de ingenieria"));
  FrameGrupo->setTitle(T("Grupo"));
  // The list has no label of its own, so it takes the frame's title, which must already be
  // translated at this point.
  Grupo->setAccessibleName(FrameGrupo->title());
  Label1->setText(T("Inicio escala:"));
  Label2->setText(T("Fondo escala:"));
  Label3->setText(T("--> Equivalencia en unidad ingenieria:"));
  Label4->setText(T("--> Equivalencia en unidad ingenieria:"));
  bindLabel(Label1, IE);
  bindLabel(Label2, FE);
  // The two equivalences share a caption; say which scale point each is.
  EqIE->setAccessibleName(Label1->text().remove(QLatin1Char(':')) + QStringLiteral(" ") +
                          Label3->text().remove(QLatin1String("--> ")).remove(QLatin1Char(':')));
  // text() returns a copy, so the labels on screen keep their colon and arrow. With the Spanish
  // words this name reads "Fondo escala Equivalencia en unidad ingenieria".
  EqFE->setAccessibleName(Label2->text().remove(QLatin1Char(':')) + QStringLiteral(" ") +
                          Label4->text().remove(QLatin1String("--> ")).remove(QLatin1Char(':')));
}

void E_Analog::loadChannel(int i) {
  const AnalogInput &r = rec(i);
  Interface->select(r.Interfaz);
  showNumber(IE, r.IE);
  showNumber(FE, r.FE);
  showNumber(EqIE, r.EqIE);
  showNumber(EqFE, r.EqFE);
  // A group the list lacks shows none and is kept.
  Grupo->setCurrentIndex(r.Grupo >= 0 && r.Grupo < Grupo->count() ? r.Grupo : -1);
}

void E_Analog::storeChannel(int i) {
  AnalogInput &r = rec(i);
  // With no option selected there is no code, and the record keeps the one it has.
  if (auto code = Interface->selected())
    r.Interfaz = *code;
  // Each box is paired with the address of its field, so takeNumber works on the record itself. A
  // new number needs its pair here and its line in loadChannel, saveChannel and restoreChannel.
  for (auto [box, field] : {std::pair{IE, &r.IE}, {FE, &r.FE}, {EqIE, &r.EqIE}, {EqFE, &r.EqFE}})
    takeNumber(box, *field);
  // Index -1 is what loadChannel sets for a group outside the list; writing it back would replace
  // the stored number with -1.
  if (Grupo->currentIndex() >= 0)
    r.Grupo = qint16(Grupo->currentIndex());
}

// Looks only at the text in the boxes, never at the record, so it also judges input that has not
// been stored yet.
void E_Analog::tickChannel() {
  for (QLineEdit *box : {IE, FE, EqIE, EqFE})
    CheckText(box, QStringLiteral("float"));
}

// The keys are the file format: they must stay the same as in restoreChannel, or files already
// written lose these values.
void E_Analog::saveChannel(const PageSection &s, int i) {
  const AnalogInput &r = rec(i);
  s.put("INTERFAZ", StrNum(int(r.Interfaz)));
  s.put("IE", StrNum(r.IE));
  s.put("FE", StrNum(r.FE));
  s.put("EqIE", StrNum(r.EqIE));
  s.put("EqFE", StrNum(r.EqFE));
  s.put("GRUPO", StrNum(int(r.Grupo)));
}

// Fills the record only; the widgets show the new values after loadChannel. GRUPO gets no range
// check here because loadChannel copes with a number the list lacks.
void E_Analog::restoreChannel(SectionReader &r, int i) {
  AnalogInput &a = rec(i);
  r.int16("INTERFAZ", a.Interfaz);
  r.single("IE", a.IE);
  r.single("FE", a.FE);
  r.single("EqIE", a.EqIE);
  r.single("EqFE", a.EqFE);
  r.int16("GRUPO", a.Grupo);
}
