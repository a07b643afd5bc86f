// The font, the menu and the help screen drawn by the real OpenGL device into
// an 800 x 600 offscreen window and read back.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "shell/DeviceDefaults.h"
#include "shell/Globals.h"
#include "tests/support/GlDeviceFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TestFrame.h"
#include "tests/ui/MenuFixture.h"
#include "tests/ui/TestFontFile.h"
#include "ui/BitmapFont.h"
#include "ui/OptionMenu.h"
#include "ui/Overlay.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kGrey = 0xFF808080u;

class UiRender : public testing::Test {
  protected:
    void SetUp() override {
        std::memset(KeyState, 0, sizeof KeyState);
        SceneFailed = false;
        StartupSettings.fullscreen = true;
        StartupSettings.width = kWidth;
        StartupSettings.height = kHeight;
        window = std::make_unique<GlTestContext>(kWidth, kHeight, GlTestContext::kWindowOnly);
        ASSERT_TRUE(window->Ok()) << window->Error();
        ASSERT_TRUE(Succeeded(window->CreateDevice(device)));
        SetCurrentDevice(device.get());
        Material material;
        Light light;
        ApplyDefaultDeviceState(material, light);
    }
    void TearDown() override {
        font.reset();
        SetCurrentDevice(nullptr);
        device.reset();
        window.reset();
        SceneFailed = false;
        std::memset(KeyState, 0, sizeof KeyState);
    }

    void LoadFont(const std::string& path) {
        font = std::make_unique<BitmapFont>(path.c_str());
        ASSERT_FALSE(SceneFailed);
        ASSERT_TRUE(font->Ready());
    }
    void BeginFrame(std::uint32_t background) {
        device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, background, 1.0f, 0);
        device->BeginScene();
    }
    void EndFrameAndCapture() {
        device->EndScene();
        ASSERT_TRUE(Succeeded(device->Present()));
        std::unique_ptr<Surface> surface;
        ASSERT_TRUE(
            Succeeded(device->CreateImageSurface(kWidth, kHeight, Format::A8R8G8B8, surface)));
        ASSERT_TRUE(Succeeded(device->GetFrontBuffer(surface.get())));
        LockedRect rect;
        ASSERT_TRUE(Succeeded(surface->LockRect(rect, LockFlags::ReadOnly)));
        frame.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(&frame[static_cast<std::size_t>(y) * kWidth],
                        static_cast<const std::uint8_t*>(rect.bits) + y * rect.pitch, kWidth * 4);
        }
        surface->UnlockRect();
    }
    std::uint32_t Pixel(int x, int y) const {
        return frame.at(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x));
    }
    // Green channel as brightness (the pictures here are grey or white).
    int Bright(int x, int y) const { return static_cast<int>((Pixel(x, y) >> 8) & 0xFF); }
    // Writes the frame as a binary PPM for looking at it.
    void SavePicture(const std::string& name) const {
        const std::string path = std::string(ORVANTA_RUN_DIR) + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
        for (std::uint32_t p : frame) {
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                          static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }

    std::unique_ptr<GlTestContext> window;
    std::unique_ptr<Device> device;
    std::unique_ptr<BitmapFont> font;
    std::vector<std::uint32_t> frame;
};

// Window pixel of the middle of the block of the glyph at grid (column, row),
// and a pixel of the same quad outside the block.
struct GlyphPixels {
    int blockX, blockY, gapX, gapY;
};
GlyphPixels AtGrid(int column, int row) {
    const int left = column * 11;
    const int top = row * 16; // window rows run downward from the text screen's top
    return {left + 7, top + 7, left + 1, top + 1};
}

