// The scene on the recording device: construction order and its failure
// path, one frame per lighting code path, and the paused menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ThreadCensus.h"
#include "platform/recording/RecordingDevice.h"
#include "platform/window/MessageBox.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/BenchmarkLog.h"
#include "scene/SceneObject.h"
#include "scene/ScenePictures.h"
#include "shell/Globals.h"

namespace fs = std::filesystem;

namespace {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(KeyState, 0, sizeof(KeyState));
        SceneFailed = false;
        BenchmarkArmed = false;
        SetMessageHook([this](const MessageRecord& m) {
            messages.push_back(m);
            return MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        scene.reset();
        SetCurrentDevice(nullptr);
        SetMessageHook({});
        SceneFailed = false;
        std::memset(KeyState, 0, sizeof(KeyState));
    }

    void Build(int codePath) {
        device.SetCaps(RecordingDevice::CodePathCaps(codePath));
        SetCurrentDevice(&device);
        scene = std::make_unique<SceneObject>();
    }

    // Runs one frame with a fixed frame time and returns its calls as text.
    std::vector<std::string> Frame(float frameTime = 0.02f) {
        scene->SetFixedFrameTime(frameTime);
        device.ClearCalls();
        scene->RenderFrame();
        return device.CallTexts();
    }

    static bool Contains(const std::vector<std::string>& calls, const std::string& text) {
        return std::find(calls.begin(), calls.end(), text) != calls.end();
    }
    static std::size_t IndexOf(const std::vector<std::string>& calls, const std::string& text) {
        return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), text) -
                                        calls.begin());
    }

    RecordingDevice device;
    std::unique_ptr<SceneObject> scene;
    std::vector<MessageRecord> messages;
};

TEST_F(SceneTest, BuildsCompletelyAndPicksTheBestCodePath) {
    for (int codePath = 1; codePath <= 3; ++codePath) {
        SCOPED_TRACE(codePath);
        Build(codePath);
        EXPECT_FALSE(SceneFailed);
        EXPECT_TRUE(messages.empty()) << messages.front().text;
        EXPECT_EQ(scene->CodePathInUse(), codePath);
        // Shaders are created only for the per-pixel paths.
        EXPECT_EQ(device.CountCalls(DeviceCall::CreateVertexShader), codePath >= 2 ? 1u : 0u);
        EXPECT_EQ(device.CountCalls(DeviceCall::CreatePixelShader), codePath == 3 ? 1u : 0u);
        scene.reset();
        device.ClearCalls();
    }
}

// The draw code takes the camera and the projection from the frame's context,
// never from the device: whatever transforms a frame finds on the device, it
// makes the same calls with the same matrices and shader constants.
TEST_F(SceneTest, AFrameIgnoresTheTransformsLeftOnTheDevice) {
    // One call as text with the matrix or constants it carries.
    const auto calls = [&] {
        std::vector<std::string> out;
        for (const CallRecord& c : device.Calls()) {
            std::string text = c.Text();
            if (c.call == DeviceCall::SetTransform) {
                for (int k = 0; k < 16; ++k) {
                    text += " " + std::to_string(c.matrix.Data()[k]);
                }
            }
            out.push_back(text);
        }
        return out;
    };
    Matrix4 junk = Matrix4::MakeIdentity();
    junk(0, 0) = 3.0f;
    junk(3, 1) = -7.0f;
    junk(2, 3) = 0.5f;
    for (int codePath = 1; codePath <= 3; ++codePath) {
        Build(codePath);
        ASSERT_FALSE(SceneFailed);
        // Saturn ahead; then the asteroid in flight.
        for (const float clock : {60.0f, 112.0f}) {
            SCOPED_TRACE(testing::Message() << "code path " << codePath << " at " << clock);
            std::vector<std::string> reference;
            for (const bool disturbed : {false, false, true}) {
                if (disturbed) {
                    device.SetTransform(TransformState::World, junk);
                    device.SetTransform(TransformState::Projection, junk);
                }
                scene->SetDemoClock(clock);
                Frame();
                if (disturbed) {
                    EXPECT_EQ(calls(), reference);
                } else {
                    reference = calls();
                }
            }
        }
        scene.reset();
    }
}

