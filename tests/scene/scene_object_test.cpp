// The scene on the recording device: construction order and its failure
// path, one frame per lighting code path, and the paused menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/recording/RecordingDevice.h"
#include "platform/window/MessageBox.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/BenchmarkLog.h"
#include "scene/SceneObject.h"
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

TEST_F(SceneTest, OneFrameInEachCodePathSetsAndRestoresItsStates) {
    for (int codePath = 1; codePath <= 3; ++codePath) {
        SCOPED_TRACE(codePath);
        Build(codePath);
        ASSERT_FALSE(SceneFailed);
        scene->SetDemoClock(60.0f); // Saturn ahead; the Sun and the inner planets in view
        const float framesBefore = BenchmarkFrames;
        const auto calls = Frame();

        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "SetRenderState(CullMode, CW)");
        EXPECT_LT(IndexOf(calls, "BeginScene()"), IndexOf(calls, "EndScene()"));
        EXPECT_EQ(calls.back(), "Present()");
        EXPECT_EQ(BenchmarkFrames, framesBefore + 1.0f);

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
    KeyState['N'] = 1;
    Frame();
    EXPECT_LT(scene->DemoClock(), clock);
}

TEST_F(SceneTest, TheDemoEndsOrStartsOver) {
    Build(1);
    ASSERT_FALSE(SceneFailed);
    // The first frame after construction runs with a frame time of 0.
    scene->SetDemoClock(134.99f);
    Frame(0.1f);
    EXPECT_EQ(KeyState[Vk::Escape], 0);
    Frame(0.1f);
    EXPECT_EQ(KeyState[Vk::Escape], 1);
    EXPECT_EQ(scene->Options().demoMode, 0);

    KeyState[Vk::Escape] = 0;
    scene.reset();
    Build(1);
    scene->Options().repeatDemo = 1;
    scene->SetDemoClock(134.99f);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(KeyState[Vk::Escape], 0);
    EXPECT_EQ(scene->DemoClock(), 0.0f);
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
