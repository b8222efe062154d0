/*
 * Lets the user pick two Intel HEX files, checks both completely and sends them to the connected
 * unit, showing phase and progress on the page. A click on the start button passes through
 * precondition checks into SendFirmware, which takes an UpdateHold, loads the files through
 * readChecked and hands them to FirmwareUpdate::run. Callbacks report back through setStatus and
 * the progress bar while run is working, so the code reaches the page through guarded pointers
 * from there on. The updating_ flag ties it together: it blocks a second start and keeps a new
 * connection from resetting the display mid-update.
 */
#include "service/Firm.h"

#include "link/Comms.h"
#include "link/FirmwareUpdate.h"
#include "link/IntelHex.h"
#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "shell/General.h"
#include "shell/Main.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"
#include "platform/core/SysText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

OSTREL_REGISTER_PAGE("Firm", Firm)

// Everything an update takes away from the user, given back on every way out:
// the pointer, the navigation and the page's own controls.
class UpdateHold {
public:
  explicit UpdateHold(Firm *page) : page_(page) {
    // Qt stacks override cursors, so this push needs exactly one restoreOverrideCursor, which the
    // destructor makes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setNavigationEnabled(false);
    page->updating_ = true;
    page->setControlsEnabled(false);
  }
  ~UpdateHold() {
    setNavigationEnabled(true);
    QApplication::restoreOverrideCursor();
    // The page may have been destroyed while the update ran; the cursor and the navigation are
    // given back even then, and only the page's own state is skipped.
    if (page_) {
      page_->updating_ = false;
      page_->setControlsEnabled(true);
    }
  }
  // A copy would run the destructor twice, popping a cursor it never pushed and unlocking the page
  // while the first hold still stands.
  UpdateHold(const UpdateHold &) = delete;
  UpdateHold &operator=(const UpdateHold &) = delete;

private:
  QPointer<Firm> page_;
};

namespace {
// Turns a fault into the reason that readChecked appends to its message. Empty and None yield an
// empty string: readChecked words an empty file itself, before it would come here.
QString hexFault(HexCheck::Fault f) {
  switch (f) {
  case HexCheck::Fault::NotARecord:
    return T(QStringLiteral("la linea no empieza por \":\""));
  case HexCheck::Fault::BadDigits:
    return T(QStringLiteral("caracteres que no son cifras hexadecimales"));
  case HexCheck::Fault::OddDigits:
    return T(QStringLiteral("un numero impar de cifras hexadecimales"));
  case HexCheck::Fault::BadLength:
    return T(QStringLiteral("la longitud del registro no es correcta"));
  case HexCheck::Fault::BadChecksum:
    return T(QStringLiteral("la suma de control no es correcta"));
  case HexCheck::Fault::BadType:
  case HexCheck::Fault::BadTypeLength:
    return T(QStringLiteral("tipo de registro no valido"));
  case HexCheck::Fault::NoEndRecord:
    return T(QStringLiteral("falta el registro final"));
  case HexCheck::Fault::AfterEnd:
    return T(QStringLiteral("hay datos tras el registro final"));
  case HexCheck::Fault::NoFinalLineBreak:
    return T(QStringLiteral("falta el salto de linea final"));
  case HexCheck::Fault::Empty:
  case HexCheck::Fault::None:
    break;
  }
  return {};
}

// Quotes the unit's reply as received, or says that there was none, so that a silent unit can be
// told from one that answered something unexpected.
QString replyText(const QString &reply) {
  if (reply.isEmpty())
    return T(QStringLiteral("La unidad no respondio"));
  return T(QStringLiteral("Respuesta de la unidad:")) + QStringLiteral(" \"") + reply + QLatin1Char('"');
}

// Why an update failed, line by line (each line is one text of the language file).
QString failureText(const FirmwareUpdate::Result &r) {
  using F = FirmwareUpdate::Failure;
  switch (r.failure) {
  case F::Busy:
    return T(QStringLiteral("Hay otra operacion en curso con la unidad; espere a que termine"));
  case F::EraseNotStarted:
    return T(QStringLiteral("La unidad no confirmo el borrado de la flash")) + QLatin1Char('\n') + replyText(r.reply);
  case F::EraseNotFinished:
    return T(QStringLiteral("La unidad no termino el borrado de la flash")) + QLatin1Char('\n') + replyText(r.reply);
  // The byte count goes in after translation, so every translated text has to keep its %1.
  case F::NoProgress:
    return T(QStringLiteral("La unidad dejo de confirmar la imagen (sin \"...\" tras %1 bytes)")).arg(r.sent);
  case F::LoaderRefused:
    return T(QStringLiteral("La unidad no acepto el Burnlet")) + QLatin1Char('\n') + replyText(r.reply);
  case F::LinkLost:
    return T(QStringLiteral("Se perdio la conexion con la unidad"));
  case F::None:
    break;
  }
  return {};
}
} // namespace

