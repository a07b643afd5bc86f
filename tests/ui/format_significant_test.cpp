/*
 * Checks FormatSignificant, which writes a float with a given number of significant digits into a
 * character buffer and returns the length of the text. One table of values, digit counts and texts
 * covers the choice between fixed and exponent form, rounding, and the dropping of trailing zeros
 * after the point. Separate tests cover infinities and NaN, and buffers too small for the whole
 * text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ui/FormatSignificant.h"

namespace {

struct FormatCase {
    // Also sets the upper limit of fixed form: 1234.5 prints as "1234." with 4 digits but as
    // "1.23e+003" with 3.
    float value;
    int digits;
    const char* text;
};

class FormatSignificantTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatSignificantTable, PrintsTheExpectedText) {
    const FormatCase& c = GetParam();
    char buffer[100];
    const std::size_t length = FormatSignificant(c.value, c.digits, buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " with " << c.digits << " digits";
    EXPECT_EQ(length, std::strlen(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatSignificantTable,
    testing::Values(FormatCase{0.0f, 3, "0."}, FormatCase{0.5f, 2, "0.5"},
                    FormatCase{0.05f, 2, "5.e-002"}, FormatCase{12.345f, 3, "12.3"},
                    FormatCase{60.0f, 3, "60."},
                    // The form is chosen before rounding: 9.996 stays fixed and rounds to 10.
                    FormatCase{9.996f, 3, "10."}, FormatCase{987.6f, 4, "987.6"},
                    FormatCase{1234.5f, 3, "1.23e+003"}, FormatCase{12346.0f, 4, "1.235e+004"},
                    FormatCase{-2.5f, 2, "-2.5"},
                    // Frame rates: 10 000 and more switch to exponent form, 1234.5 does not.
                    FormatCase{10000.0f, 4, "1.e+004"}, FormatCase{1234.5f, 4, "1234."},
                    FormatCase{25431.7f, 4, "2.543e+004"}, FormatCase{10.0f, 4, "10."},
                    FormatCase{33.333333f, 4, "33.33"},
                    // Camera vectors: two digits, exponent form from 100 and below 0.1.
                    FormatCase{99.0f, 2, "99."}, FormatCase{100.0f, 2, "1.e+002"},
                    FormatCase{-0.09f, 2, "-9.e-002"}, FormatCase{0.1f, 2, "0.1"},
                    FormatCase{-0.70710677f, 2, "-0.71"}, FormatCase{30.0f, 2, "30."},
                    // Rounding that carries into the exponent.
                    FormatCase{99960.0f, 3, "1.e+005"}, FormatCase{0.009999f, 2, "1.e-002"},
                    // Negative zero has no sign; tiny and huge values keep three exponent digits.
                    FormatCase{-0.0f, 3, "0."}, FormatCase{1.0e-30f, 2, "1.e-030"},
                    FormatCase{3.0e38f, 4, "3.e+038"}));

TEST(FormatSignificant, NonFiniteValuesPrintAsWords) {
    char buffer[16];
    FormatSignificant(std::numeric_limits<float>::infinity(), 4, buffer);
    EXPECT_STREQ(buffer, "inf");
    FormatSignificant(-std::numeric_limits<float>::infinity(), 4, buffer);
    EXPECT_STREQ(buffer, "-inf");
    FormatSignificant(std::numeric_limits<float>::quiet_NaN(), 4, buffer);
    EXPECT_STREQ(buffer, "nan");
}

TEST(FormatSignificant, ShortBufferIsCutAndTerminated) {
    char buffer[5];
    std::memset(buffer, 'x', sizeof buffer);
    // No size is passed, so the limit comes from the array type: five bytes hold four characters
    // and the terminator. The full text "1.235e+004" is cut, and the result counts the characters
    // written, not those needed.
    EXPECT_EQ(FormatSignificant(12346.0f, 4, buffer), 4u);
    EXPECT_STREQ(buffer, "1.23");
    char none[1] = {'x'};
    // A size of zero leaves no room even for the terminator, so the marker byte must survive.
    EXPECT_EQ(FormatSignificant(1.0f, 3, none, 0), 0u);
    EXPECT_EQ(none[0], 'x');
}

} // namespace
