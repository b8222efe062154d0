/*
 * Edits the single record app().GprsConf, which holds the access point, data server and FTP
 * settings, and keeps it in the GPRS section of the configuration file. doClear sets its defaults,
 * doLoadData and doStoreData move it to and from the controls, and doSaveConf and doRestoreConf
 * move it to and from the file. A field added to the record needs its line in all five. The base
 * class sets the order: it stores before saving, clears before restoring and loads after a
 * successful restore. checkFields judges the numeric boxes on each timer tick and again before
 * every store.
 */
#include "shell/GPRS.h"

#include "model/Ini.h"
#include "model/FieldCaptions.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Shared.h"
#include "platform/widgets/IPBox.h"
#include "shell/CheckText.h"
#include "shell/NumberBox.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

OSTREL_REGISTER_PAGE("GPRS", GPRS)
OSTREL_FIELD_CAPTIONS("GPRS", {"ApnServer", "APN Server:"}, {"ApnPass", "APN Password:"},
                      {"ApnUser", "APN User Name:"}, {"ServerIP", "Direccion IP del servidor:", "Parametros GPRS"},
                      {"FtpIP", "Direccion IP del servidor:", "Parametros FTP"}, {"FtpPath", "Ruta:"},
                      {"FtpUser", "Usuario:"}, {"FtpPass", "Contraseña:"})

namespace {
// Shared by saving, restoring and the name of a failed entry, so the three cannot drift apart.
const QString kSection = QStringLiteral("GPRS");
} // namespace

GPRS::GPRS(QWidget *parent) : ConfigPage(QStringLiteral("GPRS"), parent) {
  // The timer exists before the controls do, so its handler has to check uiBuilt.
  Timer1 = startPageTimer(this, "Timer1", 1000, [this] { Timer1_Timer(); });
}

