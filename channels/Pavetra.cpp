/*
 * Edits three cathodic-protection values held directly in AppState: the OFF time, the sample rate
 * and the shunt coefficient. The first two must be entries of fixed lists, and LoadData puts any
 * other number back to the first entry before the controls are filled. Storing reads the controls
 * into the model, and saving and restoring exchange the model with the PVT section of the
 * configuration file. A timer checks the coefficient's text every 500 ms.
 */
#include "channels/Pavetra.h"

#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("Pavetra", Pavetra)

namespace {
const QString kSection = QStringLiteral("PVT");
// In both lists the first entry doubles as the fallback that settle uses, so reordering them
// changes the default as well as the display.
constexpr qint16 kOffTimes[] = {1, 2, 3};
constexpr qint16 kSampleRates[] = {3, 5, 10, 20, 30};

// The list entry of `value`, or -1.
template <size_t N> int entryOf(const qint16 (&list)[N], qint16 value) {
  for (size_t i = 0; i < N; ++i)
    if (list[i] == value)
      return int(i);
  return -1;
}

// A value the list does not offer becomes its first entry.
template <size_t N> int settle(const qint16 (&list)[N], qint16 &value) {
  // Returns the index to select and may change the model. With the sample rates, 20 gives index 3
  // and stays 20, while 7 becomes 3 and gives index 0.
  const int e = entryOf(list, value);
  if (e >= 0)
    return e;
  value = list[0];
  return 0;
}
} // namespace

Pavetra::Pavetra(QWidget *parent) : ConfigPage(QStringLiteral("Pavetra"), parent) {
  Timer1 = startPageTimer(this, "Timer1", 500, [this] { Timer1_Timer(); });
  // Creation loads once: a fresh model (0, 0, 0) becomes 1, 3 and 0.
  LoadData();
}

void Pavetra::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);

  FrameOff = named<QGroupBox>(this, "FrameOff");
  auto *off = new QGridLayout(FrameOff);
  LabelOff = named<QLabel>(FrameOff, "LabelOff");
  LabelFreq = named<QLabel>(FrameOff, "LabelFreq");
  ComboT_OFF = named<QComboBox>(FrameOff, "ComboT_OFF");
  ComboSamples = named<QComboBox>(FrameOff, "ComboSamples");
  LabelSec = named<QLabel>(FrameOff, "LabelSec");
  LabelHz = named<QLabel>(FrameOff, "LabelHz");
  // The unit texts are set once here and doLoadText leaves them alone, so they stay the same in
  // every language.
  LabelSec->setText(QStringLiteral("Sec"));
  LabelHz->setText(QStringLiteral("Hz"));
  keepCaption(LabelSec);
  keepCaption(LabelHz);
  for (QLabel *l : {LabelOff, LabelFreq})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  off->addWidget(LabelOff, 0, 0);
  off->addWidget(ComboT_OFF, 0, 1);
  off->addWidget(LabelSec, 0, 2);
  off->addWidget(LabelFreq, 1, 0);
  off->addWidget(ComboSamples, 1, 1);
  off->addWidget(LabelHz, 1, 2);
  off->setColumnStretch(3, 1);
  root->addWidget(FrameOff);

  FrameRatio = named<QGroupBox>(this, "FrameRatio");
  auto *ratio = new QHBoxLayout(FrameRatio);
  LabelRatio = named<QLabel>(FrameRatio, "LabelRatio");
  TextRatio = named<QLineEdit>(FrameRatio, "TextRatio");
  // Wide enough for a negative number with seven decimals and an exponent, plus 12 pixels for the
  // frame.
  TextRatio->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000E+00")) + 12);
  ratio->addWidget(LabelRatio);
  ratio->addWidget(TextRatio);
  ratio->addStretch(1);
  root->addWidget(FrameRatio);
  root->addStretch(1);

  fillLists();
}

// The items follow the order of the arrays, which is what allows settle's array index to be used
// as the list index. Both lists end up on their first entry, whatever the model holds.
void Pavetra::fillLists() {
  ComboT_OFF->clear();
  for (qint16 v : kOffTimes)
    ComboT_OFF->addItem(QString::number(v));
  ComboT_OFF->setCurrentIndex(0);
  ComboSamples->clear();
  for (qint16 v : kSampleRates)
    ComboSamples->addItem(QString::number(v));
  ComboSamples->setCurrentIndex(0);
}

