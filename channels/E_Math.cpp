/*
 * Edits a math channel, whose own fields are an on/off code and the text of an equation. Nothing
 * here parses or evaluates the equation: it passes as text between the box, the MathChannel record
 * and the file. buildChannel must run first, since the text, load and store methods use its
 * widgets.
 */
#include "channels/E_Math.h"

#include "model/Cleared.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "shell/PageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

OSTREL_REGISTER_PAGE("E_Math", E_Math)
OSTREL_FIELD_CAPTIONS("E_Math", {"Nombre", "Nombre"}, {"Unidad", "Unidad"}, {"Ecuacion", "Ecuacion de conversion"},
                      {"Texto", "Texto de alarma"})

namespace {
ChannelPageSpec mathSpec() {
  ChannelPageSpec s;
  s.name = "E_Math";
  s.section = "MATH";
  s.title = "Configuracion canal matematico ";
  s.caption = "Configuracion canal matematico";
  s.channels = MathUsed;
  s.slotCount = SlotsUsed1;
  s.thresholds = patternThresholds();
  return s;
}
} // namespace

E_Math::E_Math() : ChannelPageOf(mathSpec()) {}

void E_Math::clearTable() { ClearMathChannels(app()); }

void E_Math::buildChannel(QGridLayout *area) {
  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  Interface = onOffOptions(FrameInterface);
  // The equation goes into the unit's line as typed, so ',' cannot stand in
  // it; its syntax is the unit's business.
  Ecuacion = framedTextBox(FrameConversion, "FrameConversion", "Ecuacion", 31, "Nombre de la señal");
  // A minimum and not a fixed width: the box has room for about 34 average characters and may grow
  // with its frame.
  Ecuacion->setMinimumWidth(Ecuacion->fontMetrics().averageCharWidth() * 34);
  area->addWidget(FrameInterface, 0, 2);
  // framedTextBox supplies this frame along with the box, so that call has to come before the
  // frame is placed.
  area->addWidget(FrameConversion, 1, 0, 1, 3);
  area->setColumnStretch(3, 1);
}

void E_Math::channelText() {
  setFrameCaption(FrameConversion, Ecuacion, "Ecuacion de conversion");
  FrameInterface->setTitle(T("Interfaz"));
  Interface->loadText();
}

void E_Math::loadChannel(int i) {
  const MathChannel &c = rec(i);
  Interface->select(c.Interfaz);
  Ecuacion->setText(c.Ecuacion);
}

void E_Math::storeChannel(int i) {
  MathChannel &c = rec(i);
  // Without a selection the stored code stays.
  if (auto code = Interface->selected())
    c.Interfaz = *code;
  // Taken as typed and without a check, so an emptied box clears the stored equation.
  c.Ecuacion = Ecuacion->text();
}

void E_Math::saveChannel(const PageSection &s, int i) {
  const MathChannel &c = rec(i);
  s.put("INTERFAZ", StrNum(int(c.Interfaz)));
  s.put("ECUACION", c.Ecuacion);
}

// Updates only the record, under the same keys that saveChannel writes; loadChannel then brings
// the values to the page.
void E_Math::restoreChannel(SectionReader &r, int i) {
  MathChannel &c = rec(i);
  r.int16("INTERFAZ", c.Interfaz);
  r.text("ECUACION", c.Ecuacion);
}
