// Failure injection over the whole scene construction, through the display
// that builds it. For each lighting code path the scene is first built
// cleanly to count every creation and lock it reaches; then each of those
// calls is made to fail in turn. Every failure must end in a failed display
// with the loader's own message (if it has one) followed by the scene
// failure message, nothing made after the failing call, and every buffer,
// texture and shader released exactly once.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "assets/MessageTexts.h"
#include "platform/recording/RecordingDevice.h"
#include "platform/window/MainWindow.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MouseCapture.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/SceneObject.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "tests/support/SlimRunDirectory.h"

namespace {

constexpr const char* kSceneFailure = "Chyba pri vytvarani sceny.";

// Where each texture of the construction comes from, in creation order. The
// normal maps (null) are made from pictures in memory and fail without a
// message of their own; a texture from a file names the file.
constexpr const char* kTextureSources[] = {
    "data/font.bmp",
    "data/Orvanta/mercury.jpg",
    nullptr,
    "data/Orvanta/venus.jpg",
    "data/Orvanta/earth_2.jpg",
    nullptr,
    "data/Orvanta/mars.jpg",
    nullptr,
    "data/Orvanta/jupiter.jpg",
    "data/Orvanta/saturn.jpg",
    "data/Orvanta/uranus.jpg",
    "data/Orvanta/neptune.jpg",
    "data/Orvanta/pluto.jpg",
    "data/Orvanta/saturn-rings.tga",
    "data/Orvanta/moon_1024.JPG",
    "data/Particle.bmp",
    "data/Orvanta/sun.bmp",
    // The asteroid models' material textures, in the order the field loads them.
    "data/Orvanta/phobos.jpg",
    "data/Orvanta/aster1.jpg",
    "data/Orvanta/aster2.jpg",
    "data/Orvanta/aster3.jpg",
    "data/Orvanta/aster4.jpg",
    "data/Orvanta/toutatis.jpg",
};

struct FailPointInfo {
    FailPoint point;
    DeviceCall call;
    const char* name;
};

constexpr FailPointInfo kFailPoints[] = {
    {FailPoint::CreateVertexBuffer, DeviceCall::CreateVertexBuffer, "CreateVertexBuffer"},
    {FailPoint::VertexBufferLock, DeviceCall::VertexBufferLock, "VertexBufferLock"},
    {FailPoint::CreateTexture, DeviceCall::CreateTexture, "CreateTexture"},
    {FailPoint::TextureLockRect, DeviceCall::TextureLockRect, "TextureLockRect"},
    {FailPoint::CreateVertexShader, DeviceCall::CreateVertexShader, "CreateVertexShader"},
    {FailPoint::CreatePixelShader, DeviceCall::CreatePixelShader, "CreatePixelShader"},
    {FailPoint::CreateImageSurface, DeviceCall::CreateImageSurface, "CreateImageSurface"},
    {FailPoint::GetFrontBuffer, DeviceCall::GetFrontBuffer, "GetFrontBuffer"},
    {FailPoint::SurfaceLockRect, DeviceCall::SurfaceLockRect, "SurfaceLockRect"},
};

bool IsCreationOrLock(DeviceCall call) {
    return std::any_of(std::begin(kFailPoints), std::end(kFailPoints),
                       [call](const FailPointInfo& f) { return f.call == call; });
}

// A creation or lock as two builds are compared: kind, arguments and
// resource, without the texture sizes (the slim pictures are lower). The
// level count still shows in the texture locks that follow.
std::string Signature(const CallRecord& r) {
    std::string s = r.Name();
    const std::size_t first = r.call == DeviceCall::CreateTexture ? 2 : 0;
    for (std::size_t i = first; i < r.args.size(); ++i) {
        s += " " + std::to_string(r.args[i]);
    }
    return s + " #" + std::to_string(r.resource);
}

std::vector<std::string> CreationSignatures(const std::vector<CallRecord>& log) {
    std::vector<std::string> out;
    for (const CallRecord& r : log) {
        if (IsCreationOrLock(r.call)) {
            out.push_back(Signature(r));
        }
    }
    return out;
}

// Index in `log` of the n-th call (1-based) of that kind; log.size() if none.
std::size_t NthCall(const std::vector<CallRecord>& log, DeviceCall call, std::uint32_t n) {
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].call == call && --n == 0) {
            return i;
        }
    }
    return log.size();
}

