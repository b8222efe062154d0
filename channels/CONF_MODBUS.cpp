#include "channels/CONF_MODBUS.h"

#include "model/Cleared.h"
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("CONF_MODBUS", CONF_MODBUS)

namespace {
const QString kSection = QStringLiteral("MODBUS");
constexpr int kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600};
} // namespace

CONF_MODBUS::CONF_MODBUS(QWidget *parent) : ConfigPage(QStringLiteral("CONF_MODBUS"), parent) {
  // The gate ticks from creation on, shown or hidden; it acts on controls only
  // once they exist.
  Timer1 = startPageTimer(this, "Timer1", 1000, [this] { Timer1_Timer(); });
}

void CONF_MODBUS::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);

  FrameVelocidad = named<QGroupBox>(this, "FrameVelocidad");
  auto *speed = new QHBoxLayout(FrameVelocidad);
  LabelBaudios = named<QLabel>(FrameVelocidad, "LabelBaudios");
  ComboVelocidad = named<QComboBox>(FrameVelocidad, "ComboVelocidad");
  for (int rate : kRates)
    ComboVelocidad->addItem(QString::number(rate), rate);
  // Nothing selected until a rate of the list is loaded.
  ComboVelocidad->setCurrentIndex(-1);
  speed->addWidget(LabelBaudios);
  speed->addWidget(ComboVelocidad);
  speed->addStretch(1);
  root->addWidget(FrameVelocidad);

  FrameMasterSlave = named<QGroupBox>(this, "FrameMasterSlave");
  auto *role = new QGridLayout(FrameMasterSlave);
  MasterOpt = named<QRadioButton>(FrameMasterSlave, "MasterOpt");
  SlaveOpt = named<QRadioButton>(FrameMasterSlave, "SlaveOpt");
  // The connector from the slave option to the address it uses.
  Line1 = named<QFrame>(FrameMasterSlave, "Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFixedWidth(24);
  LabelAddress = named<QLabel>(FrameMasterSlave, "LabelAddress");
  SlaveAddress = named<QLineEdit>(FrameMasterSlave, "SlaveAddress");
  guardUnitText(SlaveAddress, 4);
  SlaveAddress->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral(" 00000")) + 12);
  role->addWidget(MasterOpt, 0, 0);
  role->addWidget(SlaveOpt, 1, 0);
  role->addWidget(Line1, 1, 1);
  role->addWidget(LabelAddress, 1, 2);
  role->addWidget(SlaveAddress, 1, 3);
  role->setColumnStretch(4, 1);
  root->addWidget(FrameMasterSlave);
  connect(MasterOpt, &QRadioButton::clicked, this, [this] { SetMode(true); });
  connect(SlaveOpt, &QRadioButton::clicked, this, [this] { SetMode(false); });

  auto *warn = new QHBoxLayout;
  Warning = named<QLabel>(this, "Warning");
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
  WarningText = named<QLabel>(this, "WarningText");
  WarningText->setWordWrap(true);
  WarningText->setFixedWidth(fontMetrics().averageCharWidth() * 40);
  warn->addWidget(Warning, 0, Qt::AlignTop);
  warn->addWidget(WarningText, 1);
  root->addLayout(warn);
  root->addStretch(1);
  Warning->hide();
  WarningText->hide();
}

void CONF_MODBUS::doLoadText() {
  Titulo->setText(T(QStringLiteral("Configuracion general MODBUS ")));
  FrameVelocidad->setTitle(T(QStringLiteral("Velocidad")));
  LabelBaudios->setText(T(QStringLiteral("Baudios")));
  FrameMasterSlave->setTitle(T(QStringLiteral("Maestro / Esclavo")));
  MasterOpt->setText(T(QStringLiteral("Maestro")));
  SlaveOpt->setText(T(QStringLiteral("Esclavo")));
  LabelAddress->setText(QStringLiteral("Slave Address:"));
  keepCaption(LabelAddress);
  // The product name stands between the two translated halves.
  Warning->setAccessibleName(T(QStringLiteral("Aviso")));
  WarningText->setText(T(QStringLiteral("La version de firmware del")) + QLatin1Char(' ') + app().ProductName +
                       QLatin1Char(' ') + T(QStringLiteral("no soporta el modo esclavo en MODBUS.")));
  bindLabel(LabelBaudios, ComboVelocidad);
  bindLabel(LabelAddress, SlaveAddress);
}

