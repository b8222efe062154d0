// Widgets as assistive tools see them, for tests: what a screen reader reads
// (name, value, description through QAccessible) and the change events the
// widgets send.
//
// The offscreen platform has no screen reader to switch accessibility on, and
// while it is off Qt sends no accessibility event at all: AccessEvents
// switches it on (for the rest of the run) and records every event from its
// construction until its destruction.
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

class QObject;

// What assistive tools read from `o`: its accessible name, value and
// description, from its accessible interface.
struct AccessibleText {
  QString name, value, description;
  bool found = false;
  // Whether `text` is what it reads (as name, value or description).
  bool reads(const QString &text) const;
};
AccessibleText readAccessible(QObject *o);

class AccessEvents {
public:
  AccessEvents();
  ~AccessEvents();
  AccessEvents(const AccessEvents &) = delete;
  AccessEvents &operator=(const AccessEvents &) = delete;

  // False (and why, in `why`) when the platform has no accessibility to
  // switch on.
  bool active(QString *why = nullptr) const;
  // The events sent for `o` since the start or the last clear.
  QList<QAccessible::Event> of(const QObject *o) const;
  // Whether `o` told of a new value: a value, name, description or text change.
  bool announced(const QObject *o) const;
  // Whether one of those events of `o` carried `text`, as the platform's
  // bridge passes it on: a name change carries the name, a description change
  // the description, a value change the value.
  bool told(const QObject *o, const QString &text) const;
  void clear() { events_.clear(); }

private:
  struct Sent {
    const QObject *object;
    QAccessible::Event type;
    QString carried;
  };
  static void record(QAccessibleEvent *e);
  QList<Sent> events_;
};