Firm::Firm(QWidget *parent) : ToolWindow(QStringLiteral("Firm"), parent) {
  // Captions follow a change of language within half a second.
  Timer1 = startPageTimer(this, "Timer1", 500, [this] { LoadText(); });
  // The status and the bar speak of the unit that was updated (its update
  // ends with its connection): the next connection starts without them.
  connect(&comms(), &Comms::connectionStarting, this, [this] {
    // A connection starting during an update must not wipe the status and progress of that update.
    if (updating_)
      return;
    // Needs no built controls: the text is stored, and doLoadText shows it once the labels exist.
    setStatus(QStringLiteral("Preparado"));
    if (uiBuilt())
      PBar->setValue(0);
  });
}

void Firm::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setSizeConstraint(QLayout::SetFixedSize);
  Titulo = pageTitle(this, 1.3);
  root->addWidget(Titulo);

  auto *grid = new QGridLayout;
  // Room for sixty digits in the current font, so the path boxes scale with the font instead of
  // having a fixed pixel width.
  const int pathWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60;
  // Each call fills two grid rows, the label across both columns and then the box with its button.
  // That is why the calls below pass rows 0 and 2; a third pair would start at 4.
  auto pathRow = [&](int row, const char *label, const char *box, const char *button) {
    auto *l = named<QLabel>(this, label);
    auto *e = named<QLineEdit>(this, box);
    auto *b = named<QPushButton>(this, button);
    e->setMinimumWidth(pathWidth);
    bindLabel(l, e);
    grid->addWidget(l, row, 0, 1, 2);
    grid->addWidget(e, row + 1, 0);
    grid->addWidget(b, row + 1, 1);
    return std::make_tuple(l, e, b);
  };
  // The order in std::tie must match the tuple returned by pathRow: label, box, button.
  std::tie(LabelFirm, FirmPath, FirmBut) = pathRow(0, "LabelFirm", "FirmPath", "FirmBut");
  std::tie(LabelLoader, LoaderPath, LoaderBut) = pathRow(2, "LabelLoader", "LoaderPath", "LoaderBut");
  root->addLayout(grid);

  StarBut = named<QPushButton>(this, "StarBut");
  auto *start = new QHBoxLayout;
  start->addStretch(1);
  start->addWidget(StarBut);
  root->addLayout(start);

  LabelInfo = named<QLabel>(this, "LabelInfo");
  LabelInfo->setWordWrap(true);
  root->addWidget(LabelInfo);
  PBar = named<QProgressBar>(this, "PBar");
  // Only the idle range; during an update setMax replaces the maximum with the one the update
  // reports.
  PBar->setRange(0, 100);
  PBar->setValue(0);
  root->addWidget(PBar);

  connect(FirmBut, &QPushButton::clicked, this, &Firm::FirmBut_Click);
  connect(LoaderBut, &QPushButton::clicked, this, &Firm::LoaderBut_Click);
  connect(StarBut, &QPushButton::clicked, this, &Firm::StarBut_Click);
}

