/*
 * Drives the window, the device and the scene through creation, resizing, failure and release, and
 * checks the choice of formats and full-screen size on the way. DisplayTest puts a logging factory
 * in front of the real GL device and passes a fake scene as the host, so a test can make a device
 * attempt or the scene fail and then read what was tried. A test that opens several displays ends
 * the scene first and the display second before it opens the next. Several results live in
 * process-wide values that outlast a display, so most loops reset them on each pass.
 */
#include "shell/Display.h"

#include "ShellTestSupport.h"
#include "platform/Device.h"
#include "platform/window/MainWindow.h"
#include "shell/DeviceDefaults.h"
#include "shell/DisplayFormats.h"
#include "shell/FullscreenSize.h"
#include "shell/Projection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In full screen 16, 24 and 32 bits each have their own back buffer format, while other depths
// such as 15 or 0 fall back to the desktop format with D24X8. A window keeps the desktop format at
// every depth, and there the bits choose only the depth buffer: 16 and 24 give D16, 32 gives
// D24X8.
TEST(DisplayFormatsTest, ColourBitsChooseFormats) {
    const struct {
        int bits;
        bool fullscreen;
        Format backBuffer;
        Format depth;
    } cases[] = {
        {16, true, Format::R5G6B5, Format::D16},     {24, true, Format::R8G8B8, Format::D16},
        {32, true, Format::X8R8G8B8, Format::D24X8}, {15, true, Format::A8R8G8B8, Format::D24X8},
        {0, true, Format::A8R8G8B8, Format::D24X8},  {16, false, Format::A8R8G8B8, Format::D16},
        {24, false, Format::A8R8G8B8, Format::D16},  {32, false, Format::A8R8G8B8, Format::D24X8},
    };
    // A8R8G8B8 stands for "the desktop format" here: no rule produces it.
    for (const auto& c : cases) {
        const DisplayFormats f = ChooseDisplayFormats(c.bits, c.fullscreen, Format::A8R8G8B8);
        EXPECT_EQ(f.backBuffer, c.backBuffer) << c.bits << (c.fullscreen ? " full" : " window");
        EXPECT_EQ(f.depth, c.depth) << c.bits << (c.fullscreen ? " full" : " window");
    }
}

TEST(DisplayFormatsTest, DesktopFormats) {
    EXPECT_EQ(FormatFromSdlPixelFormat(SDL_PIXELFORMAT_RGB888), Format::X8R8G8B8);
    // The alpha channel is dropped, so a desktop with alpha gives the same format as one without.
    EXPECT_EQ(FormatFromSdlPixelFormat(SDL_PIXELFORMAT_ARGB8888), Format::X8R8G8B8);
    EXPECT_EQ(FormatFromSdlPixelFormat(SDL_PIXELFORMAT_RGB565), Format::R5G6B5);
    EXPECT_EQ(FormatFromSdlPixelFormat(SDL_PIXELFORMAT_RGB24), Format::R8G8B8);
}

// Scene stand-in: counts what the display does with it and applies the
// default state as the real scene's constructor does.
struct FakeScene : CountingHost {
    // With this set, Create returns false before anything is counted, so the scene never becomes
    // alive and there is nothing to destroy.
    bool failAllocation = false;
    // Here Create still returns true and the failure shows only in SceneFailed. The scene is alive
    // by then, so the display has to destroy it.
    bool failLoading = false;
    Material material;
    Light light;

    // The material and light are left as they are, because the next successful Create overwrites
    // them.
    void Reset() {
        created = destroyed = 0;
        alive = failAllocation = failLoading = false;
    }
    bool Create() override {
        if (failAllocation) {
            return false;
        }
        CountingHost::Create();
        // This works on the current device, so the display must have installed it before it
        // creates the scene. It also sets ProjectionSize, which several tests read.
        ApplyDefaultDeviceState(material, light);
        if (failLoading) {
            SceneFailed = true;
        }
        return true;
    }
};

