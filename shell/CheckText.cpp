/*
 * Judges a box's text as a number, leaves the verdict on the box as a property for IsRefused to
 * read later, and colours its background to match.
 */
#include "shell/CheckText.h"

#include "model/Shared.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

bool CheckText(QLineEdit *box, const QString &kind) {
  if (!box)
    return false;
  bool ok = false;
  if (kind == QLatin1String("int"))
    ok = IsIntText(box->text());
  else if (kind == QLatin1String("float"))
    ok = IsFloatText(box->text());
  PaintCheck(box, ok);
  return ok;
}

void PaintCheck(QLineEdit *box, bool ok) {
  if (!box)
    return;
  box->setProperty(RefusedProperty, !ok);
  QPalette p = box->palette();
  // The background of text windows as the system paints it, or pure red.
  const QColor bg = ok ? QApplication::palette(box).color(QPalette::Active, QPalette::Base) : QColor(255, 0, 0);
  // The checks run on every timer tick, so the palette is set only when the active colour really
  // changes.
  if (p.color(QPalette::Base) != bg) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      p.setColor(group, QPalette::Base, ok ? QApplication::palette(box).color(group, QPalette::Base) : bg);
    box->setPalette(p);
  }
}

bool IsRefused(const QLineEdit *box) { return box && box->property(RefusedProperty).toBool(); }
