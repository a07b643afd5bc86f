// Accepted assembly: the spellings real shader files use give the program
// they mean (checked through the Direct3D token encoding of the result).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shader/ShaderAssembler.h"
#include "tests/shader/ShaderTokens.h"

namespace {

// Assembles a table of small shader texts and compares the tokens of each result with the expected
// ones. Cases() holds the rows, and WithPos() supplies the tokens of "mov oPos, v0" for rows that
// differ in spelling alone. The first test takes each row through AssembleShader and
// EncodeShaderTokens. The second test reads the fields of ShaderProgram directly, because it
// checks facts such as source lines and register masks.
struct SyntaxCase {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> tokens; // after the version token, before the end token
};

// The three tokens are the mov instruction, its destination oPos and its source v0, in stream
// order.
constexpr std::uint32_t kMovPosV0[] = {0x00000001, 0xC00F0000, 0x90E40000};

std::vector<std::uint32_t> WithPos(std::vector<std::uint32_t> rest) {
    std::vector<std::uint32_t> out(std::begin(kMovPosV0), std::end(kMovPosV0));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Two rows show how operands fold into tokens: c4[a0.x + 2] ends in 6 because the base 4 and the
// offset 2 are added, and a leading + turns the mov token 0x1 into 0x40000001.
const std::vector<SyntaxCase>& Cases() {
    static const std::vector<SyntaxCase> cases = {
        {"CRLF, tabs and both comment styles",
         "vs.1.1\r\n\t// comment\r\nmov\toPos,\tv0 ; trailing\r\n", WithPos({})},
        {"block comments across lines", "vs.1.1\n/* a\nb */ mov oPos, v0 /* c */\n", WithPos({})},
        {"Latin-1 bytes in comments", "vs.1.1\n; r\xb2 = x\xb2\nmov oPos, v0 // \xe9\n",
         WithPos({})},
        {"upper-case names", "VS.1.1\nMOV OPOS, V0\n", WithPos({})},
        {"underscore version", "vs_1_1\nmov oPos, v0\n", WithPos({})},
        {"spaces inside operands", "vs.1.1\nmov oPos , - v0.x \n", {0x1, 0xC00F0000, 0x91000000}},
        {"def with f suffix and bare dot",
         "vs.1.1\ndef c3, 1.0f, -.5, 2., 1e1\nmov oPos, v0\n",
         {0x51, 0xA00F0003, 0x3F800000, 0xBF000000, 0x40000000, 0x41200000, 0x1, 0xC00F0000,
          0x90E40000}},
        {"relative with base and offset",
         "vs.1.1\nmov a0.x, v1.x\nmov oPos, c4[a0.x + 2]\n",
         {0x1, 0xB0010000, 0x90000001, 0x1, 0xC00F0000, 0xA0E42006}},
        {"vs.1.0", "vs.1.0\nmov oPos, v0\n", WithPos({})},
        {"pixel modifiers",
         "ps.1.1\ntex t0\nmad_x2_sat r0.rgb, t0_bx2, -v0_bias, 1-c1\n+mov_d2 r0.a, t0.b\n",
         {0x42, 0xB00F0000, 0x4, 0x81170000, 0xB4E40000, 0x93E40000, 0xA6E40001, 0x40000001,
          0x8F080000, 0xB0AA0000}},
        {"rgba and xyz masks are the same",
         "ps.1.1\nmov r0.xyz, c0\n+mov r0.w, c1.w\n",
         {0x1, 0x80070000, 0xA0E40000, 0x40000001, 0x80080000, 0xA0FF0001}},
        {"swizzle after modifier", "ps.1.1\nmov r0, c0_bx2.a\n", {0x1, 0x800F0000, 0xA4FF0000}},
        {"#define and continued lines", "#define POS oPos\nvs.1.1\nmov POS, \\\nv0\n", WithPos({})},
    };
    return cases;
}

TEST(ShaderAssemblerSyntax, AcceptedSpellingsGiveTheirProgram) {
    for (const SyntaxCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ShaderProgram program;
        std::string errors;
        ASSERT_TRUE(AssembleShader(c.text, "s", program, errors)) << errors;
        const std::vector<std::uint32_t> tokens = EncodeShaderTokens(program);
        // With fewer than two tokens the iterators below would cross, so the test stops here
        // first.
        ASSERT_GE(tokens.size(), 2u);
        // The version token is cut off, which lets the vs.1.0 row expect the same tokens as the
        // vs.1.1 rows.
        const std::vector<std::uint32_t> body(tokens.begin() + 1, tokens.end() - 1);
        EXPECT_EQ(body, c.tokens);
    }
}

TEST(ShaderAssemblerSyntax, ProgramRecordsKindVersionInputsAndSamplers) {
    ShaderProgram vs;
    std::string errors;
    ASSERT_TRUE(
        AssembleShader("vs.1.1\nm4x4 oPos, v0, c0\nmov oT0, v2\nmov oD0, v4\n", "s", vs, errors))
        << errors;
    EXPECT_EQ(vs.kind, ShaderKind::Vertex);
    EXPECT_EQ(vs.versionMinor, 1);
    // Bit n stands for input vn: v0, v2 and v4 give 1 + 4 + 16 = 0x15.
    EXPECT_EQ(vs.inputsRead, 0x15u);
    // Lines count from 1 and include the version line; m4x4 stays one entry, so index 2 is the mov
    // to oD0.
    EXPECT_EQ(vs.instructions[2].line, 4);

    ShaderProgram ps;
    ASSERT_TRUE(AssembleShader("ps.1.3\ntex t1\ntex t3\nadd r0, t1, t3\n", "s", ps, errors))
        << errors;
    EXPECT_EQ(ps.kind, ShaderKind::Pixel);
    EXPECT_EQ(ps.versionMinor, 3);
    // Stages 1 and 3 give 2 + 8 = 0xA.
    EXPECT_EQ(ps.samplersUsed, 0xAu);
}

} // namespace