std::size_t CountOf(const std::vector<CallRecord>& log, DeviceCall call) {
    return static_cast<std::size_t>(std::count_if(
        log.begin(), log.end(), [call](const CallRecord& r) { return r.call == call; }));
}

// Primitives drawn by every DrawPrimitive in `log`.
std::uint64_t PrimitivesDrawn(const std::vector<CallRecord>& log) {
    std::uint64_t total = 0;
    for (const CallRecord& r : log) {
        total += r.call == DeviceCall::DrawPrimitive ? r.args[2] : 0u;
    }
    return total;
}

// The font's text buffer (the dynamic one of glyph vertices) in a
// construction log; -1 when it was not made.
int FontTextBuffer(const std::vector<CallRecord>& construction) {
    for (const CallRecord& r : construction) {
        if (r.call == DeviceCall::CreateVertexBuffer && (r.args[1] & Usage::Dynamic) != 0 &&
            r.args[2] == Fvf::RingVertex) {
            return r.resource;
        }
    }
    return -1;
}

// Every resource the device handed out is gone, went exactly once, and was
// not left locked. Returns one line per problem.
std::vector<std::string> FindLeaks(const RecordingDevice& device) {
    std::vector<std::string> leaks;
    for (std::size_t i = 0; i < device.VertexBuffers().size(); ++i) {
        const RecordedBuffer& b = device.VertexBuffers()[i];
        if (b.alive) {
            leaks.push_back("buffer#" + std::to_string(i) + " alive");
        }
        if (b.lockCount != b.unlockCount) {
            leaks.push_back("buffer#" + std::to_string(i) + " left locked");
        }
    }
    for (std::size_t i = 0; i < device.Textures().size(); ++i) {
        if (device.Textures()[i].alive) {
            leaks.push_back("texture#" + std::to_string(i) + " alive");
        }
    }
    // Per texture: successful locks minus unlocks. Per shader handle: made
    // minus deleted, where a refused delete (an unknown handle) counts double
    // so that it never balances out.
    std::map<int, int> openLocks;
    std::map<std::string, int> shaders;
    for (const CallRecord& r : device.Calls()) {
        const int ok = Succeeded(r.result) ? 1 : 0;
        const std::string handle = std::to_string(r.args[0]);
        switch (r.call) {
        case DeviceCall::TextureLockRect:
            openLocks[r.resource] += ok;
            break;
        case DeviceCall::TextureUnlockRect:
            openLocks[r.resource] -= ok;
            break;
        case DeviceCall::CreateVertexShader:
            shaders["vertex shader " + handle] += ok;
            break;
        case DeviceCall::CreatePixelShader:
            shaders["pixel shader " + handle] += ok;
            break;
        case DeviceCall::DeleteVertexShader:
            shaders["vertex shader " + handle] -= 2 - ok;
            break;
        case DeviceCall::DeletePixelShader:
            shaders["pixel shader " + handle] -= 2 - ok;
            break;
        default:
            break;
        }
    }
    for (const auto& [texture, open] : openLocks) {
        if (open != 0) {
            leaks.push_back("texture#" + std::to_string(texture) + " left locked");
        }
    }
    for (const auto& [name, balance] : shaders) {
        if (balance != 0) {
            leaks.push_back(name + (balance > 0 ? " not deleted" : " deleted wrongly"));
        }
    }
    return leaks;
}

// What one display creation left behind.
struct RunRecord {
    bool sceneMade = false;
    std::vector<CallRecord> construction; // the device's calls up to the end of construction
    bool sceneDestroyed = false;
    std::vector<std::string> leaks; // taken after the scene went, while the device lived
};

