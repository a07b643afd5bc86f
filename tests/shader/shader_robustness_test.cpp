// Malformed input: every text gives a program or messages in the assembler's
// form, never a crash, a hang or a read beyond the text.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "shader/ShaderAssembler.h"
#include "shader/ShaderTranslate.h"
#include "tests/shader/ShaderFuzz.h"

namespace {

// "f.txt(<digits>): error: <printable text>"
bool IsMessageLine(const std::string& line) {
    // Must match the name that ExpectCleanResult() passes to AssembleShader.
    const std::string head = "f.txt(";
    if (line.rfind(head, 0) != 0) {
        return false;
    }
    std::size_t pos = head.size();
    const std::size_t digits = pos;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        ++pos;
    }
    const std::string middle = "): error: ";
    // Requires at least one digit. If the line ends after the digits, compare() sees an empty
    // remainder and reports a mismatch, without reading past the end.
    if (pos == digits || line.compare(pos, middle.size(), middle) != 0) {
        return false;
    }
    pos += middle.size();
    // A message without any words after "error: " does not count.
    if (pos == line.size()) {
        return false;
    }
    for (; pos < line.size(); ++pos) {
        // Control bytes and bytes above 0x7E are refused whether char is signed or not: as
        // negative values they fall below the space, as positive ones above the tilde. Raw input
        // bytes echoed into a message are caught this way.
        if (line[pos] < ' ' || line[pos] > '~') {
            return false;
        }
    }
    return true;
}

// Assembles `text`; a refusal must come with well-formed messages, an
// accepted program must translate.
void ExpectCleanResult(std::string_view text, bool skipValidation = false) {
    // An ASSERT in this helper returns from the helper alone, so the loops that call it go on with
    // their next text.
    ShaderProgram program;
    std::string errors;
    AssembleOptions options;
    options.skipValidation = skipValidation;
    if (AssembleShader(text, "f.txt", program, errors, options)) {
        // Success must leave no messages behind.
        EXPECT_TRUE(errors.empty()) << errors;
        std::string glsl;
        std::string error;
        // This holds with validation skipped too: whatever the assembler accepts, the translator
        // must handle.
        const bool ok = program.kind == ShaderKind::Vertex
                            ? TranslateVertexShader(program, glsl, error)
                            : TranslatePixelShader(program, glsl, error);
        EXPECT_TRUE(ok) << error;
        return;
    }
    ASSERT_FALSE(errors.empty());
    std::size_t start = 0;
    int count = 0;
    while (start < errors.size()) {
        const std::size_t end = errors.find('\n', start);
        // Must stop here: with npos, end + 1 would wrap to 0 and the loop would start over without
        // end.
        ASSERT_NE(end, std::string::npos) << "messages end with a newline";
        const std::string line = errors.substr(start, end - start);
        EXPECT_TRUE(IsMessageLine(line)) << line;
        start = end + 1;
        ++count;
    }
    EXPECT_LE(count, 40) << "the number of messages is bounded";
}

TEST(ShaderRobustness, RandomBytes) {
    std::mt19937 random(1234);
    for (int i = 0; i < 300; ++i) {
        // Length 0 is included, so an empty text can occur.
        std::string text(std::uniform_int_distribution<std::size_t>(0, 2048)(random), '\0');
        for (char& ch : text) {
            ch = static_cast<char>(random() & 0xFF);
        }
        if (i % 2 == 1) {
            // Even rounds stay pure noise. Odd rounds get a valid version line, vs for i = 1, 5, 9
            // and ps for i = 3, 7, 11, so that the noise reaches the statement parser.
            text.insert(0, i % 4 == 1 ? "vs.1.1\n" : "ps.1.1\n");
        }
        ExpectCleanResult(text);
    }
}

TEST(ShaderRobustness, RandomlyAssembledStatements) {
    std::mt19937 random(99);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = RandomShaderText(random);
        SCOPED_TRACE(text);
        // Alternates between skipping validation on even rounds and running it on odd ones.
        ExpectCleanResult(text, i % 2 == 0);
    }
}

TEST(ShaderRobustness, HugeInputs) {
    // One word of 8 MiB without a line end.
    ExpectCleanResult(std::string(8u << 20, 'a'));
    // A register number of a million digits overflows any integer type, and the next text does the
    // same to a float constant.
    ExpectCleanResult("vs.1.1\nmov oPos, c" + std::string(1u << 20, '9') + "\n");
    ExpectCleanResult("vs.1.1\ndef c0, " + std::string(1u << 20, '1') + ", 0, 0, 0\n");
    // Each line is valid by itself; the sheer number of instructions is what is tested.
    std::string many = "vs.1.1\nmov oPos, v0\n";
    for (int i = 0; i < 200000; ++i) {
        many += "mov r0, v0\n";
    }
    ExpectCleanResult(many);
    // Every line after the first is wrong, which puts the limit on the number of messages to the
    // test.
    std::string errorsEverywhere = "vs.1.1\n";
    for (int i = 0; i < 200000; ++i) {
        errorsEverywhere += "bad\n";
    }
    ExpectCleanResult(errorsEverywhere);
    // A macro that doubles itself must not expand without end.
    ExpectCleanResult("#define A A A\n#define B A B\nvs.1.1\nmov oPos, B\n");
    std::string deep = "vs.1.1\n";
    for (int i = 0; i < 100000; ++i) {
        deep += "/*";
    }
    ExpectCleanResult(deep);
}

TEST(ShaderRobustness, NeverReadsBeyondTheText) {
    // The text is a view into a larger buffer; what follows it must not be read.
    const std::string buffer = "vs.1.1\nmov oPos, v0\nmov oD0, c1[a0.x + 2]";
    // The view ends right after c1, with neither a newline nor a terminating NUL at that point.
    const std::string_view text(buffer.data(), buffer.find("[a0"));
    ShaderProgram program;
    std::string errors;
    ASSERT_TRUE(AssembleShader(text, "f.txt", program, errors)) << errors;
    ASSERT_EQ(program.instructions.size(), 2u);
    // Reading on into the buffer would make this operand relative and add the offset 2 to its
    // index.
    EXPECT_FALSE(program.instructions[1].sources[0].relative);
    EXPECT_EQ(program.instructions[1].sources[0].index, 1);

    const std::string cut = "ps.1.1\nmov r0, c0_bx2";
    // Cuts the shader after each character, from the empty text to the whole, so it also ends
    // inside the version, a register name and the _bx2 modifier.
    for (std::size_t n = 0; n <= cut.size(); ++n) {
        ExpectCleanResult(std::string_view(cut.data(), n));
    }
}

TEST(ShaderRobustness, NulBytesAndLoneCarriageReturns) {
    // The explicit length is needed because a string built from the bare literal would stop at the
    // embedded NUL; 21 counts that NUL and the last newline.
    ExpectCleanResult(std::string("vs.1.1\0\nmov oPos, v0\n", 21));
    ExpectCleanResult("vs.1.1\rmov oPos, v0\r");
    ExpectCleanResult(std::string("ps.1.1\ntex t0\0\nmov r0, t0\n", 26));
}

} // namespace
