// The one seam through which the program asks the user anything: message
// boxes, file dialogs, small prompts, list choices and the modal forms of the
// pages. The widget implementation shows real dialogs; tests install a
// scripted one, so an unexpected dialog fails the test instead of blocking it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
  QString text;
  QString title; // empty: the product name
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
};

struct FileRequest {
  bool save = false;
  QString title;
  QString filter; // Qt form: "Configuracion (*.vdk);;Todos (*)"
  // The extension a save adds to a name that has none ("vdk"; see AskFile).
  QString defaultSuffix;
  QString initialPath;
  bool overwritePrompt = true;
};

struct PromptRequest {
  QString name;  // the form's name, e.g. "PWForm": tests match on it
  QString title;
  QString label;
  QString initial;
  bool masked = false;
  int maxLength = 0; // typing limit only; 0 = none
  bool unitText = false; // goes to the unit: "," and control characters cannot be typed
  // The form's own control names and button captions (empty captions: the
  // platform's), and whether it beeps as it opens.
  QString labelName = QStringLiteral("Label"), fieldName = QStringLiteral("Text");
  QString okName = QStringLiteral("OK"), cancelName = QStringLiteral("Cancel");
  QString okText, cancelText;
  bool beep = false;
};

struct ChoiceRequest {
  QString name; // e.g. "Lang"
  QString title;
  QStringList items;
  int current = 0;
  QString iconPath;
};

class DialogSeam {
public:
  virtual ~DialogSeam() = default;
  virtual MsgResult message(const MessageRequest &r) = 0;
  // The chosen path, empty on cancel.
  virtual QString file(const FileRequest &r) = 0;
  // The typed text, nothing on cancel.
  virtual std::optional<QString> prompt(const PromptRequest &r) = 0;
  // The chosen item's index, -1 on cancel.
  virtual int choose(const ChoiceRequest &r) = 0;
  // Runs a modal form of a page (a QDialog) and returns its result code. The
  // scripted seam hands the dialog to the test, which fills and closes it.
  virtual int exec(QObject *dialog, const QString &name) = 0;
};

DialogSeam &dialogs();
// Installs `seam` (not owned); nullptr restores the fallback, which answers
// every dialog with cancel and logs it.
void setDialogs(DialogSeam *seam);

// The file dialog, as the program asks it: through the seam, and a save whose
// chosen name has no extension gets the request's defaultSuffix, so that the
// open dialog, which lists that kind of file, finds it again. The chosen
// path, empty on cancel.
QString AskFile(const FileRequest &r);

// `path` with ".`suffix`" added when its name has no extension (a name that
// ends in "." gets the suffix only); unchanged when `suffix` is empty.
QString WithDefaultSuffix(const QString &path, const QString &suffix);

// A file-dialog filter as the classic dialog takes it ("Text (*.txt)|*.txt|
// All (*.*)|*.*") in the form FileRequest takes ("Text (*.txt);;All (*.*)").
QString fileFilter(const QString &classicFilter);

// A message box titled with the product name.
MsgResult MsgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString &title = QString());
