#include "shell/Main.h"

#include "link/ConfUpload.h"
#include "model/Dialogs.h"
#include "model/Ini.h"
#include "model/Lang.h"
#include "model/QtLanguage.h"
#include "model/Model.h"
#include "model/PageRegistry.h"
#include "model/Shared.h"
#include "shell/General.h"
#include "shell/NavTree.h"
#include "shell/PageForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QIcon>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeWidget>

namespace {
Main *g_main = nullptr;
std::function<void()> g_linkRelease;

// The hourglass for as long as a long operation runs, back on every path.
class BusyPointer {
public:
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { restore(); }
  void restore() {
    if (on_)
      QApplication::restoreOverrideCursor();
    on_ = false;
  }

private:
  bool on_ = true;
};

// The per-user settings: application MakerName, section ProductName.
class UserSettings {
public:
  UserSettings() : s_(app().MakerName, app().ProductName) { s_.beginGroup(app().ProductName); }
  ~UserSettings() {
    s_.endGroup();
    s_.sync();
  }
  // An absent key reads as the empty text; a hand-edited value that the store
  // reads as a list ("1, 2") comes back as its text.
  QString text(const QString &key) const {
    const QVariant v = s_.value(key);
    if (v.typeId() == QMetaType::QStringList)
      return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
  }
  void set(const QString &key, const QString &value) { s_.setValue(key, value); }

private:
  QSettings s_;
};

const char *const PageNameProperty = "ostrelPage";
const int TreeWidth = 200;

QMdiSubWindow *frameOf(PageWindow *w) {
  auto *widget = w ? qobject_cast<QWidget *>(w->object()) : nullptr;
  return widget ? qobject_cast<QMdiSubWindow *>(widget->parentWidget()) : nullptr;
}
} // namespace

