// The MODBUS variable page: the 32 variables the unit reads, as bus master,
// from slave devices: slave and register address, register size, how the
// raw value becomes the variable's (analog: multiplier and constant; digital:
// bit mask and inversion), name, unit and one alarm.
#pragma once

#include "channels/ChannelPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class E_MODBUS final : public ChannelPageOf<&AppState::ModbusChannels> {
  Q_OBJECT
public:
  E_MODBUS();

protected:
  void clearTable() override;
  void buildChannel(QGridLayout *area) override;
  void channelText() override;
  void loadChannel(int i) override;
  void storeChannel(int i) override;
  void saveChannel(const PageSection &s, int i) override;
  void restoreChannel(SectionReader &r, int i) override;
  void tickChannel() override;
  // A store also runs the numeric checks: the boxes show at once what was not
  // taken.
  void doStoreData() override;

private:
  // Analog (true) or digital mode: which conversion fields are in use and
  // what the four threshold boxes mean.
  void setMode(bool analog);

  QGroupBox *FrameInterface = nullptr, *FrameConversion = nullptr;
  QLineEdit *SlaveAddres = nullptr, *RegAddres = nullptr, *Multiplicador = nullptr, *Constante = nullptr, *Mascara = nullptr;
  QLabel *Label8 = nullptr, *Label9 = nullptr, *LabelMult = nullptr, *LabelPlus = nullptr, *LabelMask = nullptr,
         *NoticeTimer = nullptr;
  QCheckBox *CheckNegar = nullptr;
  QPushButton *HelpBut = nullptr;
  InterfaceOptions *Size = nullptr, *Mode = nullptr;
  bool analog_ = true;
};
