// The text of a float in a box that the user may edit (the other number
// text rules are in model/Shared.h).
#pragma once

#include <QString>

// The text reads back (Val,
// then ToSingle) as the very same float. Seven significant digits where
// they read back as the value, so the texts agree with SingleToStr and
// StrNum there; else eight or nine. SingleToStrExact is SingleToStr's plain
// form, or mantissa and exponent ("1E+30", "-1.5E-35") where that form
// cannot hold the value (from 7.9E+28 up, or more than 28 places after the
// point); StrNumExact is StrNum's form (" .5", " 1E+30", " 123456.79",
// " 16777216": fixed while the digits kept need no exponent).
QString SingleToStrExact(float v);
QString StrNumExact(float v);
