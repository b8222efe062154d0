/*
 * Joins four line edits into one IPv4 address entry and keeps the address text, the octets and the
 * focus in step. Text from the program is split over the octets by setFieldText(); one they cannot
 * hold goes whole into unshown_ while they stay empty. longAddress() looks at unshown_ first, so a
 * new address, a set octet or a user edit drops the kept text through keepUnshown({}).
 */
#include "platform/widgets/IPBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

namespace {
// Typing accepts 0..255 only; text set by the program bypasses the validator.
class OctetValidator final : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString &input, int &) const override {
    // Intermediate lets the user empty an octet while editing it.
    if (input.isEmpty())
      return Intermediate;
    if (input.size() > 3)
      return Invalid;
    // isDigit() also accepts digits of other scripts, so the code point check limits input to
    // ASCII.
    for (QChar c : input)
      if (!c.isDigit() || c.unicode() > 127)
        return Invalid;
    return input.toInt() <= 255 ? Acceptable : Invalid;
  }
};
} // namespace

IPBox::IPBox(QWidget *parent) : QWidget(parent) {
  auto *lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(1);
  const QFontMetrics fm(font());
  for (int i = 0; i < 4; ++i) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("octet%1").arg(i));
    e->setValidator(new OctetValidator(e));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(fm.horizontalAdvance(QStringLiteral("0000")) + 12);
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, &IPBox::addressChanged);
    // Three typed digits move on to the next octet, as an address box does.
    connect(e, &QLineEdit::textEdited, this, [this, i](const QString &t) {
      // textEdited fires for user edits only, so setText() from the program neither drops the kept
      // text here nor moves the focus.
      keepUnshown({});
      if (t.size() == 3 && i < 3) {
        fields_[i + 1]->setFocus();
        fields_[i + 1]->selectAll();
      }
    });
    fields_[i] = e;
    lay->addWidget(e);
    if (i < 3)
      lay->addWidget(new QLabel(QStringLiteral("."), this));
  }
  setFocusProxy(fields_[0]);
}

void IPBox::keepUnshown(const QString &text) {
  if (unshown_ == text)
    return;
  unshown_ = text;
  // Readable while kept: on hover and to a screen reader, on every octet.
  for (QLineEdit *e : fields_) {
    e->setToolTip(text);
    e->setAccessibleDescription(text);
  }
  emit addressChanged();
}

QString IPBox::longAddress() const {
  if (!unshown_.isEmpty())
    return unshown_;
  QStringList parts;
  for (QLineEdit *e : fields_) {
    if (e->text().isEmpty())
      return {};
    parts << e->text().rightJustified(3, QLatin1Char('0'));
  }
  return parts.join(QLatin1Char('.'));
}

bool IPBox::setFieldText(int index, const QString &part) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  const QString p = part.trimmed();
  const bool ok = digits.match(p).hasMatch();
  // "5" becomes "005"; a refused part such as "1234" empties the octet.
  fields_[index]->setText(ok ? p.rightJustified(3, QLatin1Char('0')) : QString());
  return ok;
}

void IPBox::setLongAddress(const QString &text) {
  if (text.isEmpty())
    return;
  const QStringList parts = text.split(QLatin1Char('.'));
  bool shown = parts.size() <= 4;
  keepUnshown({});
  // setFieldText() stands before && so that it runs for every octet even after one has failed.
  // "10.1" fills 010, 001, 001, 001, as the index stops at the last part.
  for (int i = 0; i < 4; ++i)
    shown = setFieldText(i, parts.value(std::min<qsizetype>(i, parts.size() - 1))) && shown;
  if (shown)
    return;
  // Part of it in the octets would read as another address.
  for (QLineEdit *e : fields_)
    e->clear();
  // Kept after the clears, so the last addressChanged finds the whole text in longAddress().
  keepUnshown(text);
}

int IPBox::octet(int index) const {
  if (index < 0 || index > 3 || fields_[index]->text().isEmpty())
    return -1;
  return fields_[index]->text().toInt();
}

void IPBox::setOctet(int index, int value) {
  if (index < 0 || index > 3)
    return;
  keepUnshown({});
  // A negative value empties the octet, and so does one above 999, which setFieldText() refuses.
  if (value < 0)
    fields_[index]->clear();
  else
    setFieldText(index, QString::number(value));
}

bool IPBox::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *ke = static_cast<QKeyEvent *>(event);
    for (int i = 0; i < 4; ++i) {
      if (watched != fields_[i])
        continue;
      // "." moves to the next octet; Backspace in an empty octet to the previous.
      if (ke->text() == QLatin1String(".") && i < 3) {
        fields_[i + 1]->setFocus();
        fields_[i + 1]->selectAll();
        // Consumed here, so the line edit never gets the ".".
        return true;
      }
      // Only the focus moves; the digits of the previous octet stay.
      if (ke->key() == Qt::Key_Backspace && fields_[i]->text().isEmpty() && i > 0) {
        fields_[i - 1]->setFocus();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
