/*
 * Builds the general settings page and keeps its controls in step with the shared state in app().
 * Data takes two paths: doLoadData fills the controls from GeneralConf and AuthPhones, and
 * doStoreData writes them back, driven by a half-second timer that also refreshes captions and the
 * mask warning. doSaveConf and doRestoreConf move the same records to and from the INI file named
 * by ConfFile, which the toolbar handlers set before calling the file hooks. Connection signals
 * from comms() refresh the device information between ticks. The controls exist once buildUi has
 * run, so code that can run earlier checks uiBuilt() first.
 */
#include "shell/General.h"

#include "link/Comms.h"
#include "link/ConfUpload.h"
#include "model/Dialogs.h"
#include "model/Ini.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "platform/core/CommPort.h"
#include "platform/widgets/Display.h"
#include "shell/CheckText.h"
#include "shell/GeneralPhones.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

OSTREL_REGISTER_PAGE("General", General)
OSTREL_FIELD_CAPTIONS("General", {"Nombre", "Nombre del equipo"}, {"CSM", "Centro servicio SMS"},
                      {"PTLF", "Numero propio"}, {"Restore", "Texto restauracion"},
                      {"Number", "Lista telefonos autorizados"})

using namespace phone_entry;

namespace {
// These hooks belong to the file, not to a page object, so one setFileHooks call serves whichever
// page is open. Both start empty, and the toolbar handlers test them before calling, because
// calling an empty std::function throws.
std::function<void()> g_saveConf;
std::function<bool()> g_restoreConf;

// selectCsm writes these texts into SMSCBox and CSMCheck compares the box with them character by
// character, so both must go on using the same constants. A changed number here makes files saved
// with the former one come up under the free-entry option.
const char *const kOrange = "+34656000311";
const char *const kMovistar = "+34609090909";
const char *const kVodafone = "+34607003110";


// The frame gets no title here. doLoadText sets it in the current language, and the object name
// stays the same whatever the language.
QGroupBox *frame(QWidget *parent, const char *name) {
  auto *g = new QGroupBox(parent);
  g->setObjectName(QLatin1String(name));
  return g;
}

// A label without a buddy simply skips the binding, as Label3 does, being the unit beside RENVT
// and not a field's caption. The text is left to doLoadText.
QLabel *label(QWidget *parent, const char *name, QWidget *buddy = nullptr) {
  auto *l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  if (buddy)
    bindLabel(l, buddy);
  return l;
}
} // namespace

// Replaces both hooks at once. Passing an empty function turns that toolbar action into one that
// asks for a path and records it but neither saves nor restores.
void General::setFileHooks(std::function<void()> saveConf, std::function<bool()> restoreConf) {
  g_saveConf = std::move(saveConf);
  g_restoreConf = std::move(restoreConf);
}

General::General(QWidget *parent) : ConfigPage(QStringLiteral("General"), parent) {
  // Signals can arrive before the page has been built, when the labels that showInfo writes to do
  // not exist yet, hence the uiBuilt() test here and in the two handlers below.
  connect(&comms(), &Comms::infoChanged, this, [this] {
    if (uiBuilt())
      showInfo();
  });
  // A new connection shows nothing of the last unit until this one is read.
  connect(&comms(), &Comms::connectionStarting, this, [this] {
    if (uiBuilt()) {
      showInfo();
      // The progress bar goes back to its minimum of 0, so a transfer from the previous connection
      // does not seem to be carrying on in the new one.
      PBar->setValue(PBar->minimum());
    }
  });
  connect(&comms(), &Comms::linkLost, this, &General::onLinkLost);
  // Nothing of a unit is shown once its connection has ended (closed, lost
  // or replaced), not even until the next tick.
  connect(&comms(), &Comms::connectionEnded, this, [this] {
    if (uiBuilt()) {
      showInfo();
      // Called directly because the timer alone could leave the warning on screen for up to half a
      // second after the connection ended.
      showWarning();
    }
  });

  // The timers run from the window's creation; until the page is built they
  // find nothing to store and no request to carry out.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // This period bounds how long an edit can stay in the controls before StoreData copies it to
  // app(), and how long a language change takes to reach the captions.
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &General::Timer1_Timer);
  Timer1->start();
  TimerComms = new QTimer(this);
  TimerComms->setObjectName(QStringLiteral("TimerComms"));
  TimerComms->setInterval(1000);
  connect(TimerComms, &QTimer::timeout, this, &General::TimerComms_Timer);
  TimerComms->start();
}

// Form load, on first need: the controls, then channels, ports, enabled
// states and first entries (the base translates and loads them afterwards).
void General::buildUi() {
  // The form has to come first, since the calls below work on its widgets. The click handlers are
  // run by hand because Qt emits clicked for a user's action, not for the state a control is
  // created in, so the dependent controls would otherwise start unsynchronised.
  buildForm();
  LoadMaskSelection();
  SearchBut_Click();
  CheckMask_Click();
  ModemCheck_Click();
  // Index 1 is the second entry of kPrivileges, so a new phone starts with that privilege and not
  // with the first entry. The matching start for the priority is index 0, no priority.
  Privilegios->setCurrentIndex(1);
  PrioBox->setCurrentIndex(0);
}