void CONF_MODBUS::doChangeIndex(qint16 newIndex) {
  Q_UNUSED(newIndex);
  LoadText();
}

void CONF_MODBUS::doClear() { ClearModbusPort(app()); }

void CONF_MODBUS::doLoadData() {
  const AppState &a = app();
  // A rate the list lacks stays in the model; the selection stays as it was.
  const int item = ComboVelocidad->findData(int(a.ModbusBaud));
  if (item >= 0)
    ComboVelocidad->setCurrentIndex(item);
  SetMode(a.ModbusMaster);
  showWhole(SlaveAddress, a.ModbusSlaveAddr, NumberForm::StrNum);
}

void CONF_MODBUS::doStoreData() {
  AppState &a = app();
  if (ComboVelocidad->currentIndex() >= 0)
    a.ModbusBaud = ComboVelocidad->currentData().toInt();
  a.ModbusMaster = MasterOpt->isChecked();
  takeNumber(SlaveAddress, a.ModbusSlaveAddr);
}

void CONF_MODBUS::doSaveConf() {
  const AppState &a = app();
  WriteIni(StrNum(int(a.ModbusBaud)), kSection, QStringLiteral("BAUD"), a.ConfFile);
  WriteIni(BoolToStr(a.ModbusMaster), kSection, QStringLiteral("MASTER"), a.ConfFile);
  WriteIni(StrNum(int(a.ModbusSlaveAddr)), kSection, QStringLiteral("SLAVE_ADDRESS"), a.ConfFile);
}

// Each entry that does not convert keeps the cleared value; nothing ends the
// restore.
bool CONF_MODBUS::doRestoreConf(QString *failedEntry) {
  Q_UNUSED(failedEntry);
  AppState &a = app();
  if (auto v = TextToInt32(ReadIni(kSection, QStringLiteral("BAUD"), a.ConfFile)))
    a.ModbusBaud = *v;
  const QString master = ReadIni(kSection, QStringLiteral("MASTER"), a.ConfFile);
  if (master.isEmpty()) {
    // Files written before slave mode existed: master, address 0.
    a.ModbusMaster = true;
    a.ModbusSlaveAddr = 0;
    return true;
  }
  a.ModbusMaster = StrToBool(master);
  if (auto v = TextToInt16(ReadIni(kSection, QStringLiteral("SLAVE_ADDRESS"), a.ConfFile)))
    a.ModbusSlaveAddr = *v;
  return true;
}

void CONF_MODBUS::SetMode(bool master) {
  (master ? MasterOpt : SlaveOpt)->setChecked(true);
  LabelAddress->setEnabled(!master);
  SlaveAddress->setEnabled(!master);
  Line1->setVisible(!master);
}

void CONF_MODBUS::Timer1_Timer() {
  if (!uiBuilt())
    return;
  const AppState &a = app();
  // Only a capability word read from this unit may lock the slave mode out.
  const bool noSlaveMode = a.CommStarted && featuresKnown(a) && !(a.Features & FeatModbusSlave);
  if (noSlaveMode) {
    // Master mode in the controls only; the model follows at the next store.
    SetMode(true);
    MasterOpt->setEnabled(false);
    SlaveOpt->setEnabled(false);
    Warning->show();
    WarningText->show();
    gateLocked_ = true;
    return;
  }
  Warning->hide();
  WarningText->hide();
  if (gateLocked_) {
    // The unit that could not take slave mode is gone: both options come back.
    gateLocked_ = false;
    MasterOpt->setEnabled(true);
    SlaveOpt->setEnabled(true);
    SetMode(MasterOpt->isChecked());
  }
}
