// Small pieces the configuration pages build their forms from.
#pragma once

#include <QFont>
#include <QLabel>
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
