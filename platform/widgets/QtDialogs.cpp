/*
 * Turns dialog requests into modal Qt dialogs, waits for the user and hands back a plain result.
 * Small helpers map the request enums onto Qt's and choose the parent window, title and icon.
 * Prompts and choices take two steps: a build function makes the form and names its controls, then
 * prompt() or choose() runs it and finds the input by that object name, so the names must match on
 * both sides. Cancelling gives an empty path from file(), nullopt from prompt() and -1 from
 * choose().
 */
#include "platform/widgets/QtDialogs.h"

#include "model/Model.h"
#include "platform/widgets/LineGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// Null when no window of the program is active; the dialog then has no parent.
QWidget *owner() { return QApplication::activeWindow(); }

QString titleOf(const QString &t) { return t.isEmpty() ? app().ProductName : t; }

QIcon iconFrom(const QString &path) {
  if (path.isEmpty() || !QFileInfo(path).isReadable())
    return {};
  // A QIcon made from a file that cannot be decoded need not be null; having no sizes shows that
  // nothing was loaded.
  QIcon icon(path);
  return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

QMessageBox::Icon boxIcon(MsgIcon i) {
  switch (i) {
  case MsgIcon::Information:
    return QMessageBox::Information;
  case MsgIcon::Exclamation:
    return QMessageBox::Warning;
  case MsgIcon::Critical:
    return QMessageBox::Critical;
  case MsgIcon::Question:
    return QMessageBox::Question;
  case MsgIcon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MsgButtons b) {
  switch (b) {
  case MsgButtons::Ok:
    return QMessageBox::Ok;
  case MsgButtons::OkCancel:
    return QMessageBox::Ok | QMessageBox::Cancel;
  case MsgButtons::YesNo:
    return QMessageBox::Yes | QMessageBox::No;
  case MsgButtons::YesNoCancel:
    return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  case MsgButtons::RetryCancel:
    return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}
} // namespace

MsgResult QtDialogs::message(const MessageRequest &r) {
  QMessageBox box(boxIcon(r.icon), titleOf(r.title), r.text, boxButtons(r.buttons), owner());
  const int b = box.exec();
  // exec() returns the standard button that was pressed. Cancel has no case of its own and ends in
  // the default branch, which answers by the set of buttons shown.
  switch (b) {
  case QMessageBox::Ok:
    return MsgResult::Ok;
  case QMessageBox::Yes:
    return MsgResult::Yes;
  case QMessageBox::No:
    return MsgResult::No;
  case QMessageBox::Retry:
    return MsgResult::Retry;
  default:
    // Escape or the close box: the box's cancelling answer.
    if (r.buttons == MsgButtons::Ok)
      return MsgResult::Ok;
    if (r.buttons == MsgButtons::YesNo)
      return MsgResult::No;
    return MsgResult::Cancel;
  }
}

QStringList QtDialogs::nameFilters(const QString &filter) {
  QStringList out;
  for (QString f : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
    // The patterns stand in the last parentheses: "Todos (*.*)".
    const qsizetype open = f.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && f.endsWith(QLatin1Char(')'))) {
      QStringList patterns = f.mid(open + 1, f.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      for (QString &p : patterns)
        if (p == QLatin1String("*.*"))
          p = QStringLiteral("*");
      patterns.removeDuplicates();
      f = f.left(open + 1) + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    out << f;
  }
  return out;
}

QString QtDialogs::file(const FileRequest &r) {
  QFileDialog dlg(owner(), r.title);
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The common dialog of the unit's tools accepts a name that does not exist
  // in open mode too; the caller reports what it cannot read.
  dlg.setFileMode(QFileDialog::AnyFile);
  if (!r.filter.isEmpty()) {
    const QStringList filters = nameFilters(r.filter);
    dlg.setNameFilters(filters);
    if (!filters.isEmpty())
      dlg.selectNameFilter(filters.first());
  }
  if (!r.defaultSuffix.isEmpty())
    dlg.setDefaultSuffix(r.defaultSuffix);
  // The option is a negative: the overwrite question stays on only when saving with
  // overwritePrompt set.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !(r.save && r.overwritePrompt));
  if (!r.initialPath.isEmpty()) {
    // A folder becomes the starting place; any other path, even of a file that does not exist yet,
    // is preselected by name.
    const QFileInfo fi(r.initialPath);
    if (fi.isDir())
      dlg.setDirectory(r.initialPath);
    else
      dlg.selectFile(r.initialPath);
  }
  if (dlg.exec() != QDialog::Accepted)
    return {};
  return dlg.selectedFiles().value(0);
}

QDialog *QtDialogs::buildPrompt(const PromptRequest &r, QWidget *parent) {
  auto *d = new QDialog(parent);
  d->setObjectName(r.name);
  d->setWindowTitle(titleOf(r.title));
  auto *label = new QLabel(r.label, d);
  label->setObjectName(r.labelName);
  auto *edit = new QLineEdit(d);
  edit->setObjectName(r.fieldName);
  // Set before the guard is installed, which takes the text it finds as its starting point: with a
  // limit of 5, an initial text of 8 characters stays whole and can still be shortened.
  edit->setText(r.initial);
  if (r.masked)
    edit->setEchoMode(QLineEdit::Password);
  if (r.maxLength > 0 || r.unitText)
    LineGuard::install(edit, r.maxLength, r.unitText);
  label->setBuddy(edit);
  edit->setAccessibleName(r.label.isEmpty() ? r.name : r.label);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
  ok->setObjectName(r.okName);
  cancel->setObjectName(r.cancelName);
  if (!r.okText.isEmpty())
    ok->setText(r.okText);
  if (!r.cancelText.isEmpty())
    cancel->setText(r.cancelText);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  auto *lay = new QVBoxLayout(d);
  lay->addWidget(label);
  lay->addWidget(edit);
  lay->addWidget(buttons);
  d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  edit->setFocus();
  return d;
}

std::optional<QString> QtDialogs::prompt(const PromptRequest &r) {
  // Deleted on return even when it has a parent: a QObject takes itself off its parent's child
  // list, so it is not deleted twice.
  std::unique_ptr<QDialog> d(buildPrompt(r, owner()));
  if (r.beep)
    QApplication::beep();
  // No value on cancel, which keeps it apart from OK on an empty field, where the result is an
  // empty text.
  if (d->exec() != QDialog::Accepted)
    return std::nullopt;
  return d->findChild<QLineEdit *>(r.fieldName)->text();
}

QDialog *QtDialogs::buildChoice(const ChoiceRequest &r, QWidget *parent) {
  auto *d = new QDialog(parent);
  d->setObjectName(r.name);
  d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  const QIcon icon = iconFrom(r.iconPath);
  if (!icon.isNull())
    d->setWindowIcon(icon);
  auto *lay = new QVBoxLayout(d);
  // The request name picks the form: "Lang" gets a combo box with fixed English texts, any other
  // name the list further down.
  if (r.name == QLatin1String("Lang")) {
    // The language dialog is always in English: the user may not read the
    // language the program starts in.
    d->setWindowTitle(QStringLiteral("Select Language"));
    auto *combo = new QComboBox(d);
    combo->setObjectName(QStringLiteral("ComboLang"));
    combo->setAccessibleName(QStringLiteral("Language"));
    combo->addItems(r.items);
    // The wanted index is forced into range: with 3 items, -1 gives 0 and 7 gives 2. With no items
    // the upper bound would be -1, below the lower one, so the call is skipped.
    if (!r.items.isEmpty())
      combo->setCurrentIndex(qBound(0, r.current, int(r.items.size()) - 1));
    auto *ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("CommandOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), d);
    cancel->setObjectName(QStringLiteral("CommandCancel"));
    // Stacked in the middle, all three as wide as the widest.
    const int w = qMax(160, combo->sizeHint().width());
    for (QWidget *c : {static_cast<QWidget *>(combo), static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)}) {
      c->setFixedWidth(w);
      lay->addWidget(c, 0, Qt::AlignHCenter);
    }
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return d;
  }
  d->setWindowTitle(titleOf(r.title));
  auto *list = new QListWidget(d);
  list->setObjectName(QStringLiteral("List"));
  list->setAccessibleName(titleOf(r.title));
  list->addItems(r.items);
  if (!r.items.isEmpty())
    list->setCurrentRow(qBound(0, r.current, int(r.items.size()) - 1));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  // Activating an entry, such as by a double click, counts as OK.
  QObject::connect(list, &QListWidget::itemActivated, d, &QDialog::accept);
  lay->addWidget(list);
  lay->addWidget(buttons);
  return d;
}

int QtDialogs::choose(const ChoiceRequest &r) {
  std::unique_ptr<QDialog> d(buildChoice(r, owner()));
  if (d->exec() != QDialog::Accepted)
    return -1;
  // The form holds either the combo box or the list, so the lookup that succeeds tells which was
  // built. With no items the index is -1 after OK too, the same as cancelling.
  if (auto *combo = d->findChild<QComboBox *>(QStringLiteral("ComboLang")))
    return combo->currentIndex();
  if (auto *list = d->findChild<QListWidget *>(QStringLiteral("List")))
    return list->currentRow();
  return -1;
}

int QtDialogs::exec(QObject *dialog, const QString &) {
  auto *d = qobject_cast<QDialog *>(dialog);
  // 0 equals QDialog::Rejected, so an object that is not a dialog reads as cancelled. The dialog
  // is not deleted here.
  return d ? d->exec() : 0;
}
