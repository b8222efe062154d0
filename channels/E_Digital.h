// The digital input page: inputs 0 to 8 (8 is the mains-failure input), each
// with its name, its contact type (normally open or closed) and four alarm
// slots whose thresholds are a persistence and a re-arm value, with the high
// and low action lists only.
#pragma once

#include "channels/ChannelPage.h"

class E_Digital final : public ChannelPageOf<&AppState::DigitalInputs> {
public:
  E_Digital();

protected:
  void clearTable() override;
  void buildChannel(QGridLayout *area) override;
  void channelText() override;
  void loadChannel(int i) override;
  void storeChannel(int i) override;
  void saveChannel(const PageSection &s, int i) override;
  void restoreChannel(SectionReader &r, int i) override;
  // Persistence and re-arm show with the blank of StrNum (" 3").
  QString thresholdText(SlotValue v, float value) const override;

private:
  QGroupBox *FrameInterface = nullptr;
  InterfaceOptions *Interface = nullptr;
};