// Qt keeps override cursors on a stack for the whole application, so one still pushed when the
// page is destroyed would stay on every window. The flag keeps the pop matched to a push, since an
// unmatched one could remove a cursor set elsewhere.
General::~General() {
  if (pointerShown_)
    QApplication::restoreOverrideCursor();
}

// Creates the widgets in three columns: settings, telephones, then connection and device
// information. Most captions stay empty until doLoadText runs. Widgets are parented to the page or
// to a frame inside it, so Qt deletes them along with the page.
void General::buildForm() {
  auto *root = new QVBoxLayout(this);
  // The window is held at its layout's size hint: the user cannot resize it, but it grows by
  // itself when a translation brings longer captions.
  root->setSizeConstraint(QLayout::SetFixedSize);

  Toolbar = named<QToolBar>(this, "Toolbar");
  Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Toolbar->setIconSize(QSize(16, 16));
  actAbrir = Toolbar->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QString());
  actAbrir->setObjectName(QStringLiteral("Abrir"));
  actGuardar = Toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
  actGuardar->setObjectName(QStringLiteral("Guardar"));
  Toolbar->addSeparator();
  actIdioma = Toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogInfoView), QString());
  actIdioma->setObjectName(QStringLiteral("Idioma"));
  // The fixed key, not the visible caption, decides what Toolbar_ButtonClick does, so translating
  // the buttons cannot break them. A key must match one of the texts compared there, as an unknown
  // one is silently ignored.
  connect(actAbrir, &QAction::triggered, this, [this] { Toolbar_ButtonClick(QStringLiteral("Abrir")); });
  connect(actGuardar, &QAction::triggered, this, [this] { Toolbar_ButtonClick(QStringLiteral("Guardar")); });
  connect(actIdioma, &QAction::triggered, this, [this] { Toolbar_ButtonClick(QStringLiteral("Idioma")); });
  root->addWidget(Toolbar);

  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);

  auto *columns = new QHBoxLayout;
  columns->setSpacing(10);
  root->addLayout(columns);

  // ---- Settings column ----
  auto *colA = new QVBoxLayout;
  colA->setSpacing(6);
  columns->addLayout(colA);
  // Widths derive from the font so that the page scales with it. With a digit 8 pixels wide this
  // is 192, which makes the telephone frame 302 wide, the port and information frames at least 252
  // and the warning text 212.
  const int fieldWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24;

  FrameNombre = frame(this, "FrameNombre");
  NameBox = named<QLineEdit>(FrameNombre, "NameBox");
  NameBox->setToolTip(QStringLiteral("Nombre del equipo"));
  NameBox->setMinimumWidth(fieldWidth);
  (new QVBoxLayout(FrameNombre))->addWidget(NameBox);
  colA->addWidget(FrameNombre);

  FrameCSM = frame(this, "FrameCSM");
  CSMAmen = named<QRadioButton>(FrameCSM, "CSMAmen");
  CSMMovi = named<QRadioButton>(FrameCSM, "CSMMovi");
  CSMVoda = named<QRadioButton>(FrameCSM, "CSMVoda");
  CSMOtro = named<QRadioButton>(FrameCSM, "CSMOtro");
  CSMAmen->setText(QStringLiteral("Orange"));
  CSMMovi->setText(QStringLiteral("Movistar"));
  CSMVoda->setText(QStringLiteral("Vodafone"));
  CSMOtro->setText(QStringLiteral("Otro"));
  SMSCBox = named<QLineEdit>(FrameCSM, "SMSCBox");
  auto *csm = new QGridLayout(FrameCSM);
  csm->addWidget(CSMAmen, 0, 0);
  csm->addWidget(CSMMovi, 0, 1);
  csm->addWidget(CSMVoda, 1, 0);
  csm->addWidget(CSMOtro, 1, 1);
  csm->addWidget(SMSCBox, 2, 0, 1, 2);
  colA->addWidget(FrameCSM);
  // The handlers use clicked and not toggled because selectCsm itself calls setChecked. That call
  // does not emit clicked, so the function is not entered a second time.
  connect(CSMAmen, &QRadioButton::clicked, this, [this] { selectCsm(CSMAmen); });
  connect(CSMMovi, &QRadioButton::clicked, this, [this] { selectCsm(CSMMovi); });
  connect(CSMVoda, &QRadioButton::clicked, this, [this] { selectCsm(CSMVoda); });
  connect(CSMOtro, &QRadioButton::clicked, this, [this] { selectCsm(CSMOtro); });

  auto *resend = new QHBoxLayout;
  FrameReenv = frame(this, "FrameReenv");
  RENVT = named<QLineEdit>(FrameReenv, "RENVT");
  RENVT->setToolTip(QStringLiteral("Tiempo entre reenvios de alarma"));
  Label3 = label(FrameReenv, "Label3");
  auto *rt = new QHBoxLayout(FrameReenv);
  rt->addWidget(RENVT);
  rt->addWidget(Label3);
  FrameTRenv = frame(this, "FrameTRenv");
  RENVN = named<QLineEdit>(FrameTRenv, "RENVN");
  RENVN->setToolTip(QStringLiteral("Numero maximo de reenvios de alarma"));
  (new QHBoxLayout(FrameTRenv))->addWidget(RENVN);
  // Room for five digits plus 12 pixels for the box's own margins, although typing is limited to
  // three, so that a longer value set by the program can still be read.
  const int shortWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
  RENVT->setFixedWidth(shortWidth);
  RENVN->setFixedWidth(shortWidth);
  resend->addWidget(FrameReenv);
  resend->addWidget(FrameTRenv);
  colA->addLayout(resend);

  FrameOwn = frame(this, "FrameOwn");
  PTLF = named<QLineEdit>(FrameOwn, "PTLF");
  PTLF->setToolTip(QStringLiteral("Numero de telefono de la tarjeta insertada en el Pellik"));
  (new QVBoxLayout(FrameOwn))->addWidget(PTLF);
  colA->addWidget(FrameOwn);

  FrameRest = frame(this, "FrameRest");
  RestoreText = named<QLineEdit>(FrameRest, "RestoreText");
  RestoreText->setToolTip(QStringLiteral("Texto a pegar cuando desaparece una alarma"));
  (new QVBoxLayout(FrameRest))->addWidget(RestoreText);
  colA->addWidget(FrameRest);
  colA->addStretch(1);

  // ---- Telephone column ----
  FrameTelefonos = frame(this, "FrameTelefonos");
  auto *tel = new QVBoxLayout(FrameTelefonos);
  auto *telForm = new QFormLayout;
  telForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  NewTlf = named<QLineEdit>(FrameTelefonos, "NewTlf");
  NewTlf->setToolTip(QStringLiteral("Telefono en formato internacional"));
  PrioBox = named<QComboBox>(FrameTelefonos, "PrioBox");
  PrioBox->setToolTip(QStringLiteral("Prioridad del numero"));
  // The row index is the priority itself: row 0 means none and rows 1 to 8 are priorities 1 to 8.
  // doLoadText relies on this when it rewords the rows, so entries must not be inserted or
  // reordered.
  PrioBox->addItem(QStringLiteral("No Prio."));
  for (int p = 1; p <= 8; ++p)
    PrioBox->addItem(QStringLiteral("Prio. %1").arg(p));
  Privilegios = named<QComboBox>(FrameTelefonos, "Privilegios");
  Privilegios->setToolTip(QStringLiteral("Privilegios del numero"));
  // Rows follow the order of kPrivileges, and doLoadText uses the row number to find the text to
  // translate again, so the two must stay aligned.
  for (const char *p : kPrivileges)
    Privilegios->addItem(QLatin1String(p));
  Label11 = label(FrameTelefonos, "Label11", NewTlf);
  Label10 = label(FrameTelefonos, "Label10", PrioBox);
  Label13 = label(FrameTelefonos, "Label13", Privilegios);
  telForm->addRow(Label11, NewTlf);
  telForm->addRow(Label10, PrioBox);
  telForm->addRow(Label13, Privilegios);
  tel->addLayout(telForm);

  CheckMask = named<QCheckBox>(FrameTelefonos, "CheckMask");
  connect(CheckMask, &QCheckBox::clicked, this, &General::CheckMask_Click);
  tel->addWidget(CheckMask);
  FrameMask = frame(FrameTelefonos, "FrameMask");
  MaskInclude = named<QRadioButton>(FrameMask, "MaskInclude");
  MaskExclude = named<QRadioButton>(FrameMask, "MaskExclude");
  MaskInclude->setText(QStringLiteral("Incluir"));
  MaskExclude->setText(QStringLiteral("Excluir"));
  // Radio buttons with the same parent exclude each other in Qt. These two sit in FrameMask, apart
  // from the SMS centre options in FrameCSM, so the groups do not disturb one another. Checking
  // one here means the pair never starts without a choice.
  MaskInclude->setChecked(true);
  auto *ml = new QHBoxLayout(FrameMask);
  ml->addWidget(MaskInclude);
  ml->addWidget(MaskExclude);
  ml->addStretch(1);
  tel->addWidget(FrameMask);
  MaskSelection = named<QListWidget>(FrameTelefonos, "MaskSelection");
  // In this mode a plain click toggles one row and leaves the others as they are, so several
  // channels can be picked without holding a key.
  MaskSelection->setSelectionMode(QAbstractItemView::MultiSelection);
  MaskSelection->setFixedHeight(fontMetrics().height() * 7);
  tel->addWidget(MaskSelection);

  auto *buttons = new QHBoxLayout;
  Anadir = named<QPushButton>(FrameTelefonos, "Anadir");
  Borrar = named<QPushButton>(FrameTelefonos, "Borrar");
  connect(Anadir, &QPushButton::clicked, this, &General::Anadir_Click);
  connect(Borrar, &QPushButton::clicked, this, &General::Borrar_Click);
  buttons->addWidget(Anadir);
  buttons->addWidget(Borrar);
  tel->addLayout(buttons);

  ListaTlf = named<QListWidget>(FrameTelefonos, "ListaTlf");
  ListaTlf->setToolTip(QStringLiteral("Lista de telefonos autorizados"));
  ListaTlf->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListaTlf->setFixedHeight(fontMetrics().height() * 9);
  Label8 = label(FrameTelefonos, "Label8", ListaTlf);
  Label8->setWordWrap(true);
  connect(ListaTlf, &QListWidget::itemDoubleClicked, this, &General::ListaTlf_DblClick);
  tel->addWidget(Label8);
  tel->addWidget(ListaTlf);
  FrameTelefonos->setFixedWidth(fieldWidth + 110);
  columns->addWidget(FrameTelefonos, 0, Qt::AlignTop);

  // ---- Connection and information column ----
  auto *colC = new QVBoxLayout;
  colC->setSpacing(6);
  columns->addLayout(colC);

  FramePort = frame(this, "FramePort");
  auto *port = new QGridLayout(FramePort);
  Puerto = named<QComboBox>(FramePort, "Puerto");
  // Unlike the clicked signals used for the buttons, this one also fires when code changes the
  // current entry, so showPortDevice follows a refilled port list as well as a user's choice.
  connect(Puerto, &QComboBox::currentIndexChanged, this, &General::showPortDevice);
  SearchBut = named<QPushButton>(FramePort, "SearchBut");
  connect(SearchBut, &QPushButton::clicked, this, &General::SearchBut_Click);
  ModemCheck = named<QCheckBox>(FramePort, "ModemCheck");
  ModemCheck->setText(QStringLiteral("Modem"));
  connect(ModemCheck, &QCheckBox::clicked, this, &General::ModemCheck_Click);
  CallNum = named<QLineEdit>(FramePort, "CallNum");
  IniCom = named<QPushButton>(FramePort, "IniCom");
  connect(IniCom, &QPushButton::clicked, this, &General::IniCom_Click);
  Leer = named<QPushButton>(FramePort, "Leer");
  Escribir = named<QPushButton>(FramePort, "Escribir");
  Leer->setEnabled(false);
  Escribir->setEnabled(false);
  connect(Leer, &QPushButton::clicked, this, &General::Leer_Click);
  connect(Escribir, &QPushButton::clicked, this, &General::Escribir_Click);
  ComStat = named<QLabel>(FramePort, "ComStat");
  ComStat->setWordWrap(true);
  ComStat->setMinimumHeight(fontMetrics().height() * 2 + 4);
  ComStat->setFrameShape(QFrame::StyledPanel);
  port->addWidget(Puerto, 0, 0);
  port->addWidget(SearchBut, 0, 1);
  port->addWidget(ModemCheck, 1, 0);
  port->addWidget(CallNum, 1, 1);
  port->addWidget(IniCom, 2, 0, 1, 2);
  port->addWidget(Leer, 3, 0);
  port->addWidget(Escribir, 3, 1);
  port->addWidget(ComStat, 4, 0, 1, 2);
  colC->addWidget(FramePort);

  FrameInfo = frame(this, "FrameInfo");
  auto *info = new QFormLayout(FrameInfo);
  info->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FirmText = named<QLabel>(FrameInfo, "FirmText");
  SerialText = named<QLabel>(FrameInfo, "SerialText");
  VBatText = named<QLabel>(FrameInfo, "VBatText");
  RSSIBar = named<QProgressBar>(FrameInfo, "RSSIBar");
  // showInfo clamps the level to these same limits. If the range changes, the clamp must change
  // with it, because QProgressBar ignores a value outside its range and would go on showing the
  // previous one.
  RSSIBar->setRange(0, 32);
  RSSIBar->setTextVisible(false);
  RSSIBar->setFixedHeight(fontMetrics().height());
  Label9 = named<QLabel>(FrameInfo, "Label9");
  MaxHText = named<QLabel>(FrameInfo, "MaxHText");
  UsedHText = named<QLabel>(FrameInfo, "UsedHText");
  Label1 = label(FrameInfo, "Label1", FirmText);
  Label2 = label(FrameInfo, "Label2", SerialText);
  Label4 = label(FrameInfo, "Label4", VBatText);
  Label5 = label(FrameInfo, "Label5", RSSIBar);
  Label6 = label(FrameInfo, "Label6", MaxHText);
  Label7 = label(FrameInfo, "Label7", UsedHText);
  auto *rssi = new QHBoxLayout;
  rssi->addWidget(RSSIBar, 1);
  rssi->addWidget(Label9);
  info->addRow(Label1, FirmText);
  info->addRow(Label2, SerialText);
  info->addRow(Label4, VBatText);
  info->addRow(Label5, rssi);
  info->addRow(Label6, MaxHText);
  info->addRow(Label7, UsedHText);
  colC->addWidget(FrameInfo);

  PBar = named<QProgressBar>(this, "PBar");
  PBar->setRange(0, 300);
  PBar->setValue(0);
  colC->addWidget(PBar);

  auto *warn = new QHBoxLayout;
  Warning = named<QLabel>(this, "Warning");
  Warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  Warning->setAlignment(Qt::AlignTop);
  WarningText = named<QLabel>(this, "WarningText");
  WarningText->setWordWrap(true);
  warn->addWidget(Warning, 0, Qt::AlignTop);
  warn->addWidget(WarningText, 1);
  colC->addLayout(warn);
  colC->addStretch(1);
  // Both start hidden and are shown together by showWarning. Their captions are still kept up to
  // date meanwhile, so the text is ready in the right language when it appears.
  Warning->hide();
  WarningText->hide();
  // The column grows with its captions and with what the unit reports (a
  // long log depth, another language), never cutting them.
  for (QGroupBox *g : {FramePort, FrameInfo})
    g->setMinimumWidth(fieldWidth + 60);
  WarningText->setFixedWidth(fieldWidth + 20);

  // Typing limits (typing only: text set by the program is never cut) and no
  // "," or control character in any text that goes to the unit.
  guardUnitText(NameBox, 50);
  guardUnitText(SMSCBox, 16);
  guardUnitText(RENVT, 3);
  guardUnitText(RENVN, 3);
  guardUnitText(PTLF, 16);
  guardUnitText(RestoreText, 19);
  guardUnitText(NewTlf, 16);
  // The number dialled goes to the modem, not into a unit line: "," is the
  // modem's dial pause.
  guardModemText(CallNum, 16);
}