// Records every device creation and forwards it to the real GL device,
// optionally failing chosen attempts.
struct DeviceLog {
    std::vector<GlDeviceParams> attempts;
    // Entry n belongs to attempt n: {true} fails the first attempt and lets the second through,
    // {true, true} fails both.
    std::vector<bool> fail; // per attempt; missing entries succeed
};

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessWideValues();
        // The factory captures this fixture by pointer, so TearDown has to remove it before the
        // fixture is gone.
        SetDeviceFactory([this](const GlDeviceParams& p, std::unique_ptr<Device>& out) {
            // The size is taken before the push, which makes it the index of this attempt in both
            // vectors.
            const std::size_t n = log_.attempts.size();
            log_.attempts.push_back(p);
            if (n < log_.fail.size() && log_.fail[n]) {
                // A forced failure is already in the log by now and leaves the output pointer
                // untouched.
                return kFail;
            }
            return CreateGlDevice(p, out);
        });
    }
    void TearDown() override {
        // The scene goes first, while the device still exists. Both calls also run after tests
        // that have already cleaned up, where the scene counts nothing more and a second
        // DestroyDisplay does no harm.
        scene_.Destroy();
        DestroyDisplay();
        SetDeviceFactory({});
        ResetProcessWideValues();
    }
    bool Open(int width, int height, int colorBits, bool fullscreen, int maxCodePath = 0) {
        return CreateDisplay(scene_, "Orvanta", width, height, colorBits, fullscreen,
                             {.maxCodePath = maxCodePath});
    }

    // A driver already named in the environment is kept, so the tests can also run on a real or
    // virtual display; otherwise SDL's offscreen driver serves. As a member it is in place before
    // any test opens a window.
    ScopedEnv driver_{"SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") != nullptr
                                             ? std::getenv("SDL_VIDEODRIVER")
                                             : "offscreen"};
    DeviceLog log_;
    FakeScene scene_;
};

