#pragma once

// Text of a float with a fixed number of significant digits, the way every
// number on the HUD and in the menu is printed:
//   fixed form     "12.3", "60.", "0.5"          (trailing zeros dropped, point kept)
//   exponent form  "1.23e+003", "5.e-002"        (three-digit exponent)
// The form is chosen from the leading digit's exponent e before rounding:
// exponent form when e < -1 or e > digits - 1. Zero prints as "0.".

#include <cstddef>

// Writes at most size - 1 characters and a terminating zero into buffer
// (nothing when size is 0). digits is clamped to 1..9. Returns the length of
// the text written. Allocates nothing.
std::size_t FormatSignificant(float value, int digits, char* buffer, std::size_t size);

template <std::size_t N> std::size_t FormatSignificant(float value, int digits, char (&buffer)[N]) {
    return FormatSignificant(value, digits, buffer, N);
}
