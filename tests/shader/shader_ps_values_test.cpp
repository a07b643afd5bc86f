// Pixel shader instructions and modifiers computed on llvmpipe. The target
// holds floats, so the [-1, 1] range of pixel shader 1.x values is visible.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/shader/ShaderRender.h"

namespace {

// Runs small pixel shaders on the renderer and compares the colour that comes back with a value
// worked out by hand. Each row of Cases() gives the shader text, its constants, the two input
// colours and the expected pixel; textures and texture coordinates are the same for all rows. The
// test copies a row into a fresh PixelRun, lets RunPixel() draw it and compares four components.
// One ShaderRender is shared by the suite.
struct PsCase {
    const char* name;
    const char* text; // complete shader text
    // Pairs of constant register number and value.
    std::vector<std::pair<int, Vec4>> constants;
    Vec4 expected;
    // The colours come last and have defaults, so rows that read neither v0 nor v1 can leave them
    // out. The v1 row passes an empty diffuse to reach specular.
    Vec4 diffuse{};
    Vec4 specular{};
};

const Vec4 kHalf{0.5f, 0.5f, 0.5f, 0.5f};
// Mixes signs and includes 1.0, so that saturation, negation and complement each change at least
// one component.
const Vec4 kA{0.25f, -0.5f, 0.75f, 1.0f};
const Vec4 kB{0.5f, 0.5f, -0.25f, 0.5f};

// Texels of the 1x1 textures of stages 0..3 and coordinates 0..3.
constexpr std::uint8_t kTexel0[4] = {255, 128, 0, 64};
// Together with stage 0 this makes alpha overflow: 64/255 + 1 is about 1.25, and the "tex samples
// stage n" row expects it clamped to 1.
constexpr std::uint8_t kTexel1[4] = {0, 51, 102, 255};
// Each component tests one rule of texcoord: 0.25 passes, 1.5 clamps to 1, -0.5 clamps to 0 and
// the 7 in w is replaced by 1. The negative third component also makes texkill t2 discard the
// pixel.
const Vec4 kCoord2{0.25f, 1.5f, -0.5f, 7.0f};
// No component is negative, so texkill t3 must keep the pixel.
const Vec4 kCoord3{0.5f, 0.5f, 0.5f, 0.5f};

// The value a shader sees for a texel byte: 0 to 255 maps to 0 to 1, so 51 gives 0.2.
float T(std::uint8_t v) {
    return static_cast<float>(v) / 255.0f;
}

const std::vector<PsCase>& Cases() {
    // Some rows pin down an edge. cnd needs more than 0.5, so exactly 0.5 picks the last source,
    // while cmp counts 0 as non-negative and picks the second. In the co-issued pair, r0.a must
    // get the old blue 0.75, not the 0.5 written by the add beside it. The discard row expects -9,
    // which no shader result within [-1, 1] can equal, so a discarded pixel cannot pass for a
    // drawn one.
    static const std::vector<PsCase> cases = {
        {"mov keeps negative values", "ps.1.1\nmov r0, c0", {{0, kA}}, kA},
        {"constants clamp to [-1, 1]",
         "ps.1.1\nmov r0, c0",
         {{0, {2, -3, 0.5f, 1}}},
         {1, -1, 0.5f, 1}},
        {"def clamps to [-1, 1]",
         "ps.1.1\ndef c3, 2, -2, 0.25, 0.75\nmov r0, c3",
         {},
         {1, -1, 0.25f, 0.75f}},
        {"add clamps to [-1, 1]",
         "ps.1.1\nadd r0, c0, c1",
         {{0, {0.75f, -0.75f, 0.25f, 0}}, {1, {0.5f, -0.5f, 0.25f, 0}}},
         {1, -1, 0.5f, 0}},
        {"sub", "ps.1.1\nsub r0, c0, c1", {{0, kA}, {1, kB}}, {-0.25f, -1, 1, 0.5f}},
        {"mul", "ps.1.1\nmul r0, c0, c1", {{0, kA}, {1, kB}}, {0.125f, -0.25f, -0.1875f, 0.5f}},
        {"mad",
         "ps.1.1\nmad r0, c0, c1, c2",
         {{0, kA}, {1, kB}, {2, kHalf}},
         {0.625f, 0.25f, 0.3125f, 1}},
        {"lrp",
         "ps.1.1\nlrp r0, c0, c1, c2",
         {{0, {0, 1, 0.25f, 0.5f}}, {1, {1, 1, 1, 1}}, {2, {-1, -1, -1, -1}}},
         {-1, 1, -0.5f, 0}},
        {"dp3 replicates to alpha",
         "ps.1.1\ndp3 r0, c0, c1",
         {{0, kA}, {1, kB}},
         {-0.3125f, -0.3125f, -0.3125f, -0.3125f}},
        {"dp4 (ps.1.2)",
         "ps.1.2\ndp4 r0, c0, c1",
         {{0, kA}, {1, kB}},
         {0.1875f, 0.1875f, 0.1875f, 0.1875f}},
        {"cnd picks on r0.a > 0.5",
         "ps.1.1\nmov r0, c0\ncnd r0, r0.a, c1, c2",
         {{0, {0, 0, 0, 0.75f}}, {1, kA}, {2, kB}},
         kA},
        {"cnd at exactly 0.5",
         "ps.1.1\nmov r0, c0\ncnd r0, r0.a, c1, c2",
         {{0, {0, 0, 0, 0.5f}}, {1, kA}, {2, kB}},
         kB},
        {"cmp (ps.1.2) per component",
         "ps.1.2\ncmp r0, c0, c1, c2",
         {{0, {0, -0.1f, 0.5f, -1}}, {1, kA}, {2, kB}},
         {0.25f, 0.5f, 0.75f, 0.5f}},
        {"_bx2", "ps.1.1\nmov r0, c0_bx2", {{0, {0.75f, 0.25f, 1, 0}}}, {0.5f, -0.5f, 1, -1}},
        {"negated _bx2",
         "ps.1.1\nmov r0, -c0_bx2",
         {{0, {0.75f, 0.25f, 1, 0}}},
         {-0.5f, 0.5f, -1, 1}},
        {"_bias",
         "ps.1.1\nmov r0, c0_bias",
         {{0, {0.75f, 0.25f, 1, 0}}},
         {0.25f, -0.25f, 0.5f, -0.5f}},
        {"negation", "ps.1.1\nmov r0, -c0", {{0, kA}}, {-0.25f, 0.5f, -0.75f, -1}},
        {"complement", "ps.1.1\nmov r0, 1-c0", {{0, kA}}, {0.75f, 1, 0.25f, 0}},
        {"source _x2",
         "ps.1.1\nmov r0, c0_x2",
         {{0, {0.25f, -0.25f, 0.75f, 0}}},
         {0.5f, -0.5f, 1, 0}},
        {"_x2", "ps.1.1\nmov_x2 r0, c0", {{0, {0.25f, -0.25f, 0.75f, 0}}}, {0.5f, -0.5f, 1, 0}},
        {"_x4",
         "ps.1.1\nmov_x4 r0, c0",
         {{0, {0.125f, -0.125f, 0.5f, -0.5f}}},
         {0.5f, -0.5f, 1, -1}},
        {"_d2", "ps.1.1\nmov_d2 r0, c0", {{0, kA}}, {0.125f, -0.25f, 0.375f, 0.5f}},
        {"_sat", "ps.1.1\nmov_sat r0, c0", {{0, kA}}, {0.25f, 0, 0.75f, 1}},
        {"_x2_sat", "ps.1.1\nadd_x2_sat r0, c0, c1", {{0, kA}, {1, kB}}, {1, 0, 1, 1}},
        {"alpha replicate", "ps.1.1\nmov r0, c0.a", {{0, kA}}, {1, 1, 1, 1}},
        {"blue replicate into alpha",
         "ps.1.1\nmov r0, c0\nmov r0.a, c0.b",
         {{0, kA}},
         {0.25f, -0.5f, 0.75f, 0.75f}},
        {"rgb mask keeps alpha",
         "ps.1.1\nmov r0, c0\nmov r0.rgb, c1",
         {{0, kA}, {1, kB}},
         {0.5f, 0.5f, -0.25f, 1}},
        {"co-issue",
         "ps.1.1\nmul r0.rgb, c0, c1\n+mov r0.a, c2",
         {{0, kA}, {1, kB}, {2, kHalf}},
         {0.125f, -0.25f, -0.1875f, 0.5f}},
        {"co-issued pair reads before writing",
         "ps.1.1\nmov r0, c0\nadd r0.rgb, r0, c1\n+mov r0.a, r0.b",
         {{0, kA}, {1, kB}},
         {0.75f, 0, 0.5f, 0.75f}},
        {"colour inputs clamp to [0, 1]",
         "ps.1.1\nmov r0, v0",
         {},
         {1, 0, 0.5f, 1},
         {1.5f, -0.5f, 0.5f, 2}},
        {"v1", "ps.1.1\nmov r0, v1", {}, {0.25f, 0.5f, 0.75f, 1}, {}, {0.25f, 0.5f, 0.75f, 1}},
        {"tex samples stage n",
         "ps.1.1\ntex t0\ntex t1\nadd r0, t0, t1",
         {},
         {1, T(128) + T(51), T(102), 1}},
        {"texcoord clamps, w = 1", "ps.1.1\ntexcoord t2\nmov r0, t2", {}, {0.25f, 1, 0, 1}},
        {"texture register as temporary",
         "ps.1.1\ntex t0\nmul_x2 t0, t0, v0\nmov r0, t0",
         {},
         {0.5f, 2 * T(128) * 0.25f, 0, 2 * T(64) * 0.25f},
         {0.25f, 0.25f, 0.25f, 0.25f}},
        {"texkill keeps non-negative coordinates", "ps.1.1\ntexkill t3\nmov r0, c0", {{0, kA}}, kA},
        {"texkill discards negative coordinates",
         "ps.1.1\ntexkill t2\nmov r0, c0",
         {{0, kA}},
         {-9, -9, -9, -9}},
        {"nop", "ps.1.1\nnop\nmov r0, c0", {{0, kA}}, kA},
        {"ps.1.0", "ps.1.0\nmov r0, c0", {{0, kA}}, kA},
        {"ps.1.3", "ps.1.3\nmov r0, c0", {{0, kA}}, kA},
    };
    return cases;
}

// Keeps one renderer for the suite, so the rows do not each pay for creating it.
class PixelShaderValues : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { render_ = new ShaderRender; }
    static void TearDownTestSuite() {
        delete render_;
        render_ = nullptr;
    }
    static ShaderRender* render_;
};
ShaderRender* PixelShaderValues::render_ = nullptr;