// ---- Page interface -----------------------------------------------------------

void General::doLoadText() {
  // Rewords the whole page and can be repeated at any time once the form is built. It sets
  // captions and accessible names but leaves the settings in the fields alone.
  setWindowTitle(T(QStringLiteral("Configuracion general")));
  Anadir->setText(T(QStringLiteral("Añadir")));
  Borrar->setText(T(QStringLiteral("Borrar")));
  Escribir->setText(T(QStringLiteral("Escribir conf.")));
  Leer->setText(T(QStringLiteral("Leer conf.")));
  SearchBut->setText(T(QStringLiteral("Buscar puertos")));
  FrameNombre->setTitle(T(QStringLiteral("Nombre del equipo")));
  FrameCSM->setTitle(T(QStringLiteral("Centro servicio SMS")));
  FrameInfo->setTitle(T(QStringLiteral("Informacion del dispositivo")));
  FrameOwn->setTitle(T(QStringLiteral("Numero propio")));
  FramePort->setTitle(T(QStringLiteral("Puerto")));
  FrameReenv->setTitle(T(QStringLiteral("Tiempo reenvios")));
  FrameRest->setTitle(T(QStringLiteral("Texto restauracion")));
  FrameTelefonos->setTitle(T(QStringLiteral("Lista telefonos autorizados")));
  FrameTRenv->setTitle(T(QStringLiteral("Numero reenvios")));
  CheckMask->setText(T(QStringLiteral("Habilitar mascara")));
  // This caption depends on the connection as well as the language, which is why captionKey
  // includes CommStarted.
  IniCom->setText(app().CommStarted ? T(QStringLiteral("Cerrar comunicacion")) : T(QStringLiteral("Iniciar comunicacion")));
  Label1->setText(T(QStringLiteral("Firm. Version:")));
  Label10->setText(T(QStringLiteral("Prioridad:")));
  Label11->setText(T(QStringLiteral("Telefono:")));
  Label13->setText(T(QStringLiteral("Privilegios:")));
  Label2->setText(T(QStringLiteral("Numero de serie:")));
  Label3->setText(T(QStringLiteral("Min.")));
  Label4->setText(T(QStringLiteral("VBat:")));
  Label5->setText(T(QStringLiteral("GSM:")));
  Label6->setText(T(QStringLiteral("Profundidad historico:")));
  Label7->setText(T(QStringLiteral("Registros ocupados:")));
  Label8->setText(T(QStringLiteral("Lista de telefonos, doble click para editar:")));
  bindLabel(Label8, ListaTlf);
  Titulo->setText(T(QStringLiteral("Configuracion de parametros generales")));
  actAbrir->setText(T(QStringLiteral("Abrir")));
  actGuardar->setText(T(QStringLiteral("Guardar")));
  actIdioma->setText(T(QStringLiteral("Idioma")));
  // The warning's picture is named for a screen reader; the text beside it says why.
  Warning->setAccessibleName(T(QStringLiteral("Aviso")));
  // The sentence is joined from two translated halves around the product name, so the language
  // entries do not have to contain the name.
  WarningText->setText(T(QStringLiteral("La version de firmware del")) + QLatin1Char(' ') + app().ProductName +
                       QLatin1Char(' ') +
                       T(QStringLiteral("no soporta el modo extendido en las mascaras, solo puede seleccionar DI0 a "
                                        "DI7 y A0 a A3.")));

  // The option and list entries name no product, operator or maker: they
  // follow the language too (names stay as they are).
  CSMOtro->setText(T(QStringLiteral("Otro")));
  ModemCheck->setText(T(QStringLiteral("Modem")));
  MaskInclude->setText(T(QStringLiteral("Incluir")));
  MaskExclude->setText(T(QStringLiteral("Excluir")));
  // Rows are renamed in place instead of being cleared and refilled, which would lose the current
  // selection each time the language or connection changes.
  PrioBox->setItemText(0, T(QStringLiteral("No Prio.")));
  for (int p = 1; p < PrioBox->count(); ++p)
    PrioBox->setItemText(p, T(QStringLiteral("Prio.")) + QLatin1Char(' ') + QString::number(p));
  // Starts at 1: row 0 keeps the text buildForm gave it and is not translated.
  for (int i = 1; i < Privilegios->count(); ++i)
    Privilegios->setItemText(i, T(QLatin1String(kPrivileges[i])));

  // The boxes inside a frame are named by the frame's caption.
  NameBox->setAccessibleName(FrameNombre->title());
  // These names copy the frame titles, so they must come after the setTitle calls above, or a
  // screen reader would be given the previous language.
  SMSCBox->setAccessibleName(FrameCSM->title());
  RENVT->setAccessibleName(FrameReenv->title());
  RENVN->setAccessibleName(FrameTRenv->title());
  PTLF->setAccessibleName(FrameOwn->title());
  RestoreText->setAccessibleName(FrameRest->title());
  Puerto->setAccessibleName(FramePort->title());
  CallNum->setAccessibleName(QStringLiteral("Modem"));
  MaskSelection->setAccessibleName(CheckMask->text());
  bindCaption(ComStat, T(QStringLiteral("Estado de la comunicacion")));
  bindCaption(Label9, Label5->text());
  bindCaption(PBar, T(QStringLiteral("Progreso")));
}