std::optional<qint16> SettingNumber(const QString &text) {
  static const QRegularExpression number(QStringLiteral("^[ \\t]*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch())
    return qint16(0);
  return ToInt16(m.captured(1).toDouble());
}

Main *Main::instance() { return g_main; }

void Main::setLinkRelease(std::function<void()> release) { g_linkRelease = std::move(release); }

void setNavigationEnabled(bool enabled) {
  if (Main *m = Main::instance())
    m->Tree()->setEnabled(enabled);
}

Main::Main(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Main"));
  g_main = this;

  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("ClientArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);

  panel_ = new QDockWidget(this);
  panel_->setObjectName(QStringLiteral("Picture1"));
  panel_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  panel_->setTitleBarWidget(new QWidget(panel_));
  tree_ = new QTreeWidget(panel_);
  tree_->setObjectName(QStringLiteral("Tree"));
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setMinimumWidth(TreeWidth);
  panel_->setWidget(tree_);
  addDockWidget(Qt::LeftDockWidgetArea, panel_);
  connect(tree_, &QTreeWidget::itemClicked, this, &Main::itemClicked);
  connect(tree_, &QTreeWidget::itemActivated, this, &Main::itemClicked);

  PageRegistry::instance().setCreatedHook([this](const QString &name, PageWindow *w) { adopt(name, w); });
  pageFramer() = [this](QWidget *page) { frame(page); };
  General::setFileHooks([this] { SaveConf(); }, [this] { return RestoreConf(); });

  startUp();
}

Main::~Main() {
  if (!shutDown_) {
    PageRegistry::instance().setCreatedHook({});
    General::setFileHooks({}, {});
  }
  if (g_main == this) {
    g_main = nullptr;
    pageFramer() = nullptr;
  }
}

void Main::startUp() {
  AppState &a = app();
  setEditionValues(QCoreApplication::applicationDirPath());
  setWindowTitle(QStringLiteral("%1 %2 v%3.%4")
                     .arg(a.MakerName, a.ProductName)
                     .arg(OSTREL_VERSION_MAJOR)
                     .arg(OSTREL_VERSION_MINOR));
  // An icon that cannot be read leaves the window without one.
  if (QFileInfo(a.IconPath).isReadable()) {
    const QIcon icon(a.IconPath);
    if (!icon.availableSizes().isEmpty())
      setWindowIcon(icon);
  }
  // A fixed frame: no resizing border and no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The pages are laid out for a client area of ClientSize, whatever room the
  // tree panel and its frame take beside it: the frame is sized around both.
  mdi_->setFrameShape(QFrame::NoFrame);
  mdi_->setFixedSize(ClientSize);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  a.ReadingConf = false;
  lang().Init(); // without a language file the texts stay in Spanish
  readSettings();
  buildNavTree(tree_);

  PageRegistry &reg = PageRegistry::instance();
  reg.forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.Clear(); });
  for (const QString &name : PageRegistry::order(PageOrder::Clear))
    if (PageWindow *w = reg.window(name)) {
      w->hidePage();
      if (QMdiSubWindow *f = frameOf(w))
        f->hide();
    }
  if (PageWindow *t = reg.window(QStringLiteral("Terminal"))) {
    t->hidePage();
    if (QMdiSubWindow *f = frameOf(t))
      f->hide();
  }
}

void Main::readSettings() {
  UserSettings s;
  const QString idioma = s.text(QStringLiteral("Idioma"));
  const QString comPort = s.text(QStringLiteral("ComPort"));
  if (idioma.isEmpty() || comPort.isEmpty()) {
    s.set(QStringLiteral("ComPort"), QStringLiteral("1"));
    lang().AskUser();
    s.set(QStringLiteral("Idioma"), QString::number(lang().LangSel));
  }
  // A value out of the 16-bit range keeps the language in force.
  if (const std::optional<qint16> sel = SettingNumber(s.text(QStringLiteral("Idioma"))))
    lang().LangSel = *sel;
  applyQtLanguage();
}

void Main::adopt(const QString &name, PageWindow *w) {
  auto *widget = qobject_cast<QWidget *>(w->object());
  if (!widget || !widget->isWindow() || qobject_cast<QMdiSubWindow *>(widget->parentWidget()))
    return;
  // The frame waits for the page's first show: most pages are never shown in
  // a session, and a frame costs its style's title-bar icons.
  widget->setProperty(PageNameProperty, name);
  // Pages build their controls when first shown, and some grow with the
  // texts they are given: the frame follows the page's size.
  widget->installEventFilter(this);
}

QMdiSubWindow *Main::frame(QWidget *page) {
  if (!page)
    return nullptr;
  if (auto *sub = qobject_cast<QMdiSubWindow *>(page->parentWidget()))
    return sub;
  const QString name = page->property(PageNameProperty).toString();
  if (name.isEmpty() || !page->isWindow())
    return nullptr;
  // A child window without border or title bar: the tree alone decides which
  // page shows, so a page has no buttons that could hide or shrink it.
  auto *sub = new QMdiSubWindow(nullptr, Qt::SubWindow | Qt::FramelessWindowHint);
  sub->setObjectName(name + QStringLiteral("Frame"));
  sub->setProperty(PageNameProperty, name);
  // Pages are hidden, never closed, while the program runs.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->setWidget(page);
  mdi_->addSubWindow(sub);
  sub->adjustSize();
  sub->setFixedSize(sub->sizeHint().expandedTo(sub->minimumSizeHint()));
  sub->hide();
  sub->installEventFilter(this);
  return sub;
}

bool Main::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() == QEvent::Resize) {
    auto *page = qobject_cast<QWidget *>(watched);
    if (auto *sub = page ? qobject_cast<QMdiSubWindow *>(page->parentWidget()) : nullptr)
      sub->setFixedSize(sub->sizeHint().expandedTo(sub->minimumSizeHint()));
  }
  if (e->type() == QEvent::Close) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
      // The close box of a page only hides it (its edits are stored).
      e->ignore();
      const QString name = sub->property(PageNameProperty).toString();
      if (PageWindow *w = PageRegistry::instance().existing(name))
        w->hidePage();
      sub->hide();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void Main::itemClicked(QTreeWidgetItem *item) {
  if (item)
    NodeClick(item->data(0, NavKeyRole).toString());
}

