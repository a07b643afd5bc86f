// FVF strides, packed colours, the orthographic matrix and vertex layouts.

#include <gtest/gtest.h>

#include "platform/D3dxMath.h"
#include "platform/Device.h"
#include "platform/VertexLayout.h"

namespace {

// A stride of 0 stands for a vertex code that is refused.
struct StrideCase {
    std::uint32_t fvf;
    std::uint32_t stride;
};

class FvfStrides : public ::testing::TestWithParam<StrideCase> {};

TEST_P(FvfStrides, BytesPerVertex) {
    EXPECT_EQ(FvfStride(GetParam().fvf), GetParam().stride);
}

// Strides add up from the parts: position 12, specular 4 and one float 4 make 20, and position
// with a four-float set makes 28. Code 0x902 asks for nine texture sets, and TexCoordSize3(1) with
// Tex1 gives a size to a second set that the code does not have.
INSTANTIATE_TEST_SUITE_P(
    Codes, FvfStrides,
    ::testing::Values(StrideCase{Fvf::PlainVertex, 32}, StrideCase{Fvf::BumpVertex, 56},
                      StrideCase{Fvf::RingVertex, 20}, StrideCase{Fvf::ColoredTexturedVertex, 24},
                      StrideCase{Fvf::ColoredVertex, 16}, StrideCase{Fvf::Xyz, 12},
                      StrideCase{Fvf::Xyz | Fvf::Specular | Fvf::TexCoordSize1(0) | Fvf::Tex1, 20},
                      StrideCase{Fvf::Xyz | Fvf::TexCoordSize4(0) | Fvf::Tex1, 28},
                      // Codes the device cannot draw.
                      StrideCase{0, 0}, StrideCase{0x004, 0}, StrideCase{0x006, 0},
                      StrideCase{Fvf::Xyz | 0x020, 0}, StrideCase{0x902, 0},
                      StrideCase{Fvf::Xyz | Fvf::TexCoordSize3(1) | Fvf::Tex1, 0},
                      StrideCase{0x112 | 0x1000, 0}));

TEST(PackArgb, TruncatesEachChannelAndSaturates) {
    EXPECT_EQ(PackArgb(0.25f, 0.25f, 0.25f, 1.0f), 0xFF3F3F3Fu);
    EXPECT_EQ(PackArgb(1.0f, 0.5f, 0.0f, 0.5f), 0x7FFF7F00u);
    EXPECT_EQ(PackArgb(0.9f, 0.9f, 1.0f, 1.0f), 0xFFE5E5FFu);
    // Out-of-range values stay in their own channel.
    EXPECT_EQ(PackArgb(2.0f, -1.0f, 0.0f, 1.5f), 0xFFFF0000u);
}

TEST(MatrixOrthoOffCenterLH, MapsTheTextScreenOntoClipSpace) {
    const Matrix4 m = MatrixOrthoOffCenterLH(0, 800, 0, 600, -1, 1);
    // Multiplies a row vector by the matrix, so the translation sits in row 3. The w result is
    // left out; the checks on column 3 at the end cover it for the elements they name.
    auto apply = [&m](float x, float y, float z) {
        return Vector3{x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
                       x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
                       x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2]};
    };
    const Vector3 lowerLeft = apply(0, 0, -1);
    const Vector3 upperRight = apply(800, 600, 1);
    const Vector3 middle = apply(400, 300, 0);
    EXPECT_FLOAT_EQ(lowerLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(lowerLeft.y, -1.0f);
    // Depth runs from 0 to 1 and not from -1 to 1 as in OpenGL: near -1 maps to 0, far 1 to 1, and
    // the middle to 0.5.
    EXPECT_FLOAT_EQ(lowerLeft.z, 0.0f);
    EXPECT_FLOAT_EQ(upperRight.x, 1.0f);
    EXPECT_FLOAT_EQ(upperRight.y, 1.0f);
    EXPECT_FLOAT_EQ(upperRight.z, 1.0f);
    EXPECT_FLOAT_EQ(middle.z, 0.5f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[2][3], 0.0f);
}

TEST(VertexLayout, DeclarationOfTheBumpVertexMatchesItsFvf) {
    // The first token selects stream 0. In the 0x4 tokens the low bits are the register and bits
    // 16 up the type: 2 is three floats, 1 is two floats. The last token ends the list.
    const std::uint32_t tokens[] = {0x20000000, 0x40020000, 0x40020001, 0x40010002,
                                    0x40020003, 0x40020004, 0xFFFFFFFF};
    VertexLayout layout;
    // The 16 is the most tokens that may be read, not the length of this list.
    ASSERT_TRUE(LayoutFromDeclaration(tokens, 16, layout));
    ASSERT_EQ(layout.count, 5u);
    EXPECT_EQ(layout.size, 56u);
    // Running sums of 12, 12, 8, 12 and 12 bytes, which end at the size of 56.
    const std::uint32_t offsets[] = {0, 12, 24, 32, 44};
    const GLint components[] = {3, 3, 2, 3, 3};
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(layout.attributes[i].location, i);
        EXPECT_EQ(layout.attributes[i].offset, offsets[i]);
        EXPECT_EQ(layout.attributes[i].components, components[i]);
    }
    VertexLayout fvf;
    ASSERT_TRUE(LayoutFromFvf(Fvf::BumpVertex, fvf));
    EXPECT_EQ(fvf.size, 56u);
    EXPECT_EQ(fvf.texCoordSets, 3u);
}