// Sets captions only and leaves the typed paths and the bar's value alone, so a change of language
// loses no input.
void Firm::doLoadText() {
  Titulo->setText(T(QStringLiteral("Actualizacion de firmware")));
  LabelFirm->setText(T(QStringLiteral("Ruta del archivo de firmware:")));
  LabelLoader->setText(T(QStringLiteral("Ruta del archivo Burnlet:")));
  FirmBut->setText(T(QStringLiteral("Buscar")));
  LoaderBut->setText(T(QStringLiteral("Buscar")));
  StarBut->setText(T(QStringLiteral("Iniciar")));
  bindLabel(LabelFirm, FirmPath);
  bindLabel(LabelLoader, LoaderPath);
  bindCaption(LabelInfo, T(QStringLiteral("Estado")));
  bindCaption(PBar, T(QStringLiteral("Progreso")));
  // The status stays what it was, in the language now selected.
  LabelInfo->setText(T(status_));
}

void Firm::setStatus(const QString &source) {
  // The untranslated source is kept, because a text already translated could not be looked up
  // again after a change of language.
  status_ = source;
  if (uiBuilt())
    LabelInfo->setText(T(source));
}

void Firm::setControlsEnabled(bool on) {
  if (!uiBuilt())
    return;
  for (QWidget *w : std::initializer_list<QWidget *>{FirmPath, FirmBut, LoaderPath, LoaderBut, StarBut})
    w->setEnabled(on);
}

// ---- File choice -----------------------------------------------------------------

QString Firm::chooseFile() {
  FileRequest r;
  r.save = false;
  // The filter also offers all files, so the extension proves nothing; the content is judged later
  // in readChecked.
  r.filter = fileFilter(T(QStringLiteral("Intel hex file (*.hex)|*.hex|Todos los ficheros (*.*)|*.*")));
  r.overwritePrompt = false;
  return AskFile(r);
}

void Firm::FirmBut_Click() {
  const QString path = chooseFile();
  // An empty result means that nothing was chosen, and the path entered before stays.
  if (!path.isEmpty())
    FirmPath->setText(path);
}

void Firm::LoaderBut_Click() {
  const QString path = chooseFile();
  if (!path.isEmpty())
    LoaderPath->setText(path);
}

// Collects the reason for a refusal in `why`; an empty `why` at the end means success. On failure
// `out` is emptied, so a caller never holds the content of a refused file.
bool Firm::readChecked(const QString &path, const QString &which, QByteArray &out) {
  QString why;
  QFile f(path);
  if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
    why = T(QStringLiteral("No se puede leer el archivo:")) + QLatin1Char(' ') + SysText::readCause(path);
  } else if (f.size() > MaxFileBytes) {
    // The size is tested before reading, so an oversized file is not loaded into memory. The limit
    // itself passes: 16777216 bytes are accepted, 16777217 are not.
    why = T(QStringLiteral("El archivo es demasiado grande para ser un firmware"));
  } else {
    out = f.readAll();
    const HexCheck check = CheckIntelHex(out);
    // The read error is tested before the verdict on the content, since a file read only in part
    // would otherwise be reported as bad Intel HEX. Empty comes next because hexFault has no text
    // for it, and the line number is named only when it is above 0.
    if (f.error() != QFileDevice::NoError)
      why = T(QStringLiteral("No se puede leer el archivo:")) + QLatin1Char(' ') + SysText::readCause(path);
    else if (check.fault == HexCheck::Fault::Empty)
      why = T(QStringLiteral("El archivo esta vacio"));
    else if (!check.ok() && check.line > 0)
      why = T(QStringLiteral("No es un archivo Intel HEX valido, linea %1: %2")).arg(check.line).arg(hexFault(check.fault));
    else if (!check.ok())
      why = T(QStringLiteral("No es un archivo Intel HEX valido: %1")).arg(hexFault(check.fault));
  }
  if (why.isEmpty())
    return true;
  out.clear();
  MsgBox(which + QStringLiteral(": ") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + why, MsgButtons::Ok,
         MsgIcon::Exclamation);
  return false;
}

// ---- The update ------------------------------------------------------------------

