// The dialog seam shown with real Qt dialogs: message boxes, the common file
// dialog, a small modal prompt, the "Select Language" dialog and a generic
// list choice. main() installs it with setDialogs().
#pragma once

#include "model/Dialogs.h"

#include <QStringList>

class QDialog;
class QWidget;

class QtDialogs final : public DialogSeam {
public:
  MsgResult message(const MessageRequest &r) override;
  QString file(const FileRequest &r) override;
  std::optional<QString> prompt(const PromptRequest &r) override;
  int choose(const ChoiceRequest &r) override;
  int exec(QObject *dialog, const QString &name) override;

  // The filters of a file dialog from the request's "A (*.x);;B (*.*)" form.
  // "*.*" would list only names that hold a dot: it lists every file here.
  static QStringList nameFilters(const QString &filter);

  // The forms behind prompt() and choose(), built but not shown (tests look at
  // their controls; the seam runs them modally).
  static QDialog *buildPrompt(const PromptRequest &r, QWidget *parent = nullptr);
  static QDialog *buildChoice(const ChoiceRequest &r, QWidget *parent = nullptr);
};
