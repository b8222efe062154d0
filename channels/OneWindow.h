// What the calculator windows share: at most one of a kind is open, modeless,
// fixed in size with only a close box, and closing unloads it, so the next
// opening starts afresh. A window derives from OneWindow<itself> and makes
// the base a friend, so that only showCalculator creates it.
#pragma once

#include "model/Lang.h"
#include "model/Model.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

template <class W> class OneWindow : public QDialog {
public:
  // Shows the one window without waiting for it: a fresh one when there is
  // none (or it was closed), else the open one, brought forward as it is.
  static W *showCalculator(QWidget *parent) {
    QPointer<W> &p = slot();
    if (!p)
      p = new W(parent);
    p->show();
    p->raise();
    p->activateWindow();
    return p;
  }
  // The open window, nullptr when there is none.
  static W *current() { return slot().data(); }

protected:
  OneWindow(QWidget *parent, const QString &objectName) : QDialog(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setWindowTitle(T(QStringLiteral("Ayuda")));
    setWindowIcon(QIcon(app().IconPath));
  }

private:
  static QPointer<W> &slot() {
    static QPointer<W> p;
    return p;
  }
};
