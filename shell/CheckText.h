// The numeric check of the pages' text boxes: a box whose text is not a valid
// "int" or "float" turns red, and back to the normal background when valid.
// Only the colour changes; the text is never touched.
#pragma once

#include <QString>

class QLineEdit;

// The verdict: IsIntText for "int", IsFloatText for "float", false for any
// other kind (compared exactly).
bool CheckText(QLineEdit *box, const QString &kind);

// Paints `box` as CheckText does for the verdict `valid`, for checks of
// their own (a whole number that must also fit its field).
void PaintCheck(QLineEdit *box, bool valid);

// Colour value 255 of the unit's tools: pure red.
inline constexpr unsigned CheckTextInvalidRgb = 0xFF0000;