TEST_F(PixelShaderValues, EachInstructionAndModifierComputesItsValue) {
    ASSERT_TRUE(render_->Ok()) << render_->Error();
    for (const PsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so constants of an earlier row cannot leak into the next.
        PixelRun run;
        for (const auto& [index, value] : c.constants) {
            // The register number is used directly as an index, so a row must stay within the
            // array.
            run.constants[static_cast<std::size_t>(index)] = value;
        }
        run.diffuse = c.diffuse;
        run.specular = c.specular;
        // Coordinates 2 and 3 are set for every row, though few shaders read them.
        run.texCoords[2] = kCoord2;
        run.texCoords[3] = kCoord3;
        for (int i = 0; i < 4; ++i) {
            run.texels[0][i] = kTexel0[i];
            run.texels[1][i] = kTexel1[i];
        }
        Vec4 pixel{};
        std::string error;
        // A shader that fails to run ends the whole test, whereas a wrong value below is reported
        // and the remaining rows still run.
        ASSERT_TRUE(render_->RunPixel(c.text, run, pixel, error)) << error;
        for (int i = 0; i < 4; ++i) {
            // The tolerance allows for rounding in the renderer but stays below one 8-bit step,
            // 1/255 or about 0.0039.
            EXPECT_NEAR(c.expected[i], pixel[i], 2e-3f) << "component " << i;
        }
    }
}

} // namespace