void GPRS::buildUi() {
  auto *root = new QVBoxLayout(this);
  // The page takes exactly the size its layout asks for, so longer captions in another language
  // widen it.
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);

  const int textWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22;
  // Makes one text box. `typed` goes on to guardUnitText, where the numeric boxes pass 2 to 5 and
  // the plain texts pass 0. `wide` chooses between room for 22 digits and room for six digits plus
  // 12 pixels; both are measured in the current font.
  auto box = [&](QWidget *parent, const char *name, int typed, bool wide) {
    auto *e = named<QLineEdit>(parent, name);
    guardUnitText(e, typed);
    if (wide)
      e->setFixedWidth(textWidth);
    else
      e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    return e;
  };
  // Right alignment puts each caption against its field in the next grid column.
  auto rightLabel = [](QLabel *l) {
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };

  // ---- APN ----
  FrameAPN = named<QGroupBox>(this, "FrameAPN");
  auto *apn = new QGridLayout(FrameAPN);
  apn->setHorizontalSpacing(8);
  CheckHabilGPRS = named<QCheckBox>(FrameAPN, "CheckHabilGPRS");
  CheckMantener = named<QCheckBox>(FrameAPN, "CheckMantener");
  auto *checks = new QVBoxLayout;
  checks->addWidget(CheckHabilGPRS);
  checks->addWidget(CheckMantener);
  checks->addStretch(1);
  // The two check boxes share column 0 across all three rows, which leaves rows 0 to 2 free for
  // the captions and fields beside them.
  apn->addLayout(checks, 0, 0, 3, 1);
  TextAPNServer = box(FrameAPN, "TextAPNServer", 0, true);
  TextAPNPassword = box(FrameAPN, "TextAPNPassword", 0, true);
  // Only the display is masked: text() still returns the real characters, which is what
  // doStoreData takes.
  TextAPNPassword->setEchoMode(QLineEdit::Password);
  TextAPNUserName = box(FrameAPN, "TextAPNUserName", 0, true);
  LabelAPNServer = rightLabel(named<QLabel>(FrameAPN, "LabelAPNServer"));
  LabelAPNPassword = rightLabel(named<QLabel>(FrameAPN, "LabelAPNPassword"));
  LabelAPNUserName = rightLabel(named<QLabel>(FrameAPN, "LabelAPNUserName"));
  apn->addWidget(LabelAPNServer, 0, 1);
  apn->addWidget(TextAPNServer, 0, 2);
  apn->addWidget(LabelAPNPassword, 1, 1);
  apn->addWidget(TextAPNPassword, 1, 2);
  apn->addWidget(LabelAPNUserName, 2, 1);
  apn->addWidget(TextAPNUserName, 2, 2);
  TextAPNRetry = box(FrameAPN, "TextAPNRetry", 2, false);
  TextAPNRetryTime = box(FrameAPN, "TextAPNRetryTime", 3, false);
  TextConTimeOut = box(FrameAPN, "TextConTimeOut", 4, false);
  LabelAPNRetry = rightLabel(named<QLabel>(FrameAPN, "LabelAPNRetry"));
  LabelAPNRetryTime = rightLabel(named<QLabel>(FrameAPN, "LabelAPNRetryTime"));
  LabelConTimeOut = rightLabel(named<QLabel>(FrameAPN, "LabelConTimeOut"));
  LabelSegundos = named<QLabel>(FrameAPN, "LabelSegundos");
  LabelSegundos1 = named<QLabel>(FrameAPN, "LabelSegundos1");
  apn->addWidget(LabelAPNRetry, 0, 3);
  apn->addWidget(TextAPNRetry, 0, 4);
  apn->addWidget(LabelAPNRetryTime, 1, 3);
  apn->addWidget(TextAPNRetryTime, 1, 4);
  apn->addWidget(LabelSegundos, 1, 5);
  apn->addWidget(LabelConTimeOut, 2, 3);
  apn->addWidget(TextConTimeOut, 2, 4);
  apn->addWidget(LabelSegundos1, 2, 5);
  // Column 6 is empty and takes all the spare width, which keeps the fields together on the left.
  // The other two frames do the same with column 7.
  apn->setColumnStretch(6, 1);
  root->addWidget(FrameAPN);

  // ---- Data server ----
  FrameGPRS = named<QGroupBox>(this, "FrameGPRS");
  auto *srv = new QGridLayout(FrameGPRS);
  srv->setHorizontalSpacing(8);
  // The address is exchanged as one text through setLongAddress and longAddress. The box is not
  // among those checkFields judges.
  IPInputBox = named<IPBox>(FrameGPRS, "IPInputBox");
  TextPort = box(FrameGPRS, "TextPort", 5, false);
  TextTimeout = box(FrameGPRS, "TextTimeout", 4, false);
  LabelIP = rightLabel(named<QLabel>(FrameGPRS, "LabelIP"));
  LabelPort = rightLabel(named<QLabel>(FrameGPRS, "LabelPort"));
  LabelTimeout = rightLabel(named<QLabel>(FrameGPRS, "LabelTimeout"));
  LabelSegundos2 = named<QLabel>(FrameGPRS, "LabelSegundos2");
  srv->addWidget(LabelIP, 0, 0);
  srv->addWidget(IPInputBox, 0, 1);
  srv->addWidget(LabelPort, 0, 2);
  srv->addWidget(TextPort, 0, 3);
  srv->addWidget(LabelTimeout, 0, 4);
  srv->addWidget(TextTimeout, 0, 5);
  srv->addWidget(LabelSegundos2, 0, 6);
  srv->setColumnStretch(7, 1);
  root->addWidget(FrameGPRS);

  // ---- FTP ----
  FrameFTP = named<QGroupBox>(this, "FrameFTP");
  auto *ftp = new QGridLayout(FrameFTP);
  ftp->setHorizontalSpacing(8);
  IPInputBox1 = named<IPBox>(FrameFTP, "IPInputBox1");
  TextRuta = box(FrameFTP, "TextRuta", 0, true);
  TextFTPUser = box(FrameFTP, "TextFTPUser", 0, true);
  TextFTPPass = box(FrameFTP, "TextFTPPass", 0, true);
  TextFTPPass->setEchoMode(QLineEdit::Password);
  TextFTPRetry = box(FrameFTP, "TextFTPRetry", 2, false);
  TextFTPRetryTime = box(FrameFTP, "TextFTPRetryTime", 4, false);
  LabelIP_FTP = rightLabel(named<QLabel>(FrameFTP, "LabelIP_FTP"));
  LabelRuta = rightLabel(named<QLabel>(FrameFTP, "LabelRuta"));
  LabelFTPUser = rightLabel(named<QLabel>(FrameFTP, "LabelFTPUser"));
  LabelFTPPass = rightLabel(named<QLabel>(FrameFTP, "LabelFTPPass"));
  LabelFTPRetry = rightLabel(named<QLabel>(FrameFTP, "LabelFTPRetry"));
  LabelFTPRetryTime = rightLabel(named<QLabel>(FrameFTP, "LabelFTPRetryTime"));
  LabelSegundos3 = named<QLabel>(FrameFTP, "LabelSegundos3");
  ftp->addWidget(LabelIP_FTP, 0, 0);
  ftp->addWidget(IPInputBox1, 0, 1);
  ftp->addWidget(LabelRuta, 0, 2);
  ftp->addWidget(TextRuta, 0, 3);
  ftp->addWidget(LabelFTPUser, 1, 0);
  ftp->addWidget(TextFTPUser, 1, 1);
  ftp->addWidget(LabelFTPPass, 1, 2);
  ftp->addWidget(TextFTPPass, 1, 3);
  ftp->addWidget(LabelFTPRetry, 0, 4);
  ftp->addWidget(TextFTPRetry, 0, 5);
  ftp->addWidget(LabelFTPRetryTime, 1, 4);
  ftp->addWidget(TextFTPRetryTime, 1, 5);
  ftp->addWidget(LabelSegundos3, 1, 6);
  ftp->setColumnStretch(7, 1);
  root->addWidget(FrameFTP);
}

