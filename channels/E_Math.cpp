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
  Nombre = framedTextBox(FrameNombre, "FrameNombre", "Nombre", def().nameMax, "Nombre de la señal");
  Unidad = framedTextBox(FrameUnidad, "FrameUnidad", "Unidad", def().unitMax, "Unidad de medida de la señal");
  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  Interface = onOffOptions(FrameInterface);
  // The equation goes into the unit's line as typed, so ',' cannot stand in
  // it; its syntax is the unit's business.
  Ecuacion = framedTextBox(FrameConversion, "FrameConversion", "Ecuacion", 31, "Nombre de la señal");
  Ecuacion->setMinimumWidth(Ecuacion->fontMetrics().averageCharWidth() * 34);
  area->addWidget(FrameNombre, 0, 0);
  area->addWidget(FrameUnidad, 0, 1);
  area->addWidget(FrameInterface, 0, 2);
  area->addWidget(FrameConversion, 1, 0, 1, 3);
  area->setColumnStretch(3, 1);
}

void E_Math::channelText() {
  setFrameCaption(FrameNombre, Nombre, "Nombre");
  setFrameCaption(FrameUnidad, Unidad, "Unidad");
  setFrameCaption(FrameConversion, Ecuacion, "Ecuacion de conversion");
  FrameInterface->setTitle(T("Interfaz"));
  Interface->loadText();
}

void E_Math::loadChannel(int i) {
  const MathChannel &c = rec(i);
  Nombre->setText(c.Nombre);
  Unidad->setText(c.Unidad);
  Interface->select(c.Interfaz);
  Ecuacion->setText(c.Ecuacion);
}

void E_Math::storeChannel(int i) {
  MathChannel &c = rec(i);
  c.Nombre = Nombre->text();
  c.Unidad = Unidad->text();
  if (auto code = Interface->selected())
    c.Interfaz = *code;
  c.Ecuacion = Ecuacion->text();
}

void E_Math::saveChannel(const PageSection &s, int i) {
  const MathChannel &c = rec(i);
  s.put("NOMBRE", c.Nombre);
  s.put("UNIDAD", c.Unidad);
  s.put("INTERFAZ", StrNum(int(c.Interfaz)));
  s.put("ECUACION", c.Ecuacion);
}

void E_Math::restoreChannel(SectionReader &r, int i) {
  MathChannel &c = rec(i);
  r.text("NOMBRE", c.Nombre);
  r.text("UNIDAD", c.Unidad);
  r.int16("INTERFAZ", c.Interfaz);
  r.text("ECUACION", c.Ecuacion);
}