// The display reaches the scene and the device through plain function
// hooks, so what they share with the test lives here.
struct Sweep {
    Caps caps;
    FailPoint failPoint = FailPoint::Count;
    std::uint32_t failAt = 0; // 0: nothing fails
    RecordingDevice* device = nullptr;
    std::unique_ptr<SceneObject> scene;
    RunRecord run;
};
Sweep gSweep;

// As the program's scene host does, keeping what the sweep looks at.
struct SweepHost : LoopHost {
    bool Create() override {
        gSweep.scene.reset(new (std::nothrow) SceneObject());
        gSweep.run.sceneMade = gSweep.scene != nullptr;
        if (gSweep.device != nullptr) {
            gSweep.run.construction = gSweep.device->Calls();
        }
        return gSweep.scene != nullptr;
    }
    void Destroy() override {
        if (gSweep.scene == nullptr) {
            return;
        }
        gSweep.scene.reset();
        gSweep.run.sceneDestroyed = true;
        if (gSweep.device != nullptr) {
            gSweep.run.leaks = FindLeaks(*gSweep.device);
        }
    }
    bool Exists() const override { return gSweep.scene != nullptr; }
    bool RenderFrame() override {
        if (gSweep.scene != nullptr) {
            gSweep.scene->RenderFrame();
        }
        return true;
    }
};
SweepHost gHost;

void RenderSceneFrame() {
    gHost.RenderFrame();
}

// Every device the display asks for records its calls, with the chosen
// capabilities and the chosen failure armed.
Result MakeRecordingDevice(const GlDeviceParams&, std::unique_ptr<Device>& out) {
    auto device = std::make_unique<RecordingDevice>();
    device->SetCaps(gSweep.caps);
    if (gSweep.failAt != 0) {
        device->FailNth(gSweep.failPoint, gSweep.failAt);
    }
    gSweep.device = device.get();
    out = std::move(device);
    return kOk;
}

MessageRecord Message(const std::string& text, const std::string& caption, MessageIcon icon) {
    MessageRecord m;
    m.text = text;
    m.caption = caption;
    m.icon = icon;
    return m;
}

std::string Describe(const std::vector<MessageRecord>& messages) {
    std::string s;
    for (const MessageRecord& m : messages) {
        s += "\n  \"" + m.text + "\" / \"" + m.caption + "\" icon " +
             std::to_string(static_cast<int>(m.icon)) + " buttons " +
             std::to_string(static_cast<int>(m.buttons));
    }
    return s.empty() ? " (none)" : s;
}

bool SameMessages(const std::vector<MessageRecord>& a, const std::vector<MessageRecord>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const MessageRecord& x, const MessageRecord& y) {
                          return x.text == y.text && x.caption == y.caption && x.icon == y.icon &&
                                 x.buttons == y.buttons;
                      });
}

// The loader's own message for a failure of `failing` (if it has one),
// then the display's.
std::vector<MessageRecord> ExpectedMessages(FailPoint point, const CallRecord& failing,
                                            std::uint32_t n) {
    std::vector<MessageRecord> expected;
    std::optional<std::size_t> texture;
    switch (point) {
    case FailPoint::CreateVertexShader:
        expected.push_back(Message("Shaders/Orvanta/vs_dot3_diffuse.txt",
                                   "Chyba pri nacitavani vertex shader", MessageIcon::None));
        break;
    case FailPoint::CreatePixelShader:
        expected.push_back(Message("Shaders/Orvanta/ps11_Bump_Diffuse.txt",
                                   "Chyba pri nacitavani pixel shader", MessageIcon::None));
        break;
    case FailPoint::CreateTexture:
        // Every texture before it was made, so it is texture n - 1 of the list.
        texture = n - 1;
        break;
    case FailPoint::TextureLockRect:
        texture = static_cast<std::size_t>(failing.resource);
        break;
    default:
        break;
    }
    if (texture && *texture >= std::size(kTextureSources)) {
        expected.push_back(Message("(a texture the construction does not make)", "", {}));
    } else if (texture && kTextureSources[*texture] != nullptr) {
        expected.push_back(
            Message(kTextureSources[*texture], kMissingFileCaption, MessageIcon::None));
    }
    expected.push_back(Message(kSceneFailure, "ERROR", MessageIcon::Warning));
    return expected;
}

