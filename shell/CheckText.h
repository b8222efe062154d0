// The numeric check of the pages' text boxes: a box whose text is not a valid
// "int" or "float" turns red, and back to the normal background when valid.
// Only the colour changes; the text is never touched.
//
// Every check that paints a box leaves its verdict on the box as well (the
// property RefusedProperty): the upload asks the pages shown for the boxes
// that carry it (ConfigPage::refusedFields) and sends nothing while one does.
// A page whose check paints a box any other way would escape that, so every
// check paints through CheckText or PaintCheck.
#pragma once

#include <QString>

class QLineEdit;

// The verdict: IsIntText for "int", IsFloatText for "float", false for any
// other kind (compared exactly).
bool CheckText(QLineEdit *box, const QString &kind);

// Paints `box` as CheckText does for the verdict `valid`, for checks of
// their own (a whole number that must also fit its field).
void PaintCheck(QLineEdit *box, bool valid);

// Whether the last check of `box` refused it.
bool IsRefused(const QLineEdit *box);

// The dynamic property that holds the verdict (true: refused).
inline constexpr const char *RefusedProperty = "ostrelRefused";

// Colour value 255 of the unit's tools: pure red.
inline constexpr unsigned CheckTextInvalidRgb = 0xFF0000;
