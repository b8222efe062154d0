// The flow meter page: meters 0 to 8 (the tree offers 0 to 7), each with its
// name and unit, whether the input is in use (which also locks the name,
// unit, time base and ratio), the time base over which the unit counts
// pulses, the engineering value of one pulse (the ratio), the unit's
// totaliser count with "Modificar" (the totaliser dialog) and "Ayuda" (the
// pulse calculator).
//
// The unit holds the alarm thresholds in pulses; the page shows and takes
// them in engineering units, times and divided by the ratio. A threshold is
// worked out again only when its box or the ratio box no longer holds what
// LoadData put there (shell/NumberBox.h): a product shown and divided back
// seldom gives the same pulses, so reading it on every visit would move the
// pulses of a meter nobody edited. When only the ratio changed, the values
// shown are kept and their pulses re-derived.
#pragma once

#include "channels/ChannelPage.h"

class Caudal final : public ChannelPageOf<&AppState::FlowMeters> {
public:
  Caudal();

protected:
  void clearTable() override;
  void buildChannel(QGridLayout *area) override;
  void channelText() override;
  void loadChannel(int i) override;
  void storeChannel(int i) override;
  void saveChannel(const PageSection &s, int i) override;
  void restoreChannel(SectionReader &r, int i) override;
  void tickChannel() override;
  QString thresholdText(SlotValue v, float value) const override;
  std::optional<float> thresholdFromText(SlotValue v, const QString &text) const override;
  bool thresholdStale(SlotValue v) const override;
  void doLoadData() override;

private:
  // Selects the option of `code` and locks or frees the meter's frames to
  // match, even when that option was already selected.
  void SetInterface(qint16 code);
  void interfaceChosen(qint16 code);
  void BotonModificar_Click();
  void HelpBut_Click();

  QGroupBox *FrameInterface = nullptr, *FrameTimeBase = nullptr, *FrameConversion = nullptr, *FrameTotal = nullptr;
  QLineEdit *TimeBase = nullptr, *Ratio = nullptr;
  QLabel *Label8 = nullptr, *Label1 = nullptr, *RatioUnit = nullptr, *TotalText = nullptr;
  QPushButton *HelpBut = nullptr, *BotonModificar = nullptr;
  InterfaceOptions *Interface = nullptr;

  // The ratio the thresholds were shown with.
  float loadedRatio_ = 0;
  // The totaliser dialog is being opened or is open.
  bool totalOpen_ = false;
};
