/*
 * Builds a three-tab live view of the connected unit and refreshes it from the shared application
 * state. On a tick of the base class's 500 ms timer that may use the link, beforeReads() first
 * sends the output switches the user ticked, then the base reads the unit into app(), and
 * showValues() copies that state into the displays. The widget lists made in buildUi() are indexed
 * by the same channel or bit number as the model's data, so their order matters. Switch requests
 * live only in the check boxes, and dropRequests() clears them when a connection ends or a new one
 * starts.
 */
#include "service/T_Real_Orlan.h"

#include "blinkor/LedMedio.h"
#include "link/Comms.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "platform/widgets/DigitBox.h"
#include "shell/PageForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

OSTREL_REGISTER_PAGE("T_Real_Orlan", T_Real_Orlan)

namespace {
// These sizes drive both the building of the widgets and the loops that index the model's arrays,
// so raising one also needs as many elements, or bits, on the model side.
constexpr int Inputs = 9, Outputs = 6, Flags = 16, Probes = 4, Rows = 9, ModbusVars = 32;
} // namespace

// No widget is made here. The base constructor already connects to the link's signals, so a
// handler can run before buildUi() has; that is why dropRequests() tests uiBuilt().
T_Real_Orlan::T_Real_Orlan(QWidget *parent) : RealTimeView(QStringLiteral("T_Real_Orlan"), parent) {}

