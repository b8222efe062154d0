/*
 * Reads what a widget offers to assistive tools and collects the accessibility events sent while
 * an AccessEvents object lives. Qt's update handler is a plain function, so the static record()
 * reaches the live object through g_recorder. The constructor therefore sets that pointer before
 * it installs the handler, and the destructor removes the handler before clearing it.
 */
#include "support/Accessibility.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QObject>

namespace {
AccessEvents *g_recorder = nullptr;

// Drops mnemonic marks and collapses white space, so "&Save  as" compares as "Save as".
QString simplified(QString s) { return s.remove(u'&').simplified(); }
} // namespace

bool AccessibleText::reads(const QString &text) const {
  const QString t = simplified(text);
  // An empty text counts as read, even when no interface was found.
  if (t.isEmpty())
    return true;
  for (const QString &s : {name, value, description})
    if (simplified(s).contains(t))
      return true;
  return false;
}

AccessibleText readAccessible(QObject *o) {
  AccessibleText r;
  // A null object and one without an interface end alike, with `found` false and empty texts.
  QAccessibleInterface *i = o ? QAccessible::queryAccessibleInterface(o) : nullptr;
  if (!i)
    return r;
  r.found = true;
  r.name = i->text(QAccessible::Name);
  r.value = i->text(QAccessible::Value);
  r.description = i->text(QAccessible::Description);
  return r;
}

AccessEvents::AccessEvents() {
  Q_ASSERT(!g_recorder);
  g_recorder = this;
  if (QPlatformIntegration *p = QGuiApplicationPrivate::platformIntegration())
    if (QPlatformAccessibility *a = p->accessibility())
      a->setActive(true);
  QAccessible::installUpdateHandler(&AccessEvents::record);
}

AccessEvents::~AccessEvents() {
  QAccessible::installUpdateHandler(nullptr);
  g_recorder = nullptr;
}

bool AccessEvents::active(QString *why) const {
  if (QAccessible::isActive())
    return true;
  if (why)
    *why = QStringLiteral("the platform \"%1\" offers no accessibility to switch on")
               .arg(QGuiApplication::platformName());
  return false;
}

void AccessEvents::record(QAccessibleEvent *e) {
  if (!g_recorder || !e)
    return;
  QString carried;
  // The text is read while the event is being handled, since the widget may show something else by
  // the time a test asks. Other event types are kept with an empty text.
  if (QAccessibleInterface *i = e->accessibleInterface()) {
    switch (e->type()) {
    case QAccessible::NameChanged:
      carried = i->text(QAccessible::Name);
      break;
    case QAccessible::DescriptionChanged:
      carried = i->text(QAccessible::Description);
      break;
    case QAccessible::ValueChanged:
      carried = i->valueInterface() ? i->valueInterface()->currentValue().toString() : i->text(QAccessible::Value);
      break;
    default:
      break;
    }
  }
  // The object pointer is only compared later, not followed, so the widget may be gone by then.
  g_recorder->events_.append({e->object(), e->type(), carried});
}

QList<QAccessible::Event> AccessEvents::of(const QObject *o) const {
  QList<QAccessible::Event> out;
  for (const Sent &s : events_)
    if (s.object == o)
      out << s.type;
  return out;
}

bool AccessEvents::told(const QObject *o, const QString &text) const {
  // Unlike reads(), this compares the raw text, mnemonic marks included.
  for (const Sent &s : events_)
    if (s.object == o && !s.carried.isEmpty() && s.carried.contains(text))
      return true;
  return false;
}

bool AccessEvents::announced(const QObject *o) const {
  // Focus or state changes alone do not count as an announcement.
  for (QAccessible::Event t : of(o))
    if (t == QAccessible::ValueChanged || t == QAccessible::NameChanged || t == QAccessible::DescriptionChanged ||
        t == QAccessible::TextUpdated || t == QAccessible::TextInserted)
      return true;
  return false;
}