TEST_F(UiRender, GlyphsStandUprightInTheirCellsWithTheTextColour) {
    TestFontFile file;
    ASSERT_TRUE(file.Ok());
    LoadFont(file.Path());
    BeginFrame(0xFF000000u);
    font->Begin2D(TestFrame(*CurrentDevice()));
    font->DrawGridText(10, 10, "A", 0);
    font->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    font->DrawGridText(20, 10, "B", 0);
    font->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    font->DrawGridText(30, 36, " ", 0); // the space cell is empty
    font->DrawScaledText(400, 100, "C", 0, 2.0f, 2.0f);
    font->End2D();
    EndFrameAndCapture();

    const GlyphPixels a = AtGrid(10, 10);
    EXPECT_TRUE(RgbNear(Pixel(a.blockX, a.blockY), 0xFFFFFFFFu, 8));
    EXPECT_TRUE(RgbNear(Pixel(a.gapX, a.gapY), 0xFF000000u, 8));
    // The block spans pixel rows 3..12 of the 16-pixel cell.
    EXPECT_TRUE(RgbNear(Pixel(a.blockX, 10 * 16 + 4), 0xFFFFFFFFu, 8));
    EXPECT_TRUE(RgbNear(Pixel(a.blockX, 10 * 16 + 14), 0xFF000000u, 8));
    const GlyphPixels b = AtGrid(20, 10);
    EXPECT_TRUE(RgbNear(Pixel(b.blockX, b.blockY), 0xFFFF0000u, 8));
    const GlyphPixels space = AtGrid(30, 36);
    EXPECT_TRUE(RgbNear(Pixel(space.blockX, space.blockY), 0xFF000000u, 8));
    // Scaled x2 from (400, 100): a 32-pixel quad, block rows 6..25 below y = 600 - 132.
    EXPECT_TRUE(RgbNear(Pixel(400 + 15, 600 - 132 + 15), 0xFFFFFFFFu, 8));
    EXPECT_TRUE(RgbNear(Pixel(400 + 2, 600 - 132 + 2), 0xFF000000u, 8));
}

TEST_F(UiRender, ScreenBlendKeepsTheBackgroundUnderBlackTexels) {
    TestFontFile file;
    LoadFont(file.Path());
    BeginFrame(kGrey);
    font->Begin2D(TestFrame(*CurrentDevice()));
    font->SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    font->DrawGridText(5, 5, "X", 0);
    font->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    font->End2D();
    EndFrameAndCapture();
    const GlyphPixels x = AtGrid(5, 5);
    // text + background - text * background with both at one half: three quarters.
    EXPECT_NEAR(Bright(x.blockX, x.blockY), 191, 6);
    EXPECT_NEAR(Bright(x.gapX, x.gapY), 128, 3);
}

TEST_F(UiRender, MenuBoxIsCentredDarkenedAndClosed) {
    TestFontFile file;
    LoadFont(file.Path());
    OptionMenu menu;
    MenuTestValues o;
    ASSERT_TRUE(menu.AttachFont(font.get()));
    AddSceneItems(menu, o);
    BeginFrame(kGrey);
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    EndFrameAndCapture();
    SavePicture("ui_menu_test_font.ppm");

    // Panel: x 182..616, text-screen y 205..403 (window rows 197..395).
    EXPECT_NEAR(Bright(190, 388), 64, 4);  // inside, left of the first item's text
    EXPECT_NEAR(Bright(610, 300), 64, 4);  // inside, right of every field
    EXPECT_NEAR(Bright(170, 300), 128, 3); // left of the box
    EXPECT_NEAR(Bright(630, 300), 128, 3); // right of the box
    EXPECT_NEAR(Bright(400, 150), 128, 3); // above
    EXPECT_NEAR(Bright(400, 450), 128, 3); // below
    // The box is centred on the screen within a column.
    const int boxLeft = 11 * 17 - 5;
    const int boxRight = boxLeft + 11 * 38 + 16;
    EXPECT_LE(std::abs((boxLeft + boxRight) / 2 - 400), 11);

    // Border: the frame pieces' bars run through pixel 7 of their cells:
    // top edge on window row 12 * 16 + 7, left edge on column 16 * 11 + 7.
    const int topBar = 12 * 16 + 7;
    const int bottomBar = 24 * 16 + 7;
    const int leftBar = 16 * 11 + 7;
    const int rightBar = 55 * 11 + 7;
    for (int x = leftBar + 1; x < rightBar; ++x) {
        ASSERT_GE(Bright(x, topBar), 200) << "top edge gap at x " << x;
        ASSERT_GE(Bright(x, bottomBar), 200) << "bottom edge gap at x " << x;
    }
    for (int y = topBar + 1; y < bottomBar; ++y) {
        ASSERT_GE(Bright(leftBar, y), 200) << "left edge gap at y " << y;
        ASSERT_GE(Bright(rightBar, y), 200) << "right edge gap at y " << y;
    }
    // Nothing beyond the corners.
    EXPECT_LT(Bright(leftBar - 4, topBar), 140);
    EXPECT_LT(Bright(rightBar + 4, bottomBar), 140);
    // The highlighted first item is red.
    const GlyphPixels first = AtGrid(17, 13);
    const std::uint32_t red = Pixel(first.blockX, first.blockY);
    EXPECT_GE(static_cast<int>((red >> 16) & 0xFF), 240);
    EXPECT_LE(static_cast<int>((red >> 8) & 0xFF), 80);
}