// Must run only once, because the widget lists are filled by appending. viewLayout() comes first:
// it creates the layout with Titulo and RTCText, which doLoadText() and showClock() write to.
void T_Real_Orlan::buildUi() {
  QVBoxLayout *root = viewLayout();

  SSTab1 = named<QTabWidget>(this, "SSTab1");
  root->addWidget(SSTab1);

  // ---- Tab 0: probes, inputs and outputs, counters and flows, flags ----
  auto *general = new QWidget;
  general->setObjectName(QStringLiteral("TabGeneral"));
  auto *page = new QGridLayout(general);
  // The tabs get empty captions here; doLoadText() sets them by index, so the order of the
  // addTab() calls must stay general, math, MODBUS.
  SSTab1->addTab(general, QString());

  Frame1 = named<QGroupBox>(general, "Frame1");
  Frame1->setTitle(QStringLiteral("Sondas"));
  auto *probes = new QGridLayout(Frame1);
  for (int i = 0; i < Probes; ++i) {
    const QString n = QString::number(i);
    Label_AN_Name << label(Frame1, QStringLiteral("Label_AN_Name") + n, QStringLiteral("Analogica %1:").arg(i));
    Digit_AN << digit(Frame1, QStringLiteral("Digit_AN") + n, 7, true);
    Label_AN_Unit << label(Frame1, QStringLiteral("Label_AN_Unit") + n, QStringLiteral("Unidad"));
    valueRow(probes, i, 0, Label_AN_Name[i], Digit_AN[i], Label_AN_Unit[i],
             [i] { return T(QStringLiteral("Sonda %1")).arg(i); });
  }
  probes->setColumnStretch(2, 1);
  page->addWidget(Frame1, 0, 0);

  Frame2 = named<QGroupBox>(general, "Frame2");
  auto *io = new QGridLayout(Frame2);
  io->setHorizontalSpacing(6);
  // Inputs 8 (mains failure, "UPS") to 0 from the left, in columns 1 to 9.
  QStringList inputCaptions = numbered(QStringLiteral("I"), Inputs);
  inputCaptions.last() = QStringLiteral("UPS");
  // ledStrip() places item i in column firstColumn + count - 1 - i, so input 0 lands in column 9
  // and input 8 in column 1. The returned list still runs from item 0 up, so Led_D[i] is bit i of
  // RtDigIn.
  const LedStrip inputs = ledStrip(io, 0, 1, Inputs, "Led_D", "Label1", inputCaptions);
  Led_D = inputs.leds;
  Label1 = inputs.labels;
  // Outputs under the inputs, output 0 at the right end, each with its box.
  const LedStrip outputs = ledStrip(io, 2, 1 + Inputs - Outputs, Outputs, "Led_O", "Label2", numbered(QStringLiteral("O"), Outputs));
  Led_O = outputs.leds;
  Label2 = outputs.labels;
  Label3 = label(Frame2, QStringLiteral("Label3"), QStringLiteral("Cambiar estado"));
  io->addWidget(Label3, 4, 0);
  for (int i = 0; i < Outputs; ++i) {
    auto *box = new QCheckBox(Frame2);
    box->setObjectName(QStringLiteral("CheckCambiarEstado") + QString::number(i));
    // Column Inputs - i matches the output strip above: output 0 is in column 9 and output 5 in
    // column 4, for the LED and the box alike.
    io->addWidget(box, 4, Inputs - i, Qt::AlignHCenter);
    CheckCambiarEstado << box;
  }
  // Outputs 4 and 5 are hidden here and outputs 2 and 3 in doLoadText(), which leaves O0 and O1 in
  // view. The hidden widgets still exist, so loops over all the outputs stay valid.
  for (int i = 4; i < Outputs; ++i) {
    Led_O[i]->hide();
    Label2[i]->hide();
    CheckCambiarEstado[i]->hide();
  }
  Led_D[8]->hide();
  Label1[8]->hide();
  io->setRowMinimumHeight(2, 8);
  io->setColumnStretch(1 + Inputs, 1);
  page->addWidget(Frame2, 1, 0);

  Frame3 = named<QGroupBox>(general, "Frame3");
  auto *totals = new QGridLayout(Frame3);
  totals->setHorizontalSpacing(8);
  for (int i = 0; i < Rows; ++i) {
    const QString n = QString::number(i);
    // The cap gives rows 7 and 8 the same design text, "TOTAL 7:". It is a placeholder that
    // showValues() replaces with the name held in the model.
    Label_CNT_Name << label(Frame3, QStringLiteral("Label_CNT_Name") + n, QStringLiteral("TOTAL %1:").arg(std::min(i, 7)));
    Digit_CNT << digit(Frame3, QStringLiteral("Digit_CNT") + n, 10, false);
    Label_FL_Name << label(Frame3, QStringLiteral("Label_FL_Name") + n, QStringLiteral("CAUDAL %1:").arg(std::min(i, 7)));
    Digit_FL << digit(Frame3, QStringLiteral("Digit_FL") + n, 6, true);
    Label_FL_Unit << label(Frame3, QStringLiteral("Label_FL_Unit") + n, QStringLiteral("Unidad 0"));
    valueRow(totals, i, 0, Label_CNT_Name[i], Digit_CNT[i], nullptr,
             [i] { return T(QStringLiteral("Contador %1")).arg(i); });
    valueRow(totals, i, 2, Label_FL_Name[i], Digit_FL[i], Label_FL_Unit[i],
             [i] { return T(QStringLiteral("Caudal %1")).arg(i); });
  }
  // Row 8 stays out of sight; the view still writes it.
  for (QWidget *w : std::initializer_list<QWidget *>{Label_CNT_Name[8], Digit_CNT[8], Label_FL_Name[8], Digit_FL[8],
                                                      Label_FL_Unit[8]})
    w->hide();
  totals->setColumnStretch(4, 1);
  totals->setRowStretch(Rows, 1);
  page->addWidget(Frame3, 0, 1, 2, 1);

  Frame4 = named<QGroupBox>(general, "Frame4");
  auto *flags = new QGridLayout(Frame4);
  const LedStrip f = ledStrip(flags, 0, 1, Flags, "Led_F", "Label4", numbered(QStringLiteral("F"), Flags));
  Led_F = f.leds;
  Label4 = f.labels;
  // The LEDs fill columns 1 to 16; equal stretch on the empty columns 0 and 17 keeps the strip
  // centred.
  flags->setColumnStretch(0, 1);
  flags->setColumnStretch(1 + Flags, 1);
  page->addWidget(Frame4, 2, 0, 1, 2);

  // ---- Tab 1: math channels and registers ----
  auto *mathTab = new QWidget;
  mathTab->setObjectName(QStringLiteral("TabMath"));
  auto *mathPage = new QHBoxLayout(mathTab);
  math_ = mathFrames(mathTab, 1);
  mathPage->addWidget(math_.FrameCMat, 0, Qt::AlignTop);
  mathPage->addWidget(math_.FrameRMat, 0, Qt::AlignTop);
  mathPage->addStretch(1);
  SSTab1->addTab(mathTab, QString());

  // ---- Tab 2: MODBUS variables, never written and out of the user's reach ----
  // Scrolled, so that its 32 rows do not set the size of the tabs.
  auto *modbusTab = new QScrollArea;
  modbusTab->setObjectName(QStringLiteral("TabModbus"));
  modbusTab->setWidgetResizable(true);
  modbusTab->setFrameShape(QFrame::NoFrame);
  FrameModbus = named<QGroupBox>(modbusTab, "FrameModbus");
  auto *vars = new QGridLayout(FrameModbus);
  for (int i = 0; i < ModbusVars; ++i) {
    const QString n = QString::number(i);
    Label_MB_Name << label(FrameModbus, QStringLiteral("Label_MB_Name") + n, QStringLiteral("MODBUS %1:").arg(i));
    Digit_MB << digit(FrameModbus, QStringLiteral("Digit_MB") + n, 7, true);
    Label_MB_Unit << label(FrameModbus, QStringLiteral("Label_MB_Unit") + n, QStringLiteral("Unidad"));
    // Eight variables per block, each block three grid columns wide for name, value and unit:
    // variable 9 goes to row 1, column 3.
    valueRow(vars, i % 8, 3 * (i / 8), Label_MB_Name[i], Digit_MB[i], Label_MB_Unit[i]);
  }
  modbusTab->setWidget(FrameModbus);
  SSTab1->addTab(modbusTab, QString());
}