void Firm::StarBut_Click() {
  if (updating_)
    return;
  if (!app().CommStarted) {
    MsgBox(T(QStringLiteral("Debe iniciar la comunicacion primero")));
    return;
  }
  // Each check that fails is named after the message.
  QStringList why;
  // Both paths are checked before anything is shown, so one message lists everything that is
  // wrong. With both boxes empty it has three lines: the heading and two reasons.
  if (FirmPath->text().isEmpty())
    why << T(QStringLiteral("Falta la ruta del archivo de firmware"));
  if (LoaderPath->text().isEmpty())
    why << T(QStringLiteral("Falta la ruta del archivo Burnlet"));
  else if (!LoaderPath->text().contains(QLatin1String(LoaderWord), Qt::CaseSensitive))
    why << T(QStringLiteral("La ruta del archivo Burnlet no contiene \"%1\" (mayusculas y minusculas cuentan)")).arg(
               QLatin1String(LoaderWord));
  if (!why.isEmpty()) {
    MsgBox(T(QStringLiteral("Debe seleccionar la ruta de los dos archivos")) + QLatin1Char('\n') +
           why.join(QLatin1Char('\n')));
    return;
  }
  SendFirmware();
}

void Firm::SendFirmware() {
  // The paths are read from the edit boxes below, so the controls must exist even when this is
  // called without the page having been shown.
  ensureUi();
  // Must come before the hold: a nested call that took its own would, on leaving, unlock the page
  // under the update still running.
  if (updating_)
    return;
  QPointer<Firm> self(this);
  UpdateHold hold(this);

  // Nothing is erased before both files are known good.
  QByteArray image, loader;
  // The loader is read only if the firmware file passed, so at most one refusal is shown per
  // attempt.
  if (!readChecked(FirmPath->text(), T(QStringLiteral("Archivo de firmware")), image) ||
      !readChecked(LoaderPath->text(), T(QStringLiteral("Archivo Burnlet")), loader))
    return;

  QPointer<QProgressBar> bar = PBar;
  // Captures the guarded pointer rather than `this`, so a phase reported after the page is gone
  // does nothing.
  auto status = [self](const QString &source) {
    if (self)
      self->setStatus(source);
  };
  FirmwareUpdate update(comms());
  update.onPhase = [status](FirmwareUpdate::Phase p) {
    switch (p) {
    case FirmwareUpdate::Phase::Erasing:
      status(QStringLiteral("Borrando flash..."));
      break;
    case FirmwareUpdate::Phase::Image:
      status(QStringLiteral("Cargando imagen..."));
      break;
    case FirmwareUpdate::Phase::Loader:
      status(QStringLiteral("Cargando Burnlet en RAM..."));
      break;
    }
  };
  update.progress.setMax = [bar](int m) {
    // A maximum of 0 with a minimum of 0 would turn the bar into Qt's busy indicator, so 0 becomes
    // 1.
    if (bar)
      bar->setMaximum(std::max(m, 1));
  };
  update.progress.setValue = [bar](int v) {
    // QProgressBar ignores values outside its range; with a maximum of 100, a report of 105 is
    // shown as 100 instead of being dropped.
    if (bar)
      bar->setValue(std::clamp(v, bar->minimum(), bar->maximum()));
  };
  update.waits = waits_;
  const FirmwareUpdate::Result r = update.run(image, loader);
  // Has to follow run directly: if the page was destroyed meanwhile, no member may be touched, and
  // the hold still gives back cursor and navigation.
  if (!self)
    return;
  if (!r.ok()) {
    status(QStringLiteral("¡Error!"));
    MsgBox(T(QStringLiteral("¡Error!")) + QLatin1Char('\n') + failureText(r), MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  status(QStringLiteral("Escribiendo imagen en flash, espere a que el led parpadee de nuevo..."));
  // The unit now copies the image by itself: the connection is closed by the
  // connection driver's next tick.
  // (A link the unit's restart has lost is closed already: no request then,
  // which would start a new connection.)
  if (auto *general = dynamic_cast<General *>(PageRegistry::instance().window(QStringLiteral("General"))))
    if (app().CommStarted)
      general->IniCom_Click();
  // The hold lasts until this message returns, so navigation and controls stay locked while the
  // warning is open.
  MsgBox(T(QStringLiteral("NO CORTE LA ALIMENTACION MIENTRAS DURE LA ACTUALIZACION")), MsgButtons::Ok,
         MsgIcon::Exclamation);
}