void Pavetra::doLoadText() {
  Titulo->setText(T(QStringLiteral("Proteccion catodica")));
  FrameOff->setTitle(T(QStringLiteral("Configuracion medidas OFF")));
  LabelOff->setText(QStringLiteral("T_OFF:"));
  LabelFreq->setText(T(QStringLiteral("Frecuencia de muestreo:")));
  FrameRatio->setTitle(T(QStringLiteral("Conversion voltaje shunt / amperios")));
  LabelRatio->setText(T(QStringLiteral("Coeficiente:")));
  bindLabel(LabelOff, ComboT_OFF);
  bindLabel(LabelFreq, ComboSamples);
  bindLabel(LabelRatio, TextRatio);
}

void Pavetra::doChangeIndex(qint16 newIndex) {
  Q_UNUSED(newIndex);
  // Before the controls exist the list pointers are null, so only the captions are asked for.
  if (uiBuilt())
    fillLists();
  LoadText();
}

void Pavetra::doClear() {
  // Only the lists: the three values are the unit's and stay as they are.
  if (uiBuilt()) {
    ComboT_OFF->setCurrentIndex(0);
    ComboSamples->setCurrentIndex(0);
  }
}

void Pavetra::LoadData() {
  AppState &a = app();
  // Done ahead of the base call, so the model is put right even when there are no controls to
  // fill.
  settle(kOffTimes, a.PvtOffTime);
  settle(kSampleRates, a.PvtSampleRate);
  ConfigPage::LoadData();
}

void Pavetra::doLoadData() {
  AppState &a = app();
  // After LoadData the values are already in the lists, so settle only finds their index here;
  // called on its own, this method still cannot select a missing entry.
  ComboT_OFF->setCurrentIndex(settle(kOffTimes, a.PvtOffTime));
  ComboSamples->setCurrentIndex(settle(kSampleRates, a.PvtSampleRate));
  showNumber(TextRatio, a.PvtAux1Ratio);
}

void Pavetra::doStoreData() {
  AppState &a = app();
  // Takes the number from the text, since the index is only a position: index 2 of the sample
  // rates stands for 10. A text that does not convert leaves the model as it was.
  if (auto v = TextToInt16(ComboT_OFF->currentText()))
    a.PvtOffTime = *v;
  if (auto v = TextToInt16(ComboSamples->currentText()))
    a.PvtSampleRate = *v;
  takeNumber(TextRatio, a.PvtAux1Ratio);
}

// Writes the model's values; an edit not yet taken over by doStoreData is not in the file.
void Pavetra::doSaveConf() {
  const AppState &a = app();
  WriteIni(StrNum(int(a.PvtOffTime)), kSection, QStringLiteral("OFFTIME"), a.ConfFile);
  WriteIni(StrNum(int(a.PvtSampleRate)), kSection, QStringLiteral("SAMPLERATE"), a.ConfFile);
  WriteIni(StrNum(a.PvtAux1Ratio), kSection, QStringLiteral("AUX1RATIO"), a.ConfFile);
}

// The first entry that does not convert ends the restore with an error; the
// values read before it stay, and the controls still show the model.
bool Pavetra::doRestoreConf(QString *failedEntry) {
  AppState &a = app();
  auto fail = [&](const QString &key) {
    if (failedEntry)
      *failedEntry = kSection + QStringLiteral(" / ") + key;
    // LoadData rather than doLoadData, so that a number already read is settled too. With OFFTIME
    // 9 and an unreadable SAMPLERATE, the OFF time is first 9, then 1, and the entry reported is
    // "PVT / SAMPLERATE".
    LoadData();
    return false;
  };
  const QString offTime = QStringLiteral("OFFTIME"), sampleRate = QStringLiteral("SAMPLERATE"),
                ratio = QStringLiteral("AUX1RATIO");
  if (auto v = TextToInt16(ReadIni(kSection, offTime, a.ConfFile)))
    a.PvtOffTime = *v;
  else
    return fail(offTime);
  if (auto v = TextToInt16(ReadIni(kSection, sampleRate, a.ConfFile)))
    a.PvtSampleRate = *v;
  else
    return fail(sampleRate);
  if (auto v = TextToSingle(ReadIni(kSection, ratio, a.ConfFile)))
    a.PvtAux1Ratio = *v;
  else
    return fail(ratio);
  // On success the numbers stay in the model just as read, even one the lists lack, until LoadData
  // next settles them.
  return true;
}

void Pavetra::Timer1_Timer() {
  // The timer is started in the constructor, so a tick can come while TextRatio is still null.
  if (uiBuilt())
    CheckText(TextRatio, QStringLiteral("float"));
}
