#include "service/Terminal.h"

#include "link/Comms.h"
#include "platform/core/CommPort.h"
#include "platform/core/IniFile.h"
#include "model/Dialogs.h"
#include "model/Lang.h"
#include "model/Model.h"
#include "model/Rtf.h"
#include "shell/PageForm.h"
#include "shell/TextGuards.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

OSTREL_REGISTER_PAGE("Terminal", Terminal)

namespace {
// While a steady trace keeps the reader draining, what it took is shown this
// often rather than at the end of the drain: painting the log is most of what
// the console costs (five times a second keeps it under 5 % of a core at
// 9600 baud, twenty times a second does not).
constexpr qint64 ShowEveryMs = 200;
// The drain ends at the first pause of this length. Looking after each pause
// rather than waking for every character keeps a steady trace cheap.
constexpr qint32 GapMs = 10;
} // namespace

Terminal::Terminal(QWidget *parent) : ToolWindow(QStringLiteral("Terminal"), parent) {
  Timer1 = startPageTimer(this, "Timer1", 100, [this] { Timer1_Timer(); });
}

void Terminal::buildUi() {
  auto *root = new QVBoxLayout(this);

  EnviarFrame = named<QGroupBox>(this, "EnviarFrame");
  auto *send = new QGridLayout(EnviarFrame);
  TextComando = named<QLineEdit>(EnviarFrame, "TextComando");
  EnviarBut = named<QPushButton>(EnviarFrame, "EnviarBut");
  TextTrama = named<QLineEdit>(EnviarFrame, "TextTrama");
  TramaBut = named<QPushButton>(EnviarFrame, "TramaBut");
  // Frames carry fields separated by commas, so only control characters are
  // kept out of the two lines.
  guardFrameText(TextComando);
  guardFrameText(TextTrama);
  send->addWidget(TextComando, 0, 0);
  send->addWidget(EnviarBut, 0, 1);
  send->addWidget(TextTrama, 1, 0);
  send->addWidget(TramaBut, 1, 1);
  send->setColumnStretch(0, 1);

  TraceEnable = named<QPushButton>(this, "TraceEnable");
  TraceDisable = named<QPushButton>(this, "TraceDisable");
  auto *top = new QHBoxLayout;
  top->addWidget(EnviarFrame, 1);
  auto *trace = new QVBoxLayout;
  trace->addStretch(1);
  trace->addWidget(TraceEnable);
  trace->addWidget(TraceDisable);
  top->addLayout(trace);
  root->addLayout(top);

  TextWin = named<QPlainTextEdit>(this, "TextWin");
  TextWin->setReadOnly(true);
  TextWin->setUndoRedoEnabled(false);
  TextWin->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  TextWin->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  TextWin->setMinimumSize(720, 440);
  TextWin->setPlainText(log_);
  root->addWidget(TextWin, 1);

  BorrarBut = named<QPushButton>(this, "BorrarBut");
  SaveBut = named<QPushButton>(this, "SaveBut");
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(BorrarBut);
  bottom->addWidget(SaveBut);
  root->addLayout(bottom);

  connect(EnviarBut, &QPushButton::clicked, this, &Terminal::EnviarBut_Click);
  connect(TextComando, &QLineEdit::returnPressed, this, &Terminal::EnviarBut_Click);
  connect(TramaBut, &QPushButton::clicked, this, &Terminal::TramaBut_Click);
  connect(TextTrama, &QLineEdit::returnPressed, this, &Terminal::TramaBut_Click);
  connect(TraceEnable, &QPushButton::clicked, this, &Terminal::TraceEnable_Click);
  connect(TraceDisable, &QPushButton::clicked, this, &Terminal::TraceDisable_Click);
  connect(BorrarBut, &QPushButton::clicked, this, &Terminal::BorrarBut_Click);
  connect(SaveBut, &QPushButton::clicked, this, &Terminal::SaveBut_Click);
  updateButtons();
}

void Terminal::doLoadText() {
  EnviarFrame->setTitle(T(QStringLiteral("Enviar")));
  EnviarBut->setText(T(QStringLiteral("Enviar comando")));
  TramaBut->setText(T(QStringLiteral("Enviar trama")));
  TraceEnable->setText(T(QStringLiteral("Habilitar Trazas")));
  TraceDisable->setText(T(QStringLiteral("Inhibir Trazas")));
  BorrarBut->setText(T(QStringLiteral("Borrar")));
  SaveBut->setText(T(QStringLiteral("Salvar")));
  // The two lines have no labels of their own: each is named after its button.
  TextComando->setAccessibleName(EnviarBut->text());
  TextTrama->setAccessibleName(TramaBut->text());
  TextWin->setAccessibleName(QStringLiteral("Terminal"));
}

// ---- Sending -------------------------------------------------------------------

void Terminal::send(const QString &text) { comms().TxSer(text, 0); }

void Terminal::EnviarBut_Click() {
  if (!TextComando->text().isEmpty())
    send(QStringLiteral("#01") + TextComando->text());
}

void Terminal::TramaBut_Click() {
  if (!TextTrama->text().isEmpty())
    send(TextTrama->text());
}

