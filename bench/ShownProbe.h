// The moment a start-up is over, as the user sees it: the first paint of the
// main window. Both the program's start and the baseline window print
// "shown" on stdout then and end, so that the start-up benchmark times the
// same moment in both from outside.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

class ShownProbe : public QObject {
public:
  explicit ShownProbe(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Once this paint is done.
      QTimer::singleShot(0, qApp, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

private:
  bool seen_ = false;
};