TEST_F(DisplayTest, WindowedDisplayHasConfiguredClientSize) {
    MessageCapture messages;
    ASSERT_TRUE(Open(800, 600, 16, false));
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_NE(CurrentDevice(), nullptr);
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(MainWindow()), "Orvanta");
    EXPECT_FALSE(StartupSettings.fullscreen);
    int w = 0;
    int h = 0;
    EXPECT_TRUE(GetClientSize(w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // One attempt means that the first device, with hardware vertex processing, was accepted.
    ASSERT_EQ(log_.attempts.size(), 1u);
    EXPECT_FALSE(log_.attempts[0].softwareVertexProcessing);
    EXPECT_EQ(log_.attempts[0].width, 800u);
    EXPECT_EQ(log_.attempts[0].height, 600u);
    EXPECT_EQ(log_.attempts[0].depthFormat, Format::D16);
    // Zero goes with hardware vertex processing; after a fall-back to software the tests below
    // expect 16.
    EXPECT_EQ(VertexProcessingUsage, 0u);
    // The scene was built after the device and set the projection to the client size.
    EXPECT_EQ(scene_.created, 1);
    EXPECT_EQ(ProjectionSize.width, 800);
    EXPECT_EQ(ProjectionSize.height, 600);
    // Reading the cull mode from the device shows that the default state set by the scene's Create
    // really reached it.
    std::uint32_t cull = 0;
    CurrentDevice()->GetRenderState(RenderState::CullMode, cull);
    EXPECT_EQ(cull, static_cast<std::uint32_t>(CullMode::CW));

    scene_.Destroy();
    DestroyDisplay();
    EXPECT_EQ(CurrentDevice(), nullptr);
    EXPECT_EQ(MainWindow(), nullptr);
    // The display has to shut down SDL's video subsystem too, not only the window and the device.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    DestroyDisplay(); // harmless twice
}

// SDL's dummy video driver offers one mode, 1024 x 768, as a bare X server
// does: full screen takes the nearest mode and says so when it differs.
TEST(FullscreenSizeTest, TheNearestModeAndItsReport) {
    // SDL reads this variable when the video subsystem starts, so it has to be set first.
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The size is 1024 x 768 in every row, and only an exact match stays silent. A request of 1024
    // x 600 has the right width and is still reported.
    const struct {
        int width;
        int height;
        const char* report;
    } cases[] = {
        {640, 480, "orvanta: full screen runs at 1024 x 768, the display has no 640 x 480 mode\n"},
        {1024, 768, ""},
        {1024, 600,
         "orvanta: full screen runs at 1024 x 768, the display has no 1024 x 600 mode\n"},
        {2048, 1536,
         "orvanta: full screen runs at 1024 x 768, the display has no 2048 x 1536 mode\n"},
    };
    for (const auto& c : cases) {
        // Each capture is ended by the matching GetCapturedStderr before the next row starts, so a
        // row sees only its own report.
        testing::internal::CaptureStderr();
        const ScreenSize size = FullscreenSize(c.width, c.height);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
        EXPECT_EQ(size.width, 1024) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, 768) << c.width << "x" << c.height;
    }
    // Later tests expect the video subsystem to be down once their display is gone, and they may
    // need another driver, so nothing may stay initialised here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Window, device, its display mode, client size and projection all take the
// size the window really has. (The offscreen driver accepts any full-screen
// size; the nearest-mode case runs under Xvfb in tests/e2e.)
TEST_F(DisplayTest, EveryReaderTakesTheWindowsSize) {
    for (const bool fullscreen : {true, false}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "window");
        ResetProcessWideValues();
        // An empty log makes attempts[0] belong to this pass and also clears any forced failures.
        log_ = {};
        ASSERT_TRUE(Open(640, 480, 24, fullscreen));
        EXPECT_EQ(StartupSettings.fullscreen, fullscreen);
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(MainWindow(), &w, &h);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        // The same two variables are filled again, this time with the size the shell reports,
        // which has to agree with the drawable size above.
        EXPECT_TRUE(GetClientSize(w, h));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        ASSERT_EQ(log_.attempts.size(), 1u);
        EXPECT_EQ(log_.attempts[0].width, 640u);
        EXPECT_EQ(log_.attempts[0].height, 480u);
        // Only full screen fixes the back buffer at R8G8B8 for 24 bits. A window takes the desktop
        // format, which depends on the machine, so it is not checked.
        if (fullscreen) {
            EXPECT_EQ(log_.attempts[0].backBufferFormat, Format::R8G8B8);
        }
        EXPECT_EQ(log_.attempts[0].depthFormat, Format::D16);
        DisplayMode mode;
        CurrentDevice()->GetDisplayMode(mode);
        EXPECT_EQ(mode.width, 640u);
        EXPECT_EQ(mode.height, 480u);
        EXPECT_EQ(ProjectionSize.width, 640);
        EXPECT_EQ(ProjectionSize.height, 480);
        scene_.Destroy();
        DestroyDisplay();
    }
}

// Full screen waits for the display's retrace, a window does not, and a
// benchmark run waits in neither.
TEST_F(DisplayTest, SwapIntervalFollowsTheMode) {
    const struct {
        bool fullscreen;
        bool benchmark;
        int interval;
    } cases[] = {{true, false, 1}, {false, false, 0}, {true, true, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fullscreen ? "full screen" : "window") +
                     (c.benchmark ? ", benchmark" : ""));
        log_ = {};
        // This has to come before Open, because the wait is passed to the device as a creation
        // parameter.
        SetPresentImmediately(c.benchmark);
        ASSERT_TRUE(Open(1024, 768, 32, c.fullscreen));
        ASSERT_EQ(log_.attempts.size(), 1u);
        EXPECT_EQ(log_.attempts[0].waitForRetrace, c.interval == 1);
        // SDL reports the interval of the current GL context, so this checks the effect where the
        // line above checks the request.
        EXPECT_EQ(SDL_GL_GetSwapInterval(), c.interval);
        scene_.Destroy();
        DestroyDisplay();
    }
    // ResetProcessWideValues does not cover this setting, so it is put back by hand for the tests
    // that follow.
    SetPresentImmediately(false);
}

