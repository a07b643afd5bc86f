// The program-binary cache on the real OpenGL device, with real files in a
// scratch XDG_CACHE_HOME: a second device loads every program the first one
// linked, and a cache file that is damaged, cut short, written by another
// driver or refused by the driver, an unusable cache directory and a full
// disk all end in programs linked from source and the same picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/D3dxShader.h"
#include "platform/ProgramBinaryFile.h"
#include "platform/gl/GlDevice.h"
#include "platform/gl/GlDeviceFactory.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace fs = std::filesystem;

namespace {

// Treats each new device as one program start and compares starts by picture, by programs linked
// from source and by programs loaded from the cache. The fixture gives each test its own cache
// home through XDG_CACHE_HOME, which has to be set before a device is created because the device
// opens the cache then. DrawOnNewDevice replaces the device, draws a fixed picture and returns the
// Start that the tests compare. Between starts the tests damage, block or replace what lies in the
// cache directory, which outlives the devices until TearDown.
const std::uint32_t kShaderDeclaration[] = {0x20000000, 0x40020000, 0xFFFFFFFF};

struct Start {
    std::vector<std::uint32_t> frame;
    std::uint32_t links = 0;
    std::uint32_t loads = 0;
};

class ProgramBinaryCacheTest : public GlDeviceFixture {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) {
            // Kept as an optional, so that TearDown can tell a variable that was unset from one
            // that was empty.
            oldCacheHome_ = old;
        }
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orvanta-program-cache-XXXXXX";
        root_ = ::mkdtemp(pattern);
        PointCacheAt(root_);
        GlDeviceFixture::SetUp();
    }
    void TearDown() override {
        // The device goes first, while the variable and the scratch directory it was opened with
        // still exist.
        GlDeviceFixture::TearDown();
        if (oldCacheHome_) {
            setenv("XDG_CACHE_HOME", oldCacheHome_->c_str(), 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static void PointCacheAt(const fs::path& cacheHome) {
        setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    }
    fs::path CacheDirectory() const { return root_ / "orvanta"; }
    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> files;
        std::error_code ignored;
        // With the error code, a directory that does not exist gives an empty list instead of an
        // exception. Every entry counts, leftover temporary files and links included.
        for (const auto& entry : fs::directory_iterator(CacheDirectory(), ignored)) {
            files.push_back(entry.path());
        }
        return files;
    }

    // A new device (it opens the cache as the program's does) draws the
    // picture: a lit, textured grid, a coloured quad and a quad of translated
    // shaders, each its own program.
    Start DrawOnNewDevice() {
        // The calls are qualified to reach the base class. This class's own TearDown would delete
        // the scratch directory, and with it the cache that the next start should find.
        GlDeviceFixture::TearDown();
        GlDeviceFixture::SetUp();
        Begin(0xFF102030u);
        auto checker = MakeTexture(2, 2, Format::A8R8G8B8,
                                   {0xFFFF8040u, 0xFF4080FFu, 0xFF40FF80u, 0xFFFFFFFFu});
        Light light;
        light.type = LightType::Point;
        light.diffuse = {1.0f, 0.9f, 0.8f, 1.0f};
        light.position = {-0.5f, 0.5f, -1.0f};
        light.range = 10.0f;
        light.attenuation0 = 1.0f;
        D().SetLight(0, light);
        D().LightEnable(0, true);
        SetState(D(), RenderState::Lighting, true);
        D().SetTexture(0, checker.get());
        SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
        SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
        SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
        Draw(NormalGrid(-1.0f, -1.0f, 0.0f, 1.0f, 0.5f, 4), Fvf::PlainVertex,
             PrimitiveType::TriangleList);

        SetState(D(), RenderState::Lighting, false);
        SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
        SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
        Draw(ColorQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0xFFC08020u), Fvf::ColoredVertex);

        const std::uint32_t vs = Shader("vs.1.1\nmov oPos, v0\nmov oD0, c2\n", "vs");
        const std::uint32_t ps = Shader("ps.1.1\nmul r0, v0, c0\n", "ps");
        const float c2[4] = {0.25f, 0.5f, 1.0f, 1.0f};
        // The vertex shader hands on c2 and the pixel shader multiplies it by c0, giving (0.25,
        // 0.25, 0.75). A quad drawn without either constant would have another colour.
        const float c0[4] = {1.0f, 0.5f, 0.75f, 1.0f};
        D().SetVertexShaderConstant(2, c2, 1);
        D().SetPixelShaderConstant(0, c0, 1);
        D().SetPixelShader(ps);
        // This is the lower right quarter. The grid fills the left half and the coloured quad the
        // upper right, so no shape hides another and a wrong program shows in the picture.
        const std::vector<PositionVertex> corner = {
            {0.0f, -1.0f, 0.5f}, {0.0f, 0.0f, 0.5f}, {1.0f, -1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}};
        // The buffer is put in the fixture's list so that it outlives this function while the
        // device still has it as its stream.
        kept_.push_back(MakeBuffer(0, corner));
        D().SetStreamSource(0, kept_.back().get(), sizeof(PositionVertex));
        D().SetVertexShader(vs);
        EXPECT_TRUE(Succeeded(D().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
        D().SetPixelShader(0);
        D().EndScene();
        PresentAndCapture();

        const GlDevice* gl = GlBackendOf(&D());
        EXPECT_NE(gl, nullptr);
        return {frame_, gl->ProgramLinkCount(), gl->ProgramLoadCount()};
    }

    std::uint32_t Shader(const std::string& text, const char* kind) {
        std::unique_ptr<ShaderProgram> program;
        std::string errors;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. A
        // failed assembly therefore goes on to the null check and returns handle 0.
        EXPECT_EQ(AssembleShaderFromText(text, kind, program, &errors), kOk) << errors;
        std::uint32_t handle = 0;
        if (program == nullptr) {
            return 0;
        }
        if (kind[0] == 'v') {
            EXPECT_TRUE(
                Succeeded(D().CreateVertexShader(kShaderDeclaration, *program, &handle, 0)));
        } else {
            EXPECT_TRUE(Succeeded(D().CreatePixelShader(*program, &handle)));
        }
        return handle;
    }

    fs::path root_;
    std::optional<std::string> oldCacheHome_;
};

// The lit textured grid, the coloured quad and the shader pair, whose vertex and pixel shader link
// into one program. Another kind of draw in the picture changes this number.
constexpr std::uint32_t kProgramsInPicture = 3;

TEST_F(ProgramBinaryCacheTest, WarmStartLoadsEveryProgramAndLinksNone) {
    const Start cold = DrawOnNewDevice();
    EXPECT_EQ(cold.links, kProgramsInPicture);
    EXPECT_EQ(cold.loads, 0u);
    // One file is stored for each program.
    EXPECT_EQ(CacheFiles().size(), kProgramsInPicture);

    const Start warm = DrawOnNewDevice();
    EXPECT_EQ(warm.links, 0u);
    EXPECT_EQ(warm.loads, kProgramsInPicture);
    EXPECT_EQ(warm.frame, cold.frame);
}

// Damages one cache file in place.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

// The file goes through the cache's own read and write functions, so it stays well formed and only
// what the callback changed is wrong. A failed ASSERT leaves this function but not the test that
// called it.
void Rewrite(const fs::path& path, const std::function<void(ProgramBinaryFile&)>& change) {
    ProgramBinaryFile file;
    ASSERT_TRUE(ReadProgramBinaryFile(path, file));
    change(file);
    ASSERT_TRUE(WriteProgramBinaryFile(path, file));
}

void FlipByte(const fs::path& path, std::uintmax_t fromEnd) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-static_cast<std::streamoff>(fromEnd), std::ios::end);
    const char c = static_cast<char>(f.get() ^ 0x5A);
    // Reading moved the position on by one, and a file stream needs a seek between reading and
    // writing in any case. Without it the changed byte would not land on the one it came from.
    f.seekp(-static_cast<std::streamoff>(fromEnd), std::ios::end);
    f.put(c);
}

