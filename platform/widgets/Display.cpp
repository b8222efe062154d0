#include "platform/widgets/Display.h"

#include "model/Lang.h"
#include "platform/widgets/DigitBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTextDocument>

namespace {

// The caption of one display, a child of it: a label followed as it changes,
// or a fixed text.
//
// A label display also tells of a new text itself. The label's own event is a
// name change, and a screen reader that hears it reads the name, which here
// is the caption: the new text would reach nobody. So a description change
// (the description is what the label shows) goes out when the label paints a
// text other than the one it painted last. QLabel gives no other sign of a
// new text; a change made while hidden is not told on showing.
class DisplayCaption final : public QObject {
public:
  explicit DisplayCaption(QWidget *display, const QString &name) : QObject(display) {
    setObjectName(name);
    if (auto *l = qobject_cast<QLabel *>(display)) {
      painted = l->text();
      display->installEventFilter(this);
    }
  }
  QPointer<QLabel> label;
  QString fixed;
  std::function<QString()> whenBlank; // the caption while `label` is blank

protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    auto *l = qobject_cast<QLabel *>(watched);
    if (!l || (e->type() != QEvent::Paint && e->type() != QEvent::Show) || l->text() == painted)
      return false;
    painted = l->text();
    if (e->type() == QEvent::Paint) {
      QAccessibleEvent told(l, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&told);
    }
    return false;
  }

private:
  QString painted; // the text last shown
};

const QString CaptionObject = QStringLiteral("ostrelDisplayCaption");

// (DisplayCaption has no meta-object of its own: found by name, then cast.)
DisplayCaption *captionOf(const QWidget *w) {
  return w ? dynamic_cast<DisplayCaption *>(w->findChild<QObject *>(CaptionObject, Qt::FindDirectChildrenOnly))
           : nullptr;
}

bool isLed(const QWidget *w) { return w->inherits("LedMedio"); }

QString plainText(const QLabel *l) {
  const QString t = l->text();
  if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t))) {
    QTextDocument doc;
    doc.setHtml(t);
    return doc.toPlainText();
  }
  return t;
}

// The LED control describes the lamp it shows in its own words ("red",
// "red, blinking"); these are the program's.
QString ledWords(const QString &description) {
  static const char *const words[][2] = {{"off", "Apagado"}, {"green", "Verde"},   {"red", "Rojo"},
                                          {"blue", "Azul"},  {"yellow", "Amarillo"}, {"blinking", "intermitente"}};
  QStringList out;
  for (const QString &part : description.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
    QString said = part;
    for (const auto &w : words)
      if (part == QLatin1String(w[0]))
        said = T(QLatin1String(w[1]));
    out << said;
  }
  return out.join(QStringLiteral(", "));
}

// A display as assistive tools read it: its caption as the name and what it
// shows as the value and description. Progress bars keep their numeric value.
class DisplayAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
  DisplayAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
    case QAccessible::Name: {
      const QString caption = displayCaption(widget());
      return caption.isEmpty() ? widget()->accessibleName() : caption;
    }
    case QAccessible::Value:
    case QAccessible::Description:
      return displayValue(widget());
    default:
      return QAccessibleWidget::text(t);
    }
  }

  void *interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface && bar())
      return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // None for a reset bar (it shows no reading).
  QVariant currentValue() const override {
    return bar() && bar()->value() >= bar()->minimum() ? QVariant(bar()->value()) : QVariant();
  }
  void setCurrentValue(const QVariant &) override {} // shown, not set
  QVariant maximumValue() const override { return bar() ? QVariant(bar()->maximum()) : QVariant(); }
  QVariant minimumValue() const override { return bar() ? QVariant(bar()->minimum()) : QVariant(); }
  QVariant minimumStepSize() const override { return 0; }

private:
  QProgressBar *bar() const { return qobject_cast<QProgressBar *>(widget()); }
};

QAccessibleInterface *displayFactory(const QString &, QObject *object) {
  auto *w = qobject_cast<QWidget *>(object);
  if (!w || !captionOf(w))
    return nullptr;
  QAccessible::Role role = QAccessible::StaticText;
  if (qobject_cast<QProgressBar *>(w))
    role = QAccessible::ProgressBar;
  else if (isLed(w))
    role = QAccessible::Indicator;
  return new DisplayAccessible(w, role);
}

