// The math channel page: four channels whose value the unit computes from an
// equation, each with its name, unit, on/off choice and one alarm.
#pragma once

#include "channels/ChannelPage.h"

class QGroupBox;
class QLineEdit;

class E_Math final : public ChannelPageOf<&AppState::MathChannels> {
  Q_OBJECT
public:
  E_Math();

protected:
  void clearTable() override;
  void buildChannel(QGridLayout *area) override;
  void channelText() override;
  void loadChannel(int i) override;
  void storeChannel(int i) override;
  void saveChannel(const PageSection &s, int i) override;
  void restoreChannel(SectionReader &r, int i) override;

private:
  QGroupBox *FrameInterface = nullptr, *FrameConversion = nullptr;
  QLineEdit *Ecuacion = nullptr;
  InterfaceOptions *Interface = nullptr;
};