TEST_F(ProgramBinaryCacheTest, DamagedOrForeignFilesAreRebuiltAndWrittenAnew) {
    const Damage damages[] = {
        {"a byte of the binary flipped", [](const fs::path& p) { FlipByte(p, 100); }},
        {"cut to half", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"one byte short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
        {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
        {"another driver's",
         [](const fs::path& p) {
             Rewrite(p, [](ProgramBinaryFile& f) { f.driver = "Other\nGPU 9000\n9.9 Other 1.0"; });
         }},
        {"a binary the driver refuses",
         [](const fs::path& p) {
             Rewrite(p, [](ProgramBinaryFile& f) {
                 // XOR with a non-zero value changes every byte of the second half, while the
                 // length stays the same.
                 for (std::size_t i = f.binary.size() / 2; i < f.binary.size(); ++i) {
                     f.binary[i] = static_cast<char>(f.binary[i] ^ 0xA5);
                 }
             });
         }},
        {"another binary format",
         [](const fs::path& p) { Rewrite(p, [](ProgramBinaryFile& f) { f.format ^= 0x1234u; }); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each kind of damage starts from an empty cache, so the cold start links and stores all
        // programs afresh, whatever the previous pass left.
        fs::remove_all(CacheDirectory());
        const Start cold = DrawOnNewDevice();
        ASSERT_EQ(CacheFiles().size(), kProgramsInPicture);
        for (const fs::path& file : CacheFiles()) {
            damage.apply(file);
        }

        const Start rebuilt = DrawOnNewDevice();
        EXPECT_EQ(rebuilt.links, kProgramsInPicture);
        // No loads at all means that every damaged file was turned down, not just some of them.
        EXPECT_EQ(rebuilt.loads, 0u);
        EXPECT_EQ(rebuilt.frame, cold.frame);

        // Written anew: the next start loads them all.
        const Start next = DrawOnNewDevice();
        EXPECT_EQ(next.links, 0u);
        EXPECT_EQ(next.loads, kProgramsInPicture);
        EXPECT_EQ(next.frame, cold.frame);
    }
}

TEST_F(ProgramBinaryCacheTest, UnusableDirectoryStillDrawsTheSamePicture) {
    const Start reference = DrawOnNewDevice();
    // A plain file where the cache directory's parent should be.
    const fs::path blocker = root_ / "not-a-directory";
    // Nothing can be created below a plain file, whatever rights the user has, which makes this
    // more dependable than taking away permissions.
    std::ofstream(blocker) << "x";
    PointCacheAt(blocker);
    // The second start must link everything again, since the first had nowhere to store its
    // programs.
    for (int start = 0; start < 2; ++start) {
        const Start run = DrawOnNewDevice();
        EXPECT_EQ(run.links, kProgramsInPicture);
        EXPECT_EQ(run.loads, 0u);
        EXPECT_EQ(run.frame, reference.frame);
    }
}

TEST_F(ProgramBinaryCacheTest, FullDiskLeavesNoFileBehind) {
    const Start reference = DrawOnNewDevice();
    // Every write of this process lands on a device that is always full.
    const std::vector<fs::path> files = CacheFiles();
    for (const fs::path& file : files) {
        // Removing the finished files makes the next start link and store again. The list was
        // taken beforehand, so the links created here are not visited.
        fs::remove(file);
        fs::path temporary = file;
        // This has to be the temporary name that the cache writes to before the file gets its
        // final name. With a different name the links would stay behind and the last check would
        // fail.
        temporary += ".tmp" + std::to_string(::getpid());
        fs::create_symlink("/dev/full", temporary);
    }
    const Start run = DrawOnNewDevice();
    EXPECT_EQ(run.links, kProgramsInPicture);
    EXPECT_EQ(run.frame, reference.frame);
    // Neither a finished file nor a link may remain. The message is evaluated only when the check
    // fails, so front() is not called on an empty list.
    EXPECT_TRUE(CacheFiles().empty()) << CacheFiles().front();
}

} // namespace