// A resize reaches the projection only while the display's host has a scene;
// a minimised window's empty size changes nothing.
TEST_F(DisplayTest, ResizeReachesTheProjectionWhileTheHostHasAScene) {
    ASSERT_TRUE(Open(320, 240, 32, false));
    SDL_SetWindowSize(MainWindow(), 200, 200);
    // Clearing the flag makes Exists() return false while the device and window stay up, without
    // counting a destroyed scene.
    scene_.alive = false;
    OnWindowResized(200, 200);
    EXPECT_EQ(ProjectionSize.width, 320);
    // With the scene back, the same call takes effect. The flag also has to be true again for
    // TearDown to end the scene normally.
    scene_.alive = true;
    OnWindowResized(200, 200);
    EXPECT_EQ(ProjectionSize.width, 200);
    EXPECT_EQ(ProjectionSize.height, 200);
    Matrix4 projection;
    CurrentDevice()->GetTransform(TransformState::Projection, projection);
    // The new size must reach the device's matrix as well as the stored numbers.
    EXPECT_EQ(projection, MakeProjectionMatrix(200, 200));
}

TEST_F(DisplayTest, HardwareFailureFallsBackToSoftware) {
    // Only attempt 0 is listed, so the second attempt, with software processing, goes through to
    // the real device.
    log_.fail = {true};
    ASSERT_TRUE(Open(320, 240, 32, false));
    ASSERT_EQ(log_.attempts.size(), 2u);
    EXPECT_FALSE(log_.attempts[0].softwareVertexProcessing);
    EXPECT_TRUE(log_.attempts[1].softwareVertexProcessing);
    EXPECT_EQ(VertexProcessingUsage, 16u);
    EXPECT_NE(CurrentDevice(), nullptr);
}

// Code path 1 offers no vertex shaders, so even a device that was created without error is
// replaced by one with software processing.
TEST_F(DisplayTest, NoVertexShadersAlwaysEndsInSoftwareProcessing) {
    const std::vector<std::vector<bool>> failures = {{}, {true}};
    for (const std::vector<bool>& fail : failures) {
        ResetProcessWideValues();
        log_ = {};
        log_.fail = fail;
        ASSERT_TRUE(Open(320, 240, 32, false, 1));
        // With no forced failure there are 0 + 2 = 2 attempts; with the first one failing there
        // are 1 + 2 = 3. In both cases the last device is the one in use.
        ASSERT_EQ(log_.attempts.size(), fail.size() + 2);
        EXPECT_TRUE(log_.attempts.back().softwareVertexProcessing);
        EXPECT_EQ(log_.attempts.back().maxCodePath, 1);
        EXPECT_EQ(VertexProcessingUsage, 16u);
        Caps caps;
        CurrentDevice()->GetDeviceCaps(caps);
        // Software processing does not bring shaders back: the limit to path 1 still holds for the
        // final device.
        EXPECT_EQ(caps.vertexShaderVersion, 0u);
        scene_.Destroy();
        DestroyDisplay();
    }
}

// --codepath N reaches the device as a creation parameter: a real GL device
// offers exactly the capabilities of paths 1 to N (0: all it has).
TEST_F(DisplayTest, TheDeviceOffersTheCodePathsItWasCreatedWith) {
    // The dot3 column stands for cube maps too, since both arrive with path 2. Path 0 sets no
    // limit and so expects the same as path 3.
    const struct {
        int maxCodePath;
        bool vertexShaders;
        bool dot3;
        bool pixelShaders;
    } cases[] = {{1, false, false, false},
                 {2, true, true, false},
                 {3, true, true, true},
                 {0, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxCodePath);
        ResetProcessWideValues();
        log_ = {};
        ASSERT_TRUE(Open(320, 240, 32, false, c.maxCodePath));
        // The number of attempts is left open because path 1 needs more than one. The first
        // attempt always exists and carries the requested path.
        ASSERT_FALSE(log_.attempts.empty());
        EXPECT_EQ(log_.attempts[0].maxCodePath, c.maxCodePath);
        Caps caps;
        CurrentDevice()->GetDeviceCaps(caps);
        EXPECT_EQ(caps.VertexShaderMajor() != 0, c.vertexShaders);
        EXPECT_EQ((caps.textureOpCaps & TextureOpCaps::DotProduct3) != 0, c.dot3);
        EXPECT_EQ((caps.textureCaps & TextureCaps::CubeMap) != 0, c.dot3);
        EXPECT_EQ(caps.PixelShaderMajor() != 0, c.pixelShaders);
        scene_.Destroy();
        DestroyDisplay();
    }
}