TEST_F(SceneTest, OneFrameInEachCodePathSetsAndRestoresItsStates) {
    for (int codePath = 1; codePath <= 3; ++codePath) {
        SCOPED_TRACE(codePath);
        Build(codePath);
        ASSERT_FALSE(SceneFailed);
        scene->SetDemoClock(60.0f); // Saturn ahead; the Sun and the inner planets in view
        const std::uint64_t framesBefore = BenchmarkFrames;
        const auto calls = Frame();

        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "SetRenderState(CullMode, CW)");
        EXPECT_LT(IndexOf(calls, "BeginScene()"), IndexOf(calls, "EndScene()"));
        EXPECT_EQ(calls.back(), "Present()");
        EXPECT_EQ(BenchmarkFrames, framesBefore + 1);

        const bool usedConstants = device.CountCalls(DeviceCall::SetVertexShaderConstant) > 0;
        EXPECT_EQ(usedConstants, codePath >= 2);
        EXPECT_EQ(Contains(calls, "SetTextureStageState(0, ColorOp, DotProduct3)"), codePath == 2);
        EXPECT_EQ(device.CountCalls(DeviceCall::SetPixelShader) > 0, codePath == 3);
        EXPECT_EQ(device.CurrentPixelShader(), 0u);

        // What the frame turned on is off again when it presents.
        EXPECT_EQ(device.RenderStateValue(RenderState::Lighting), 0u);
        EXPECT_EQ(device.RenderStateValue(RenderState::AlphaBlendEnable), 0u);
        EXPECT_EQ(device.RenderStateValue(RenderState::ZWriteEnable), 1u);
        EXPECT_EQ(device.RenderStateValue(RenderState::ZBias), 0u);
        EXPECT_EQ(device.RenderStateValue(RenderState::ZEnable), 1u);
        EXPECT_EQ(device.RenderStateValue(RenderState::FillMode),
                  static_cast<std::uint32_t>(FillMode::Solid));
        EXPECT_EQ(device.RenderStateValue(RenderState::ZFunc),
                  static_cast<std::uint32_t>(CompareFunc::Less));
        EXPECT_EQ(device.TextureStageStateValue(0, TextureStageState::ColorOp),
                  static_cast<std::uint32_t>(TextureOp::Disable));
        scene.reset();
    }
}

TEST_F(SceneTest, PausedMenuFreezesTheClockAndTheEffects) {
    Build(3);
    ASSERT_FALSE(SceneFailed);
    scene->SetDemoClock(2.0f);
    Frame();
    KeyState[Vk::F1] = 1; // opens the menu
    Frame();
    EXPECT_EQ(KeyState[Vk::F1], 0);
    ASSERT_EQ(scene->Options().menuOpen, 1);
    const float clock = scene->DemoClock();
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& buffer : device.VertexBuffers()) {
        before.push_back(buffer.data);
    }
    Frame();
    Frame();
    EXPECT_EQ(scene->DemoClock(), clock);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(device.VertexBuffers()[i].data, before[i]) << "buffer " << i;
    }
    // N still moves the clock while the menu is open.
    KeyState[Vk::Key('N')] = 1;
    Frame();
    EXPECT_LT(scene->DemoClock(), clock);
}