void Main::NodeClick(const QString &key) {
  if (!tree_->isEnabled())
    return;
  PageRegistry &reg = PageRegistry::instance();
  // Every page is hidden first (created hidden if it does not exist yet), so
  // the page shown last stores its record.
  for (const QString &name : PageRegistry::order(PageOrder::Hide))
    if (PageWindow *w = reg.window(name)) {
      w->hidePage();
      if (QMdiSubWindow *f = frameOf(w))
        f->hide();
    }
  const std::optional<NavTarget> target = navTarget(key);
  if (!target)
    return;
  PageWindow *w = reg.window(target->page);
  if (!w)
    return;
  if (target->index)
    if (auto *p = dynamic_cast<ConfigPageInterface *>(w))
      p->ChangeIndex(*target->index);
  w->showPage();
  if (QMdiSubWindow *f = frameOf(w)) {
    f->show();
    f->move(0, 0);
    mdi_->setActiveSubWindow(f);
  }
  // The keyboard stays in the tree, where the user chooses the next page;
  // Tab goes into the page.
  tree_->setFocus(Qt::OtherFocusReason);
}

namespace {
// A save is never refused for a field its page refuses (a close does not ask,
// and the rest of the work would be lost with it): the file holds that
// field's last accepted value, the one the model kept, and the user is told
// which fields those are: the ones that would stop an upload, named as it
// names them.
void tellRefusedKept() {
  const QList<RefusedField> refused = ShownRefusedFields();
  if (refused.isEmpty())
    return;
  QStringList text{T(QStringLiteral("Se guardo el archivo de configuracion, pero estos campos tienen un valor no valido "
                                    "(marcado en rojo): el archivo guarda su ultimo valor aceptado."))};
  for (const RefusedField &f : refused)
    text << RefusedFieldPlace(f);
  MsgBox(text.join(QLatin1Char('\n')), MsgButtons::Ok, MsgIcon::Exclamation);
}
} // namespace

bool Main::SaveConf() {
  const QString file = app().ConfFile;
  if (file.isEmpty())
    return false;
  BusyPointer busy;
  IniBatch batch(file);
  WriteIni(app().ProductKey, QStringLiteral("General"), QStringLiteral("VERSION"), file);
  PageRegistry::instance().forEachPage(PageOrder::Files, [](const QString &, ConfigPageInterface &p) { p.SaveConf(); });
  if (batch.commit()) {
    busy.restore();
    tellRefusedKept();
    return true;
  }
  busy.restore();
  MsgBox(T(QStringLiteral("No se pudo guardar el archivo de configuracion")) + QStringLiteral("\n") +
             QDir::toNativeSeparators(file) + QStringLiteral("\n") + batch.errorText(),
         MsgButtons::Ok, MsgIcon::Exclamation);
  return false;
}

