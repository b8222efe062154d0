// Displays: widgets that show a value or a status rather than take one
// (labels used as displays, digit displays, LEDs, progress bars). Assistive
// tools (screen readers, tools driving the program through the accessibility
// interface) read a display as its caption (the accessible name) and what it
// shows (the accessible value and description), and hear of each change.
//
// A display's own accessible name would hide its value: a label reads its
// name instead of its text. So the caption is held here, not in the widget's
// accessible name, and the display's accessible interface combines both.
// Labels announce a new text as a description change, sent here when they
// paint it (their own name-change event would carry only the caption); digit
// displays and LEDs announce theirs through their description; progress bars
// get a value-changed event here.
#pragma once

#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

// Whether `w` is of a kind that shows a value rather than takes one.
bool isDisplayKind(const QWidget *w);

// Makes `display` read as the text of `caption`, followed as it changes
// ("&" and a trailing ":" dropped), or as the fixed text `caption` (call
// again when the language changes). A display that is no display kind is left
// alone.
void captionDisplay(QWidget *display, QLabel *caption);
void captionDisplay(QWidget *display, const QString &caption);
// Captioned by `caption` while it shows a text, and by what `whenBlank` gives
// (asked as the display is read, so it follows the language) while it shows
// none: a label that holds a name the unit sends is blank until it has.
void captionDisplay(QWidget *display, QLabel *caption, std::function<QString()> whenBlank);

// A bar that shows no reading (nothing read yet, or nothing current): empty,
// and read as no value rather than as 0. Assistive tools are told.
void clearBar(QProgressBar *bar);

// Whether `w` was made a display by captionDisplay.
bool isCaptionedDisplay(const QWidget *w);
// The caption `w` reads as; empty when it has none.
QString displayCaption(const QWidget *w);
// What `w` shows, as words: a label's plain text, a digit display's text, an
// LED's colour (in the language in force), a progress bar's value.
QString displayValue(const QWidget *w);

// The caption a label's text gives: "&Nombre:" reads "Nombre", "&&" one "&".
QString captionText(const QString &labelText);