TEST_F(UiRender, HelpScreenDarkensItsPanel) {
    TestFontFile file;
    LoadFont(file.Path());
    std::unique_ptr<VertexBuffer> panel;
    ASSERT_TRUE(CreateHelpPanel(panel));
    BeginFrame(kGrey);
    font->Begin2D(TestFrame(*CurrentDevice()));
    DrawHelpScreen(*CurrentDevice(), *font, panel.get());
    font->End2D();
    EndFrameAndCapture();
    // Panel: x 10..790, window rows 45..370.
    EXPECT_NEAR(Bright(780, 360), 64, 4);
    EXPECT_NEAR(Bright(15, 50), 64, 4);
    EXPECT_NEAR(Bright(5, 360), 128, 3);
    EXPECT_NEAR(Bright(780, 380), 128, 3);
    // Key list in the second bank, column 10, rows 5..18.
    const GlyphPixels key = AtGrid(10, 5);
    EXPECT_GE(Bright(key.blockX, key.blockY), 240);
}

// With the generated font picture: the menu and the help screen as the user
// sees them, saved for looking at (the data generator writes data/font.bmp).
TEST_F(UiRender, GeneratedFontMenuAndHelp) {
    const std::string path = std::string(ORVANTA_RUN_DIR) + "/" + kFontFileName;
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " not generated";
    }
    LoadFont(path);
    OptionMenu menu;
    MenuTestValues o;
    ASSERT_TRUE(menu.AttachFont(font.get()));
    AddSceneItems(menu, o);
    std::unique_ptr<VertexBuffer> panel;
    ASSERT_TRUE(CreateHelpPanel(panel));

    BeginFrame(0xFF203050u);
    font->Begin2D(TestFrame(*CurrentDevice()));
    OverlayInputs in;
    in.printFps = 1;
    in.printVariable = 1;
    in.fpsRate = 7.0f / 0.21f;
    in.codePath = 3;
    in.demoTime = 131.0f;
    in.planetToured = true;
    in.touredPlanet = 2;
    in.cameraPosition = {0.0f, 0.0f, 30.0f};
    in.cameraRight = {1.0f, 0.0f, 0.0f};
    in.cameraUp = {0.0f, 1.0f, 0.0f};
    in.cameraDirection = {0.0f, 0.0f, -1.0f};
    char fpsText[kFpsTextSize];
    DrawOverlayTexts(*CurrentDevice(), *font, in, fpsText);
    font->End2D();
    menu.RunMenu(FrameContext{*CurrentDevice()}, 0.02f, CursorAt(0, 0));
    EndFrameAndCapture();
    SavePicture("ui_menu_generated_font.ppm");
    // White text pixels on the second item's row ("pause demo: ON").
    int lit = 0;
    for (int x = 17 * 11; x < 54 * 11; ++x) {
        for (int y = 14 * 16; y < 15 * 16; ++y) {
            lit += Bright(x, y) > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 50);

    BeginFrame(0xFF203050u);
    font->Begin2D(TestFrame(*CurrentDevice()));
    DrawHelpScreen(*CurrentDevice(), *font, panel.get());
    font->End2D();
    EndFrameAndCapture();
    SavePicture("ui_help_generated_font.ppm");
    EXPECT_LT(Bright(780, 360), Bright(5, 360));
}

} // namespace
