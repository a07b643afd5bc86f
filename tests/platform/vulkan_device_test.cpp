// The Vulkan backend on a real driver under the validation layer: what it
// draws reads back where and how the OpenGL backend draws it, and its
// pipeline and SPIR-V caches survive a restart and bad files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/ProgramBinaryFile.h"
#include "platform/vulkan/VulkanDevice.h"
#include "platform/vulkan/VulkanDeviceFactory.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/VulkanDeviceFixture.h"

namespace {

using VulkanDeviceTest = VulkanDeviceFixture;

// The red, green and blue values all differ (20, 80, C0 in hex), so two swapped channels would
// show. Tolerance 0 asks for the exact value, at opposite corners so that a clear of part of the
// picture fails.
TEST_F(VulkanDeviceTest, ClearColourReadsBack) {
    Begin(0xFF2080C0u);
    D().EndScene();
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(0, 0), 0xFF2080C0u, 0));
    EXPECT_TRUE(RgbNear(Pixel(63, 63), 0xFF2080C0u, 0));
}

TEST_F(VulkanDeviceTest, TriangleLandsWhereItsCoordinatesSay) {
    Begin();
    // The stage passes on the vertex colour alone, so the result depends on no texture.
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    // The lower-left quarter of the picture, as a strip of two triangles.
    Draw(ColorQuad(-1, -1, 0, 0, 0.5f, 0xFF30A050u), Fvf::ColoredVertex);
    D().EndScene();
    PresentAndCapture();
    // Clip space has y upwards while pixel rows count from the top: in 64 pixels, x from -1 to 0
    // gives columns 0 to 31 and y from -1 to 0 gives rows 32 to 63. Each pixel is the middle of
    // one quarter, so a picture flipped in y would light (16, 16) instead of (16, 48).
    EXPECT_TRUE(RgbNear(Pixel(16, 48), 0xFF30A050u, 1));
    EXPECT_TRUE(RgbNear(Pixel(48, 16), 0xFF000000u, 0));
    EXPECT_TRUE(RgbNear(Pixel(16, 16), 0xFF000000u, 0));
    EXPECT_TRUE(RgbNear(Pixel(48, 48), 0xFF000000u, 0));
}

TEST_F(VulkanDeviceTest, TextureTopRowIsSampledAtTheTop) {
    Begin();
    // Red above blue; the quad covers the picture, v = 0 at its upper edge.
    auto texture = MakeTexture(1, 2, Format::A8R8G8B8, {0xFFFF0000u, 0xFF0000FFu});
    D().SetTexture(0, texture.get());
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
    Draw(ColorTexQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu), Fvf::ColoredTexturedVertex);
    D().EndScene();
    PresentAndCapture();
    // Row 8 samples v near 0.13 and row 56 near 0.88, both well away from the seam between the two
    // texels at row 32. Swapped colours here mean that the upload or the v axis is upside down.
    EXPECT_TRUE(RgbNear(Pixel(32, 8), 0xFFFF0000u, 1));
    EXPECT_TRUE(RgbNear(Pixel(32, 56), 0xFF0000FFu, 1));
}

