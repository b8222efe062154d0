// Small pieces the configuration pages build their forms from.
#pragma once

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

// A page's periodic timer, named and running from now on; `tick` is called on
// every timeout.
template <class Fn> QTimer *startPageTimer(QObject *page, const char *name, int intervalMs, Fn tick) {
  auto *t = new QTimer(page);
  t->setObjectName(QLatin1String(name));
  t->setInterval(intervalMs);
  QObject::connect(t, &QTimer::timeout, page, tick);
  t->start();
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
