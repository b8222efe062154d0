/*
 * Edits a digital input, whose one field handled here is the contact type: a Boolean in the
 * record, one of two option codes on the page. loadChannel and storeChannel translate between the
 * two, while saveChannel and restoreChannel use the Boolean itself, so the codes never reach the
 * file. buildChannel creates the options and must run before the text, load and store methods.
 */
#include "channels/E_Digital.h"

#include "model/Cleared.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "model/NumberText.h"
#include "shell/PageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

OSTREL_REGISTER_PAGE("E_Digital", E_Digital)
OSTREL_FIELD_CAPTIONS("E_Digital", {"Nombre", "Nombre"}, {"Texto", "Texto de alarma"})

namespace {
// Contact codes of the two options (SelInterfaz): N.C. is the Boolean true.
constexpr qint16 kOpen = 0, kClosed = -1;

ChannelPageSpec digitalSpec() {
  ChannelPageSpec s;
  s.name = "E_Digital";
  s.section = "DIGITAL";
  s.title = "Configuracion entrada digital ";
  s.channels = DigitalUsed;
  // The two captions are the unit's words and stay untranslated.
  s.thresholds = {{SlotValue::Persist, "Persist", "Label7", "Persist:", "PERSIST", false},
                  {SlotValue::Rearm, "Rearm", "Label100", "Rearme:", "REARM", false}};
  s.normalList = false;
  return s;
}
} // namespace

E_Digital::E_Digital() : ChannelPageOf(digitalSpec()) {}

void E_Digital::clearTable() { ClearDigitalInputs(app()); }

void E_Digital::buildChannel(QGridLayout *area) {
  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  Interface = new InterfaceOptions(FrameInterface);
  auto *row = new QHBoxLayout(FrameInterface);
  // The list is evaluated from left to right, so N.A. is added first and stands at the left.
  for (QRadioButton *b : {Interface->add("Int_NA", "N.A.", kOpen), Interface->add("Int_NC", "N.C.", kClosed)}) {
    b->setToolTip(QStringLiteral("Seleccione la interfaz electrica"));
    row->addWidget(b);
  }
  Interface->select(kOpen);
  area->addWidget(FrameInterface, 0, 1);
  area->setColumnStretch(2, 1);
}

void E_Digital::channelText() {
  FrameInterface->setTitle(T("Interfaz"));
  Interface->loadText();
}

void E_Digital::loadChannel(int i) {
  Interface->select(rec(i).NC ? kClosed : kOpen);
}

void E_Digital::storeChannel(int i) {
  // Code -1 gives true and 0 gives false; without a selection NC keeps its value.
  if (auto code = Interface->selected())
    rec(i).NC = *code != kOpen;
}

// Both thresholds of this page take the same form, so the kind of value is ignored.
QString E_Digital::thresholdText(SlotValue, float value) const { return StrNumExact(value); }

void E_Digital::saveChannel(const PageSection &s, int i) {
  s.put("NC", BoolToStr(rec(i).NC));
}

void E_Digital::restoreChannel(SectionReader &r, int i) {
  // The reader works on the record's field itself; the options follow only at the next
  // loadChannel.
  r.boolean("NC", rec(i).NC);
}
