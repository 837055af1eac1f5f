// Reading numbers from texts, rounding, and the printed forms of numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "basic/text.h"

namespace tavlorn {

// The number at the front of `text` (blanks, tabs and line feeds skipped
// first; &H and &O bases; sign, point, E/D exponent; type marks % & ! #).
// No number at the front gives 0. Fails with "Type mismatch" for a type mark
// that does not suit the number and with "Overflow" beyond the real range.
double textToNumber(std::string_view text);

// Rounds to the nearest whole number, an exact half to the even neighbour;
// outside -32768..32767 fails with "Overflow".
int toInteger(double value);

// A minus sign or a blank (the sign place), then the decimal digits.
Text decimalText(std::int64_t value);

// The printed form of a number: decimalText followed by one blank.
Text numberText(std::int64_t value);

// The whole part of done / total * 100 as the DOS runtime computes it: the
// quotient and then the product each rounded to a 64-bit significand.
// A total of 0 fails with "Division by zero".
std::int64_t wholePercent(std::int64_t done, std::int64_t total);

}  // namespace tavlorn