void T_Real_Orlan::doLoadText() {
  Titulo->setText(T(QStringLiteral("Tiempo real")));
  Frame2->setTitle(T(QStringLiteral("Entradas / Salidas digitales")));
  Frame3->setTitle(T(QStringLiteral("Contadores / Caudalimetros")));
  Frame4->setTitle(T(QStringLiteral("Flags")));
  FrameModbus->setTitle(T(QStringLiteral("Variables MODBUS")));
  math_.FrameCMat->setTitle(T(QStringLiteral("Canales matematicos")));
  math_.FrameRMat->setTitle(T(QStringLiteral("Registros matematicos")));
  // The tab bar lays itself out again on every caption set, wanted or not:
  // only changes are set, as this runs twice a second.
  const QString tabs[3] = {T(QStringLiteral("General")), T(QStringLiteral("C.Matematicos")), T(QStringLiteral("MODBUS"))};
  for (int i = 0; i < 3; ++i)
    if (SSTab1->tabText(i) != tabs[i])
      SSTab1->setTabText(i, tabs[i]);
  // Disabling the tab keeps the user from opening it, while its widgets remain for doLoadText() to
  // caption.
  if (SSTab1->isTabEnabled(2))
    SSTab1->setTabEnabled(2, false);
  Led_D[8]->show();
  Label1[8]->show();
  Frame1->setTitle(T(QStringLiteral("Sondas")));
  for (int i = 2; i <= 3; ++i) {
    Led_O[i]->hide();
    Label2[i]->hide();
    CheckCambiarEstado[i]->hide();
  }
  const QString toggle = T(QStringLiteral("Cambiar estado"));
  Label3->setText(toggle);
  // The boxes have no text of their own, so assistive tools get the shared caption plus the
  // output's label, such as "Cambiar estado O1".
  for (int i = 0; i < Outputs; ++i) {
    const QString name = toggle + QLatin1Char(' ') + Label2[i]->text();
    if (CheckCambiarEstado[i]->accessibleName() != name)
      CheckCambiarEstado[i]->setAccessibleName(name);
  }
}

// Asks for the opposite of the output's last read state, so the caller must first know that
// RtOutputs is current. With RtOutputs = 5 (binary 101), Index 1 reads 0 and requests on, while
// Index 2 reads 1 and requests off. The mask keeps the shift within 0 to 15. The result is the
// link's own, and beforeReads() keeps the request when it is false.
bool T_Real_Orlan::OutputChange(qint16 Index) {
  const bool on = (app().RtOutputs >> (Index & 15)) & 1;
  return comms().SetSingleOutput(Index, !on);
}