void GPRS::doLoadText() {
  Titulo->setText(T(QStringLiteral("Configuracion parametros GPRS")));
  FrameAPN->setTitle(T(QStringLiteral("Parametros de la APN")));
  FrameGPRS->setTitle(T(QStringLiteral("Parametros GPRS")));
  FrameFTP->setTitle(T(QStringLiteral("Parametros FTP")));
  CheckMantener->setText(T(QStringLiteral("Mantener la conexion permanentemente")));
  CheckHabilGPRS->setText(T(QStringLiteral("Habilitar comunicacion GPRS")));
  const QString seconds = T(QStringLiteral("Segundos"));
  const QString retries = T(QStringLiteral("Reintentos de conexion:"));
  const QString retime = T(QStringLiteral("Tiempo entre reintentos:"));
  const QString server = T(QStringLiteral("Direccion IP del servidor:"));
  struct Caption {
    QLabel *label;
    QWidget *field;
    QString text;
  };
  // Pairs each caption with the field it names. An empty text marks a label whose wording is
  // shared with another one, such as the retries of the APN and of FTP; those six are filled after
  // the first loop.
  const Caption captions[] = {
      {LabelAPNServer, TextAPNServer, QStringLiteral("APN Server:")},
      {LabelAPNPassword, TextAPNPassword, QStringLiteral("APN Password:")},
      {LabelAPNUserName, TextAPNUserName, QStringLiteral("APN User Name:")},
      {LabelAPNRetry, TextAPNRetry, QString()},
      {LabelAPNRetryTime, TextAPNRetryTime, QString()},
      {LabelConTimeOut, TextConTimeOut, QStringLiteral("Timeout desconexion:")},
      {LabelIP, IPInputBox, QString()},
      {LabelPort, TextPort, QStringLiteral("Puerto:")},
      {LabelTimeout, TextTimeout, QStringLiteral("Timeout:")},
      {LabelIP_FTP, IPInputBox1, QString()},
      {LabelRuta, TextRuta, QStringLiteral("Ruta:")},
      {LabelFTPUser, TextFTPUser, QStringLiteral("Usuario:")},
      {LabelFTPPass, TextFTPPass, QStringLiteral("Contraseña:")},
      {LabelFTPRetry, TextFTPRetry, QString()},
      {LabelFTPRetryTime, TextFTPRetryTime, QString()},
  };
  for (const Caption &c : captions)
    c.label->setText(c.text.isEmpty() ? QString() : T(c.text));
  LabelAPNRetry->setText(retries);
  LabelFTPRetry->setText(retries);
  LabelAPNRetryTime->setText(retime);
  LabelFTPRetryTime->setText(retime);
  LabelIP->setText(server);
  LabelIP_FTP->setText(server);
  for (QLabel *l : {LabelSegundos, LabelSegundos1, LabelSegundos2, LabelSegundos3})
    l->setText(seconds);
  // A second pass, so that every label already has its final text when it is bound to its field.
  // The octet names below extend the address box's accessible name with 1 to 4, so they have to
  // come after this.
  for (const Caption &c : captions)
    bindLabel(c.label, c.field);
  // The address boxes are reached through their first octet; each octet is named.
  for (IPBox *ip : {IPInputBox, IPInputBox1})
    for (int i = 0; i < 4; ++i)
      ip->field(i)->setAccessibleName(ip->accessibleName() + QStringLiteral(" %1").arg(i + 1));
}

