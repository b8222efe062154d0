// The 1-Wire probe page: probes 0 to 3, each with its name, unit, probe type
// (off, temperature, humidity), single-probe mode or addressing by the
// probe's 8-octet identifier in two address boxes, "Leer ID" to read the
// identifier of the one probe on the unit's bus, and four alarm slots with
// thresholds and three action lists.
#pragma once

#include "channels/ChannelPage.h"

class IPBox;

class E_OneWire final : public ChannelPageOf<&AppState::OneWireProbes> {
public:
  E_OneWire();

  // The click of "Leer ID" (public so tests can drive it as one handler).
  void BotonLeerId_Click();

protected:
  void clearTable() override;
  void buildChannel(QGridLayout *area) override;
  void channelText() override;
  void loadChannel(int i) override;
  void storeChannel(int i) override;
  void saveChannel(const PageSection &s, int i) override;
  void restoreChannel(SectionReader &r, int i) override;
  void doClear() override;
  void doChangeIndex(qint16 newIndex) override;
  // The address boxes: an octet that is empty or above 255, or an address
  // the octets cannot show as it is, is refused.
  void tickChannel() override;
  // The address goes to the unit in either mode (single-probe mode sends
  // what the record holds), unless the probe is switched off.
  bool valueSent(const QLineEdit *box) const override;

private:
  // Single-probe mode (false) or addressed (true), as a click of its option.
  void setAddressed(bool addressed);
  // Shows beside the boxes the address text they cannot show.
  void showStoredAddress();
  bool addressRefused(const IPBox *box) const;

  QGroupBox *FrameInterface = nullptr, *FrameID = nullptr;
  InterfaceOptions *Interface = nullptr;
  QRadioButton *OptionNoId = nullptr, *OptionId = nullptr;
  IPBox *ID0 = nullptr, *ID1 = nullptr;
  QPushButton *BotonLeerId = nullptr;
  QLabel *StoredID = nullptr;
  // Changes whenever another probe is shown or the table is cleared: a
  // reply that comes after it is not written into the probe now shown.
  int shownGeneration_ = 0;
};
