// The analog input page: inputs 0 to 3, each with its name, unit, electrical
// interface (the user can only switch an input off; the other interfaces
// come from the unit or a file), the two points of its linear scale, its
// supply group, and four alarm slots with thresholds and three action lists.
#pragma once

#include "channels/ChannelPage.h"

class E_Analog final : public ChannelPageOf<&AppState::AnalogInputs> {
public:
  E_Analog();

protected:
  void clearTable() override;
  void buildChannel(QGridLayout *area) override;
  void channelText() override;
  void loadChannel(int i) override;
  void storeChannel(int i) override;
  void saveChannel(const PageSection &s, int i) override;
  void restoreChannel(SectionReader &r, int i) override;
  void tickChannel() override;

private:
  QGroupBox *FrameInterface = nullptr, *FrameConversion = nullptr, *FrameGrupo = nullptr;
  QLineEdit *IE = nullptr, *FE = nullptr, *EqIE = nullptr, *EqFE = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  QComboBox *Grupo = nullptr;
  InterfaceOptions *Interface = nullptr;
};