TEST_F(VulkanDeviceTest, DynamicBufferRewrittenEveryFrameDrawsEachFramesContents) {
    // The buffer starts out black, a colour no frame expects, so a draw that still uses the first
    // contents fails in the first round.
    const auto black = ColorQuad(-1, -1, 1, 1, 0.5f, 0xFF000000u);
    const auto bytes = static_cast<std::uint32_t>(black.size() * sizeof(ColorVertex));
    auto buffer =
        MakeBuffer(Fvf::ColoredVertex, black.data(), bytes, Usage::WriteOnly | Usage::Dynamic);
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (std::uint32_t colour : colours) {
        Begin();
        const auto quad = ColorQuad(-1, -1, 1, 1, 0.5f, colour);
        std::uint8_t* p = nullptr;
        // Offset 0 and size 0 lock the whole buffer. Discard gives up the old contents, so all the
        // vertices have to be written again, not just the colours.
        ASSERT_TRUE(Succeeded(buffer->Lock(0, 0, &p, LockFlags::Discard)));
        std::memcpy(p, quad.data(), bytes);
        ASSERT_TRUE(Succeeded(buffer->Unlock()));
        D().SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
        D().SetVertexShader(Fvf::ColoredVertex);
        ASSERT_TRUE(Succeeded(D().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
        D().EndScene();
        PresentAndCapture();
        // Neighbouring colours in the list differ, so a frame drawn from the previous frame's
        // vertices is caught.
        EXPECT_TRUE(RgbNear(Pixel(32, 32), colour, 0));
    }
}

TEST_F(VulkanDeviceTest, RelockedBufferAndTextureReadBackWhatWasWritten) {
    const auto quad = ColorQuad(-1, -1, 1, 1, 0.5f, 0xFF30A050u);
    const auto bytes = static_cast<std::uint32_t>(quad.size() * sizeof(ColorVertex));
    auto buffer = MakeBuffer(Fvf::ColoredVertex, quad);
    std::uint8_t* p = nullptr;
    // A part of the static buffer, read back from device memory.
    ASSERT_TRUE(Succeeded(
        buffer->Lock(sizeof(ColorVertex), 2 * sizeof(ColorVertex), &p, LockFlags::ReadOnly)));
    // The pointer stands at the start of the locked range, not of the buffer, so its first vertex
    // is quad[1].
    EXPECT_EQ(std::memcmp(p, &quad[1], 2 * sizeof(ColorVertex)), 0);
    ASSERT_TRUE(Succeeded(buffer->Unlock()));
    // A write of one vertex's colour keeps the others.
    ASSERT_TRUE(Succeeded(buffer->Lock(0, sizeof(ColorVertex), &p, 0)));
    // Only the colour is written and the lock has no Discard, so the position of this vertex must
    // already be in the locked memory, or unlocking would store garbage over it.
    reinterpret_cast<ColorVertex*>(p)->color = 0xFF0000FFu;
    ASSERT_TRUE(Succeeded(buffer->Unlock()));
    ASSERT_TRUE(Succeeded(buffer->Lock(0, 0, &p, LockFlags::ReadOnly)));
    auto expected = quad;
    expected[0].color = 0xFF0000FFu;
    EXPECT_EQ(std::memcmp(p, expected.data(), bytes), 0);
    ASSERT_TRUE(Succeeded(buffer->Unlock()));

    // The half-transparent first texel shows that alpha is kept too. With a single row, the
    // comparison needs no regard for the pitch.
    auto texture = MakeTexture(2, 1, Format::A8R8G8B8, {0x80FF0000u, 0xFF00FF00u});
    LockedRect rect;
    ASSERT_TRUE(Succeeded(texture->LockRect(0, rect, LockFlags::ReadOnly)));
    const std::uint32_t texels[] = {0x80FF0000u, 0xFF00FF00u};
    EXPECT_EQ(std::memcmp(rect.bits, texels, sizeof texels), 0);
    ASSERT_TRUE(Succeeded(texture->UnlockRect(0)));
}

// The cache files: a warm start takes the pipeline cache and compiles no
// shader again; a damaged or foreign file or a folder that cannot be written
// costs nothing but the cache.
class VulkanPipelineCacheFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests within one process share the name, so TearDown must empty it for the next one to
        // start cold.
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvanta-vulkan-cache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // Only the path is set here; the file must not exist yet, as the first start of a test has
        // to miss.
        file_ = folder_ / "pipelines.bin";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // What one start took from its caches.
    struct Start {
        bool pipelinesLoaded = false;
        std::uint32_t spirvLoaded = 0;
        std::uint32_t spirvCompiled = 0;
    };

    // Makes a device on these cache files, draws one frame (one pipeline)
    // that must cover the picture and ends it.
    static Start StartOnce(const std::filesystem::path& pipelineFile,
                           const std::filesystem::path& spirvFolder) {
        VulkanDeviceParams params;
        params.width = 16;
        params.height = 16;
        params.validation = true;
        // The tests leave one of the two paths empty: DrawOnce passes no SPIR-V folder, and the
        // SPIR-V test no pipeline file, so each looks at one cache by itself.
        params.pipelineCacheFile = pipelineFile;
        params.spirvCacheDirectory = spirvFolder;
        std::unique_ptr<Device> device;
        std::string error;
        EXPECT_TRUE(Succeeded(CreateVulkanDevice(params, device, &error))) << error;
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed creation is
        // recorded above and the zeroed Start is returned here.
        if (device == nullptr) {
            return {};
        }
        const VulkanDevice* vulkan = VulkanBackendOf(device.get());
        const auto quad = ColorQuad(-1, -1, 1, 1, 0.5f, 0xFF30A050u);
        std::unique_ptr<VertexBuffer> buffer;
        const auto bytes = static_cast<std::uint32_t>(quad.size() * sizeof(ColorVertex));
        EXPECT_TRUE(Succeeded(
            device->CreateVertexBuffer(bytes, 0, Fvf::ColoredVertex, Pool::Default, buffer)));
        std::uint8_t* p = nullptr;
        EXPECT_TRUE(Succeeded(buffer->Lock(0, 0, &p, 0)));
        std::memcpy(p, quad.data(), bytes);
        buffer->Unlock();
        EXPECT_TRUE(Succeeded(
            device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0)));
        device->BeginScene();
        // With culling off, both triangles of the strip are drawn whatever their winding. The
        // vertices carry their own colour, so lighting is off as well.
        SetState(*device, RenderState::CullMode, CullMode::None);
        SetState(*device, RenderState::Lighting, false);
        device->SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
        device->SetVertexShader(Fvf::ColoredVertex);
        EXPECT_TRUE(Succeeded(device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
        device->EndScene();
        device->Present();
        std::unique_ptr<Surface> surface;
        EXPECT_TRUE(Succeeded(device->CreateImageSurface(16, 16, Format::A8R8G8B8, surface)));
        EXPECT_TRUE(Succeeded(device->GetFrontBuffer(surface.get())));
        LockedRect rect;
        EXPECT_TRUE(Succeeded(surface->LockRect(rect, LockFlags::ReadOnly)));
        std::uint32_t centre = 0;
        // Row 8, column 8, at four bytes a pixel. Rows are stepped by the pitch, which may be more
        // than 16 * 4 bytes.
        std::memcpy(&centre, static_cast<const std::uint8_t*>(rect.bits) + 8 * rect.pitch + 8 * 4,
                    4);
        surface->UnlockRect();
        EXPECT_TRUE(RgbNear(centre, 0xFF30A050u, 1));
        EXPECT_EQ(vulkan->Context().ValidationErrors(), 0u);
        // The counts are copied out while the device lives, because `vulkan` points into it and
        // dangles after the reset below.
        const Start start{vulkan->PipelineCacheLoaded(), vulkan->SpirvLoadCount(),
                          vulkan->SpirvCompileCount()};
        buffer.reset();
        device.reset();
        return start;
    }
    // Whether the pipeline cache came from `file`.
    static bool DrawOnce(const std::filesystem::path& file) {
        // A call also leaves its own cache file behind if it can, so the tests call it in pairs:
        // the first result judges the file found, the second the file that the first call wrote.
        return StartOnce(file, {}).pipelinesLoaded;
    }

    std::filesystem::path folder_;
    std::filesystem::path file_;
};

TEST_F(VulkanPipelineCacheFile, SecondStartTakesTheFirstStartsPipelines) {
    EXPECT_FALSE(DrawOnce(file_));
    // Tells a cache that was never written from one that was written but not taken.
    ASSERT_TRUE(std::filesystem::exists(file_));
    EXPECT_TRUE(DrawOnce(file_));
}

TEST_F(VulkanPipelineCacheFile, DamagedOrForeignFileIsReplaced) {
    const std::vector<std::vector<char>> files = {
        std::vector<char>(100, 'x'), // not a cache file
        {},                          // empty
    };
    for (const std::vector<char>& bytes : files) {
        // Opening truncates the good file left by the round before, and the temporary stream
        // closes at the end of the statement, so the bytes are on disk before the device starts.
        std::ofstream(file_, std::ios::binary).write(bytes.data(), std::ssize(bytes));
        EXPECT_FALSE(DrawOnce(file_));
        EXPECT_TRUE(DrawOnce(file_)) << "the damaged file was not replaced";
    }
    // A whole file of another driver.
    ProgramBinaryFile foreign;
    // The file is well formed, so the driver's name is what has to get it refused.
    foreign.driver = "Vulkan another device";
    foreign.binary.assign(64, 1);
    ASSERT_TRUE(WriteProgramBinaryFile(file_, foreign));
    EXPECT_FALSE(DrawOnce(file_));
    EXPECT_TRUE(DrawOnce(file_));
    // Damage inside the data: the checksum refuses it.
    std::fstream damage(file_, std::ios::binary | std::ios::in | std::ios::out);
    // Overwrites the third byte from the end and leaves the length as it was, so a check of the
    // size alone would not notice. Opening for both reading and writing keeps the rest of the
    // file.
    damage.seekp(-3, std::ios::end);
    damage.put('\x5A');
    damage.close();
    EXPECT_FALSE(DrawOnce(file_));
}

TEST_F(VulkanPipelineCacheFile, FolderThatCannotBeWrittenKeepsNoCache) {
    // A plain file stands where a folder is needed, so nothing can be created below it. Unlike
    // removed permissions, this also holds for a test run as root.
    std::filesystem::path blocked = folder_ / "file-not-folder";
    std::ofstream(blocked) << "x";
    EXPECT_FALSE(DrawOnce(blocked / "pipelines.bin"));
    EXPECT_FALSE(DrawOnce(blocked / "pipelines.bin"));
}

// The SPIR-V files of one shader each, after a first start has filled the
// folder: a damaged file (cut short, or a changed byte that the checksum
// covers) or a whole file of another compiler is compiled again and written
// anew; a folder that cannot be written compiles at every start.
TEST_F(VulkanPipelineCacheFile, SpirvIsCompiledOnceAndBadFilesAreRebuilt) {
    namespace fs = std::filesystem;
    // Takes turns over the files: the first is cut to half its length, the next gets a changed
    // byte, and so on. With two or more files both kinds of damage occur; which file gets which
    // depends on the order of the listing.
    const auto damage = [](const fs::path& folder) {
        bool cut = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (!cut) {
                fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
            } else {
                std::fstream file(entry.path(), std::ios::binary | std::ios::in | std::ios::out);
                file.seekp(-5, std::ios::end);
                file.put('\x5A');
            }
            cut = !cut;
        }
    };
    // Rewriting the file through WriteProgramBinaryFile keeps it whole, so that only the compiler
    // named in `driver` differs.
    const auto otherCompiler = [](const fs::path& folder) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            ProgramBinaryFile file;
            ASSERT_TRUE(ReadProgramBinaryFile(entry.path(), file));
            file.driver = "glslang 1.0.0\ntarget 0, SPIR-V 0\nsettings 0";
            ASSERT_TRUE(WriteProgramBinaryFile(entry.path(), file));
        }
    };
    const struct {
        const char* fault;
        std::function<void(const fs::path&)> apply; // after the first start
        bool writable;
    } cases[] = {
        {"damaged", damage, true},
        {"another compiler's", otherCompiler, true},
        {"unwritable", [](const fs::path&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case has its own path, so its first start finds no files of the case before.
        fs::path spirv = folder_ / c.fault;
        if (!c.writable) {
            std::ofstream(spirv) << "a file where the folder should be";
            spirv /= "spirv";
        }
        const Start first = StartOnce({}, spirv);
        // Without this, the comparisons below would hold trivially at zero.
        ASSERT_GT(first.spirvCompiled, 0u);
        EXPECT_EQ(first.spirvLoaded, 0u);
        if (c.writable) {
            const auto files = static_cast<std::uint32_t>(
                std::distance(fs::directory_iterator(spirv), fs::directory_iterator()));
            ASSERT_EQ(files, first.spirvCompiled) << "one file per shader";
        }
        c.apply(spirv);
        const Start second = StartOnce({}, spirv);
        // The full count again means that every file was refused, not just some. With two shaders,
        // the starts load and compile 0 and 2, 0 and 2, then 2 and 0; in the unwritable case they
        // stay at 0 and 2.
        EXPECT_EQ(second.spirvCompiled, first.spirvCompiled);
        EXPECT_EQ(second.spirvLoaded, 0u);
        // Rebuilt by the second start: the third compiles nothing.
        const Start third = StartOnce({}, spirv);
        EXPECT_EQ(third.spirvLoaded, c.writable ? first.spirvCompiled : 0u);
        EXPECT_EQ(third.spirvCompiled, c.writable ? 0u : first.spirvCompiled);
    }
}

TEST(VulkanDeviceCreation, WithoutADriverFailsWithAReason) {
    // The Vulkan loader takes its drivers from this variable, so it must be set before the device
    // is created. A path that doesn't exist leaves it no driver.
    const ScopedEnv noDriver("VK_ICD_FILENAMES", "/nonexistent/icd.json");
    std::unique_ptr<Device> device;
    std::string error;
    VulkanDeviceParams params;
    params.width = 64;
    params.height = 64;
    EXPECT_TRUE(Failed(CreateVulkanDevice(params, device, &error)));
    EXPECT_EQ(device, nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(VulkanDeviceCreation, OffersTheCodePathsItIsAskedFor) {
    const struct {
        // 0 offers the same as 3, not the least: 1 has no shaders, 2 has vertex shaders only.
        int maxCodePath;
        bool vertexShaders, pixelShaders;
    } cases[] = {{0, true, true}, {1, false, false}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxCodePath);
        VulkanDeviceParams params;
        params.width = 64;
        params.height = 64;
        params.pipelineCacheFile.clear();
        params.spirvCacheDirectory.clear();
        params.maxCodePath = c.maxCodePath;
        std::unique_ptr<Device> device;
        std::string error;
        ASSERT_TRUE(Succeeded(CreateVulkanDevice(params, device, &error))) << error;
        Caps caps;
        device->GetDeviceCaps(caps);
        // A major version of 0 means that the device offers no such shaders. Only their presence
        // is compared, not the version.
        EXPECT_EQ(caps.VertexShaderMajor() != 0, c.vertexShaders);
        EXPECT_EQ(caps.PixelShaderMajor() != 0, c.pixelShaders);
    }
}

} // namespace