TEST_F(DisplayTest, SoftwareUsageSurvivesLaterHardwareDevice) {
    log_.fail = {true};
    ASSERT_TRUE(Open(320, 240, 16, false));
    scene_.Destroy();
    DestroyDisplay();
    // Clearing the log also drops the forced failure, so the next hardware device succeeds. The
    // process-wide values are deliberately not reset here, as the test is about what they keep.
    log_ = {};
    ASSERT_TRUE(Open(320, 240, 16, true));
    ASSERT_EQ(log_.attempts.size(), 1u);
    EXPECT_FALSE(log_.attempts[0].softwareVertexProcessing);
    // The value stays at 16 although the new device runs in hardware; a fresh start would give 0.
    EXPECT_EQ(VertexProcessingUsage, 16u);
}

struct FailureCase {
    const char* name;
    std::vector<bool> deviceFailures;
    bool sceneAllocationFails;
    bool sceneLoadingFails;
    const char* text;
    const char* caption;
    // This is 1 only when the scene came to life before the failure, which is the loading case. A
    // scene that was never created must not be destroyed.
    int scenesDestroyed;
};

TEST_F(DisplayTest, FailuresShowTheirMessageAndReleaseEverything) {
    // The device row needs two failures, because a single one would be absorbed by the fall-back
    // to software processing.
    const FailureCase cases[] = {
        {"device",
         {true, true},
         false,
         false,
         "Nemozem vytvorit rozhranie pre kreslenie.\r\nPravdepodobne zariadenie nepodporuje "
         "pozadovane rozlisenie a rezim.\r\nCreat IDirect3DDevice8 fail.",
         "ERROR",
         0},
        {"scene allocation", {}, true, false, "Chyba pri vytvarani sceny.", "ERROR", 0},
        {"scene loading", {}, false, true, "Chyba pri vytvarani sceny.", "ERROR", 1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessWideValues();
        // The counters add up over the rows, so without this the loading row's destroyed count
        // could include earlier scenes.
        scene_.Reset();
        scene_.failAllocation = c.sceneAllocationFails;
        scene_.failLoading = c.sceneLoadingFails;
        log_ = {};
        log_.fail = c.deviceFailures;
        // The capture lives for one row, so exactly one message has to come from this row's Open.
        MessageCapture messages;
        EXPECT_FALSE(Open(320, 240, 16, false));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, c.text);
        EXPECT_EQ(messages.messages[0].caption, c.caption);
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(messages.messages[0].buttons, MessageButtons::Ok);
        // The test has not cleaned up anything yet, so these checks show that the failing Open
        // itself released the scene, device, window and video subsystem.
        EXPECT_EQ(scene_.destroyed, c.scenesDestroyed);
        EXPECT_FALSE(scene_.alive);
        EXPECT_EQ(CurrentDevice(), nullptr);
        EXPECT_EQ(MainWindow(), nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

TEST_F(DisplayTest, VideoFailureUsesItsOwnCaption) {
    // This overrides the driver chosen by the fixture for the length of this test, so that
    // starting SDL video fails.
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-video-driver");
    MessageCapture messages;
    EXPECT_FALSE(Open(320, 240, 16, false));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Nemozem inicializovat DX8.1\nPravdepodobne DX8.1 nie je spravne nainstalovany");
    EXPECT_EQ(messages.messages[0].caption, "Error");
    // Video starts before any device is tried, so the factory must not have been called.
    EXPECT_TRUE(log_.attempts.empty());
    EXPECT_FALSE(StartupSettings.fullscreen) << "the flag is stored first";
}

TEST_F(DisplayTest, OversizedWindowFailsWithMessage) {
    MessageCapture messages;
    // SDL refuses a window this large, so the failure comes from the window and not from video
    // start-up, and has its own text.
    EXPECT_FALSE(Open(100000, 100000, 16, false));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Chyba pri tvorbe okna.");
    EXPECT_EQ(messages.messages[0].caption, "ERROR");
    // Video was already running when the window failed, so Open has to shut it down again on this
    // path too.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

} // namespace
