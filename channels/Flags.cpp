/*
 * Describes the flag alarm page to ChannelPageOf through a ChannelPageSpec with the normal list
 * and flag condition switched off, and clears the table of flag alarms.
 */
#include "channels/Flags.h"

#include "model/Cleared.h"
#include "model/FieldCaptions.h"

OSTREL_REGISTER_PAGE("Flags", Flags)
OSTREL_FIELD_CAPTIONS("Flags", {"Texto", "Texto de alarma"})

namespace {
ChannelPageSpec flagSpec() {
  ChannelPageSpec s;
  s.name = "Flags";
  s.section = "FLAG";
  s.title = "Alarma en flag ";
  s.channels = FlagUsed;
  s.slotCount = SlotsUsed1;
  s.normalList = false;
  s.flagCondition = false;
  return s;
}
} // namespace

Flags::Flags() : ChannelPageOf(flagSpec()) {}

void Flags::clearTable() { ClearFlagAlarms(app()); }