void General::doLoadTextStates() {
  // The status line and the device information worded again; the tick does
  // the whole text load again only when the language or the connection
  // changed since this one.
  captionsFor_ = captionKey();
  showInfo();
  // status_ is a function that produces the message, not a stored text, so the same status can be
  // worded again in a new language. While none has been set, ComStat is left alone.
  if (status_)
    ComStat->setText(status_());
}


void General::doClear() {
  // Resets the records in app(), not the controls: resends go back to 5 minutes and 10 attempts.
  // The fields have to be reloaded before the next StoreData, which would otherwise put their old
  // contents back. Emptying Number is enough to free a phone slot, because loading and saving both
  // treat an empty number as unused.
  GeneralConfRec &g = app().GeneralConf;
  g.Nombre.clear();
  g.CSM.clear();
  g.RenvT = 5;
  g.RenvN = 10;
  g.PTLF.clear();
  g.Restore.clear();
  for (int i = 0; i < PhoneUsed; ++i)
    app().AuthPhones.Number[i].clear();
}

void General::doLoadData() {
  const GeneralConfRec &g = app().GeneralConf;
  NameBox->setText(g.Nombre);
  SMSCBox->setText(g.CSM);
  showWhole(RENVT, g.RenvT);
  showWhole(RENVN, g.RenvN, NumberForm::StrNum);
  PTLF->setText(g.PTLF);
  RestoreText->setText(g.Restore);

  // Free slots get no row, so the list closes up any gaps. Phones in slots 0 and 2 appear as rows
  // 0 and 1, and the next doStoreData puts them in slots 0 and 1. A row number is therefore not a
  // reliable slot number until then.
  ListaTlf->clear();
  const AuthPhonesRec &ph = app().AuthPhones;
  for (int i = 0; i < PhoneUsed; ++i)
    if (!ph.Number[i].isEmpty())
      ListaTlf->addItem(entryText(ph, i));
}

