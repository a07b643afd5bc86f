/*
 * Checks how the start-up file becomes the process-wide StartupSettings and the answer whether to
 * ask about full screen. Most tests write a file into a scratch working directory, call
 * ReadStartupFile and compare the globals, while others drive the line splitter, the number parser
 * and the command-line overrides directly. Because the settings outlive a test, those that touch
 * them call ResetProcessWideValues before and after. The file has to be written before the read,
 * and the reset has to come before both.
 */
#include "shell/StartupFile.h"

#include "ShellTestSupport.h"
#include "files/FileLocations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

// One file text and the settings expected after reading it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct ConfigCase {
    const char* name;
    std::string file;
    int width;
    int height;
    int colorBits;
    bool fullscreen;
    bool ask;
};

// Has to stay above kConfigCases: both are built at start-up in the order of their definition, and
// the table copies this string.
const std::string k99Blanks(99, ' ');

// A setting that the text leaves alone is expected at its default: 800, 600, 16, full screen, no
// question. In PieceBoundaryInsideNumber, "width=12" is 8 characters and 91 blanks bring it to 99,
// exactly one piece, so "34" starts the next piece and the width stays 12.
const ConfigCase kConfigCases[] = {
    {"BlanksInsideNumberAndUpperCaseKey", "Width = 1 0 2 4\n", 1024, 600, 16, true, false},
    {"TrailingComment", "width=800 // comment\nheight=480/x\n", 800, 480, 16, true, false},
    {"SlashRightAfterEqualsReadsZero", "width=1000\nwidth=/900\n", 800, 600, 16, true, false},
    {"MissingEqualsGivesEmptyValue", "height=700\nheight\n", 800, 600, 16, true, false},
    {"AllKeysAnyCase", "WIDTH=640\nHeIgHt=480\nColorBit=32\nFULLSCREEN=No\n", 640, 480, 32, false,
     false},
    {"CarriageReturnsAreHarmless", "width=1024\r\nheight=768\r\n", 1024, 768, 16, true, false},
    {"LetterEndsNumber", "width=12abc\n", 12, 600, 16, true, false},
    {"NegativeKept", "width=-5\nheight=+7\n", -5, 7, 16, true, false},
    {"SaturatesInsteadOfOverflowing", "width=99999999999999999999\nheight=-99999999999999\n",
     INT_MAX, INT_MIN, 16, true, false},
    {"FurtherEqualsSkipped", "width=1=024\nfullscreen=n\nfullscreen==y\n", 1024, 600, 16, true,
     false},
    {"UnknownKeysIgnored", "widths=5\nwidt=6\n=7\nwidth_=8\n", 800, 600, 16, true, false},
    // 99 blanks fill the first piece; the rest of the line is a line of its own.
    {"LongLineSplitIntoPieces", k99Blanks + "height=700\n", 800, 700, 16, true, false},
    // The piece boundary cuts "1234": the first piece keeps 12, "34" has no "=".
    {"PieceBoundaryInsideNumber", "width=12" + std::string(91, ' ') + "34\n", 12, 600, 16, true,
     false},
    {"MaybeAsks", "fullscreen = maybe\n", 800, 600, 16, true, true},
    {"NoRunsWindowedWithoutAsking", "fullscreen=no\n", 800, 600, 16, false, false},
    {"JaChangesNothing", "fullscreen=n\nfullscreen=Ja\n", 800, 600, 16, false, false},
    {"UpperCaseLettersCount", "fullscreen=N\nfullscreen=A\n", 800, 600, 16, true, false},
    {"EmptyValueChangesNothing", "fullscreen=n\nfullscreen=\n", 800, 600, 16, false, false},
    {"LaterFullscreenLineWinsForFlag", "fullscreen=n\nfullscreen=y\n", 800, 600, 16, true, false},
    {"AskOnEitherLineStays", "fullscreen=m\nfullscreen=n\n", 800, 600, 16, false, true},
    {"AskOnLaterLineKeepsEarlierFlag", "fullscreen=n\nfullscreen=M\n", 800, 600, 16, false, true},
    {"ZeroValuesFallBack", "width=0\nheight=0\ncolorbit=0\n", 800, 600, 16, true, false},
    {"NonNumericFallsBack", "width=abc\ncolorbit=x24\n", 800, 600, 16, true, false},
    {"ColorBitsStored", "colorbit=24\n", 800, 600, 24, true, false},
    {"NoNewlineAtEnd", "height=500\nwidth=1280", 1280, 500, 16, true, false},
    {"EmptyFile", "", 800, 600, 16, true, false},
};

// The settings are globals, so each case starts from reset values and leaves none of its own
// behind for other tests.
class ConfigFileTest : public ::testing::TestWithParam<ConfigCase> {
  protected:
    void SetUp() override { ResetProcessWideValues(); }
    void TearDown() override { ResetProcessWideValues(); }
};

