// Refused assembly: every message names the file and the line at fault.

#include <gtest/gtest.h>

#include <string>

#include "shader/ShaderAssembler.h"

namespace {

// One refused source text. The line counts from 1 and includes blank and comment lines. The
// message is a fragment, so the rest of the wording can change without breaking the case.
struct ErrorCase {
    const char* text;
    int line;
    const char* message; // part of the message expected for that line
};

const ErrorCase kErrorCases[] = {
    // Version line.
    {"", 1, "missing version line"},
    {"; only a comment\n\n", 1, "missing version line"},
    {"mov r0, r1\n", 1, "missing version line"},
    {"\n\nps.1.4\ntexld r0, t0\n", 3, "'ps.1.4' is not supported"},
    {"vs_2_0\nmov oPos, v0\n", 1, "'vs_2_0' is not supported"},
    {"ps.2.0\n", 1, "not supported"},
    {"vs.1.1 mov\n", 1, "unexpected text after the version"},
    {"vs.1.1\nmov oPos, v0\nvs.1.1\n", 3, "version line must come first"},
    // Direct3D 9 and unsupported instructions.
    {"vs.1.1\ndcl_position v0\nmov oPos, v0\n", 2, "dcl declarations are Direct3D 9 syntax"},
    {"ps.1.1\ntex t0\ntexbem t1, t0\nmov r0, t1\n", 3, "not supported"},
    {"ps.1.1\ntexld r0, t0\n", 2, "ps.1.4"},
    {"vs.1.1\nsincos r0, c0.x\n", 2, "Direct3D 9 instruction"},
    {"vs.1.1\nmov oPos, v0\nfoo r0, r1\n", 3, "unknown instruction 'foo'"},
    {"vs.1.1\nlrp oPos, v0, v0, v0\n", 2, "only available in pixel shaders"},
    {"ps.1.1\nm4x4 r0, c0, c1\n", 2, "only available in vertex shaders"},
    {"ps.1.1\ncmp r0, c0, c1, c2\n", 2, "needs ps.1.2"},
    {"ps.1.1\ndp4 r0, c0, c1\n", 2, "needs ps.1.2"},
    // Registers.
    {"vs.1.1\nmov oPos, q0\n", 2, "unknown register 'q0'"},
    {"vs.1.1\nmov r12, v0\n", 2, "r12 is out of range (r0 to r11)"},
    {"vs.1.1\nmov oPos, c96\n", 2, "c96 is out of range (c0 to c95)"},
    {"vs.1.1\nmov oPos, v16\n", 2, "v16 is out of range"},
    {"vs.1.1\nmov oPos, v0\nmov oT8, v0\n", 3, "oT8 is out of range"},
    {"vs.1.1\nmov oPos, v0\nmov oD2, v0\n", 3, "oD2 is out of range"},
    {"vs.1.1\nm4x4 oPos, v0, c93\n", 2, "c96 is out of range"},
    {"vs.1.1\nmov oPos, r99999999999999\n", 2, "register index too large"},
    {"vs.1.1\nmov oPos, t0\n", 2, "does not exist in vertex shaders"},
    {"ps.1.1\nmov r0, c8\n", 2, "c8 is out of range (c0 to c7)"},
    {"ps.1.1\nmov r2, c0\n", 2, "r2 is out of range (r0 to r1)"},
    {"ps.1.1\nmov r0, v2\n", 2, "v2 is out of range"},
    {"ps.1.1\ntex t4\n", 2, "t4 is out of range (t0 to t3)"},
    {"ps.1.1\nmov oD0, c0\n", 2, "does not exist in pixel shaders"},
    {"vs.1.1\nmov v0, c0\n", 2, "v0 cannot be written"},
    {"vs.1.1\nmov oPos, v0\nmov r0, oPos\n", 3, "output register oPos cannot be read"},
    // Operands.
    {"vs.1.1\nadd oPos, v0\n", 2, "takes 3 operands, found 2"},
    {"vs.1.1\nmov oPos,\n", 2, "missing operand"},
    {"vs.1.1\nmov oPos.yx, v0\n", 2, "x, y, z, w order"},
    {"vs.1.1\nmov oPos, v0.q\n", 2, "invalid component selector"},
    {"vs.1.1\nmov oPos, v0.xyzwx\n", 2, "invalid component selector"},
    {"vs.1.1\nmov oPos, v0 v1\n", 2, "unexpected"},
    {"vs.1.1\nmov oPos, v0_bx2\n", 2, "only negation"},
    {"vs.1.1\nmov_sat oPos, v0\n", 2, "only available in pixel shaders"},
    {"ps.1.1\nmov r0, c0_bx2_bias\n", 2, "only one source modifier"},
    {"ps.1.1\nmov r0, -1-c0\n", 2, "cannot be combined"},
    {"ps.1.1\nmov r0, c0_foo\n", 2, "unknown source modifier"},
    {"ps.1.1\nmov_x3 r0, c0\n", 2, "unknown instruction modifier"},
    {"ps.1.1\nmov_x2_x4 r0, c0\n", 2, "only one of _x2, _x4, _d2"},
    {"ps.1.1\nmov_d4 r0, c0\n", 2, "needs ps.1.4"},
    // Relative addressing.
    {"vs.1.1\nmov oPos, c[a0.x]\n", 2, "a0.x is used before it is written"},
    {"vs.1.0\nmov a0.x, c0\n", 2, "needs vs.1.1"},
    {"vs.1.1\nmov a0, c0\n", 2, "mov a0.x"},
    {"vs.1.1\nmov a0.x, c0\nmov oPos, c[a0.y]\n", 3, "a0.x"},
    {"vs.1.1\nmov a0.x, c0\nmov oPos, c[a0.x + a0.x]\n", 3, "twice"},
    {"vs.1.1\nmov a0.x, c0\nmov oPos, c[a0.x + 96]\n", 3, "out of range"},
    {"vs.1.1\nmov oPos, a0\n", 2, "constant index"},
    {"ps.1.1\nmov r0, c[a0.x]\n", 2, "relative addressing"},
    // Rules of the shader model.
    {"vs.1.1\nmov oPos, r0\n", 2, "r0.xyzw is read before it is written"},
    {"vs.1.1\nmov r0.x, v0\nmov oPos, r0\n", 3, "r0.yzw is read before it is written"},
    {"vs.1.1\nmov oD0, v0\n", 2, "must write all components of oPos"},
    {"vs.1.1\nmov oPos.xyz, v0\n", 2, "must write all components of oPos"},
    {"ps.1.1\nmov r1, c0\n", 2, "must write its result to r0"},
    {"ps.1.1\nmov r0, t0\n", 2, "t0.xyzw is read before it is written"},
    {"ps.1.1\nmov r0, c0\ntex t0\n", 3, "must come before arithmetic"},
    {"ps.1.1\ntex t0\ntex t0\nmov r0, t0\n", 3, "already loaded"},
    {"ps.1.1\nmov r0, c0\n+mov r1, c1\n", 3, "co-issued pair"},
    {"ps.1.1\n+tex t0\n", 2, "cannot be co-issued"},
    {"vs.1.1\nmov oPos, v0\n+mov oD0, v0\n", 3, "only available in pixel shaders"},
    {"ps.1.1\nmov r0.xy, c0\n", 2, "write masks are .rgb, .a or .rgba"},
    {"ps.1.1\nmov r0, c0.xy\n", 2, "replicate swizzle"},
    {"ps.1.1\nmov r0, c0\ncnd r0, r1.a, c0, c1\n", 3, "condition of cnd must be r0.a"},
    {"ps.1.1\nmov r0, c0\nmov r0, c0\nmov r0, c0\nmov r0, c0\nmov r0, c0\nmov r0, c0\n"
     "mov r0, c0\nmov r0, c0\nmov r0, c0\n",
     10, "too many arithmetic instructions"},
    {"ps.1.1\ntexcoord t0\ntexcoord t1\ntexcoord t2\ntexcoord t3\ntexkill t0\n", 6,
     "too many texture instructions"},
    {"vs.1.1\nm4x4 oPos, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\n"
     "m4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\n"
     "m4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\n"
     "m4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\n"
     "m4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\n"
     "m4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\n"
     "m4x4 r0, v0, c0\nm4x4 r0, v0, c0\nm4x4 r0, v0, c0\nmov r0, v0\n",
     34, "too many instructions (vertex shader 1.x allows 128 slots)"},
    // def.
    {"vs.1.1\ndef c0, 1, 2, 3\n", 2, "four values"},
    {"vs.1.1\ndef c0, 1, 2, 3, x\n", 2, "'x' is not a number"},
    {"vs.1.1\ndef c0, 1, 2, 3, 1e99\n", 2, "is not a number"},
    {"vs.1.1\ndef r0, 1, 2, 3, 4\n", 2, "constant register"},
    {"vs.1.1\ndef c96, 1, 2, 3, 4\n", 2, "c96 is out of range"},
    {"vs.1.1\ndef c1, 1, 2, 3, 4\ndef c1, 1, 2, 3, 4\n", 3, "defined twice"},
    {"ps.1.1\nmov r0, c0\ndef c1, 1, 1, 1, 1\n", 3, "def must come before"},
    // Preprocessor.
    {"vs.1.1\n#include \"x.h\"\n", 2, "#include is not supported"},
    {"vs.1.1\n#define F(x) x\n", 2, "parameters"},
    {"#line 40\nvs.1.1\nfoo\n", 41, "unknown instruction"},
};

// Runs each row through the assembler and checks three things: the call fails, the program comes
// back empty, and an error for the expected line contains the expected fragment. Additional errors
// on other lines do not fail a row.
TEST(ShaderAssemblerErrors, EachRefusalNamesItsLine) {
    for (const ErrorCase& c : kErrorCases) {
        // All rows share one test body, so without the trace a failure would not show which source
        // text caused it.
        SCOPED_TRACE(c.text);
        ShaderProgram program;
        // A fresh program has no instructions anyway, so the emptiness check below would pass even
        // if the assembler never cleared its output. Three leftover instructions make it prove
        // something.
        program.instructions.resize(3); // must come back empty
        std::string errors;
        EXPECT_FALSE(AssembleShader(c.text, "shader.vsh", program, errors));
        EXPECT_TRUE(program.instructions.empty());
        const std::string prefix = "shader.vsh(" + std::to_string(c.line) + "): error: ";
        const std::size_t at = errors.find(prefix);
        // This has to be fatal, because substr throws when given npos as its start. It also ends
        // the whole test, so rows after the failing one do not run.
        ASSERT_NE(at, std::string::npos) << errors;
        // Narrows the search to the one message, so the fragment cannot be found in an error about
        // another line. If no newline follows, the length is huge and substr stops at the end of
        // the text. Only the first error for the expected line is looked at.
        const std::string line = errors.substr(at, errors.find('\n', at) - at);
        EXPECT_NE(line.find(c.message), std::string::npos) << errors;
    }
}

TEST(ShaderAssemblerErrors, EveryFaultyLineIsReported) {
    ShaderProgram program;
    std::string errors;
    ASSERT_FALSE(
        AssembleShader("vs.1.1\nfoo r0\nmov oPos, v0\nmov r0, q1\n", "a.vsh", program, errors));
    EXPECT_NE(errors.find("a.vsh(2): error: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("a.vsh(4): error: "), std::string::npos) << errors;
    EXPECT_EQ(errors.find("a.vsh(3)"), std::string::npos) << errors;
}

// Source text can hold any byte, and messages quote parts of it. Unprintable bytes must come out
// as escapes, so that an error can be shown on a terminal or in a log without disturbing it.
TEST(ShaderAssemblerErrors, MessagesQuoteHostileBytesSafely) {
    ShaderProgram program;
    std::string errors;
    // The third line starts with a control byte, DEL and a byte outside ASCII. With the x after
    // them they form one unknown word, which the assembler has to quote in its message.
    const std::string text = std::string("vs.1.1\nmov oPos, v0\n\x01\x7f\xff") + "x\n";
    ASSERT_FALSE(AssembleShader(text, "a.vsh", program, errors));
    // The doubled backslashes search for the written-out escapes: a backslash, an x and two
    // upper-case hex digits for each byte, with the ordinary x left as it is.
    EXPECT_NE(errors.find("\\x01\\x7F\\xFFx"), std::string::npos) << errors;
    for (char ch : errors) {
        // Plain char may be signed, in which case 0xFF would compare as -1. The cast makes it 255,
        // so the range test treats it as the large value it is. Newlines are exempt because they
        // separate messages, and a failure prints the byte as a number.
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_TRUE(ch == '\n' || (byte >= 0x20 && byte < 0x7F)) << int(byte);
    }
}

} // namespace