void General::doStoreData() {
  // Runs on each tick that stores data, so it has to cope with half-typed fields and must stay
  // cheap.
  GeneralConfRec &g = app().GeneralConf;
  g.Nombre = NameBox->text();
  g.CSM = SMSCBox->text();
  takeNumber(RENVT, g.RenvT);
  takeNumber(RENVN, g.RenvN);
  g.PTLF = PTLF->text();
  g.Restore = RestoreText->text();

  // Row i goes to slot i, and slots past the last row are handed an empty text, so deleting a row
  // also reaches the record. Rows beyond PhoneUsed would not be stored.
  AuthPhonesRec &ph = app().AuthPhones;
  for (int i = 0; i < PhoneUsed; ++i)
    storeEntry(ph, i, i < ListaTlf->count() ? ListaTlf->item(i)->text() : QString());
}

void General::checkFields() {
  CheckText(RENVT, QStringLiteral("int"));
  CheckText(RENVN, QStringLiteral("int"));
}

void General::doSaveConf() {
  // Saves what app() holds, not what the controls show, so edits must have passed through
  // doStoreData first. ConfFile must already name the target file.
  const AppState &a = app();
  const QString &f = a.ConfFile;
  const QString sec = QStringLiteral("GENERAL");
  WriteIni(a.GeneralConf.Nombre, sec, QStringLiteral("NOMBRE"), f);
  WriteIni(a.GeneralConf.CSM, sec, QStringLiteral("CSM"), f);
  WriteIni(StrNum(int(a.GeneralConf.RenvT)), sec, QStringLiteral("RENVT"), f);
  WriteIni(StrNum(int(a.GeneralConf.RenvN)), sec, QStringLiteral("RENVN"), f);
  WriteIni(a.GeneralConf.PTLF, sec, QStringLiteral("PTLF"), f);
  WriteIni(a.GeneralConf.Restore, sec, QStringLiteral("RESTORE"), f);
  // Free slots are written as blanks instead of being skipped. Saving over an existing file would
  // otherwise leave an old phone under its key, to return at the next restore.
  for (int i = 0; i < PhoneUsed; ++i)
    WriteIni(a.AuthPhones.Number[i].isEmpty() ? QString() : entryText(a.AuthPhones, i), sec, phoneKey("TLFM", i), f);
  // An older file's "TLF n" keys would be read again whenever every "TLFM n"
  // is empty, bringing deleted telephones back: blank the ones it holds.
  for (int i = 0; i < PhoneUsed; ++i)
    if (!ReadIni(sec, phoneKey("TLF", i), f).isEmpty())
      WriteIni(QString(), sec, phoneKey("TLF", i), f);
}

