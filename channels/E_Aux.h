// The auxiliary input page: four analog inputs of fixed electrical range
// (shown in the title), each with its name, unit, on/off choice, the two
// points of its conversion to engineering units and four alarms.
#pragma once

#include "channels/ChannelPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class E_Aux final : public ChannelPageOf<&AppState::AuxInputs> {
  Q_OBJECT
public:
  E_Aux();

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
  QGroupBox *FrameInterface = nullptr, *FrameConversion = nullptr;
  QLineEdit *IE = nullptr, *FE = nullptr, *EqIE = nullptr, *EqFE = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  InterfaceOptions *Interface = nullptr;
};