struct DisplayOutcome {
    bool made = false;
    bool sceneFailed = false;
    std::vector<MessageRecord> messages;
    RunRecord run;
    std::vector<CallRecord> frames; // the device's calls in the frames drawn, if made
};

// The display as the program builds it, on recording devices, in a
// directory of slim pictures.
class DisplayHarness : public ::testing::Test {
  protected:
    // Video and the GL library stay loaded for the whole suite, so that each
    // display creation costs a window, not a driver load; the pictures are
    // cut down once for the whole program.
    static void SetUpTestSuite() {
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        videoHeld_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        glHeld_ = videoHeld_ && SDL_GL_LoadLibrary(nullptr) == 0;
    }
    static void TearDownTestSuite() {
        if (glHeld_) {
            SDL_GL_UnloadLibrary();
        }
        if (videoHeld_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        videoHeld_ = glHeld_ = false;
    }
    static const SlimRunDirectory& Slim() {
        static const SlimRunDirectory slim(ORVANTA_RUN_DIR);
        return slim;
    }

    void SetUp() override {
        ASSERT_TRUE(videoHeld_) << SDL_GetError();
        ASSERT_TRUE(Slim().Ok()) << Slim().Error();
        savedUsage_ = VertexProcessingUsage;
        savedSettings_ = StartupSettings;
        savedProjection_ = ProjectionSize;
        SetDeviceFactory(&MakeRecordingDevice);
        SetMessageHook([this](const MessageRecord& m) {
            messages_.push_back(m);
            return MessageAnswer::Ok;
        });
        gSweep = Sweep{};
    }
    void TearDown() override {
        gHost.Destroy();
        DestroyDisplay();
        gSweep = Sweep{};
        SetMessageHook({});
        SetDeviceFactory({});
        SceneFailed = false;
        std::memset(KeyState, 0, sizeof(KeyState));
        VertexProcessingUsage = savedUsage_;
        StartupSettings = savedSettings_;
        ProjectionSize = savedProjection_;
    }

    void UseCodePath(int codePath) { gSweep.caps = RecordingDevice::CodePathCaps(codePath); }

    // Creates the display as the program does, with the n-th call of that
    // kind failing. A display that was made draws the frames `frames` asks
    // for and is destroyed again as at exit.
    DisplayOutcome Run(FailPoint point, std::uint32_t n, const std::function<void()>& frames = {}) {
        gSweep.failPoint = point;
        gSweep.failAt = n;
        gSweep.run = RunRecord{};
        gSweep.device = nullptr;
        messages_.clear();
        SceneFailed = false;

        DisplayOutcome outcome;
        outcome.made = CreateDisplay(gHost, "Orvanta", 320, 240, 32, false);
        outcome.sceneFailed = SceneFailed;
        if (outcome.made && frames && gSweep.device != nullptr) {
            const std::size_t before = gSweep.device->Calls().size();
            frames();
            const auto& calls = gSweep.device->Calls();
            outcome.frames.assign(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end());
        }
        if (outcome.made) {
            gHost.Destroy();
            DestroyDisplay();
        }
        outcome.messages = messages_;
        outcome.run = std::move(gSweep.run);
        gSweep.device = nullptr;
        return outcome;
    }

  private:
    static inline bool videoHeld_ = false;
    static inline bool glHeld_ = false;

    std::vector<MessageRecord> messages_;
    std::uint32_t savedUsage_ = 0;
    StartupSettingsRecord savedSettings_;
    ProjectionSizeRecord savedProjection_;
};

// Nothing the display built survived it, and the scene went with it.
void ExpectProcessBackToNormal() {
    EXPECT_EQ(CurrentDevice(), nullptr);
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_FALSE(IsMouseCursorCaptured());
    // Video stays up between the displays here, so a hidden cursor would last.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(gSweep.scene, nullptr);
}

void OpenTheMenu() {
    KeyState[Vk::F1] = 1;
    RenderSceneFrame();
}

class FaultInjectionSweep : public DisplayHarness, public ::testing::WithParamInterface<int> {};

TEST_P(FaultInjectionSweep, EveryCreationAndLockFailsCleanly) {
    UseCodePath(GetParam());
    // The full pictures and the slim ones give the same creations and locks,
    // so sweeping over the slim ones fails every call the real data reaches.
    DisplayOutcome full;
    {
        ScopedWorkingDirectory cd(ORVANTA_RUN_DIR);
        full = Run(FailPoint::Count, 0);
    }
    ScopedWorkingDirectory cd(Slim().Path());
    const DisplayOutcome clean = Run(FailPoint::Count, 0);
    for (const DisplayOutcome* o : std::initializer_list<const DisplayOutcome*>{&full, &clean}) {
        ASSERT_TRUE(o->made) << Describe(o->messages);
        ASSERT_FALSE(o->sceneFailed);
        ASSERT_TRUE(o->messages.empty()) << Describe(o->messages);
        ASSERT_TRUE(o->run.sceneDestroyed);
        EXPECT_TRUE(o->run.leaks.empty()) << o->run.leaks.front();
    }
    const std::vector<CallRecord>& baseline = clean.run.construction;
    const std::vector<std::string> baselineSignatures = CreationSignatures(baseline);
    ASSERT_EQ(CreationSignatures(full.run.construction), baselineSignatures);
    ASSERT_EQ(CountOf(baseline, DeviceCall::CreateTexture), std::size(kTextureSources));

    // The menu's panel is the last buffer made; the scene carries on
    // without it, and the menu is then drawn without its panel.
    const std::size_t buffers = CountOf(baseline, DeviceCall::CreateVertexBuffer);
    ASSERT_GT(buffers, 0u);
    const CallRecord& panel = baseline[NthCall(baseline, DeviceCall::CreateVertexBuffer,
                                               static_cast<std::uint32_t>(buffers))];
    ASSERT_EQ(panel.args[0], 64u);
    ASSERT_EQ(panel.args[2], Fvf::ColoredVertex);
    const int menuPanel = panel.resource;
    // The font fills its text buffer for every string it draws (the prepare
    // pass draws text too); a refused lock loses only that string.
    const int fontText = FontTextBuffer(baseline);
    ASSERT_GE(fontText, 0);
    bool textLockTried = false;

    for (const FailPointInfo& f : kFailPoints) {
        const std::size_t total = CountOf(baseline, f.call);
        RecordProperty(f.name, static_cast<int>(total));
        for (std::uint32_t n = 1; n <= total; ++n) {
            SCOPED_TRACE(std::string(f.name) + " #" + std::to_string(n));
            const CallRecord& planned = baseline[NthCall(baseline, f.call, n)];
            const bool onText =
                f.call == DeviceCall::VertexBufferLock && planned.resource == fontText;
            if (onText && textLockTried) {
                continue; // every text lock takes the same way; the first stands for all
            }
            textLockTried = textLockTried || onText;
            const DisplayOutcome out = Run(f.point, n, OpenTheMenu);
            ExpectProcessBackToNormal();
            ASSERT_TRUE(out.run.sceneMade);
            ASSERT_TRUE(out.run.sceneDestroyed);
            EXPECT_TRUE(out.run.leaks.empty()) << out.run.leaks.front();

            const std::vector<CallRecord>& log = out.run.construction;
            const std::size_t at = NthCall(log, f.call, n);
            ASSERT_LT(at, log.size()) << "the call was not reached";
            EXPECT_EQ(log[at].result, kFail);
            // Up to the failure the construction went exactly as the clean one.
            const std::vector<std::string> before = CreationSignatures(std::vector<CallRecord>(
                log.begin(), log.begin() + static_cast<std::ptrdiff_t>(at)));
            EXPECT_TRUE(std::equal(before.begin(), before.end(), baselineSignatures.begin()))
                << "the construction took another way before the failure";

            const bool onBuffer =
                f.call == DeviceCall::CreateVertexBuffer || f.call == DeviceCall::VertexBufferLock;
            if ((onBuffer && planned.resource == menuPanel) || onText) {
                EXPECT_TRUE(out.made);
                EXPECT_FALSE(out.sceneFailed);
                EXPECT_TRUE(out.messages.empty()) << Describe(out.messages);
                ASSERT_FALSE(out.frames.empty());
                for (const CallRecord& r : out.frames) {
                    if (r.call == DeviceCall::DrawPrimitive) {
                        EXPECT_GE(r.resource, 0) << "a draw from a buffer that does not exist";
                    }
                }
                continue;
            }

            EXPECT_FALSE(out.made);
            EXPECT_TRUE(out.sceneFailed);
            const auto later =
                std::find_if(log.begin() + static_cast<std::ptrdiff_t>(at) + 1, log.end(),
                             [](const CallRecord& r) { return IsCreationOrLock(r.call); });
            EXPECT_TRUE(later == log.end())
                << later->Text() << " after the failing " << log[at].Text();
            const std::vector<MessageRecord> expected = ExpectedMessages(f.point, log[at], n);
            EXPECT_TRUE(SameMessages(out.messages, expected))
                << "shown:" << Describe(out.messages) << "\nexpected:" << Describe(expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CodePaths, FaultInjectionSweep, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "CodePath" + std::to_string(info.param);
                         });

// The surfaces are made only by screenshots, never during construction:
// there every failure is silent, and the next frame saves normally.
class ScreenshotFaults : public DisplayHarness {};

std::vector<std::string> Screenshots() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("screen", 0) == 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveScreenshots() {
    for (const std::string& name : Screenshots()) {
        std::filesystem::remove(name);
    }
}

TEST_F(ScreenshotFaults, EverySurfaceFailureIsSilent) {
    UseCodePath(1);
    ScopedWorkingDirectory cd(Slim().Path());
    RemoveScreenshots();
    // F12 stays held: both frames save a picture.
    const auto twoScreenshots = [] {
        KeyState[Vk::F12] = 1;
        RenderSceneFrame();
        RenderSceneFrame();
    };
    const DisplayOutcome clean = Run(FailPoint::Count, 0, twoScreenshots);
    ASSERT_TRUE(clean.made);
    EXPECT_EQ(Screenshots(), (std::vector<std::string>{"screen000.bmp", "screen001.bmp"}));
    RemoveScreenshots();

    for (const FailPointInfo& f : kFailPoints) {
        const std::size_t total = CountOf(clean.frames, f.call);
        // Made in the frames, not in the construction.
        if (total == 0 || CountOf(clean.run.construction, f.call) != 0) {
            continue;
        }
        RecordProperty(f.name, static_cast<int>(total));
        for (std::uint32_t n = 1; n <= total; ++n) {
            SCOPED_TRACE(std::string(f.name) + " #" + std::to_string(n));
            const DisplayOutcome out = Run(f.point, n, twoScreenshots);
            ExpectProcessBackToNormal();
            ASSERT_TRUE(out.made);
            EXPECT_TRUE(out.messages.empty()) << Describe(out.messages);
            EXPECT_EQ(CountOf(out.frames, DeviceCall::Present), 2u);
            // One frame lost its picture, the other saved it as the first.
            EXPECT_EQ(Screenshots(), std::vector<std::string>{"screen000.bmp"});
            std::size_t locks = 0;
            std::size_t unlocks = 0;
            for (const CallRecord& r : out.frames) {
                locks += r.call == DeviceCall::SurfaceLockRect && Succeeded(r.result);
                unlocks += r.call == DeviceCall::SurfaceUnlockRect && Succeeded(r.result);
            }
            EXPECT_EQ(locks, unlocks) << "a surface left locked";
            RemoveScreenshots();
        }
    }
}

// The particle effects refill their buffers every frame, the font its text
// buffer for every string; a lock refused then keeps the buffer as it was and
// is reported nowhere.
class FrameFaults : public DisplayHarness {};

TEST_F(FrameFaults, ALockRefusedInAFrameKeepsTheBufferAsItWas) {
    UseCodePath(3);
    ScopedWorkingDirectory cd(Slim().Path());
    // The Sun ahead at the start of the tour, Saturn at one minute, the
    // explosion after the impact.
    const auto frames = [] {
        for (const float clock : {2.0f, 60.0f, 126.0f}) {
            std::vector<std::vector<std::uint8_t>> before;
            for (const RecordedBuffer& b : gSweep.device->VertexBuffers()) {
                before.push_back(b.data);
            }
            const std::size_t first = gSweep.device->Calls().size();
            gSweep.scene->SetDemoClock(clock);
            gSweep.scene->SetFixedFrameTime(0.02f);
            RenderSceneFrame();
            const auto& calls = gSweep.device->Calls();
            for (std::size_t i = first; i < calls.size(); ++i) {
                if (calls[i].call == DeviceCall::VertexBufferLock && Failed(calls[i].result)) {
                    const auto b = static_cast<std::size_t>(calls[i].resource);
                    EXPECT_EQ(gSweep.device->VertexBuffers()[b].data, before[b])
                        << "buffer#" << b << " changed at " << clock << " s";
                }
            }
        }
    };
    const DisplayOutcome clean = Run(FailPoint::Count, 0, frames);
    ASSERT_TRUE(clean.made);
    const auto inConstruction =
        static_cast<std::uint32_t>(CountOf(clean.run.construction, DeviceCall::VertexBufferLock));
    const std::size_t total = CountOf(clean.frames, DeviceCall::VertexBufferLock);
    const int fontText = FontTextBuffer(clean.run.construction);
    // Both emitters fill a fan and their billboards.
    ASSERT_GE(total, 4u);
    RecordProperty("VertexBufferLock", static_cast<int>(total));

    bool textLockTried = false;
    for (std::uint32_t n = 1; n <= total; ++n) {
        SCOPED_TRACE("VertexBufferLock #" + std::to_string(n) + " of the frames");
        const bool onText =
            clean.frames[NthCall(clean.frames, DeviceCall::VertexBufferLock, n)].resource ==
            fontText;
        if (onText && textLockTried) {
            continue; // every text lock takes the same way; the first stands for all
        }
        textLockTried = textLockTried || onText;
        const DisplayOutcome out = Run(FailPoint::VertexBufferLock, inConstruction + n, frames);
        ExpectProcessBackToNormal();
        ASSERT_TRUE(out.made);
        EXPECT_TRUE(out.messages.empty()) << Describe(out.messages);
        const std::size_t at = NthCall(out.frames, DeviceCall::VertexBufferLock, n);
        ASSERT_LT(at, out.frames.size());
        EXPECT_EQ(out.frames[at].result, kFail);
        EXPECT_EQ(CountOf(out.frames, DeviceCall::Present), 3u);
        if (out.frames[at].resource == fontText) {
            // Only the string whose glyphs could not be written is missing.
            EXPECT_EQ(CountOf(out.frames, DeviceCall::DrawPrimitive) + 1,
                      CountOf(clean.frames, DeviceCall::DrawPrimitive));
            continue;
        }
        // Everything is still drawn; refused billboards may take one draw
        // where the fresh ones took two (their magnified group drawn apart).
        EXPECT_EQ(PrimitivesDrawn(out.frames), PrimitivesDrawn(clean.frames));
        EXPECT_TRUE(out.run.leaks.empty()) << out.run.leaks.front();
    }
}

} // namespace
