// Vertex shader instructions computed on llvmpipe: each case writes its
// result to oT0 (or a colour output) and the pixel is read back as floats.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/shader/ShaderRender.h"

namespace {

// One row of the instruction table. Constants and inputs are pairs of register number and value,
// so a row names just the registers it sets. A body may hold several instructions separated by
// newlines; the test adds the last newline itself.
struct VsCase {
    const char* name;
    const char* body; // after "vs.1.1" and "mov oPos, v0"
    std::vector<std::pair<int, Vec4>> constants;
    // The fixed prefix copies v0 to oPos, so a row that tests inputs should use other registers;
    // the "inputs" row takes v1 and v15.
    std::vector<std::pair<int, Vec4>> inputs;
    Vec4 expected;
    // Rows that leave this out read back oT0. Rows for a colour or for oT1 must name it, or they
    // would compare the wrong output.
    VertexRun::Show show = VertexRun::Show::TexCoord0;
};

// Of all floats, only +inf and the largest float itself satisfy r >= kBig, and only -inf satisfies
// r < -kBig. The sge and slt rows use this to turn an infinite result into a plain 1 that can be
// read back.
const float kBig = std::numeric_limits<float>::max();
const Vec4 kMax{kBig, kBig, kBig, kBig};
const Vec4 kMinusMax{-kBig, -kBig, -kBig, -kBig};

// The three operands are exact in binary and differ per component, so a swapped component or sign
// shows. For example dp3 gives 0.5*2 - 2*0.25 - 3*1 = -2.5, and dp4 adds 4*0.5 to reach -0.5. In
// mad, kC's w of -1 gives 4*0.5 - 1 = 1.
const Vec4 kA{0.5f, -2.0f, 3.0f, 4.0f};
const Vec4 kB{2.0f, 0.25f, -1.0f, 0.5f};
const Vec4 kC{1.0f, 1.0f, 1.0f, -1.0f};

// Some rows need working out. For expp, 2.5 gives 2^2 = 4, the fraction 0.5, 2^2.5 = 5.656854 and
// 1. For logp, 6 = 2^2 * 1.5 gives 2, 1.5, log2(6) and 1. The relative address rows tell floor
// from truncation: -0.5 must become -1, so c4[a0.x] reads c3, where truncation would read c4. The
// m4x4 row takes the dot product of c0 with c1 to c4 in turn, so y is 2 + 4 = 6. The rows with c9
// preload oT0 with 7 to show which components the matrix instruction leaves alone.
const std::vector<VsCase>& Cases() {
    static const std::vector<VsCase> cases = {
        {"mov", "mov oT0, c0", {{0, kA}}, {}, kA},
        {"add", "add oT0, c0, c1", {{0, kA}, {1, kB}}, {}, {2.5f, -1.75f, 2.0f, 4.5f}},
        {"sub", "sub oT0, c0, c1", {{0, kA}, {1, kB}}, {}, {-1.5f, -2.25f, 4.0f, 3.5f}},
        {"mul", "mul oT0, c0, c1", {{0, kA}, {1, kB}}, {}, {1.0f, -0.5f, -3.0f, 2.0f}},
        {"mad", "mad oT0, c0, c1, c2", {{0, kA}, {1, kB}, {2, kC}}, {}, {2.0f, 0.5f, -2.0f, 1.0f}},
        {"dp3 replicates", "dp3 oT0, c0, c1", {{0, kA}, {1, kB}}, {}, {-2.5f, -2.5f, -2.5f, -2.5f}},
        {"dp4 replicates", "dp4 oT0, c0, c1", {{0, kA}, {1, kB}}, {}, {-0.5f, -0.5f, -0.5f, -0.5f}},
        {"rcp uses w by default", "rcp oT0, c0", {{0, kA}}, {}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {"rcp of replicated x", "rcp oT0, c0.x", {{0, kA}}, {}, {2.0f, 2.0f, 2.0f, 2.0f}},
        // Infinities do not survive interpolation; compare them with the largest float.
        {"rcp of 0 is +inf",
         "rcp r0, c0.x\nsge oT0, r0, c1",
         {{0, {0, 1, 1, 1}}, {1, kMax}},
         {},
         {1, 1, 1, 1}},
        {"rsq uses |x|", "rsq oT0, c0.y", {{0, {0, -4, 0, 0}}}, {}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"min", "min oT0, c0, c1", {{0, kA}, {1, kB}}, {}, {0.5f, -2.0f, -1.0f, 0.5f}},
        {"max", "max oT0, c0, c1", {{0, kA}, {1, kB}}, {}, {2.0f, 0.25f, 3.0f, 4.0f}},
        {"slt", "slt oT0, c0, c1", {{0, {1, 2, 3, 4}}, {1, {2, 2, 1, 5}}}, {}, {1, 0, 0, 1}},
        {"sge", "sge oT0, c0, c1", {{0, {1, 2, 3, 4}}, {1, {2, 2, 1, 5}}}, {}, {0, 1, 1, 0}},
        {"exp", "exp oT0, c0.x", {{0, {3, 0, 0, 0}}}, {}, {8, 8, 8, 8}},
        {"expp", "expp oT0, c0.x", {{0, {2.5f, 0, 0, 0}}}, {}, {4.0f, 0.5f, 5.656854f, 1.0f}},
        {"log uses |x|", "log oT0, c0.x", {{0, {-0.25f, 0, 0, 0}}}, {}, {-2, -2, -2, -2}},
        {"log of 0 is -inf",
         "log r0, c0.x\nslt oT0, r0, c1",
         {{0, {0, 0, 0, 0}}, {1, kMinusMax}},
         {},
         {1, 1, 1, 1}},
        {"logp", "logp oT0, c0.x", {{0, {6, 0, 0, 0}}}, {}, {2.0f, 1.5f, 2.5849625f, 1.0f}},
        {"lit lit side", "lit oT0, c0", {{0, {0.5f, 0.5f, 0, 2}}}, {}, {1, 0.5f, 0.25f, 1}},
        {"lit back side", "lit oT0, c0", {{0, {-0.5f, 0.5f, 0, 2}}}, {}, {1, 0, 0, 1}},
        {"lit no highlight", "lit oT0, c0", {{0, {0.5f, -0.5f, 0, 2}}}, {}, {1, 0.5f, 0, 1}},
        {"dst", "dst oT0, c0, c1", {{0, {9, 2, 3, 9}}, {1, {9, 4, 9, 5}}}, {}, {1, 8, 3, 5}},
        {"frc", "frc oT0, c0", {{0, {1.25f, -1.25f, 3.5f, 0}}}, {}, {0.25f, 0.75f, 0.5f, 0}},
        {"m4x4",
         "m4x4 oT0, c0, c1",
         {{0, {1, 2, 3, 4}},
          {1, {1, 0, 0, 0}},
          {2, {0, 1, 0, 1}},
          {3, {1, 1, 1, 1}},
          {4, {0, 0, 0, 2}}},
         {},
         {1, 6, 10, 8}},
        {"m4x3 keeps w",
         "mov oT0, c9\nm4x3 oT0, c0, c1",
         {{0, {1, 2, 3, 4}},
          {1, {1, 0, 0, 0}},
          {2, {0, 1, 0, 1}},
          {3, {1, 1, 1, 1}},
          {9, {7, 7, 7, 7}}},
         {},
         {1, 6, 10, 7}},
        {"m3x4 ignores w",
         "m3x4 oT0, c0, c1",
         {{0, {1, 2, 3, 4}},
          {1, {1, 0, 0, 5}},
          {2, {0, 1, 0, 5}},
          {3, {1, 1, 1, 5}},
          {4, {0, 0, 2, 5}}},
         {},
         {1, 2, 6, 6}},
        {"m3x3",
         "mov oT0, c9\nm3x3 oT0, c0, c1",
         {{0, {1, 2, 3, 4}},
          {1, {1, 0, 0, 5}},
          {2, {0, 1, 0, 5}},
          {3, {1, 1, 1, 5}},
          {9, {7, 7, 7, 7}}},
         {},
         {1, 2, 6, 7}},
        {"m3x2",
         "mov oT0, c9\nm3x2 oT0, c0, c1",
         {{0, {1, 2, 3, 4}}, {1, {1, 0, 0, 5}}, {2, {0, 1, 1, 5}}, {9, {7, 7, 7, 7}}},
         {},
         {1, 5, 7, 7}},
        {"swizzle", "mov oT0, c0.wzyx", {{0, kA}}, {}, {4, 3, -2, 0.5f}},
        {"short swizzle repeats last", "mov oT0, c0.xy", {{0, kA}}, {}, {0.5f, -2, -2, -2}},
        {"rgba names", "mov oT0, c0.abgr", {{0, kA}}, {}, {4, 3, -2, 0.5f}},
        {"negation", "mov oT0, -c0.yxzw", {{0, kA}}, {}, {2, -0.5f, -3, -4}},
        {"write mask",
         "mov oT0, c0\nmov oT0.yw, c1",
         {{0, kA}, {1, kB}},
         {},
         {0.5f, 0.25f, 3, 0.5f}},
        {"temporaries", "mov r0, c0\nadd r11, r0, r0\nmov oT0, r11", {{0, kA}}, {}, {1, -4, 6, 8}},
        {"inputs", "add oT0, v1, v15", {}, {{1, kA}, {15, kB}}, {2.5f, -1.75f, 2.0f, 4.5f}},
        {"relative address floors",
         "mov a0.x, c0.x\nmov oT0, c[a0.x + 3]",
         {{0, {2.7f, 0, 0, 0}}, {5, kA}},
         {},
         kA},
        {"relative negative",
         "mov a0.x, c0.x\nmov oT0, c4[a0.x]",
         {{0, {-0.5f, 0, 0, 0}}, {3, kB}},
         {},
         kB},
        {"relative out of range reads 0",
         "mov a0.x, c0.x\nmov oT0, c[a0.x + 90]",
         {{0, {10, 0, 0, 0}}},
         {},
         {0, 0, 0, 0}},
        {"def wins over the constant",
         "def c7, 1.5, -2, 0, 1e3\nmov oT0, c7",
         {{7, kA}},
         {},
         {1.5f, -2, 0, 1000}},
        {"def through relative read",
         "def c7, 1, 2, 3, 4\nmov a0.x, c0.x\nmov oT0, c[a0.x + 5]",
         {{0, {2, 0, 0, 0}}, {7, kA}},
         {},
         {1, 2, 3, 4}},
        {"oD0 clamped to [0, 1]",
         "mov oD0, c0",
         {{0, {1.5f, -0.5f, 0.25f, 2}}},
         {},
         {1, 0, 0.25f, 1},
         VertexRun::Show::Diffuse},
        {"oD1 clamped to [0, 1]",
         "mov oD1, c0",
         {{0, {-1, 0.75f, 3, 0}}},
         {},
         {0, 0.75f, 1, 0},
         VertexRun::Show::Specular},
        {"unwritten oD0 reads 0",
         "mov oT0, c0",
         {{0, kA}},
         {},
         {0, 0, 0, 0},
         VertexRun::Show::Diffuse},
        {"unwritten oT1 reads 0",
         "mov oT0, c0",
         {{0, kA}},
         {},
         {0, 0, 0, 0},
         VertexRun::Show::TexCoord1},
        {"oT1", "mov oT1, c0", {{0, kA}}, {}, kA, VertexRun::Show::TexCoord1},
    };
    // The table is a function-local static, built on the first call, so the returned reference
    // stays valid while the test loops over it.
    return cases;
}

// The tolerance is absolute up to a magnitude of 1 and relative above it: an expected 0 allows
// 0.0001, an expected 1000 allows 0.1. A NaN pixel makes the comparison false and so fails.
bool Near(float expected, float actual) {
    return std::fabs(expected - actual) <= 1e-4f * std::max(1.0f, std::fabs(expected));
}

// Both tests share one renderer, built before the first test and deleted after the last. What
// differs between draws goes in through the shader text and a VertexRun, so the tests do not
// depend on their order.
class VertexShaderValues : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { render_ = new ShaderRender; }
    static void TearDownTestSuite() {
        delete render_;
        // Clearing the pointer keeps a deleted renderer from being reached if the suite is set up
        // again in the same process, as with --gtest_repeat.
        render_ = nullptr;
    }
    static ShaderRender* render_;
};
ShaderRender* VertexShaderValues::render_ = nullptr;

TEST_F(VertexShaderValues, EachInstructionComputesItsValue) {
    // Without a working renderer no row can give a meaningful pixel, so the test ends here and
    // shows the renderer's own error.
    ASSERT_TRUE(render_->Ok()) << render_->Error();
    for (const VsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new VertexRun, so registers set by an earlier row cannot leak
        // into this one.
        VertexRun run;
        for (const auto& [index, value] : c.constants) {
            // The table keeps register numbers as int to stay short, hence the cast. A negative
            // number would wrap to a huge index.
            run.constants[static_cast<std::size_t>(index)] = value;
        }
        for (const auto& [index, value] : c.inputs) {
            run.inputs[static_cast<std::size_t>(index)] = value;
        }
        run.show = c.show;
        // For the "mov" row the shader becomes "vs.1.1", "mov oPos, v0" and "mov oT0, c0", each on
        // its own line. Writing oPos here keeps the quad in place whatever the body does.
        const std::string text = std::string("vs.1.1\nmov oPos, v0\n") + c.body + "\n";
        Vec4 pixel{};
        std::string error;
        // A shader that cannot be run ends the whole test, so later rows are not tried. A wrong
        // component below only marks a failure, and the remaining components and rows still run.
        ASSERT_TRUE(render_->RunVertex(text, run, pixel, error)) << error;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(Near(c.expected[i], pixel[i]))
                << "component " << i << ": expected " << c.expected[i] << ", got " << pixel[i];
        }
    }
}

