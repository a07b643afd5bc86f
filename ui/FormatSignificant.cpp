#include "ui/FormatSignificant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Decimal exponent of the leading digit of a finite, non-zero value, exact:
// log10 can be off by one next to powers of ten, so the guess is corrected.
int LeadingExponent(double magnitude) {
    int e = static_cast<int>(std::floor(std::log10(magnitude)));
    if (magnitude < std::pow(10.0, e)) {
        --e;
    } else if (magnitude >= std::pow(10.0, e + 1)) {
        ++e;
    }
    return e;
}

// Drops zeros after the decimal point up to (not including) the point itself,
// in [begin, end); returns the new end.
char* DropTrailingZeros(char* begin, char* end) {
    const char* point = static_cast<const char*>(std::memchr(begin, '.', end - begin));
    if (point == nullptr) {
        return end;
    }
    while (end - 1 > point && end[-1] == '0') {
        --end;
    }
    return end;
}

std::size_t CopyOut(const char* text, std::size_t length, char* buffer, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t n = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return n;
}

} // namespace

std::size_t FormatSignificant(float value, int digits, char* buffer, std::size_t size) {
    if (digits < 1) {
        digits = 1;
    } else if (digits > 9) {
        digits = 9;
    }
    // Long enough for "-d.dddddddde+ddd" and for any fixed form (e <= 8).
    char text[48];
    std::size_t length = 0;

    const double v = value;
    if (std::isnan(v)) {
        return CopyOut("nan", 3, buffer, size);
    }
    if (std::isinf(v)) {
        return v < 0 ? CopyOut("-inf", 4, buffer, size) : CopyOut("inf", 3, buffer, size);
    }

    const int e = v == 0.0 ? -1 : LeadingExponent(std::fabs(v));
    if (e < -1 || e > digits - 1) {
        // The C library rounds the mantissa (carrying into the exponent when
        // it must); only the exponent is rewritten to three digits.
        char raw[40];
        const int n = std::snprintf(raw, sizeof raw, "%#.*e", digits - 1, v);
        const char* letter = static_cast<const char*>(std::memchr(raw, 'e', n));
        if (letter == nullptr) {
            return CopyOut(raw, static_cast<std::size_t>(n), buffer, size);
        }
        char* mantissaEnd = DropTrailingZeros(raw, const_cast<char*>(letter));
        const std::size_t mantissaLength = static_cast<std::size_t>(mantissaEnd - raw);
        std::memcpy(text, raw, mantissaLength);
        length = mantissaLength;
        const int exponent = std::atoi(letter + 1);
        length += static_cast<std::size_t>(std::snprintf(text + length, sizeof text - length,
                                                         "e%c%03d", exponent < 0 ? '-' : '+',
                                                         exponent < 0 ? -exponent : exponent));
    } else {
        const int decimals = digits - 1 - e;
        // -0.0 prints as "0.": only negative values get a sign.
        const double shown = v == 0.0 ? 0.0 : v;
        const int n = std::snprintf(text, sizeof text, "%#.*f", decimals, shown);
        length = static_cast<std::size_t>(DropTrailingZeros(text, text + n) - text);
    }
    return CopyOut(text, length, buffer, size);
}