// The question is compared apart from the flag, because the two are independent: "fullscreen=m"
// asks but leaves the flag as an earlier line set it.
TEST_P(ConfigFileTest, SettingsAndQuestion) {
    const ConfigCase& c = GetParam();
    ScratchWorkingDirectory dir;
    dir.WriteInit(c.file);
    const FullscreenQuestion question = ReadStartupFile();
    EXPECT_EQ(StartupSettings.width, c.width);
    EXPECT_EQ(StartupSettings.height, c.height);
    EXPECT_EQ(StartupSettings.colorBits, c.colorBits);
    EXPECT_EQ(StartupSettings.fullscreen, c.fullscreen);
    EXPECT_EQ(question == FullscreenQuestion::Ask, c.ask);
}

// Without this generator the cases would carry only their index as a name.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigFileTest, ::testing::ValuesIn(kConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Width 0 and a false flag differ from the defaults 800 and true, so the test can tell settings
// left untouched from settings filled in.
TEST(StartupFileTest, MissingFileAsksAndKeepsSettingsAsTheyAre) {
    ResetProcessWideValues();
    StartupSettings.width = 0; // no defaults are applied without a file
    StartupSettings.fullscreen = false;
    ScratchWorkingDirectory dir;
    EXPECT_EQ(ReadStartupFile(), FullscreenQuestion::Ask);
    EXPECT_EQ(StartupSettings.width, 0);
    EXPECT_FALSE(StartupSettings.fullscreen);
    ResetProcessWideValues();
}

// The user's own file in the working directory comes first; the data
// directory's file is read only when there is none.
TEST(StartupFileTest, WorkingDirectoryFileBeforeDataDirectoryFile) {
    ResetProcessWideValues();
    ScratchWorkingDirectory dataDirectory;
    dataDirectory.WriteInit("width=1024\nfullscreen=n\n");
    // Recorded while the first scratch directory is still the working directory; the inner block
    // then moves to a second one, which has no file at first.
    SetDataDirectory(std::filesystem::current_path());
    {
        ScratchWorkingDirectory user;
        EXPECT_EQ(ReadStartupFile(), FullscreenQuestion::Settled);
        EXPECT_EQ(StartupSettings.width, 1024);
        EXPECT_FALSE(StartupSettings.fullscreen);

        // Clears the 1024 and the false flag of the first read. The second file only asks with
        // "m", so the flag expected below is the default true.
        ResetProcessWideValues();
        user.WriteInit("width=640\nfullscreen=m\n");
        EXPECT_EQ(ReadStartupFile(), FullscreenQuestion::Ask);
        EXPECT_EQ(StartupSettings.width, 640);
        EXPECT_TRUE(StartupSettings.fullscreen);
    }
    // The data directory is process-wide too and would otherwise point later tests at a scratch
    // directory.
    SetDataDirectory({});
    ResetProcessWideValues();
}

// The command line replaces what the file said; a given full-screen choice
// answers the question, and a missing one leaves the file's answer.
TEST(StartupFileTest, OverridesReplaceFileSettings) {
    // Overrides hold the full-screen choice, width and height. An empty choice or a size of 0
    // means not given, so {false, 0, 0} keeps 640 x 480 but settles the question.
    struct Case {
        const char* name;
        StartupOverrides overrides;
        FullscreenQuestion fromFile;
        int width;
        bool fullscreen;
        FullscreenQuestion question;
    };
    const Case cases[] = {
        {"None", {}, FullscreenQuestion::Ask, 640, false, FullscreenQuestion::Ask},
        {"SizeOnly",
         {std::nullopt, 320, 200},
         FullscreenQuestion::Ask,
         320,
         false,
         FullscreenQuestion::Ask},
        {"WindowAnswersQuestion",
         {false, 0, 0},
         FullscreenQuestion::Ask,
         640,
         false,
         FullscreenQuestion::Settled},
        {"FullscreenOverFileNo",
         {true, 0, 0},
         FullscreenQuestion::Settled,
         640,
         true,
         FullscreenQuestion::Settled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessWideValues();
        StartupSettings.width = 640;
        StartupSettings.height = 480;
        StartupSettings.fullscreen = false;
        EXPECT_EQ(OverrideStartupSettings(c.overrides, c.fromFile), c.question);
        EXPECT_EQ(StartupSettings.width, c.width);
        // The expected height follows from the width: rows that keep 640 keep 480 as well, and the
        // one row that changes the size gives 320 x 200.
        EXPECT_EQ(StartupSettings.height, c.width == 640 ? 480 : 200);
        EXPECT_EQ(StartupSettings.fullscreen, c.fullscreen);
    }
    ResetProcessWideValues();
}

// Runs ReadConfigLine over `text` and returns "key|value" per line.
std::vector<std::string> SplitLines(const std::string& text, int capacity) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::vector<char> line(capacity), key(capacity), value(capacity);
    std::vector<std::string> out;
    while (ReadConfigLine(line.data(), file, key.data(), value.data(), capacity)) {
        out.push_back(std::string(key.data()) + "|" + value.data());
    }
    // The call that reports the end of the file must also leave the line buffer empty.
    EXPECT_STREQ(line.data(), "");
    std::fclose(file);
    return out;
}