// Direct3D clip space keeps 0 <= z <= w; outside it the quad is clipped.
TEST_F(VertexShaderValues, ClipDepthFollowsDirect3DRange) {
    ASSERT_TRUE(render_->Ok()) << render_->Error();
    struct DepthCase {
        float z;
        bool drawn;
    };
    // The depths lie 0.05 to either side of each limit, far enough from it that rounding cannot
    // change the result. With w = 1, OpenGL's own range of -w to w would draw -0.05, so the first
    // row notices a missing depth conversion.
    const DepthCase cases[] = {{-0.05f, false}, {0.05f, true}, {0.95f, true}, {1.05f, false}};
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.z);
        VertexRun run;
        run.quadZ = c.z;
        run.constants[0] = {0.5f, 0.5f, 0.5f, 0.5f};
        Vec4 pixel{};
        std::string error;
        // The run has to succeed for the clipped depths too; only the pixel tells a clipped quad
        // from a drawn one.
        ASSERT_TRUE(render_->RunVertex("vs.1.1\nmov oPos, v0\nmov oT0, c0\n", run, pixel, error))
            << error;
        // A pixel the quad does not cover is expected to hold -9, which the shader's 0.5 cannot be
        // mistaken for. Both numbers are exact in binary, so no tolerance is needed.
        EXPECT_EQ(pixel[0], c.drawn ? 0.5f : -9.0f);
    }
}

} // namespace
