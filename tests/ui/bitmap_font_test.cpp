/*
 * Checks what a BitmapFont makes the device do, by running it on a recording device and examining
 * the call list, the resulting device state and the vertices of the draws. Drawn text is decoded
 * back into glyphs with a position, scale, cell and colour, or into lines of the 11 x 16 grid, and
 * compared with expected values. Calls pile up as a test goes on, so a test clears them before a
 * step it wants to measure alone. The current device must be set before a font is constructed,
 * because without one the font is not ready.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/D3dxMath.h"
#include "tests/ui/FontDeviceTest.h"
#include "ui/GlyphLayout.h"

namespace {

using Texts = std::vector<std::string>;

// ---------------------------------------------------------------- construction

TEST_F(FontDeviceTest, TextBufferIsDynamicAndDrawsEachCellsQuad) {
    // Six vertices per glyph, as two separate triangles, so a draw needs no index buffer. The
    // tests of appending and splitting further down count on this capacity.
    const RecordedBuffer& vb = device.VertexBuffers().at(static_cast<std::size_t>(textBuffer));
    EXPECT_EQ(vb.length, static_cast<std::uint32_t>(kTextBufferGlyphs * 6 * sizeof(GlyphVertex)));
    // Direct3D accepts discard and no-overwrite locks only on a buffer created as dynamic, and a
    // dynamic buffer cannot live in the managed pool. Changing the usage or the pool would break
    // the way strings are appended.
    EXPECT_EQ(vb.usage, Usage::WriteOnly | Usage::Dynamic);
    EXPECT_EQ(vb.fvf, Fvf::Xyz | Fvf::Tex1);
    EXPECT_EQ(vb.pool, Pool::Default);
    // The font picture is requested in the 24-bit format.
    ASSERT_FALSE(device.Textures().empty());
    EXPECT_EQ(device.Textures().back().format, Format::R8G8B8);

    // The first and last cells each bank reaches with the codes 0-127.
    font->DrawGridText(0, 0, " !a\x7f", 0);
    font->DrawGridText(0, 1, "\x12 A\x7f", 1);
    // Bank 0 cells are code - 32 and bank 1 cells are code + 96: 'a' is 97 - 32 = 65, and \x12 is
    // 18 + 96 = 114. Code 127 gives the last cell of each bank, 95 and 223.
    const std::vector<int> cells = {0, 1, 65, 95, 114, 128, 161, 223};
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), cells.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].cell, cells[i]) << i;
        EXPECT_TRUE(glyphs[i].wellFormed) << "cell " << cells[i];
    }
}

struct FailureCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Runs before the font is constructed, so that a failure set here hits the font's own resource
    // creation.
    std::function<void(RecordingDevice&)> arrange;
    bool missingFile;
    bool ready; // a failing lock only loses the text it was to draw
};

// Holds no ready-made device or font: the test builds both itself, because the failure must be set
// on the device first.
class FontFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(FontFailure, DrawsNothing) {
    RecordingDevice device;
    SetCurrentDevice(&device);
    SceneFailed = false;
    TestFontFile file;
    ASSERT_TRUE(file.Ok());
    GetParam().arrange(device);
    {
        // The inner block ends the font's life while the device still exists, so that the device
        // can be asked afterwards what was released.
        BitmapFont font(GetParam().missingFile ? "data/no-such-font.bmp" : file.Path().c_str());
        // The font only reports; the scene decides that it fails.
        EXPECT_FALSE(SceneFailed);
        // A font whose locks fail is still ready, since its texture and buffer were created.
        // Ready() therefore does not promise that text will appear.
        EXPECT_EQ(font.Ready(), GetParam().ready);
        device.ClearCalls();
        const FrameContext frame{device};
        font.Begin2D(frame);
        font.DrawGridText(0, 0, "text", 0);
        font.DrawLabeledVector(0, 1, Vector3(1, 2, 3), "vp:");
        font.End2D();
        EXPECT_EQ(device.CountCalls(DeviceCall::DrawPrimitive), 0u);
    }
    // Nothing the font made outlives it.
    for (const RecordedBuffer& b : device.VertexBuffers()) {
        EXPECT_FALSE(b.alive);
    }
    for (const RecordedTexture& t : device.Textures()) {
        EXPECT_FALSE(t.alive);
    }
    // The device is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    SetCurrentDevice(nullptr);
    SceneFailed = false;
}

// FailNth with 1 hits the font's own creation call, as the device is new. Locks fail always,
// because the test draws more than one string and a single failure would let the later ones
// through.
INSTANTIATE_TEST_SUITE_P(
    Failures, FontFailure,
    testing::Values(
        FailureCase{"MissingFile", [](RecordingDevice&) {}, true, false},
        FailureCase{"TextureCreation",
                    [](RecordingDevice& d) { d.FailNth(FailPoint::CreateTexture, 1); }, false,
                    false},
        FailureCase{"VertexBufferCreation",
                    [](RecordingDevice& d) { d.FailNth(FailPoint::CreateVertexBuffer, 1); }, false,
                    false},
        FailureCase{"VertexBufferLock",
                    [](RecordingDevice& d) { d.FailAlways(FailPoint::VertexBufferLock); }, false,
                    true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The picture file is written as usual here, so the missing device is what keeps the font from
// being ready.
TEST(BitmapFontWithoutDevice, IsNotReady) {
    SetCurrentDevice(nullptr);
    TestFontFile file;
    BitmapFont font(file.Path().c_str());
    EXPECT_FALSE(font.Ready());
    // Without glyphs there is nothing to draw on.
    font.DrawGridText(0, 0, "x", 0);
    // End2D comes without a Begin2D, so there is no frame whose camera it could restore, and it
    // has to cope with that.
    font.End2D();
}

// ---------------------------------------------------------------- 2D mode

TEST_F(FontDeviceTest, Begin2DAndEnd2DSetAndRestoreTheFramesCamera) {
    // These values differ from both the identity and the text projection, so a restore that was
    // left out or used the wrong matrix shows up.
    Matrix4 projection = Matrix4::MakeIdentity();
    projection(0, 0) = 1.5f;
    projection(3, 2) = -0.25f;
    Matrix4 world = TranslationMatrix(1.0f, 2.0f, 3.0f);
    device.SetTransform(TransformState::Projection, projection);
    device.SetTransform(TransformState::World, world);
    // CW differs from the None that text mode sets, so the check at the end can tell that End2D
    // left the culling alone.
    SetState(device, RenderState::CullMode, CullMode::CW);
    device.ClearCalls();

    // End2D writes the frame's view into the device's World slot, which is why one matrix serves
    // as the view here and as the expected World transform below.
    const FrameContext frame{.device = device, .view = world, .projection = projection};
    font->Begin2D(frame);
    const Texts begin = {
        "SetTexture(0, " + FontTextureName() + ")",
        "SetTextureStageState(0, ColorOp, Modulate)",
        "SetTextureStageState(0, ColorArg1, Texture)",
        "SetTextureStageState(0, ColorArg2, Current)",
        "SetTextureStageState(0, AlphaOp, SelectArg1)",
        "SetTextureStageState(0, AlphaArg1, Current)",
        "SetRenderState(AlphaBlendEnable, 1)",
        "SetRenderState(SrcBlend, InvDestColor)",
        "SetRenderState(DestBlend, SrcAlpha)",
        "SetRenderState(ZEnable, 0)",
        "SetTransform(Projection)",
        "SetRenderState(CullMode, None)",
        "SetRenderState(Lighting, 1)",
    };
    // The whole list is compared in order, so a state call added to Begin2D, dropped from it or
    // moved within it has to be changed here as well.
    EXPECT_EQ(device.CallTexts(), begin);
    // One unit is one pixel of an 800 x 600 screen, with y running up from the bottom. Grid row 0
    // therefore sits at y = 600 - 16 = 584.
    EXPECT_EQ(device.TransformValue(TransformState::Projection),
              MatrixOrthoOffCenterLH(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f));
    // The view transform is never touched.
    EXPECT_EQ(device.CountCalls(DeviceCall::SetTransform), 1u);

    // Text sets the world transform; End2D brings back the frame's camera
    // and projection.
    font->DrawGridText(3, 4, "abc", 0);
    device.ClearCalls();
    font->End2D();
    const Texts end = {
        "SetTextureStageState(0, ColorOp, Disable)",
        "SetRenderState(AlphaBlendEnable, 0)",
        "SetRenderState(SrcBlend, One)",
        "SetRenderState(DestBlend, Zero)",
        "SetRenderState(ZEnable, 1)",
        "SetTransform(Projection)",
        "SetTransform(World)",
        "SetRenderState(Lighting, 0)",
        "SetRenderState(Ambient, 0xFF000000)",
    };
    // World is written although Begin2D never set it, because the text drawn in between replaced
    // it.
    EXPECT_EQ(device.CallTexts(), end);
    EXPECT_EQ(device.TransformValue(TransformState::Projection), projection);
    EXPECT_EQ(device.TransformValue(TransformState::World), world);
    // Left as text mode set them.
    EXPECT_EQ(device.RenderStateValue(RenderState::CullMode),
              static_cast<std::uint32_t>(CullMode::None));
    // Only the stage's colour operation is disabled. The font texture stays bound, so a later
    // textured draw must bind its own.
    EXPECT_NE(device.BoundTexture(0), nullptr);
}

// One font serves two frames with different views. A font that kept the matrices of its first
// Begin2D would pass the first round and fail the second.
TEST_F(FontDeviceTest, EachBegin2DRestoresItsOwnFrame) {
    const Matrix4 first = TranslationMatrix(5.0f, 0.0f, 0.0f);
    const Matrix4 second = TranslationMatrix(0.0f, 7.0f, 0.0f);
    for (const Matrix4& world : {first, second}) {
        const FrameContext frame{.device = device, .view = world};
        font->Begin2D(frame);
        font->DrawGridText(0, 0, "x", 0);
        font->End2D();
        EXPECT_EQ(device.TransformValue(TransformState::World), world);
    }
}

// ---------------------------------------------------------------- text

TEST_F(FontDeviceTest, EmptyTextStillSetsColourStreamAndFormat) {
    font->SetColor(0.5f, 0.25f, 1.0f, 0.3f);
    font->DrawGridText(5, 5, "", 0);
    // No lock and no draw appear in the list. The colour is 0.5 * 255 = 127.5 cut to 0x7F, 0.25 *
    // 255 = 63.75 cut to 0x3F, and 0xFF; the alpha of 0.3 leaves no trace. The stride of 20 bytes
    // is three position floats and two texture floats, which is also what format 0x102 describes.
    EXPECT_EQ(device.CallTexts(),
              (Texts{"SetRenderState(Ambient, 0x7F3FFF)", "SetTransform(World)",
                     "SetStreamSource(0, " + BufferName() + ", 20)", "SetVertexShader(0x102)"}));
    EXPECT_EQ(device.TransformValue(TransformState::World), Matrix4::MakeIdentity());
}

struct GridCase {
    const char* text;
    int bank;
    int col;
    int row;
    // The second number is four times the glyph's cell, so 'A' in bank 0, cell 33, is listed as
    // 132. Skipped codes get no entry.
    std::vector<std::pair<float, int>> draws; // (x, first vertex); y from the row
};

class GridTextTable : public FontDeviceTest, public testing::WithParamInterface<GridCase> {};

TEST_P(GridTextTable, OneTriangleListDrawPerString) {
    const GridCase& c = GetParam();
    // Whatever world transform came before (the menu's panel) moves no glyph.
    device.SetTransform(TransformState::World, TranslationMatrix(50.0f, 60.0f, 0.0f));
    font->DrawGridText(c.col, c.row, c.text, c.bank);
    std::vector<std::pair<float, int>> draws;
    for (const DrawnGlyph& g : Glyphs()) {
        // Rows go down by 16 from 584, so row 36 is at 584 - 576 = 8.
        EXPECT_EQ(g.y, static_cast<float>(584 - 16 * c.row));
        EXPECT_EQ(g.scaleX, 1.0f);
        EXPECT_EQ(g.scaleY, 1.0f);
        EXPECT_EQ(g.draw, 0);
        EXPECT_TRUE(g.wellFormed);
        draws.emplace_back(g.x, g.cell * 4);
    }
    EXPECT_EQ(draws, c.draws);
    // This holds for strings with skipped codes too: a gap must not split the draw.
    EXPECT_EQ(device.CountCalls(DeviceCall::DrawPrimitive), 1u);
    for (const CallRecord& r : device.Calls()) {
        if (r.call == DeviceCall::DrawPrimitive) {
            EXPECT_EQ(r.args[0], static_cast<std::uint32_t>(PrimitiveType::TriangleList));
            // Two triangles per glyph actually drawn. The string of four codes with two skipped
            // gives a primitive count of 4, not 8.
            EXPECT_EQ(r.args[2], 2 * c.draws.size());
        }
    }
}

// Column 2 starts at x = 2 * 11 = 22, and 'A' in bank 1 is cell 65 + 96 = 161. In the string with
// skipped codes 'B' is the fourth character, so it stays at 3 * 11 = 33. The literals are split
// because a hex escape swallows all hex digits after it, and 'A', 'B' and 'C' are hex digits.
INSTANTIATE_TEST_SUITE_P(
    Table, GridTextTable,
    testing::Values(GridCase{"AB", 0, 0, 0, {{0.0f, 4 * 33}, {11.0f, 4 * 34}}},
                    GridCase{"AB", 1, 2, 3, {{22.0f, 4 * 161}, {33.0f, 4 * 162}}},
                    GridCase{" ~", 0, 10, 36, {{110.0f, 0}, {121.0f, 4 * 94}}},
                    // Bank 1 code 18: the menu frame's top-left corner, cell 114.
                    GridCase{"\x12\x1a", 1, 16, 12, {{176.0f, 456}, {187.0f, 488}}},
                    // Codes outside the picture are skipped but keep their place.
                    GridCase{"\x01"
                             "A\xE9"
                             "B",
                             0,
                             0,
                             1,
                             {{11.0f, 4 * 33}, {33.0f, 4 * 34}}},
                    GridCase{"\x80"
                             "C",
                             1,
                             0,
                             2,
                             {{11.0f, 4 * 163}}}));

TEST_F(FontDeviceTest, ColourBecomesTheAmbientOfEachDraw) {
    struct Case {
        float r, g, b, a;
        std::uint32_t ambient;
    };
    // Channels are multiplied by 255 and cut, not rounded: 0.9 * 255 = 229.5 gives 0xE5 and 0.1 *
    // 255 = 25.5 gives 0x19. The top byte stays 0 for alpha 1 and alpha 0 alike.
    const Case cases[] = {{1, 1, 1, 1, 0x00FFFFFF},
                          {1, 0, 0, 1, 0x00FF0000},
                          {0.9f, 0.9f, 1, 1, 0x00E5E5FF},
                          {0.5f, 0.25f, 0.1f, 0, 0x007F3F19},
                          // Out-of-range values saturate instead of spilling into
                          // the neighbouring channel.
                          {2.0f, -1.0f, 1.0f, 1, 0x00FF00FF}};
    for (const Case& c : cases) {
        device.ClearCalls();
        font->SetColor(c.r, c.g, c.b, c.a);
        font->DrawGridText(0, 0, "x", 0);
        EXPECT_EQ(device.RenderStateValue(RenderState::Ambient), c.ambient);
    }
}

TEST_F(FontDeviceTest, ScaledTextScalesAndAdvancesByScale) {
    font->DrawScaledText(100, 50, "AB ", 0, 2.0f, 3.0f);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    // The advance is the grid's 11 pixels times the x scale, 22 here. The trailing space counts as
    // a glyph, since it has a cell and is drawn like the letters.
    const float xs[] = {100.0f, 122.0f, 144.0f};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].x, xs[i]);
        EXPECT_EQ(glyphs[i].y, 50.0f);
        EXPECT_EQ(glyphs[i].scaleX, 2.0f);
        EXPECT_EQ(glyphs[i].scaleY, 3.0f);
    }
    // The placing is in the vertices, none in the world transform.
    EXPECT_EQ(device.TransformValue(TransformState::World), Matrix4::MakeIdentity());
    EXPECT_EQ(device.CountCalls(DeviceCall::DrawPrimitive), 1u);
}

// A string is one draw whatever its length, up to a buffer-full of glyphs;
// longer ones take one draw per buffer-full, and the glyphs keep their places.
TEST_F(FontDeviceTest, DrawsPerStringDependOnlyOnBufferFulls) {
    struct Case {
        int length;
        std::size_t draws;
    };
    // The lengths sit on both sides of the limit: with 128 glyphs to the buffer, 129 needs a
    // second draw, and 2 * 128 + 5 = 261 splits into 128, 128 and 5.
    for (const Case c : {Case{1, 1}, Case{7, 1}, Case{73, 1}, Case{kTextBufferGlyphs, 1},
                         Case{kTextBufferGlyphs + 1, 2}, Case{2 * kTextBufferGlyphs + 5, 3}}) {
        device.ClearCalls();
        std::string text;
        for (int i = 0; i < c.length; ++i) {
            // Cycles through codes 33 to 122, which all have a cell in bank 0, so glyph i must
            // come back as cell 1 + i % 90 and a glyph out of order is noticed.
            text += static_cast<char>('!' + i % 90);
        }
        font->DrawGridText(0, 3, text.c_str(), 0);
        EXPECT_EQ(device.CountCalls(DeviceCall::DrawPrimitive), c.draws) << c.length;
        const auto glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), static_cast<std::size_t>(c.length));
        for (int i = 0; i < c.length; ++i) {
            const DrawnGlyph& g = glyphs[static_cast<std::size_t>(i)];
            // The position counts on across draws: the second draw's first glyph is at 128 * 11 =
            // 1408. That is past the 800-pixel screen, so text is neither wrapped nor clipped.
            EXPECT_EQ(g.x, static_cast<float>(11 * i)) << c.length << " " << i;
            EXPECT_EQ(g.cell, 1 + i % 90) << c.length << " " << i;
            EXPECT_EQ(g.draw, i / kTextBufferGlyphs);
            EXPECT_TRUE(g.wellFormed);
        }
    }
}

// Strings append to the buffer, so a draw never overwrites vertices an
// earlier draw may still read; only a string that does not fit starts the
// buffer over, discarding it.
TEST_F(FontDeviceTest, StringsAppendUntilTheBufferIsFullThenDiscard) {
    const std::string line(50, 'x');
    for (int i = 0; i < 5; ++i) {
        font->DrawGridText(0, i, line.c_str(), 0);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> locks; // (offset, flags)
    std::vector<std::uint32_t> firstVertices;
    for (const CallRecord& r : device.Calls()) {
        if (r.call == DeviceCall::VertexBufferLock) {
            locks.emplace_back(r.args[0], r.args[2]);
            // Just the bytes of the string are locked, 50 * 6 * 20 = 6000.
            EXPECT_EQ(r.args[1], 50u * 6 * sizeof(GlyphVertex));
        } else if (r.call == DeviceCall::DrawPrimitive) {
            firstVertices.push_back(r.args[1]);
        }
    }
    constexpr std::uint32_t kString = 50 * 6; // vertices
    constexpr std::uint32_t kBytes = kString * sizeof(GlyphVertex);
    const std::uint32_t keep = LockFlags::NoOverwrite;
    const std::uint32_t discard = LockFlags::Discard;
    // 128 glyphs hold two strings.
    ASSERT_EQ(locks.size(), 5u);
    // Offset 0 goes with discard and offset 6000 with no-overwrite. Discard lets the driver hand
    // out fresh memory while earlier draws still read the old; no-overwrite promises to leave the
    // used part alone, so the two must not be swapped.
    EXPECT_EQ(locks[0], std::make_pair(0u, discard));
    EXPECT_EQ(locks[1], std::make_pair(kBytes, keep));
    EXPECT_EQ(locks[2], std::make_pair(0u, discard));
    EXPECT_EQ(locks[3], std::make_pair(kBytes, keep));
    EXPECT_EQ(locks[4], std::make_pair(0u, discard));
    // The first vertex of a draw has to move with the lock offset: byte 6000 is vertex 300.
    EXPECT_EQ(firstVertices, (std::vector<std::uint32_t>{0, kString, 0, kString, 0}));
    // Each draw read its own string's row, though later strings reused the bytes.
    for (const DrawnGlyph& g : Glyphs()) {
        // String i was drawn in row i, so the draw's number doubles as its row.
        EXPECT_EQ(g.y, static_cast<float>(584 - 16 * g.draw));
    }
    // A new text layer starts from the start: every frame writes the same.
    const FrameContext frame{device};
    // The fifth string leaves 50 glyphs in use, so a single 'x' would fit behind it at byte 6000.
    // Begin2D is what sends it to offset 0 instead.
    font->Begin2D(frame);
    device.ClearCalls();
    font->DrawGridText(0, 0, "x", 0);
    const auto lock = device.CallTexts({DeviceCall::VertexBufferLock});
    // 120 is one glyph, six vertices of 20 bytes, and 0x2000 is the discard flag.
    EXPECT_EQ(lock, (Texts{"VertexBufferLock(" + BufferName() + ", 0, 120, 0x2000)"}));
    font->End2D();
}

struct VectorCase {
    const char* label;
    int col;
    Vector3 value;
    std::vector<std::pair<int, std::string>> pieces; // (column, text)
};

class LabeledVectorTable : public FontDeviceTest, public testing::WithParamInterface<VectorCase> {};

TEST_P(LabeledVectorTable, ComponentsTenColumnsApartAfterTheLabel) {
    const VectorCase& c = GetParam();
    // The first number starts after the label and one blank column: "time:" at column 3 ends in
    // column 7, so the numbers are at 9, 19 and 29. Without a label the first one starts at the
    // given column itself.
    font->DrawLabeledVector(c.col, 2, c.value, c.label);
    const TextGrid grid = Grid();
    std::size_t drawn = 0;
    for (const auto& [column, text] : c.pieces) {
        EXPECT_EQ(grid.Text(2, column, static_cast<int>(text.size())), text) << column;
        drawn += text.size();
    }
    // Equal counts rule out glyphs outside the listed pieces, so the blank columns must be left
    // undrawn, not filled with space glyphs.
    EXPECT_EQ(grid.Count(), drawn);
}

// Components carry two significant digits, with trailing zeros dropped and the point kept:
// -0.70710677 becomes "-0.71" and 1 becomes "1.". 300 has three digits before the point, so it
// turns to an exponent, as does 0.05.
INSTANTIATE_TEST_SUITE_P(
    Table, LabeledVectorTable,
    testing::Values(VectorCase{"vp:",
                               0,
                               {1.5f, -20.0f, 300.0f},
                               {{0, "vp:"}, {4, "1.5"}, {14, "-20."}, {24, "3.e+002"}}},
                    VectorCase{"vd:",
                               0,
                               {0.0f, -0.70710677f, 0.05f},
                               {{0, "vd:"}, {4, "0."}, {14, "-0.71"}, {24, "5.e-002"}}},
                    VectorCase{
                        "time:", 3, {1, 2, 3}, {{3, "time:"}, {9, "1."}, {19, "2."}, {29, "3."}}},
                    VectorCase{nullptr, 5, {1, 2, 3}, {{5, "1."}, {15, "2."}, {25, "3."}}}));

TEST_F(FontDeviceTest, LabeledNumberFollowsItsLabel) {
    font->DrawLabeledNumber(0, 1, 12.345f, "time demo:");
    EXPECT_STREQ(font->NumberText(), "12.3");
    // The label fills columns 0 to 9 and the number begins in column 11. Line() shows the undrawn
    // column 10 as a space.
    EXPECT_EQ(Grid().Line(1), (std::pair<int, std::string>{0, "time demo: 12.3"}));
    device.ClearCalls();
    font->DrawLabeledNumber(7, 3, 0.0f, nullptr);
    EXPECT_EQ(Grid().Line(3), (std::pair<int, std::string>{7, "0."}));
}

} // namespace
