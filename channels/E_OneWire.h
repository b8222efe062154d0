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

private:
  // Single-probe mode (false) or addressed (true), as a click of its option.
  void setAddressed(bool addressed);

  QGroupBox *FrameInterface = nullptr, *FrameID = nullptr;
  InterfaceOptions *Interface = nullptr;
  QRadioButton *OptionNoId = nullptr, *OptionId = nullptr;
  IPBox *ID0 = nullptr, *ID1 = nullptr;
  QPushButton *BotonLeerId = nullptr;
  // Changes whenever another probe is shown or the table is cleared: a
  // reply that comes after it is not written into the probe now shown.
  int shownGeneration_ = 0;
};