void T_Real_Orlan::beforeReads() {
  // A switch goes from the output's state as last read: without it the
  // request waits (its box is locked meanwhile).
  if (!current(app().LiveRead.RtOutputs))
    return;
  // The view may be destroyed while a command waits on the link, so no member is touched after
  // OutputChange() until this pointer is tested.
  QPointer<T_Real_Orlan> self(this);
  // The reported count is forced into the range of the box list: 8 becomes 6, and a negative count
  // becomes 0.
  const int count = std::clamp(int(app().OutputCount), 0, Outputs);
  for (int i = 0; i < count; ++i) {
    // A box stays ticked until the link takes its command.
    if (CheckCambiarEstado[i]->checkState() == Qt::Checked && OutputChange(qint16(i)) && self)
      CheckCambiarEstado[i]->setCheckState(Qt::Unchecked);
    if (!self)
      return;
  }
}

// A tick left over from one connection would otherwise switch an output of the next unit on its
// first poll.
void T_Real_Orlan::dropRequests() {
  if (!uiBuilt())
    return;
  for (QCheckBox *box : CheckCambiarEstado)
    box->setCheckState(Qt::Unchecked);
}

// Also called without a connection, to blank the view: current() is then false, so values turn
// into empty text and bits into unlit LEDs. Names and units are copied without that test, just as
// the model holds them.
void T_Real_Orlan::showValues() {
  const AppState &a = app();
  // Names and units as the unit sent them, untranslated.
  for (int i = 0; i < Rows; ++i) {
    Label_CNT_Name[i]->setText(a.RtCountName[size_t(i)]);
    Label_FL_Name[i]->setText(a.RtFlowName[size_t(i)]);
    Label_FL_Unit[i]->setText(a.RtFlowUnit[size_t(i)]);
  }
  // This loop also fills the math channel labels, which works because mathFrames() builds four
  // channels, the same number as Probes.
  for (int i = 0; i < Probes; ++i) {
    Label_AN_Name[i]->setText(a.RtProbeName[size_t(i)]);
    Label_AN_Unit[i]->setText(a.RtProbeUnit[size_t(i)]);
    math_.Label_MAT_Name[i]->setText(a.RtMathName[size_t(i)]);
    math_.Label_MAT_Unit[i]->setText(a.RtMathUnit[size_t(i)]);
  }
  const LiveMarks &read = a.LiveRead;
  for (int i = 0; i < Rows; ++i) {
    Digit_CNT[i]->setDigitDisplay(valueText(current(read.RtCount, i), StrNum(int(a.RtCount[size_t(i)]))));
    Digit_FL[i]->setDigitDisplay(valueText(current(read.RtFlow, i), StrNum(a.RtFlow[size_t(i)])));
  }
  for (int i = 0; i < Probes; ++i)
    Digit_AN[i]->setDigitDisplay(valueText(current(read.RtProbe, i), StrNum(a.RtProbe[size_t(i)])));
  // Bits not read by the last poll show unlit.
  const bool inputs = current(read.RtDigIn), outputsRead = current(read.RtOutputs), flags = current(read.RtFlags);
  for (int i = 0; i < Inputs; ++i)
    showBit(Led_D[i], inputs && ((a.RtDigIn >> i) & 1));
  const int outputs = std::clamp(int(a.OutputCount), 0, Outputs);
  for (int i = 0; i < outputs; ++i)
    showBit(Led_O[i], outputsRead && ((a.RtOutputs >> i) & 1));
  for (int i = 0; i < Flags; ++i)
    showBit(Led_F[i], flags && ((a.RtFlags >> i) & 1));
  // A switch needs the link, and the output's state to switch from.
  for (int i = 0; i < Outputs; ++i)
    CheckCambiarEstado[i]->setEnabled(outputsRead);
  showMath(math_);
  // The base's connectionGone() may replace this clock text afterwards, since the connection flag
  // can still be set while a close is under way.
  showClock();
}