void installFactory() {
  // Installed after the application's own widget factory, so it is asked
  // first; it answers only for the displays marked here.
  static const bool installed = [] {
    QAccessible::installFactory(displayFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

DisplayCaption *mark(QWidget *display) {
  if (!isDisplayKind(display))
    return nullptr;
  DisplayCaption *c = captionOf(display);
  if (c)
    return c;
  installFactory();
  // An interface made before the mark would answer for the widget from the
  // accessibility cache: drop it, so the next one comes from the factory.
  if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(display))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
  c = new DisplayCaption(display, CaptionObject);
  // A label tells of a new text only while it has no accessible name.
  if (qobject_cast<QLabel *>(display))
    display->setAccessibleName(QString());
  if (auto *bar = qobject_cast<QProgressBar *>(display))
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [bar](int value) {
      QAccessibleValueChangeEvent e(bar, value);
      QAccessible::updateAccessibility(&e);
    });
  return c;
}

void captionChanged(QWidget *display) {
  QAccessibleEvent e(display, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&e);
}

} // namespace

bool isDisplayKind(const QWidget *w) {
  return w && (qobject_cast<const QLabel *>(w) || qobject_cast<const DigitBox *>(w) ||
               qobject_cast<const QProgressBar *>(w) || qobject_cast<const QLCDNumber *>(w) || isLed(w));
}

void captionDisplay(QWidget *display, QLabel *caption) {
  DisplayCaption *c = mark(display);
  if (!c || (c->label == caption && c->fixed.isEmpty() && !c->whenBlank))
    return;
  c->label = caption;
  c->fixed.clear();
  c->whenBlank = nullptr;
  captionChanged(display);
}

void captionDisplay(QWidget *display, QLabel *caption, std::function<QString()> whenBlank) {
  DisplayCaption *c = mark(display);
  if (!c)
    return;
  c->label = caption;
  c->fixed.clear();
  c->whenBlank = std::move(whenBlank);
  captionChanged(display);
}

void clearBar(QProgressBar *bar) {
  if (!bar || bar->value() < bar->minimum())
    return;
  bar->reset();
  // reset() sends no valueChanged of its own.
  QAccessibleValueChangeEvent e(bar, QVariant());
  QAccessible::updateAccessibility(&e);
}

void captionDisplay(QWidget *display, const QString &caption) {
  DisplayCaption *c = mark(display);
  if (!c || (!c->label && c->fixed == caption))
    return;
  c->label = nullptr;
  c->fixed = caption;
  captionChanged(display);
}

bool isCaptionedDisplay(const QWidget *w) { return captionOf(w) != nullptr; }

QString displayCaption(const QWidget *w) {
  const DisplayCaption *c = captionOf(w);
  if (!c)
    return {};
  if (!c->label)
    return c->fixed;
  const QString shown = captionText(c->label->text());
  return shown.isEmpty() && c->whenBlank ? c->whenBlank() : shown;
}

QString displayValue(const QWidget *w) {
  if (!w)
    return {};
  if (auto *l = qobject_cast<const QLabel *>(w))
    return plainText(l).trimmed();
  if (auto *d = qobject_cast<const DigitBox *>(w))
    return d->digitDisplay().trimmed();
  if (auto *b = qobject_cast<const QProgressBar *>(w)) {
    if (b->value() < b->minimum())
      return {}; // reset: no value shown
    return b->text().isEmpty() ? QString::number(b->value()) : b->text();
  }
  if (auto *n = qobject_cast<const QLCDNumber *>(w))
    return QString::number(n->value());
  if (isLed(w))
    return ledWords(w->accessibleDescription());
  return w->accessibleDescription();
}

QString captionText(const QString &labelText) {
  QString name = labelText;
  name.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
  name.remove(u'&');
  name.replace(QChar(0xFFFF), u'&');
  name = name.trimmed();
  if (name.endsWith(u':'))
    name.chop(1);
  return name.trimmed();
}