// Blanks and tabs are dropped and a slash ends the line, so "a b = c\td / e=f" gives "ab" and
// "cd". An empty line still counts as a line with empty key and value. In "==y=z\r" the key is
// empty, further equals signs are skipped and the carriage return stays in the value.
TEST(ReadConfigLineTest, SplitsKeyAndValue) {
    EXPECT_EQ(SplitLines("a b = c\td / e=f\n\nx\n==y=z\r\n", 100),
              (std::vector<std::string>{"ab|cd", "|", "x|", "|yz\r"}));
}

// Capacity 5 leaves 4 characters beside the terminator, so the pieces are "abcd", "efg=" and "hij"
// with the newline. Each is split on its own, which makes "hij" a key and not the value of "efg".
TEST(ReadConfigLineTest, DeliversLongLinesInPiecesOfCapacityMinusOne) {
    EXPECT_EQ(SplitLines("abcdefg=hij\n", 5), (std::vector<std::string>{"abcd|", "efg|", "hij|"}));
}

TEST(ReadConfigLineTest, KeepsNewlineInLineBuffer) {
    std::FILE* file = std::tmpfile();
    std::fputs("w=1\n", file);
    std::rewind(file);
    char line[100], key[100], value[100];
    ASSERT_TRUE(ReadConfigLine(line, file, key, value, 100));
    EXPECT_STREQ(line, "w=1\n");
    EXPECT_FALSE(ReadConfigLine(line, file, key, value, 100));
    EXPECT_STREQ(line, "");
    std::fclose(file);
}

struct IntCase {
    const char* text;
    int expected;
};

// Values beyond the int range stop at its ends: 2147483648, one above INT_MAX, gives INT_MAX.
// Leading zeros do not count towards overflow, and text without a leading number gives 0.
TEST(ParseLeadingIntTest, ReadsLikeAtoiWithoutOverflow) {
    const IntCase cases[] = {
        {"42", 42},
        {"  \t\v\f\r\n-17x", -17},
        {"+8", 8},
        {"", 0},
        {"-", 0},
        {"x1", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"000000000000000000000123", 123},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(ParseLeadingInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Bad input: any bytes at all, however long, and no final newline.
std::string PseudoRandomBytes(std::uint32_t seed, std::size_t count) {
    std::string bytes(count, '\0');
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

TEST(StartupFileTest, AnyBytesNeverBreakTheReader) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte += static_cast<char>(i);
    }
    // The last entry needs its explicit length of 27, since a string built from the bare literal
    // would end at the first NUL. The two inputs of 1 << 20 characters are far longer than one
    // piece of 99.
    const std::string inputs[] = {
        everyByte,
        everyByte + everyByte + "width=1024",
        PseudoRandomBytes(1, 4096),
        PseudoRandomBytes(2, 100000),
        std::string(1 << 20, 'w'),            // one huge line, no newline
        "width=" + std::string(1 << 20, '9'), // huge number split into pieces
        std::string(5000, '=') + "\nfullscreen=m",
        std::string("width=9\0\0\0height=7\nheight=3", 27), // NUL bytes inside a line
    };
    for (const std::string& input : inputs) {
        ResetProcessWideValues();
        ScratchWorkingDirectory dir;
        dir.WriteInit(input);
        // The answer is ignored, as random bytes have no expected one; what counts is that the
        // read returns and leaves usable sizes.
        ReadStartupFile();
        // Whatever was read, sizes and colour depth are never left at 0.
        EXPECT_NE(StartupSettings.width, 0);
        EXPECT_NE(StartupSettings.height, 0);
        EXPECT_NE(StartupSettings.colorBits, 0);
    }
    ResetProcessWideValues();
}

// "height=7" stands behind the NUL on the first line and is dropped, but reading goes on after the
// newline, so "height=3" counts. The length 26 covers both lines with the NUL and the newlines.
TEST(StartupFileTest, NulBytesEndTheLineForTheParser) {
    ResetProcessWideValues();
    ScratchWorkingDirectory dir;
    dir.WriteInit(std::string("width=9\0height=7\nheight=3\n", 26));
    ReadStartupFile();
    EXPECT_EQ(StartupSettings.width, 9);
    EXPECT_EQ(StartupSettings.height, 3);
    ResetProcessWideValues();
}

} // namespace