void Terminal::TraceEnable_Click() { send(QStringLiteral("#041")); }

void Terminal::TraceDisable_Click() { send(QStringLiteral("#040")); }

// Nothing can go out without a connection, or while another operation of the
// link owns it.
void Terminal::updateButtons() {
  const bool can = app().CommStarted && !comms().CommsBusy;
  for (QPushButton *b : {EnviarBut, TramaBut, TraceEnable, TraceDisable})
    if (b->isEnabled() != can)
      b->setEnabled(can);
}

// ---- The log -------------------------------------------------------------------

void Terminal::SetVerticalScrollPos(QPlainTextEdit *rtb, int position) {
  if (QScrollBar *bar = rtb ? rtb->verticalScrollBar() : nullptr)
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void Terminal::Timer1_Timer() {
  if (!uiBuilt())
    return;
  updateButtons();
  // The drain pumps events, so the next tick can come while it runs: it
  // leaves the port to the drain under way. Another operation of the link
  // reads its own replies.
  if (reading_ || !isActive() || !app().CommStarted || comms().CommsBusy)
    return;
  reading_ = true;
  QPointer<Terminal> self(this);
  QString got;
  QElapsedTimer shown;
  shown.start();
  auto show = [&] {
    if (got.isEmpty())
      return;
    append(got);
    got.clear();
    SetVerticalScrollPos(TextWin, TextWin->verticalScrollBar()->maximum());
    shown.restart();
  };
  // Whatever is waiting, then a look every 10 ms until a look finds nothing:
  // the drain ends at the first 10 ms without a character. A console hidden
  // meanwhile leaves the rest in the port for its return.
  auto takeWaiting = [&] {
    const qsizetype before = got.size();
    for (QString c; isActive() && !(c = comms().GetChar(0)).isEmpty();)
      got += c;
    return got.size() > before;
  };
  takeWaiting();
  if (isActive()) {
    // One wait for the whole drain, woken by its look timer (or the loss of
    // the link) only: a steady trace costs a wake-up per look, not one per
    // character, nor a wait set up anew for each look.
    QEventLoop drain;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.setInterval(GapMs);
    connect(&look, &QTimer::timeout, &drain, [&] {
      if (!self || !isActive() || !takeWaiting()) {
        drain.quit();
        return;
      }
      if (shown.elapsed() >= ShowEveryMs)
        show();
    });
    connect(&comms().LocalCom(), &CommPort::linkLost, &drain, &QEventLoop::quit);
    look.start();
    drain.exec();
    if (!self)
      return;
  }
  show();
  reading_ = false;
}

void Terminal::append(const QString &chars) {
  QString text;
  text.reserve(chars.size());
  for (QChar c : chars) {
    if (c == u'\n' && crSeen_) {
      crSeen_ = false;
      continue;
    }
    crSeen_ = c == u'\r';
    text += crSeen_ ? QChar(u'\n') : c;
  }
  if (text.isEmpty())
    return;
  log_ += text;
  QTextCursor end(TextWin->document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  trim();
}

void Terminal::setLogLimits(qsizetype max, qsizetype keep) {
  maxLog_ = std::max<qsizetype>(max, 1);
  keepLog_ = std::clamp<qsizetype>(keep, 0, maxLog_);
  if (uiBuilt())
    trim();
}

void Terminal::trim() {
  if (log_.size() <= maxLog_)
    return;
  qsizetype cut = log_.size() - keepLog_;
  // Whole lines go where a line end is near.
  const qsizetype nl = log_.indexOf(u'\n', cut);
  if (nl >= 0 && nl - cut < 4096)
    cut = nl + 1;
  log_.remove(0, cut);
  QTextCursor head(TextWin->document());
  head.setPosition(0);
  head.setPosition(int(cut), QTextCursor::KeepAnchor);
  head.removeSelectedText();
}

void Terminal::BorrarBut_Click() {
  log_.clear();
  crSeen_ = false;
  TextWin->clear();
}

void Terminal::SaveBut_Click() {
  FileRequest r;
  r.save = true;
  r.filter = fileFilter(T(QStringLiteral("Rich text file (*.rtf)|*.rtf|Todos los ficheros (*.*)|*.*")));
  r.defaultSuffix = QStringLiteral("rtf");
  // Asked below, the same way whichever dialog is in use.
  r.overwritePrompt = false;
  const QString path = AskFile(r);
  if (path.isEmpty())
    return;
  const QString shown = QDir::toNativeSeparators(path);
  if (QFileInfo::exists(path) &&
      MsgBox(T(QStringLiteral("El archivo ya existe. ¿Desea reemplazarlo?")) + QStringLiteral("\n") + shown,
             MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
    return;
  // Written whole or not at all, and a failure worded from its cause.
  QString why;
  if (IniFile::writeFileAtomic(path, PlainTextToRtf(log_), std::nullopt, &why))
    return;
  MsgBox(T(QStringLiteral("No se pudo guardar el archivo")) + QStringLiteral("\n") + shown + QStringLiteral("\n") + why,
         MsgButtons::Ok, MsgIcon::Exclamation);
}
