// Small helpers every page uses on its fields.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// A text that goes into a line for the unit: typing or pasting "," or a control
// character is refused, and so is typing past `maxTyped` characters (0 = no
// limit). Text the program sets is never cut. Replaces any validator of `edit`.
void guardUnitText(QLineEdit *edit, int maxTyped = 0);

// A text that goes to the modem (the number dialled): control characters are
// refused, "," (the dial pause) is not.
void guardModemText(QLineEdit *edit, int maxTyped = 0);

// A text inside the braces of a macro line: "}" would end the braces early and
// control characters would break the line; "," is allowed when `commaAllowed`
// (the command, where it separates the unit's own items).
void guardBracedText(QLineEdit *edit, bool commaAllowed, int maxTyped = 0);

// A whole frame for the unit typed by hand (the console): control characters
// are refused, "," is not (frames carry fields).
void guardFrameText(QLineEdit *edit);

// Only the typing limit, for fields whose text never goes into a unit line.
void guardTypedLength(QLineEdit *edit, int maxTyped);

// Binds `label` to `field`: the label's mnemonic focuses the field, and the
// field reads as the label's caption. A field the user types into or picks
// from carries the caption as its accessible name (call again after the
// label's caption changes); a display (platform/widgets/Display.h: a label
// showing a value, a digit display, an LED, a progress bar) keeps its value
// readable beside the caption, which it follows as it changes.
void bindLabel(QLabel *label, QWidget *field);

// The same for a field or display whose caption is no label of its own (a
// frame's title, a fixed text): call again when the language changes.
void bindCaption(QWidget *field, const QString &caption);
