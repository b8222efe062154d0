/*
 * Turns the pages' field rules into calls on the widget helpers. The guards differ only in what
 * they pass to LineGuard::install: the typing limit, whether characters are refused at all, and
 * which ones besides control characters. The bind functions pick captionDisplay or the accessible
 * name by the kind of field.
 */
#include "shell/TextGuards.h"

#include "platform/widgets/Display.h"
#include "platform/widgets/LineGuard.h"

#include <QLabel>
#include <QLineEdit>

void guardUnitText(QLineEdit *edit, int maxTyped) { LineGuard::install(edit, maxTyped, true); }

void guardModemText(QLineEdit *edit, int maxTyped) { LineGuard::install(edit, maxTyped, true, QString()); }

void guardBracedText(QLineEdit *edit, bool commaAllowed, int maxTyped) {
  LineGuard::install(edit, maxTyped, true, commaAllowed ? QStringLiteral("}") : QStringLiteral(",}"));
}

// The same rule as the modem line: control characters only.
void guardFrameText(QLineEdit *edit) { guardModemText(edit); }

void guardTypedLength(QLineEdit *edit, int maxTyped) { LineGuard::install(edit, maxTyped, false); }

void bindLabel(QLabel *label, QWidget *field) {
  if (!label || !field)
    return;
  label->setBuddy(field);
  // A display gets the label itself and so can follow it; another field gets a copy of the present
  // text.
  if (isDisplayKind(field))
    captionDisplay(field, label);
  else
    field->setAccessibleName(captionText(label->text()));
}

void bindCaption(QWidget *field, const QString &caption) {
  if (!field)
    return;
  if (isDisplayKind(field))
    captionDisplay(field, captionText(caption));
  else
    field->setAccessibleName(captionText(caption));
}
