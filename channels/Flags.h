// The flag alarm page: the alarm the unit raises on each of its sixteen
// internal flags. A channel page without name, thresholds, flag condition or
// third action list: only the alarm group with "Valor alto" and "Valor bajo".
#pragma once

#include "channels/ChannelPage.h"

class Flags final : public ChannelPageOf<&AppState::FlagAlarms> {
  Q_OBJECT
public:
  Flags();

protected:
  void clearTable() override;
  // A flag alarm has nothing of its own beside its alarm slot.
  void buildChannel(QGridLayout *) override {}
  void channelText() override {}
  void loadChannel(int) override {}
  void storeChannel(int) override {}
  void saveChannel(const PageSection &, int) override {}
  void restoreChannel(SectionReader &, int) override {}
};