// In free flight C sinks the camera and X slows it; given to a menu item as
// its hot key, the letter works the item and the camera no longer sees it.
TEST_F(SceneTest, AHotKeyTakesItsLetterBeforeTheCameraLooks) {
    constexpr float kFrameTime = 0.02f;
    const struct {
        const char* name;
        std::vector<int> held;
        int hotKey; // on "print variable"
        Vector3 moved;
        int printVariable;
    } cases[] = {
        {"C sinks", {'C'}, -1, {0.0f, -0.3f * 7.0f * kFrameTime, 0.0f}, 0},
        {"C as hot key", {'C'}, 'C', {0.0f, 0.0f, 0.0f}, 1},
        {"W with X is slow", {'W', 'X'}, -1, {0.0f, 0.0f, -2.0f * kFrameTime}, 0},
        {"X as hot key", {'W', 'X'}, 'X', {0.0f, 0.0f, -7.0f * kFrameTime}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(1);
        ASSERT_FALSE(SceneFailed);
        scene->Options().demoMode = 0;
        std::vector<MenuItem>& items = scene->Menu().Items();
        const auto item = std::find_if(items.begin(), items.end(), [](const MenuItem& i) {
            return i.label == "print variable";
        });
        ASSERT_NE(item, items.end());
        item->hotKey = c.hotKey;
        Frame(kFrameTime); // the first frame runs with a frame time of 0
        const Vector3 start = scene->Pose().position;
        for (int key : c.held) {
            KeyState[key] = 1;
        }
        Frame(kFrameTime);
        const Vector3 moved = scene->Pose().position - start;
        EXPECT_NEAR(moved.x, c.moved.x, 1e-5f);
        EXPECT_NEAR(moved.y, c.moved.y, 1e-5f);
        EXPECT_NEAR(moved.z, c.moved.z, 1e-5f);
        EXPECT_EQ(scene->Options().printVariable, c.printVariable);
        std::memset(KeyState, 0, sizeof(KeyState));
        scene.reset();
    }
}

// The demo's end asks whoever drives the scene to stop; no key is pressed
// for it. With repeat on it starts over instead.
TEST_F(SceneTest, TheDemoEndsOrStartsOver) {
    Build(1);
    ASSERT_FALSE(SceneFailed);
    // The first frame after construction runs with a frame time of 0.
    scene->SetDemoClock(134.99f);
    Frame(0.1f);
    EXPECT_FALSE(scene->EndRequested());
    Frame(0.1f);
    EXPECT_TRUE(scene->EndRequested());
    EXPECT_EQ(scene->Options().demoMode, 0);
    Frame(0.1f);
    EXPECT_TRUE(scene->EndRequested()) << "stays until the demo restarts";
    for (int slot = 0; slot < 256; ++slot) {
        EXPECT_EQ(KeyState[slot], 0) << slot;
    }

    scene.reset();
    Build(1);
    scene->Options().repeatDemo = 1;
    scene->SetDemoClock(134.99f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_FALSE(scene->EndRequested());
    EXPECT_EQ(scene->DemoClock(), 0.0f);
}

// Restarting the demo does what P does, and withdraws the request to stop:
// the clock, the benchmark count and its timer start over.
TEST_F(SceneTest, RestartDemoStartsTheDemoAndTheCountOver) {
    Build(2);
    ASSERT_FALSE(SceneFailed);
    scene->SetDemoClock(134.99f);
    Frame(0.1f);
    Frame(0.1f);
    ASSERT_TRUE(scene->EndRequested());
    ASSERT_GT(BenchmarkFrames, 0u);
    scene->Options().demoMode = 1;
    scene->RestartDemo();
    EXPECT_FALSE(scene->EndRequested());
    EXPECT_EQ(scene->DemoClock(), 0.0f);
    EXPECT_EQ(BenchmarkFrames, 0u);
    Frame(0.1f); // moves the clock from 0 by the previous frame's time
    EXPECT_FLOAT_EQ(scene->DemoClock(), 0.1f);
    EXPECT_EQ(BenchmarkFrames, 1u);
    EXPECT_FALSE(scene->EndRequested());
}

// A scene built anew (after F4) measures from its own start: the frames of
// the scene before it do not count towards its average.
TEST_F(SceneTest, ANewSceneCountsOnlyItsOwnFrames) {
    Build(1);
    ASSERT_FALSE(SceneFailed);
    Frame();
    Frame();
    scene.reset();
    Build(1);
    EXPECT_EQ(BenchmarkFrames, 0u);
    Frame();
    EXPECT_EQ(BenchmarkFrames, 1u);
}

// The count stays exact past 2^24 frames (under an hour at 5000 fps), where a
// single-precision count would stop growing.
TEST_F(SceneTest, TheFrameCountStaysExactOnLongRuns) {
    Build(1);
    ASSERT_FALSE(SceneFailed);
    const std::uint64_t longRun = std::uint64_t{1} << 24;
    BenchmarkFrames = longRun;
    Frame();
    Frame();
    EXPECT_EQ(BenchmarkFrames, longRun + 2);
}

// The menu and help commands draw what F1 and a held H draw, and press no key.
TEST_F(SceneTest, MenuAndHelpCommandsDrawWhatTheirKeysDraw) {
    const auto draws = [this](const std::function<void()>& before) {
        scene.reset();
        Build(3);
        scene->Options().pauseDemo = 1;
        before();
        Frame();
        const auto frame = Frame();
        (void)frame;
        return std::make_pair(device.CountCalls(DeviceCall::DrawPrimitive),
                              scene->Options().menuOpen);
    };
    const auto plain = draws([] {});
    const auto menuKey = draws([] { KeyState[Vk::F1] = 1; });
    const auto menuCommand = draws([this] { scene->OpenMenu(); });
    EXPECT_EQ(plain.second, 0);
    EXPECT_EQ(menuKey.second, 1);
    EXPECT_EQ(menuCommand, menuKey);
    EXPECT_GT(menuCommand.first, plain.first);

    const auto helpKey = draws([] { KeyState[Vk::Key('H')] = 1; });
    KeyState[Vk::Key('H')] = 0;
    const auto helpCommand = draws([this] { scene->HoldHelpScreen(true); });
    EXPECT_EQ(helpCommand, helpKey);
    EXPECT_GT(helpCommand.first, plain.first);
    for (int slot = 0; slot < 256; ++slot) {
        EXPECT_EQ(KeyState[slot], 0) << slot;
    }
    scene->HoldHelpScreen(false);
    Frame();
    EXPECT_EQ(device.CountCalls(DeviceCall::DrawPrimitive), plain.first) << "released";
}

// A run directory whose data/ lacks one file.
class RunDirWithout {
  public:
    explicit RunDirWithout(const std::string& missing) {
        char pattern[] = "/tmp/orvanta-scene-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        const fs::path source = ORVANTA_RUN_DIR;
        fs::create_directory_symlink(source / "Shaders", dir_ / "Shaders");
        fs::create_directory(dir_ / "data");
        for (const auto& entry : fs::recursive_directory_iterator(source / "data")) {
            const fs::path relative = fs::relative(entry.path(), source);
            if (entry.is_directory()) {
                fs::create_directories(dir_ / relative);
            } else if (relative.generic_string() != missing) {
                fs::create_symlink(entry.path(), dir_ / relative);
            }
        }
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    ~RunDirWithout() {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

  private:
    fs::path dir_;
    fs::path previous_;
};

TEST_F(SceneTest, AMissingPictureStopsTheConstructionWithItsName) {
    RunDirWithout run("data/Orvanta/pluto.jpg");
    Build(3);
    EXPECT_TRUE(SceneFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "data/Orvanta/pluto.jpg");
    EXPECT_EQ(messages[0].caption, "Nenájdený súbor");
    // Nothing after the planet textures was attempted: the particle emitters
    // create their buffers later, so no buffer follows the last texture.
    const auto& calls = device.Calls();
    std::size_t lastTexture = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].call == DeviceCall::CreateTexture) {
            lastTexture = i;
        }
    }
    for (std::size_t i = lastTexture; i < calls.size(); ++i) {
        EXPECT_NE(calls[i].call, DeviceCall::CreateVertexBuffer) << i;
    }
    scene.reset();
    for (const auto& buffer : device.VertexBuffers()) {
        EXPECT_FALSE(buffer.alive);
    }
}

TEST_F(SceneTest, MissingMusicIsNoFailure) {
    RunDirWithout run("data/Orvanta/Ventus.mid");
    Build(1);
    EXPECT_FALSE(SceneFailed);
    EXPECT_TRUE(messages.empty());
}

// One scene build on a device of its own, its pictures read ahead on
// `workers` threads (0: each read on the main thread when it is used).
struct ReadAheadBuild {
    RecordingDevice device;
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::string errors; // stderr
    bool failed = false;

    ReadAheadBuild(int workers, std::vector<MessageRecord>& shown) {
        shown.clear();
        SceneFailed = false;
        device.SetCaps(RecordingDevice::CodePathCaps(3));
        SetCurrentDevice(&device);
        PrefetchScenePictures(workers);
        testing::internal::CaptureStderr();
        auto scene = std::make_unique<SceneObject>();
        errors = testing::internal::GetCapturedStderr();
        failed = SceneFailed;
        scene.reset();
        SetCurrentDevice(nullptr);
        calls = device.CallTexts();
        for (const MessageRecord& m : shown) {
            messages.push_back(m.caption + ": " + m.text);
        }
    }
};

// Reading ahead for a scene that is never built (its display failed) ends
// with the drop: no reader outlives it into the end of the program.
TEST(ScenePictureReadAhead, ReadersHaveEndedWhenAStartNoSceneTookIsDropped) {
    const auto readers = [] {
        const std::vector<std::string> names = OtherRunningThreads();
        return std::count(names.begin(), names.end(), "orvanta-picture");
    };
    PrefetchScenePictures(2);
    // More pictures than they may hold finished: both wait for a taker.
    EXPECT_EQ(readers(), 2);
    DropScenePicturePrefetch();
    EXPECT_EQ(readers(), 0);
}

TEST_F(SceneTest, PicturesReadAheadMakeTheSameTexturesAsReadInTurn) {
    const ReadAheadBuild inTurn(0, messages);
    const ReadAheadBuild ahead(4, messages);
    ASSERT_FALSE(inTurn.failed);
    ASSERT_FALSE(ahead.failed);
    EXPECT_EQ(ahead.calls, inTurn.calls);
    const auto& a = ahead.device.Textures();
    const auto& b = inTurn.device.Textures();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 20u); // font, planets, normal maps, rings, Moon, Sun, particles, rocks
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].width, b[i].width);
        EXPECT_EQ(a[i].format, b[i].format);
        ASSERT_EQ(a[i].levelData.size(), b[i].levelData.size());
        for (std::size_t level = 0; level < a[i].levelData.size(); ++level) {
            EXPECT_TRUE(a[i].levelData[level] == b[i].levelData[level]) << "level " << level;
        }
    }
}