// A resend number that does not fit its field ends the restore at that key;
// the caller brings back what was held before and names the entry.
bool General::doRestoreConf(QString *failedEntry) {
  // Values go straight into app() as they are read, so a failure at RENVN comes after the name,
  // SMS centre and RENVT have already been replaced. That is why the caller has to put the earlier
  // configuration back.
  AppState &a = app();
  const QString &f = a.ConfFile;
  const QString sec = QStringLiteral("GENERAL");
  // Builds the entry's name as section and key, for example "GENERAL / RENVT". The caller may pass
  // null when it does not need the name.
  auto fail = [&](const QString &key) {
    if (failedEntry)
      *failedEntry = sec + QStringLiteral(" / ") + key;
    return false;
  };
  a.GeneralConf.Nombre = ReadIni(sec, QStringLiteral("NOMBRE"), f);
  a.GeneralConf.CSM = ReadIni(sec, QStringLiteral("CSM"), f);
  if (auto v = TextToInt32(ReadIni(sec, QStringLiteral("RENVT"), f)))
    a.GeneralConf.RenvT = *v;
  else
    return fail(QStringLiteral("RENVT"));
  // This field is 16 bits wide while RENVT is 32, so 40000 is accepted there but ends the restore
  // here, where the highest value is 32767.
  if (auto v = TextToInt16(ReadIni(sec, QStringLiteral("RENVN"), f)))
    a.GeneralConf.RenvN = *v;
  else
    return fail(QStringLiteral("RENVN"));
  a.GeneralConf.PTLF = ReadIni(sec, QStringLiteral("PTLF"), f);
  a.GeneralConf.Restore = ReadIni(sec, QStringLiteral("RESTORE"), f);

  // A blank key leaves its slot untouched, so phones from the previous configuration must be
  // cleared before this runs.
  bool any = false;
  for (int i = 0; i < PhoneUsed; ++i) {
    const QString v = ReadIni(sec, phoneKey("TLFM", i), f);
    if (!v.isEmpty()) {
      storeEntry(a.AuthPhones, i, v);
      any = true;
    }
  }
  // The older keys are consulted when no newer one held a phone. A single filled "TLFM" key is
  // enough to skip them, so the two formats are never mixed in one list.
  if (!any) {
    for (int i = 0; i < PhoneUsed; ++i) {
      const QString v = ReadIni(sec, phoneKey("TLF", i), f);
      if (!v.isEmpty())
        storeLegacyEntry(a.AuthPhones, i, v);
    }
  }
  return true;
}

