#include "shell/TextGuards.h"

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
  QString name = label->text();
  // "&Nombre:" reads as "Nombre"; "&&" stays one "&".
  name.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
  name.remove(u'&');
  name.replace(QChar(0xFFFF), u'&');
  name = name.trimmed();
  if (name.endsWith(u':'))
    name.chop(1);
  field->setAccessibleName(name.trimmed());
}
