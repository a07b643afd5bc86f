/*
 * Checks what an OptionMenu draws, by running frames against a recording device and reading back
 * its calls. The fixture attaches a font, fills the menu with the scene items and finds the
 * panel's vertex buffer, then clears the call list so that a test sees just its own frames. Some
 * tests compare raw device calls and matrices; others read the recorded glyphs through a text grid
 * addressed by row and column. The last ones cover unbound items, a panel that could not be
 * created and a null font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/VirtualKeyCodes.h"
#include "tests/ui/FontDeviceTest.h"
#include "tests/ui/MenuFixture.h"
#include "ui/PanelQuad.h"

namespace {

using Texts = std::vector<std::string>;
constexpr std::uint32_t kRed = 0x00FF0000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

class MenuDrawTest : public FontDeviceTest {
  protected:
    void SetUp() override {
        // The base set-up must run first, because the font and the device used below come from it.
        FontDeviceTest::SetUp();
        ASSERT_TRUE(menu.AttachFont(font.get()));
        AddSceneItems(menu, o);
        // The panel is looked up by index because the recorded calls name buffers as "buffer#" and
        // that index. A negative index means the device does not know the buffer, and then the
        // tests cannot go on.
        panelBuffer = device.BufferIndex(menu.Panel());
        ASSERT_GE(panelBuffer, 0);
        device.ClearCalls();
    }

    OptionMenu menu;
    MenuTestValues o;
    int panelBuffer = -1;
};

TEST_F(MenuDrawTest, PanelIsAUnitSquareOfHalfBlack) {
    const RecordedBuffer& vb = device.VertexBuffers().at(static_cast<std::size_t>(panelBuffer));
    // Four vertices of 16 bytes: three floats for the position and one 32-bit colour. The same 16
    // is the stride in the SetStreamSource call checked in the next test.
    EXPECT_EQ(vb.length, 64u);
    EXPECT_EQ(vb.fvf, Fvf::Xyz | Fvf::Diffuse);
    EXPECT_EQ(vb.usage, Usage::WriteOnly);
    EXPECT_EQ(vb.pool, Pool::Default);
    ColoredVertex v[4];
    std::memcpy(v, vb.data.data(), sizeof v);
    // Strip order: the two corners at y = 0 first, then the two at y = 1.
    const float expected[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
        EXPECT_EQ(v[i].z, 0.0f);
        // Alpha is the top byte, 0x7F of 0xFF, which is about half; the colour bytes are zero,
        // hence black.
        EXPECT_EQ(v[i].color, 0x7F000000u);
    }
}

TEST_F(MenuDrawTest, FrameDrawsPanelItemsAndBorderInOrder) {
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    const Texts calls = device.CallTexts();
    // Text mode, then the panel with its own blend and colour source.
    const Texts panel = {
        "SetRenderState(Lighting, 0)",
        "SetTransform(World)",
        "SetTextureStageState(0, ColorOp, SelectArg1)",
        "SetTextureStageState(0, ColorArg1, Diffuse)",
        "SetRenderState(SrcBlend, SrcAlpha)",
        "SetRenderState(DestBlend, InvSrcAlpha)",
        "SetStreamSource(0, buffer#" + std::to_string(panelBuffer) + ", 16)",
        "SetVertexShader(0x42)",
        "DrawPrimitive(TriangleStrip, 0, 2)",
        "SetRenderState(SrcBlend, InvDestColor)",
        "SetRenderState(DestBlend, SrcAlpha)",
        "SetTextureStageState(0, ColorOp, Modulate)",
        "SetTextureStageState(0, ColorArg1, Texture)",
        "SetTextureStageState(0, ColorArg2, Diffuse)",
        "SetRenderState(Lighting, 1)",
    };
    EXPECT_EQ(calls.front(), "SetTexture(0, " + FontTextureName() + ")"); // Begin2D first
    // The panel follows text mode's set-up.
    const auto start = std::find(calls.begin(), calls.end(), panel.front());
    // If the first panel call is not found, start equals end and the difference is 0, so this
    // stops the test before the range below runs past the vector.
    ASSERT_GE(calls.end() - start, static_cast<long>(panel.size()));
    EXPECT_EQ(Texts(start, start + static_cast<long>(panel.size())), panel);
    // End2D last.
    EXPECT_EQ(calls.back(), "SetRenderState(Ambient, 0xFF000000)");
    EXPECT_EQ(device.TransformValue(TransformState::Projection), Matrix4::MakeIdentity());

    // The panel's world matrix stretches the unit square over the box
    // (W = 38, L = 17, T = 13, eleven items).
    for (const CallRecord& r : device.Calls()) {
        // Just the first world matrix belongs to the panel, as it is drawn before the text; the
        // loop stops there and leaves later ones unchecked.
        if (r.call == DeviceCall::SetTransform &&
            r.args[0] == static_cast<std::uint32_t>(TransformState::World)) {
            Matrix4 expected = Matrix4::MakeIdentity();
            // With the values above the panel is 434 wide and 198 high with its lower left corner
            // at (182, 205). Its edges at x = 182 and 616 and y = 205 and 403 then fall inside the
            // cells of the border glyphs, so the frame covers the panel's rim.
            expected(0, 0) = 11.0f * 38 + 16;
            expected(1, 1) = 16.0f * 11 + 22;
            expected(3, 0) = 11.0f * 17 - 5;
            expected(3, 1) = 589.0f - 16 * (13 + 11);
            EXPECT_EQ(r.matrix, expected);
            break;
        }
    }
}

TEST_F(MenuDrawTest, ItemsShowLabelsValuesAndHotKeys) {
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    const TextGrid grid = Grid();
    struct Row {
        int item;
        int column; // relative to L = 17
        const char* text;
    };
    // M = 27: fields at column 44.
    const Row rows[] = {
        {kDemoItem, 0, "demo/interactive"},
        {kDemoItem, 27, ": ON  -"},
        {kSpeedItem, 0, "speed"},
        {kSpeedItem, 27, ": 1.      -"},
        {kCodepathItem, 0, "per-pixel with pixel shader: Z"},
        {kLinesItem, 27, ": OFF -"},
        {kPrintFpsItem, 0, "print fps"},
        {kPrintFpsItem, 27, ": OFF F"},
        {kTimeItem, 27, ": 5.064   -"},
        {kNamesItem, 0, "Nazvy planet po slovensky  : -"},
    };
    // A row compares as many columns as its text has. Slider numbers are padded to 8 columns and
    // ON or OFF to 4, so the hot key column stays fixed as values change; "-" stands for no hot
    // key. A choice shows its selected entry in place of its label.
    for (const Row& r : rows) {
        const std::string expected = r.text;
        EXPECT_EQ(grid.Text(13 + r.item, 17 + r.column, static_cast<int>(expected.size())),
                  expected)
            << "item " << r.item;
    }
    // Only the highlighted item is red.
    for (int item = 0; item < 11; ++item) {
        // The first letter of the label stands for the whole line. Item 0 is expected in red
        // because a new menu starts with it selected.
        const GridGlyph* g = grid.At(13 + item, 17);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->ambient, item == 0 ? kRed : kWhite) << "item " << item;
        EXPECT_EQ(g->bank, 0);
    }
}

TEST_F(MenuDrawTest, BorderIsClosedAroundTheBox) {
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    const TextGrid grid = Grid();
    // Rows 12 and 24, columns 16 and 55.
    const std::string top = "\x12" + std::string(38, '\x13') + "\x14";
    const std::string bottom = "\x18" + std::string(38, '\x19') + "\x1a";
    EXPECT_EQ(grid.Text(12, 16, 40), top);
    EXPECT_EQ(grid.Text(24, 16, 40), bottom);
    for (int row = 13; row <= 23; ++row) {
        ASSERT_NE(grid.At(row, 16), nullptr);
        EXPECT_EQ(grid.At(row, 16)->code, '\x15');
        EXPECT_EQ(grid.At(row, 16)->bank, 1);
        EXPECT_EQ(grid.At(row, 16)->ambient, kWhite);
        ASSERT_NE(grid.At(row, 55), nullptr);
        EXPECT_EQ(grid.At(row, 55)->code, '\x17');
    }
    // One row above and one below the border must stay empty, which catches a frame drawn too
    // tall.
    EXPECT_EQ(grid.At(11, 16), nullptr);
    EXPECT_EQ(grid.At(25, 16), nullptr);
}

TEST_F(MenuDrawTest, ChangesShowInTheNextFrame) {
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    // Hover "print fps", click, press K: red, ON, hot key K.
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(20, 13 + kPrintFpsItem));
    // The press needs a frame of its own: in the frame that moves the selection, a held button is
    // cleared without changing the item.
    KeyState[Vk::LButton] = 1;
    KeyState[Vk::Key('K')] = 1;
    // Drops the two earlier frames, so the grid below is read from the last one alone.
    device.ClearCalls();
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(20, 13 + kPrintFpsItem));
    const TextGrid grid = Grid();
    EXPECT_EQ(grid.Text(13 + kPrintFpsItem, 44, 7), ": ON  K");
    EXPECT_EQ(grid.At(13 + kPrintFpsItem, 17)->ambient, kRed);
    EXPECT_EQ(grid.At(13, 17)->ambient, kWhite);
    EXPECT_EQ(o.printFps, 1);
}

TEST_F(MenuDrawTest, UnboundItemsShowMarkers) {
    OptionMenu unbound;
    ASSERT_TRUE(unbound.AttachFont(font.get()));
    unbound.AddToggle("toggle", -1, nullptr, 0);
    unbound.AddChoice("choice", 'C', nullptr);
    unbound.AddChoiceEntry("first", 1);
    unbound.AddChoice("empty choice", -1, nullptr);
    device.ClearCalls();
    unbound.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    const MenuLayout layout = unbound.Layout(); // M = 12
    const TextGrid grid = Grid();
    // The longest text, "empty choice", has 12 characters, so the fields start at column 12 of the
    // box. A toggle without a target shows markers for both its label and its value: 12 blanks and
    // 7 characters make 19.
    EXPECT_EQ(grid.Text(layout.top, layout.left, 19), std::string(12, ' ') + ": !!! !");
    // A choice still shows its entry and hot key, with the marker after them. The next one has no
    // entries and falls back to its label.
    EXPECT_EQ(grid.Text(layout.top + 1, layout.left, 19), "first       : C !!!");
    EXPECT_EQ(grid.Text(layout.top + 2, layout.left, 19), "empty choice: - !!!");
}

TEST_F(MenuDrawTest, MenuWithoutPanelStillDrawsItsText) {
    device.FailNth(FailPoint::CreateVertexBuffer, 1);
    OptionMenu noPanel;
    // The result reports the missing panel, yet the font stays attached, which is why the text can
    // still be drawn below.
    EXPECT_FALSE(noPanel.AttachFont(font.get()));
    EXPECT_EQ(noPanel.Panel(), nullptr);
    int value = 0;
    noPanel.AddToggle("lines", -1, &value, 0);
    device.ClearCalls();
    noPanel.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    EXPECT_EQ(Grid().Text(noPanel.Layout().top, noPanel.Layout().left, 5), "lines");
    for (const CallRecord& r : device.Calls()) {
        if (r.call == DeviceCall::DrawPrimitive) {
            // With no panel, each draw call must read from the font's own text buffer.
            EXPECT_EQ(r.resource, textBuffer);
        }
    }
}

TEST_F(MenuDrawTest, AttachFontRefusesNull) {
    OptionMenu other;
    EXPECT_FALSE(other.AttachFont(nullptr));
    EXPECT_EQ(other.Panel(), nullptr);
}

} // namespace
