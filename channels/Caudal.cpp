#include "channels/Caudal.h"

#include "channels/Ayuda.h"
#include "channels/SetTotal.h"
#include "link/Comms.h"
#include "model/Cleared.h"
#include "model/Dialogs.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "model/NumberText.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

OSTREL_REGISTER_PAGE("Caudal", Caudal)
OSTREL_FIELD_CAPTIONS("Caudal", {"Nombre", "Nombre"}, {"Unidad", "Unidad"}, {"Texto", "Texto de alarma"})

namespace {

ChannelPageSpec flowSpec() {
  ChannelPageSpec s;
  s.name = "Caudal";
  s.section = "CAUDAL";
  s.title = "Configuracion caudalimetro";
  s.caption = "Configuracion entrada caudal";
  s.channels = FlowUsed;
  s.thresholds = {{SlotValue::Minimo, "Minimo", "Label101", "Minimo:", "MINIMO"},
                  {SlotValue::Maximo, "Maximo", "Label7", "Maximo:", "MAXIMO"},
                  {SlotValue::Histeresis, "Histeresis", "Label100", "Histeresis:", "HISTERESIS"},
                  {SlotValue::Persist, "Persist", "Label5", "Persisten:", "PERSISTENCIA"}};
  s.notice = "* La persistencia se expresa en ciclos de la base de tiempo. T= Persistencia * Base de tiempos.";
  s.noticeShown = true;
  s.nameMax = 31;
  return s;
}

bool scaled(SlotValue v) { return v != SlotValue::Persist; }

} // namespace

Caudal::Caudal() : ChannelPageOf(flowSpec()) {
  // The count is the unit's: blank as soon as its connection ends.
  connect(&comms(), &Comms::connectionEnded, this, [this] {
    if (uiBuilt())
      TotalText->setText(SetTotal::countText(Index));
  });
}

void Caudal::clearTable() { ClearFlowMeters(app()); }