// ---- SMS centre ----------------------------------------------------------------

void General::selectCsm(QRadioButton *option) {
  // Needed for calls from CSMCheck, where no click has marked the option. For a button the user
  // has just clicked it changes nothing.
  option->setChecked(true);
  if (option == CSMOtro) {
    // The box is enabled before it is given the focus because Qt does not give focus to a disabled
    // widget. Its text is kept, so the user can edit the number already there.
    SMSCBox->setEnabled(true);
    SMSCBox->setFocus();
    return;
  }
  // CSMVoda is the case left over at the end of the chain, so a further option would need its own
  // test or it would get that number. Disabling the box below stops typing but not storing, since
  // doStoreData reads its text either way.
  SMSCBox->setText(QLatin1String(option == CSMAmen ? kOrange : option == CSMMovi ? kMovistar : kVodafone));
  SMSCBox->setEnabled(false);
}

void General::CSMCheck() {
  // Works back from the number to the option, after a file has filled the box. The match is exact:
  // an empty box, or a known number with a space in it, selects the free-entry option.
  const QString t = SMSCBox->text();
  if (t == QLatin1String(kMovistar))
    selectCsm(CSMMovi);
  else if (t == QLatin1String(kVodafone))
    selectCsm(CSMVoda);
  else if (t == QLatin1String(kOrange))
    selectCsm(CSMAmen);
  else
    selectCsm(CSMOtro);
}


// ---- Timers ----------------------------------------------------------------------

