// Small pieces the configuration pages build their forms from.
#pragma once

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

#include <functional>

// A new child of `parent` of type W, named so tests and GUI tools find it.
template <class W> W *named(QWidget *parent, const char *name) {
  auto *w = new W(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

// The page's heading, "Titulo": bold, `scale` times the normal size.
inline QLabel *pageTitle(QWidget *parent, qreal scale) {
  auto *title = named<QLabel>(parent, "Titulo");
  QFont f = title->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * scale);
  title->setFont(f);
  return title;
}

// Marks a caption that stays the same in every language on purpose (a unit,
// a symbol, a text already in the unit's English vocabulary), so the
// language-table test does not take it for a caption left untranslated.
inline void keepCaption(QWidget *w) { w->setProperty("ostrelKeepCaption", true); }

// Runs `timer` while `page` is shown, and calls `tick` once just after the
// page shows, so what changed while it was hidden shows at once. A hidden
// page is not looked at; twenty pages' timers running all the time woke the
// program dozens of times a second for nothing.
class WhileShown final : public QObject {
public:
  WhileShown(QWidget *page, QTimer *timer, std::function<void()> tick)
      : QObject(timer), timer_(timer), tick_(std::move(tick)) {
    page->installEventFilter(this);
    if (page->isVisible())
      timer_->start();
  }

protected:
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Show && !timer_->isActive()) {
      timer_->start();
      // After the show (a tick may wait on the link), unless stopped since.
      QTimer::singleShot(0, timer_, [this] {
        if (timer_->isActive())
          tick_();
      });
    } else if (e->type() == QEvent::Hide) {
      timer_->stop();
    }
    return false;
  }

private:
  QTimer *timer_;
  std::function<void()> tick_;
};

// A page's periodic timer, named; `tick` is called on every timeout while the
// page is shown (see WhileShown).
template <class Fn> QTimer *startPageTimer(QWidget *page, const char *name, int intervalMs, Fn tick) {
  auto *t = new QTimer(page);
  t->setObjectName(QLatin1String(name));
  t->setInterval(intervalMs);
  QObject::connect(t, &QTimer::timeout, page, tick);
  new WhileShown(page, t, tick);
  return t;
}

// Puts a page into its frame in the client area the first time it is shown
// (set by the main window; without it a page shows on its own, e.g. in tests).
inline std::function<void(QWidget *)> &pageFramer() {
  static std::function<void(QWidget *)> framer;
  return framer;
}

// The frame a page sits in inside the client area (the page itself when it
// has none, e.g. in tests).
inline QWidget *pageFrame(QWidget *page) {
  if (auto *sub = qobject_cast<QMdiSubWindow *>(page->parentWidget()))
    return sub;
  return page;
}

// Hides a page together with its frame.
inline void hidePageWithFrame(QWidget *page) {
  QWidget *f = pageFrame(page);
  if (f != page)
    f->hide();
  page->hide();
}

// Shows a page (and its frame) at the top-left corner of the client area, on
// top of the others.
inline void showPageAtCorner(QWidget *page) {
  if (pageFramer())
    pageFramer()(page);
  QWidget *f = pageFrame(page);
  page->show();
  if (f != page) {
    f->show();
    f->move(0, 0);
    f->raise();
    f->activateWindow();
  } else {
    page->move(0, 0);
  }
}
