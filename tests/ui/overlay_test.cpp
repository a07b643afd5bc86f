/*
 * Checks the on-screen texts, the end credits and the help screen by what they send to a recording
 * device, with no picture drawn. A test fills an OverlayInputs, draws, then reads the result back
 * either as call texts, whose order matters, or as glyphs placed on a grid of text rows and
 * columns. The help panel is tested apart from its drawing: first the recorded calls, then the
 * bytes in its vertex buffer, then creation under forced failures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/ui/FontDeviceTest.h"
#include "ui/Overlay.h"
#include "ui/OverlayTexts.h"
#include "ui/PanelQuad.h"

namespace {

using Texts = std::vector<std::string>;
using Line = std::pair<int, std::string>;

// Draw clears the recorded calls first, so a test may draw several times and each check sees the
// latest frame alone.
class OverlayTest : public FontDeviceTest {
  protected:
    void Draw(const OverlayInputs& in) {
        device.ClearCalls();
        DrawOverlayTexts(*CurrentDevice(), *font, in, fpsText);
    }
    // Handed to every draw as the output buffer for the frame-rate text; a test can therefore
    // compare the text itself as well as its glyphs.
    char fpsText[kFpsTextSize] = {};
};

TEST_F(OverlayTest, NothingIsDrawnWithEverythingOff) {
    OverlayInputs in;
    in.demoTime = 130.0f; // credits start only above this
    in.fpsRate = 60.0f;
    Draw(in);
    EXPECT_TRUE(device.Calls().empty());
    // 130.0 tried the limit itself; 135 is past it, so demoMode alone now has to hold the credits
    // back. It must be set here because its default lets them run, as the credits test relies on.
    in.demoTime = 135.0f;
    in.demoMode = 0; // interactive: no credits either
    Draw(in);
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(OverlayTest, FrameRateLine) {
    struct Case {
        float rate;
        const char* text;
    };
    // Four significant digits, with trailing zeros dropped but the point kept: 10.00 becomes
    // "10.", and 7 / 0.21 = 33.333 becomes "33.33". 1234.5 lies halfway and ends as 1234. From
    // 10000 the exponent form takes over, with three exponent digits.
    for (const Case c : {Case{10.0f, "10."}, Case{7.0f / 0.21f, "33.33"}, Case{1234.5f, "1234."},
                         Case{10000.0f, "1.e+004"}}) {
        OverlayInputs in;
        in.printFps = 1;
        in.fpsRate = c.rate;
        Draw(in);
        EXPECT_STREQ(fpsText, c.text);
        // A Line is the starting column and the text. The extra parentheses keep the macro from
        // splitting its arguments at the comma inside the braces.
        EXPECT_EQ(Grid().Line(0), (Line{0, c.text}));
    }
}

struct NameCase {
    int option;
    int index;
    bool toured;
    const char* name; // null: nothing
};

class PlanetNameTable : public OverlayTest, public testing::WithParamInterface<NameCase> {};

TEST_P(PlanetNameTable, BottomLineShowsTheTouredPlanet) {
    const NameCase& c = GetParam();
    OverlayInputs in;
    in.planetNames = c.option;
    in.planetToured = c.toured;
    in.touredPlanet = c.index;
    Draw(in);
    const TextGrid grid = Grid();
    if (c.name == nullptr) {
        EXPECT_EQ(grid.Count(), 0u);
    } else {
        // Row 36 is the last full row: 600 pixels hold 37 rows of 16.
        EXPECT_EQ(grid.Line(36), (Line{0, c.name}));
        // The total equals the name's length, so no other text was drawn in this frame.
        EXPECT_EQ(grid.Count(), std::strlen(c.name));
    }
}

// The names run from index 0 to 8, so 9 and -1 are the nearest values outside on either side.
INSTANTIATE_TEST_SUITE_P(
    Table, PlanetNameTable,
    testing::Values(NameCase{2, 0, true, "Merkur"}, NameCase{3, 0, true, "Mercury"},
                    NameCase{2, 1, true, "Venusa"}, NameCase{3, 1, true, "Venus"},
                    NameCase{2, 2, true, "Zem"}, NameCase{3, 2, true, "Earth"},
                    NameCase{2, 3, true, "Mars"}, NameCase{3, 3, true, "Mars"},
                    NameCase{3, 5, true, "Saturn"}, NameCase{2, 6, true, "Uran"},
                    NameCase{3, 6, true, "Uranus"}, NameCase{2, 7, true, "Neptun"},
                    NameCase{3, 7, true, "Neptune"}, NameCase{3, 8, true, "Pluto"},
                    // Option 1 hides the names; other values show Slovak.
                    NameCase{1, 2, true, nullptr}, NameCase{0, 2, true, "Zem"},
                    // Not toured in this frame, or an index outside the table.
                    NameCase{2, 2, false, nullptr}, NameCase{2, 9, true, nullptr},
                    NameCase{3, -1, true, nullptr}));

TEST_F(OverlayTest, DiagnosticLines) {
    OverlayInputs in;
    in.printVariable = 1;
    in.demoTime = 42.31f;
    in.cameraPosition = {0.0f, 0.0f, 30.0f};
    in.cameraRight = {1.0f, 0.0f, 0.0f};
    in.cameraUp = {0.0f, 1.0f, 0.0f};
    in.cameraDirection = {0.0f, -0.70710677f, -0.70710677f};
    struct Case {
        int codePath;
        const char* pathLine; // null: no code-path line
    };
    // Paths 1 to 3 have a text; 0 and 4 sit just outside that range and must leave row 0 empty
    // while the other lines stay in place.
    for (const Case c :
         {Case{1, "per vertex lighting"}, Case{2, "per pixel lighting with dot3"},
          Case{3, "per pixel lighting with pixel shader"}, Case{0, nullptr}, Case{4, nullptr}}) {
        in.codePath = c.codePath;
        Draw(in);
        const TextGrid grid = Grid();
        if (c.pathLine != nullptr) {
            // Column 10 leaves room for the frame rate, which starts at column 0 of the same row.
            EXPECT_EQ(grid.Line(0), (Line{10, c.pathLine}));
        } else {
            // A column of -1 marks a row without glyphs.
            EXPECT_EQ(grid.Line(0).first, -1);
        }
        EXPECT_EQ(grid.Line(1), (Line{0, "time demo: 42.3"}));
        // Each value is padded to ten characters so the columns line up: "0." takes eight spaces,
        // "-0.71" takes five.
        EXPECT_EQ(grid.Line(2), (Line{0, "vp: 0.        0.        30."}));
        EXPECT_EQ(grid.Line(3), (Line{0, "vr: 1.        0.        0."}));
        EXPECT_EQ(grid.Line(4), (Line{0, "vu: 0.        1.        0."}));
        EXPECT_EQ(grid.Line(5), (Line{0, "vd: 0.        -0.71     -0.71"}));
    }
}

TEST_F(OverlayTest, CreditsDrawTwiceOverBlackBands) {
    OverlayInputs in;
    in.demoTime = 130.5f;
    Draw(in);
    // Blend state changes around two identical passes.
    const Texts blends = device.CallTexts({DeviceCall::SetRenderState});
    // Other render states are filtered out, so only the blend changes and their order are
    // compared.
    std::vector<std::string> blendOnly;
    for (const std::string& t : blends) {
        if (t.find("Blend") != std::string::npos) {
            blendOnly.push_back(t);
        }
    }
    // Zero and Zero turn the glyph quads black whatever lies below. The second pair gives text *
    // (1 - background) + background * alpha, which over that black is just the text colour.
    EXPECT_EQ(blendOnly, (Texts{"SetRenderState(SrcBlend, Zero)", "SetRenderState(DestBlend, Zero)",
                                "SetRenderState(SrcBlend, InvDestColor)",
                                "SetRenderState(DestBlend, SrcAlpha)"}));
    const std::vector<DrawnGlyph> glyphs = Glyphs();
    const std::string created = kCreatedByLine;
    const std::string homepage = kHomepageLine.data();
    EXPECT_EQ(homepage, "Visit my homepage: orvanta.example.org");
    // Must stop the test on a mismatch, since the loops below index glyphs by these lengths.
    // Spaces count as glyphs too.
    ASSERT_EQ(glyphs.size(), 2 * (created.size() + homepage.size()));
    // Each pass: "Created by Dravic" from (280, 35), the homepage line from (220, 5).
    std::size_t i = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [text, x, y] :
             {std::tuple{created, 280.0f, 35.0f}, std::tuple{homepage, 220.0f, 5.0f}}) {
            // i runs on through both passes and is never reset, so the drawing order is checked as
            // well. Glyphs are 11 pixels apart: the second one of the first line is at 291.
            for (std::size_t k = 0; k < text.size(); ++k, ++i) {
                EXPECT_EQ(glyphs[i].x, x + 11.0f * static_cast<float>(k));
                EXPECT_EQ(glyphs[i].y, y);
                EXPECT_EQ(CellChar(glyphs[i].cell).code, text[k]);
            }
        }
    }
    // Two passes of two lines: one draw per line, not one per glyph.
    EXPECT_EQ(device.CountCalls(DeviceCall::DrawPrimitive), 4u);
}

TEST_F(OverlayTest, HelpScreenPanelAndKeyList) {
    std::unique_ptr<VertexBuffer> panel;
    ASSERT_TRUE(CreateHelpPanel(panel));
    // The call texts name a buffer by its index, so it is looked up to build the expected line.
    const int panelIndex = device.BufferIndex(panel.get());
    device.ClearCalls();
    DrawHelpScreen(*CurrentDevice(), *font, panel.get());
    const Texts calls = device.CallTexts();
    // The panel takes its colour from the vertices alone, unlit and untextured. The states after
    // the draw bring back texture, lighting and the text blending before the first glyph.
    const Texts setUp = {
        "SetRenderState(Lighting, 0)",
        "SetTransform(World)",
        "SetTextureStageState(0, ColorOp, SelectArg1)",
        "SetTextureStageState(0, ColorArg1, Diffuse)",
        "SetRenderState(SrcBlend, SrcAlpha)",
        "SetRenderState(DestBlend, InvSrcAlpha)",
        "SetStreamSource(0, buffer#" + std::to_string(panelIndex) + ", 16)",
        "SetVertexShader(0x42)",
        "DrawPrimitive(TriangleStrip, 0, 2)",
        "SetRenderState(SrcBlend, InvDestColor)",
        "SetRenderState(DestBlend, SrcAlpha)",
        "SetTextureStageState(0, ColorOp, Modulate)",
        "SetTextureStageState(0, ColorArg1, Texture)",
        "SetTextureStageState(0, ColorArg2, Diffuse)",
        "SetRenderState(Lighting, 1)",
    };
    // Strictly more, because the texts must follow the panel; it also keeps the range below inside
    // calls.
    ASSERT_GT(calls.size(), setUp.size());
    EXPECT_EQ(Texts(calls.begin(), calls.begin() + static_cast<long>(setUp.size())), setUp);
    // Call 1 is the SetTransform above, whose text does not show the matrix.
    EXPECT_EQ(device.Calls()[1].matrix, Matrix4::MakeIdentity());

    const TextGrid grid = Grid();
    EXPECT_EQ(grid.Line(3), (Line{21, "Program: Orvanta"}));
    EXPECT_EQ(grid.At(3, 21)->ambient, 0x00FFFFFFu);
    EXPECT_EQ(grid.Line(4), (Line{8, "Programmer: Dravic - orvanta.example.org"}));
    EXPECT_EQ(grid.At(4, 8)->ambient, 0x00E5E5FFu);
    for (const HelpLine& line : kHelpKeyLines) {
        EXPECT_EQ(grid.Line(line.row), (Line{10, line.text}));
        const GridGlyph* first = grid.At(line.row, 10);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->bank, 1);
        EXPECT_EQ(first->ambient, 0x00FFFFFFu);
    }
    // The loop takes its rows and texts from the table and would still pass if a line were
    // missing, so the start and the count are fixed here.
    EXPECT_EQ(kHelpKeyLines[0].row, 5);
    EXPECT_EQ(std::size(kHelpKeyLines), 14u);
}

TEST_F(OverlayTest, HelpPanelQuadCoversItsRectangle) {
    std::unique_ptr<VertexBuffer> panel;
    ASSERT_TRUE(CreateHelpPanel(panel));
    const RecordedBuffer& vb =
        device.VertexBuffers().at(static_cast<std::size_t>(device.BufferIndex(panel.get())));
    // Four vertices of 16 bytes, the stride used when drawing: three floats and a 32-bit colour.
    EXPECT_EQ(vb.length, 64u);
    EXPECT_EQ(vb.fvf, Fvf::Xyz | Fvf::Diffuse);
    EXPECT_EQ(vb.usage, Usage::WriteOnly);
    ColoredVertex v[4];
    std::memcpy(v, vb.data.data(), sizeof v);
    // In strip order, left before right and the lower edge first. y counts upward, so 230 to 555
    // covers window rows 45 to 370 of 600.
    const float expected[4][2] = {{10, 230}, {790, 230}, {10, 555}, {790, 555}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
        EXPECT_EQ(v[i].z, 0.0f);
        // Black with alpha 127 of 255 keeps about half the background: 128 becomes 64.
        EXPECT_EQ(v[i].color, 0x7F000000u);
    }
    EXPECT_FALSE(SceneFailed);
}

// In the second round the buffer is created and only its lock fails, yet the caller must still end
// up with a null panel.
TEST_F(OverlayTest, HelpPanelFailureIsReported) {
    for (FailPoint point : {FailPoint::CreateVertexBuffer, FailPoint::VertexBufferLock}) {
        device.FailNth(point, 1);
        std::unique_ptr<VertexBuffer> panel;
        EXPECT_FALSE(CreateHelpPanel(panel));
        EXPECT_EQ(panel, nullptr);
    }
}

} // namespace