// A picture read ahead reports nothing until the scene uses it: missing and
// damaged files give the messages, in the order, of a scene reading each
// picture when it needs it, and a later damaged file that is never used says
// nothing.
TEST_F(SceneTest, MissingOrDamagedPicturesReportAsWhenReadInTurn) {
    struct Case {
        const char* missing;
        const char* damaged; // cut short: libjpeg warns and the picture still reads
        bool fails;
        const char* message;
        bool warns;
    };
    const Case cases[] = {
        {"data/Orvanta/Earthbump.JPG", nullptr, true, "data/Orvanta/Earthbump.JPG", false},
        {"data/Orvanta/pluto.jpg", "data/Orvanta/moon_1024.JPG", true, "data/Orvanta/pluto.jpg",
         false},
        {"data/Orvanta/sun.bmp", nullptr, true, "data/Orvanta/sun.bmp", false},
        {"data/Orvanta/aster2.jpg", nullptr, true, "data/Orvanta/aster2.jpg", false},
        {"", "data/Orvanta/moon_1024.JPG", false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + " " + (c.damaged ? c.damaged : ""));
        RunDirWithout run(c.missing);
        if (c.damaged != nullptr) {
            std::ifstream in(fs::path(ORVANTA_RUN_DIR) / c.damaged, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            fs::remove(c.damaged);
            std::ofstream(c.damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        }
        const ReadAheadBuild inTurn(0, messages);
        const ReadAheadBuild ahead(4, messages);
        EXPECT_EQ(inTurn.failed, c.fails);
        EXPECT_EQ(ahead.failed, c.fails);
        EXPECT_EQ(ahead.messages, inTurn.messages);
        EXPECT_EQ(ahead.calls, inTurn.calls);
        EXPECT_EQ(ahead.errors, inTurn.errors);
        if (c.message != nullptr) {
            EXPECT_EQ(inTurn.messages,
                      std::vector<std::string>{"Nenájdený súbor: " + std::string(c.message)});
        }
        const bool warned = ahead.errors.find("Premature end of JPEG file") != std::string::npos;
        EXPECT_EQ(warned, c.warns) << ahead.errors;
    }
}

} // namespace

// The benchmark line is written when a scene goes, only once F9 armed it, and
// each rebuilt scene (as after F4) adds its own line to the same log.
TEST_F(SceneTest, BenchmarkLineOnlyWhenArmedAndOnePerScene) {
    RunDirWithout run("");
    const auto lines = [] {
        std::ifstream log(kBenchmarkLogName, std::ios::binary);
        return std::count(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>(),
                          '\n');
    };
    Build(1);
    Frame();
    scene.reset();
    EXPECT_FALSE(fs::exists(kBenchmarkLogName));

    Build(1);
    KeyState[Vk::F9] = 1;
    Frame();
    scene.reset();
    EXPECT_EQ(lines(), 1);
    Build(1);
    Frame();
    scene.reset();
    EXPECT_EQ(lines(), 2);
    BenchmarkArmed = false;
}