// The captions follow the language and the connection state: the tick
// applies them again only when one of those changed since they were applied.
std::array<int, 4> General::captionKey() {
  // A difference in any of the four values triggers a reload. Opening a connection, for instance,
  // turns the last one from 0 to 1, and the next tick changes the button from starting to closing
  // the communication.
  return {lang().LangSel, lang().loaded(), lang().lineCount(), app().CommStarted};
}

void General::Timer1_Timer() {
  // While a configuration is being read, app() receives values that the controls do not show yet.
  // Storing at that moment would overwrite them with the old contents of the fields.
  if (!app().ReadingConf)
    StoreData();
  if (!uiBuilt())
    return;
  // LoadText also records the new key through doLoadTextStates, so one change causes one reload.
  // Everything from here on touches widgets, hence the return above when they do not exist.
  if (captionKey() != captionsFor_)
    LoadText();
  showWarning();
}

void General::showWarning() {
  // Only a capability word read from this unit can say it lacks the masks.
  const bool warn = app().CommStarted && featuresKnown(app()) && !(app().Features & FeatExtPhoneMask);
  // The picture and its text share one condition, so neither can be left showing without the
  // other. An unread capability word counts as no reason to warn.
  Warning->setVisible(warn);
  WarningText->setVisible(warn);
}

// ---- Device information --------------------------------------------------------

void General::showInfo() {
  const AppState &a = app();
  // Only what this connection read from its unit; the rest stays blank.
  auto shown = [&a](InfoFields field, const QString &text) { return (a.InfoRead & field) ? text : QString(); };
  // The version is held in hundredths: 310 divided by 100.0 is shown as "3.10". Dividing by a
  // whole 100 would drop the decimals, and the fixed two places keep the final zero.
  FirmText->setText(shown(InfoVersion, CommaToDot(QString::number(double(a.FirmVersion) / 100.0, 'f', 2))));
  SerialText->setText(shown(InfoSerial, a.SerialNum));
  VBatText->setText(shown(InfoVBat, StrNum(a.VBat) + QLatin1Char('V')));
  // A unit that cannot measure the level reports 99: the bar stays in range,
  // the number beside it shows what was reported. A level not read is no
  // level of 0: the bar shows none.
  if (a.InfoRead & InfoRSSI)
    RSSIBar->setValue(std::clamp<int>(a.RSSI, 0, 32));
  else
    clearBar(RSSIBar);
  // For a reported 99 the bar stands at 32, its maximum, while this label reads "(99)".
  Label9->setText(shown(InfoRSSI, QLatin1Char('(') + QString::number(a.RSSI) + QLatin1Char(')')));
  const QString records = QLatin1Char(' ') + T(QStringLiteral("Registros"));
  MaxHText->setText(shown(InfoLogSize, StrNum(a.LogSize) + records));
  UsedHText->setText(shown(InfoLogUse, StrNum(a.LogUse) + records));
}

// ---- Toolbar and configuration files -----------------------------------------------

void General::Toolbar_ButtonClick(const QString &key) {
  // Choosing a language needs no refresh here: the next Timer1 tick sees that captionKey has
  // changed and rewords the page.
  if (key == QLatin1String("Abrir"))
    OpenConfFile();
  else if (key == QLatin1String("Guardar"))
    SaveConfFileAs();
  else if (key == QLatin1String("Idioma"))
    lang().AskUser();
}

void General::OpenConfFile() {
  FileRequest r;
  r.save = false;
  r.filter = fileFilter(T(QStringLiteral("Archivo de configuracion VDK (*.vdk)|*.vdk|Todos los ficheros (*.*)|*.*")));
  r.overwritePrompt = false;
  const QString path = AskFile(r);
  // The path has to be in app() before the hook runs, because doRestoreConf takes its file name
  // from there and not from an argument.
  app().ConfFile = path;
  if (path.isEmpty() || !g_restoreConf)
    return;
  // A refused file leaves the configuration held before, shown again: the
  // option, the list and the focus follow it just as they follow a new one.
  g_restoreConf();
  // Must follow the restore, as it chooses the option from the number now in SMSCBox. For a number
  // it does not know, it also moves the focus into that box.
  CSMCheck();
  if (ListaTlf->count() == 0)
    return;
  // Selecting row 0 needs at least one phone, hence the return above for an empty list. In that
  // case the focus stays wherever CSMCheck left it.
  ListaTlf->setCurrentRow(0);
  setFocus();
}

void General::SaveConfFileAs() {
  FileRequest r;
  r.save = true;
  r.filter = fileFilter(T(QStringLiteral("Archivo de configuracion VDK (*.vdk)|*.vdk|Todos los ficheros (*.*)|*.*")));
  // A name typed without an extension becomes a .vdk file, which the first filter of the open
  // dialog will then list.
  r.defaultSuffix = QStringLiteral("vdk");
  r.overwritePrompt = true;
  const QString path = AskFile(r);
  // As when opening, the path is recorded first because doSaveConf writes to ConfFile. An empty
  // path means no file was chosen, and nothing is written.
  app().ConfFile = path;
  if (!path.isEmpty() && g_saveConf)
    g_saveConf();
}
