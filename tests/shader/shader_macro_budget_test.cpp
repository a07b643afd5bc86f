// Nested macros multiply the text each line expands to. The work is bounded
// for the whole text: a small file that uses such a macro on many lines is
// refused with a message instead of keeping the assembler busy for minutes.

#include <gtest/gtest.h>

#include <string>

#include "shader/ShaderAssembler.h"

namespace {

// Each use of A expands to 4096 empty E's: over 20 KB of work that leaves a
// blank line behind.
std::string NestedMacroShader(int uses) {
    std::string text = "vs.1.1\n"
                       "mov oPos, v0\n"
                       "#define A B B B B B B B B\n"
                       "#define B C C C C C C C C\n"
                       "#define C D D D D D D D D\n"
                       "#define D E E E E E E E E\n"
                       "#define E\n";
    for (int i = 0; i < uses; ++i) {
        text += "A\n";
    }
    return text;
}

struct MacroBudgetCase {
    const char* name;
    int uses;
    bool accepted;
};

const MacroBudgetCase kCases[] = {
    {"FewUsesExpand", 100, true},
    {"ThirtyThousandUsesAreRefused", 30000, false},
};

class ShaderMacroBudget : public ::testing::TestWithParam<MacroBudgetCase> {};

TEST_P(ShaderMacroBudget, WorkIsBoundedForTheWholeText) {
    const MacroBudgetCase& c = GetParam();
    ShaderProgram program;
    std::string errors;
    ASSERT_EQ(AssembleShader(NestedMacroShader(c.uses), "f.vsh", program, errors), c.accepted)
        << errors;
    if (c.accepted) {
        EXPECT_EQ(program.instructions.size(), 1u);
    } else {
        EXPECT_NE(errors.find("the macro expansions make the shader text too long"),
                  std::string::npos)
            << errors;
        EXPECT_TRUE(program.instructions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShaderMacroBudget, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