namespace {
// "CTIMER 0", "CTIMER 1", ... "CTIMER 15", "GPRS" -> "CTIMER 0-15, GPRS".
QString compactSections(const QStringList &sections) {
  static const QRegularExpression numbered(QStringLiteral("^(.*\\S)\\s+(\\d+)$"));
  QStringList out;
  QString word;
  int first = -1, lastNumber = -1;
  auto flush = [&] {
    if (first >= 0)
      out << word + u' ' + QString::number(first) + (lastNumber > first ? u'-' + QString::number(lastNumber) : QString());
    first = -1;
  };
  for (const QString &s : sections) {
    const QRegularExpressionMatch m = numbered.match(s);
    if (m.hasMatch()) {
      const int n = m.captured(2).toInt();
      if (first >= 0 && m.captured(1) == word && n == lastNumber + 1) {
        lastNumber = n;
        continue;
      }
      flush();
      word = m.captured(1);
      first = lastNumber = n;
      continue;
    }
    flush();
    out << s;
  }
  flush();
  return out.join(QStringLiteral(", "));
}

// After an open: a file cut short, or one without some of the sections the
// pages read, was opened all the same (those parts of the configuration did
// not come from the file); the user is told which.
void tellIncompleteFile(const IniBatch &batch) {
  const QStringList missing = batch.missingSections();
  const bool cut = batch.fileCutShort();
  if (missing.isEmpty() && !cut)
    return;
  QStringList text;
  if (cut)
    text << T(QStringLiteral("El archivo termina a mitad de una linea: esta cortado."));
  if (!missing.isEmpty())
    text << T(QStringLiteral("Estas secciones faltaban en el archivo; sus valores no vienen del archivo:")) +
                QLatin1Char('\n') + compactSections(missing);
  MsgBox(text.join(QLatin1Char('\n')), MsgButtons::Ok, MsgIcon::Exclamation);
}
} // namespace

bool Main::RestoreConf() {
  const QString file = app().ConfFile;
  BusyPointer busy;
  IniBatch batch(file);
  if (file.isEmpty() || ReadIni(QStringLiteral("General"), QStringLiteral("VERSION"), file) != app().ProductKey) {
    busy.restore();
    MsgBox(T(QStringLiteral("No es un archivo de configuracion valido")));
    return false;
  }
  // All or nothing: a page that cannot take its entries brings back the
  // configuration held before the open.
  const ConfigSnapshot before = takeSnapshot();
  PageRegistry &reg = PageRegistry::instance();
  QString failedPage, failedEntry;
  reg.forEachPage(PageOrder::Files, [&](const QString &name, ConfigPageInterface &p) {
    if (!failedPage.isEmpty())
      return;
    QString entry;
    if (!p.RestoreConf(&entry)) {
      failedPage = name;
      failedEntry = entry;
    }
  });
  if (failedPage.isEmpty()) {
    // What a page said of a transfer spoke of the values held before.
    reg.forEachPage(PageOrder::Files, [](const QString &, ConfigPageInterface &p) { p.clearTransferStatus(); });
    busy.restore();
    tellIncompleteFile(batch);
    return true;
  }
  restoreSnapshot(before);
  reg.forEachPage(PageOrder::Clear, [](const QString &, ConfigPageInterface &p) { p.LoadData(); });
  busy.restore();
  MsgBox(T(QStringLiteral("No se pudo leer el archivo de configuracion; no se ha cambiado nada")) +
             QStringLiteral("\n") + failedPage + (failedEntry.isEmpty() ? QString() : QStringLiteral(": ") + failedEntry),
         MsgButtons::Ok, MsgIcon::Exclamation);
  return false;
}

void Main::closeEvent(QCloseEvent *e) {
  shutDown();
  e->accept();
}

void Main::shutDown() {
  if (shutDown_)
    return;
  shutDown_ = true;
  PageRegistry &reg = PageRegistry::instance();
  {
    UserSettings s;
    // "COM 3" is stored as " 3": the entry without "COM".
    QString port;
    if (auto *g = dynamic_cast<General *>(reg.existing(QStringLiteral("General"))))
      port = g->selectedPortEntry().mid(3);
    if (port.isEmpty()) {
      // No port selected (none found): keep the stored value; an empty one
      // would make the next start a first run.
      port = s.text(QStringLiteral("ComPort"));
      if (port.isEmpty())
        port = QString::fromLatin1(ComPortFallback);
    }
    s.set(QStringLiteral("ComPort"), port);
    s.set(QStringLiteral("Idioma"), StrNum(int(lang().LangSel)));
  }
  // The link lets the port go; nothing is sent to the unit or the modem.
  if (g_linkRelease)
    g_linkRelease();
  reg.setCreatedHook({});
  General::setFileHooks({}, {});
  reg.destroyAll();
  QCoreApplication::quit();
}