// Sets the model only, so it also works before the controls are built; the base class then loads
// the page to show the result. A restore starts from these values too, because RestoreConf clears
// first.
void GPRS::doClear() {
  GprsConfRec &g = app().GprsConf;
  g.ApnServer.clear();
  g.ApnPass.clear();
  g.ApnUser.clear();
  g.ApnRetries = 10;
  // In seconds, like ApnTimeout, ServerTimeout and FtpRetime: the page shows the word for seconds
  // beside those boxes.
  g.ApnRetime = 60;
  g.ApnTimeout = 120;
  g.AlwaysCon = false;
  g.Enabled = false;
  // An address is held as text in the form the address box takes and returns, so a cleared one is
  // "0" and not an empty string.
  g.ServerIP = QStringLiteral("0");
  g.ServerPort = 0;
  g.ServerTimeout = 300;
  g.FtpIP = QStringLiteral("0");
  g.FtpPath.clear();
  g.FtpUser.clear();
  g.FtpPass.clear();
  g.FtpRetries = 10;
  g.FtpRetime = 60;
}

// Through LoadData, the base class runs checkFields after this, so a box painted red for its old
// text is judged again on the value just loaded.
void GPRS::doLoadData() {
  const GprsConfRec &g = app().GprsConf;
  TextAPNServer->setText(g.ApnServer);
  TextAPNPassword->setText(g.ApnPass);
  TextAPNUserName->setText(g.ApnUser);
  showWhole(TextAPNRetry, g.ApnRetries);
  showWhole(TextAPNRetryTime, g.ApnRetime);
  showWhole(TextConTimeOut, g.ApnTimeout);
  CheckMantener->setChecked(g.AlwaysCon);
  CheckHabilGPRS->setChecked(g.Enabled);
  IPInputBox->setLongAddress(g.ServerIP);
  showWhole(TextPort, g.ServerPort);
  showWhole(TextTimeout, g.ServerTimeout);
  IPInputBox1->setLongAddress(g.FtpIP);
  TextRuta->setText(g.FtpPath);
  TextFTPUser->setText(g.FtpUser);
  TextFTPPass->setText(g.FtpPass);
  showWhole(TextFTPRetry, g.FtpRetries);
  showWhole(TextFTPRetryTime, g.FtpRetime);
}

// StoreData runs checkFields just before this, so the verdicts on the boxes are current. Numbers
// go through takeNumber, which is given the field itself and not asked for a value, so that a
// refused box can leave the old number standing.
void GPRS::doStoreData() {
  GprsConfRec &g = app().GprsConf;
  g.ApnServer = TextAPNServer->text();
  g.ApnPass = TextAPNPassword->text();
  g.ApnUser = TextAPNUserName->text();
  takeNumber(TextAPNRetry, g.ApnRetries);
  takeNumber(TextAPNRetryTime, g.ApnRetime);
  takeNumber(TextConTimeOut, g.ApnTimeout);
  g.AlwaysCon = CheckMantener->isChecked();
  g.Enabled = CheckHabilGPRS->isChecked();
  g.ServerIP = IPInputBox->longAddress();
  takeNumber(TextPort, g.ServerPort);
  takeNumber(TextTimeout, g.ServerTimeout);
  g.FtpIP = IPInputBox1->longAddress();
  g.FtpPath = TextRuta->text();
  g.FtpUser = TextFTPUser->text();
  g.FtpPass = TextFTPPass->text();
  takeNumber(TextFTPRetry, g.FtpRetries);
  takeNumber(TextFTPRetryTime, g.FtpRetime);
}

// SaveConf stores the page first when it may. If the page was never built, or a download is
// running, the model is written as it stands.
void GPRS::doSaveConf() {
  const GprsConfRec &g = app().GprsConf;
  const QString &f = app().ConfFile;
  // The three helpers fix the section and the file, so each line below holds just a key and its
  // field. The keys must match those in doRestoreConf letter for letter, or a saved value would
  // not be found again.
  auto text = [&](const char *key, const QString &v) { WriteIni(v, kSection, QLatin1String(key), f); };
  // Takes an int, so the port passes whole as well: 65535 would not fit the 16 bits of the other
  // numbers.
  auto num = [&](const char *key, int v) { WriteIni(StrNum(v), kSection, QLatin1String(key), f); };
  auto flag = [&](const char *key, bool v) { WriteIni(BoolToStr(v), kSection, QLatin1String(key), f); };
  text("APN_SERVER", g.ApnServer);
  text("APN_PASS", g.ApnPass);
  text("APN_USER", g.ApnUser);
  num("APN_RETRIES", g.ApnRetries);
  num("APN_RETIME", g.ApnRetime);
  num("APN_TIMEOUT", g.ApnTimeout);
  flag("ALWAYS_CON", g.AlwaysCon);
  flag("ENABLED", g.Enabled);
  text("SERVER_IP", g.ServerIP);
  num("SERVER_PORT", g.ServerPort);
  num("SERVER_TIMEOUT", g.ServerTimeout);
  text("FTP_IP", g.FtpIP);
  text("FTP_PATH", g.FtpPath);
  text("FTP_USER", g.FtpUser);
  text("FTP_PASS", g.FtpPass);
  num("FTP_RETRIES", g.FtpRetries);
  num("FTP_RETIME", g.FtpRetime);
}