TEST(VertexLayout, SkipsAndColoursInDeclarations) {
    // 0x50020000 skips two 4-byte words, and 0x40040003 puts a packed colour in register 3. The
    // colour starts at 12 + 8 = 20 and ends at 24.
    const std::uint32_t tokens[] = {0x20000000, 0x40020000, 0x50020000, 0x40040003, 0xFFFFFFFF};
    VertexLayout layout;
    ASSERT_TRUE(LayoutFromDeclaration(tokens, 16, layout));
    ASSERT_EQ(layout.count, 2u);
    // Attributes are stored without gaps, so the second entry holds register 3; an index into the
    // array is not a register number.
    EXPECT_EQ(layout.attributes[1].location, 3u);
    EXPECT_EQ(layout.attributes[1].offset, 20u); // after 12 bytes of position and 2 skipped words
    // OpenGL accepts GL_BGRA in place of a component count for byte colours, which matches the
    // blue-first memory order of a little-endian ARGB word.
    EXPECT_EQ(layout.attributes[1].components, GL_BGRA);
    EXPECT_EQ(layout.size, 24u);
}

TEST(VertexLayout, RefusesMalformedDeclarations) {
    const std::vector<std::vector<std::uint32_t>> bad = {
        {0xFFFFFFFF},                                     // nothing declared
        {0x40020000, 0xFFFFFFFF},                         // data before any stream
        {0x20000001, 0x40020000, 0xFFFFFFFF},             // stream 1
        {0x20000000, 0x40020010, 0xFFFFFFFF},             // register 16
        {0x20000000, 0x40020000, 0x40010000, 0xFFFFFFFF}, // register given twice
        {0x20000000, 0x40070000, 0xFFFFFFFF},             // SHORT4: not supported
        {0x20000000, 0x60000000, 0xFFFFFFFF},             // tessellator token
        {0x20000000, 0x40020000, 0x40020001},             // no end within the limit
    };
    for (const auto& tokens : bad) {
        VertexLayout layout;
        // The limit passed is the list's own length, so the row without an end token is not read
        // past its storage. The message shows the second token, or the first where there is just
        // one, as 1 % 1 is 0.
        EXPECT_FALSE(
            LayoutFromDeclaration(tokens.data(), static_cast<std::uint32_t>(tokens.size()), layout))
            << std::hex << tokens[1 % tokens.size()];
    }
    VertexLayout layout;
    EXPECT_FALSE(LayoutFromDeclaration(nullptr, 16, layout));
}

} // namespace