void Caudal::buildChannel(QGridLayout *area) {
  // Wider than on the other pages: the name takes up to 31 characters here.
  Nombre->setMinimumWidth(Nombre->fontMetrics().averageCharWidth() * 26);
  Unidad->setMinimumWidth(Unidad->fontMetrics().averageCharWidth() * 12);

  FrameInterface = named<QGroupBox>(this, "FrameInterface");
  Interface = onOffOptions(FrameInterface, "No Habil.");
  Interface->onSelect = [this](qint16 code) { interfaceChosen(code); };
  area->addWidget(FrameInterface, 0, 2);

  FrameTimeBase = named<QGroupBox>(this, "FrameTimeBase");
  auto *tb = new QHBoxLayout(FrameTimeBase);
  TimeBase = named<QLineEdit>(FrameTimeBase, "TimeBase");
  guardTypedLength(TimeBase, 6);
  TimeBase->setFixedWidth(TimeBase->fontMetrics().horizontalAdvance(QStringLiteral("-000000")) + 12);
  Label8 = named<QLabel>(FrameTimeBase, "Label8");
  tb->addWidget(TimeBase);
  tb->addWidget(Label8);
  tb->addStretch(1);
  area->addWidget(FrameTimeBase, 1, 0);

  FrameConversion = named<QGroupBox>(this, "FrameConversion");
  auto *cv = new QHBoxLayout(FrameConversion);
  Label1 = named<QLabel>(FrameConversion, "Label1");
  Ratio = named<QLineEdit>(FrameConversion, "Ratio");
  Ratio->setFixedWidth(Ratio->fontMetrics().horizontalAdvance(QStringLiteral("-0.00000000")) + 12);
  RatioUnit = named<QLabel>(FrameConversion, "RatioUnit");
  RatioUnit->setMinimumWidth(RatioUnit->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWW")));
  HelpBut = named<QPushButton>(FrameConversion, "HelpBut");
  cv->addWidget(Label1);
  cv->addWidget(Ratio);
  cv->addWidget(RatioUnit);
  cv->addStretch(1);
  cv->addWidget(HelpBut);
  area->addWidget(FrameConversion, 1, 1, 1, 2);

  FrameTotal = named<QGroupBox>(this, "FrameTotal");
  auto *tt = new QHBoxLayout(FrameTotal);
  TotalText = named<QLabel>(FrameTotal, "TotalText");
  TotalText->setText(SetTotal::countText(0));
  TotalText->setMinimumWidth(TotalText->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 8);
  TotalText->setFrameShape(QFrame::StyledPanel);
  BotonModificar = named<QPushButton>(FrameTotal, "BotonModificar");
  tt->addWidget(TotalText);
  tt->addWidget(BotonModificar);
  tt->addStretch(1);
  area->addWidget(FrameTotal, 0, 3, 2, 1, Qt::AlignTop);
  area->setColumnStretch(4, 1);

  connect(Unidad, &QLineEdit::textChanged, RatioUnit, &QLabel::setText);
  connect(BotonModificar, &QPushButton::clicked, this, [this] { BotonModificar_Click(); });
  connect(HelpBut, &QPushButton::clicked, this, [this] { HelpBut_Click(); });
  // The window starts with the input off: its frames locked.
  SetInterface(IfOff);
}

void Caudal::channelText() {
  FrameInterface->setTitle(T("Interfaz"));
  Interface->loadText();
  FrameTimeBase->setTitle(T("Base de tiempo"));
  Label8->setText(T("Seg."));
  TimeBase->setAccessibleName(FrameTimeBase->title());
  FrameConversion->setTitle(T("Equivalencia pulsos - unidad de ingenieria"));
  Label1->setText(T("Un pulso equivale a:"));
  bindLabel(Label1, Ratio);
  HelpBut->setText(T("Ayuda"));
  FrameTotal->setTitle(T("Totalizador"));
  bindCaption(TotalText, FrameTotal->title());
  BotonModificar->setText(T("Modificar"));
}

void Caudal::SetInterface(qint16 code) { Interface->select(code); }

void Caudal::interfaceChosen(qint16 code) {
  const bool on = code == IfEnabled;
  for (QWidget *w : std::initializer_list<QWidget *>{FrameNombre, FrameUnidad, FrameTimeBase, FrameConversion, HelpBut})
    w->setEnabled(on);
}

void Caudal::loadChannel(int i) {
  const FlowMeter &r = rec(i);
  SetInterface(r.Interfaz);
  showWhole(TimeBase, r.TimeBase, NumberForm::StrNum);
  showNumber(Ratio, r.Ratio);
  TotalText->setText(SetTotal::countText(i));
}

void Caudal::doLoadData() {
  ChannelPage::doLoadData();
  loadedRatio_ = shown().Ratio;
}

void Caudal::storeChannel(int i) {
  FlowMeter &r = rec(i);
  // An interface code no option shows stays as the record has it.
  if (auto code = Interface->selected())
    r.Interfaz = *code;
  takeNumber(TimeBase, r.TimeBase);
  takeNumber(Ratio, r.Ratio);
}

QString Caudal::thresholdText(SlotValue v, float value) const {
  if (!scaled(v))
    return SingleToStrExact(value);
  const float ratio = rec(Index).Ratio;
  const float product = value * ratio;
  if (std::isfinite(product))
    return SingleToStrExact(product);
  // Beyond a float: the product in double precision, in exponent form.
  return QString::number(double(value) * double(ratio), 'g', 7).toUpper();
}

bool Caudal::thresholdStale(SlotValue v) const {
  // The ratio as just stored: with a new ratio the values shown stay and
  // their pulses change. A box left alone is worked out again only when the
  // ratio stored differs from the one it was shown with (a retyped ratio that
  // did not convert, or reads as the same number, moves nothing), and not
  // when it showed 0 only for want of a ratio: it never showed its pulses.
  return scaled(v) && rec(Index).Ratio != loadedRatio_ && loadedRatio_ != 0;
}

std::optional<float> Caudal::thresholdFromText(SlotValue v, const QString &text) const {
  if (!scaled(v))
    return TextToSingle(text);
  // No ratio, or pulses beyond a float, store nothing.
  const double ratio = rec(Index).Ratio;
  if (ratio == 0)
    return std::nullopt;
  return ToSingle(Val(text) / ratio);
}

void Caudal::tickChannel() {
  RatioUnit->setText(Unidad->text());
  // The count follows the unit's reads (blank from the start of a connection
  // until this unit's counts are read).
  TotalText->setText(SetTotal::countText(Index));
  CheckText(TimeBase, QStringLiteral("int"));
  CheckText(Ratio, QStringLiteral("float"));
}

void Caudal::BotonModificar_Click() {
  // The dialog reads the unit before it shows: a second click meanwhile
  // would open a second one.
  if (totalOpen_)
    return;
  totalOpen_ = true;
  {
    SetTotal dlg(this);
    dlg.SetIndex(Index);
    dialogs().exec(&dlg, QStringLiteral("SetTotal"));
  }
  totalOpen_ = false;
  TotalText->setText(SetTotal::countText(Index));
}

void Caudal::HelpBut_Click() { Ayuda::showCalculator(this); }

void Caudal::saveChannel(const PageSection &s, int i) {
  const FlowMeter &r = rec(i);
  s.put("INTERFAZ", StrNum(int(r.Interfaz)));
  s.put("TIMEBASE", StrNum(int(r.TimeBase)));
  s.put("RATIO", StrNum(r.Ratio));
}

void Caudal::restoreChannel(SectionReader &r, int i) {
  FlowMeter &m = rec(i);
  r.int16("INTERFAZ", m.Interfaz);
  r.int16("TIMEBASE", m.TimeBase);
  // A file without the key gives 0, not the 1 of Clear: files rely on it.
  r.single("RATIO", m.Ratio);
}
