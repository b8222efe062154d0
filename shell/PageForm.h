// Small pieces the configuration pages build their forms from.
#pragma once

#include <QFont>
#include <QLabel>
#include <QTimer>
#include <QWidget>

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
