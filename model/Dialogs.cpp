/*
 * Sends each question for the user through one replaceable pointer. It starts at a built-in
 * fallback that cancels, so dialogs() has a target before anything is installed. MsgBox and
 * AskFile add defaults around that call: the product name as title, and an extension for a saved
 * name.
 */
#include "model/Dialogs.h"

#include "model/Model.h"

#include <QDebug>
#include <QFileInfo>

namespace {
class FallbackDialogs final : public DialogSeam {
public:
  MsgResult message(const MessageRequest &r) override {
    qWarning().noquote() << "message box without a dialog seam:" << r.text;
    // YesNo gets Cancel too, although it has no such button, so callers cannot count on Yes or No
    // alone.
    return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
  }
  QString file(const FileRequest &) override { return {}; }
  std::optional<QString> prompt(const PromptRequest &) override { return std::nullopt; }
  int choose(const ChoiceRequest &) override { return -1; }
  int exec(QObject *, const QString &) override { return 0; }
};

FallbackDialogs fallback;
DialogSeam *current = &fallback;
} // namespace

DialogSeam &dialogs() { return *current; }

// The installed object must stay alive until another call replaces it.
void setDialogs(DialogSeam *seam) { current = seam ? seam : &fallback; }

MsgResult MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title) {
  MessageRequest r;
  r.text = text;
  r.title = title.isEmpty() ? app().ProductName : title;
  r.icon = icon;
  r.buttons = buttons;
  return dialogs().message(r);
}

QString WithDefaultSuffix(const QString &path, const QString &suffix) {
  if (path.isEmpty() || suffix.isEmpty())
    return path;
  // Only the last path component counts: "C:/v1.2/lista" with "vdk" becomes "C:/v1.2/lista.vdk"
  // despite the dot in the folder.
  const QString name = QFileInfo(path).fileName();
  if (name.isEmpty())
    return path;
  if (name.endsWith(QLatin1Char('.')))
    return path + suffix;
  if (name.contains(QLatin1Char('.')))
    return path;
  return path + QLatin1Char('.') + suffix;
}

QString AskFile(const FileRequest &r) {
  const QString path = dialogs().file(r);
  return r.save ? WithDefaultSuffix(path, r.defaultSuffix) : path;
}

QString fileFilter(const QString &classicFilter) {
  // Description and pattern alternate; the description already names the pattern.
  const QStringList parts = classicFilter.split(QLatin1Char('|'));
  QStringList out;
  // Four parts keep indices 0 and 2; an unpaired last part is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i];
  return out.join(QStringLiteral(";;"));
}