// A number that does not fit its field ends the restore at that key; the
// caller brings back what was held before and names the entry.
bool GPRS::doRestoreConf(QString *failedEntry) {
  GprsConfRec &g = app().GprsConf;
  const QString &f = app().ConfFile;
  // All the helpers below share this flag. Once it is false they do nothing, so failedEntry keeps
  // naming the first bad key, while the fields read before it already hold their new values.
  bool ok = true;
  auto read = [&](const char *key) { return ReadIni(kSection, QLatin1String(key), f); };
  // failedEntry may be null, as it is by default in RestoreConf. For a bad APN_RETRIES it receives
  // "GPRS / APN_RETRIES".
  auto fail = [&](const char *key) {
    if (failedEntry)
      *failedEntry = kSection + QStringLiteral(" / ") + QLatin1String(key);
    ok = false;
  };
  // The field changes only when the text is a 16-bit number: 60 is taken, while 70000 leaves the
  // field as it was and ends the restore.
  auto int16 = [&](const char *key, qint16 &field) {
    if (!ok)
      return;
    if (auto v = TextToInt16(read(key)))
      field = *v;
    else
      fail(key);
  };
  // Texts and flags have no failing case of their own; they test ok only so that nothing more
  // changes after a bad number.
  auto text = [&](const char *key, QString &field) {
    if (ok)
      field = read(key);
  };
  auto flag = [&](const char *key, bool &field) {
    if (ok)
      field = StrToBool(read(key));
  };
  // The order decides which key is reported: if APN_RETIME and FTP_RETRIES are both bad,
  // APN_RETIME is named.
  text("APN_SERVER", g.ApnServer);
  text("APN_PASS", g.ApnPass);
  text("APN_USER", g.ApnUser);
  int16("APN_RETRIES", g.ApnRetries);
  int16("APN_RETIME", g.ApnRetime);
  int16("APN_TIMEOUT", g.ApnTimeout);
  flag("ALWAYS_CON", g.AlwaysCon);
  flag("ENABLED", g.Enabled);
  text("SERVER_IP", g.ServerIP);
  // The port has its own branch because port numbers go up to 65535 and a signed 16-bit field ends
  // at 32767. It tests ok itself, as the helpers do, so that an earlier failure keeps its name.
  if (ok) {
    if (auto v = TextToInt32(read("SERVER_PORT")))
      g.ServerPort = *v;
    else
      fail("SERVER_PORT");
  }
  int16("SERVER_TIMEOUT", g.ServerTimeout);
  text("FTP_IP", g.FtpIP);
  text("FTP_PATH", g.FtpPath);
  text("FTP_USER", g.FtpUser);
  text("FTP_PASS", g.FtpPass);
  int16("FTP_RETRIES", g.FtpRetries);
  int16("FTP_RETIME", g.FtpRetime);
  // On false RestoreConf skips its final load, so the partly read record does not reach the boxes.
  return ok;
}

// The tick only refreshes the verdicts and their colours; nothing is stored. Before buildUi has
// run there are no boxes to judge.
void GPRS::Timer1_Timer() {
  if (uiBuilt())
    checkFields();
}

// Besides the tick, the base class runs this before storing, after loading and when it collects
// the refused fields for an upload.
void GPRS::checkFields() {
  // A numeric box added to the page has to be listed here too; otherwise its text is never judged
  // and refusedFields would not report it.
  for (QLineEdit *e : {TextAPNRetry, TextAPNRetryTime, TextConTimeOut, TextPort, TextTimeout, TextFTPRetry,
                       TextFTPRetryTime})
    CheckText(e, QStringLiteral("int"));
}
