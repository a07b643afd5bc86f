// Models and textures on the real OpenGL device: what a user sees.

#include <gtest/gtest.h>

#include <algorithm>

#include "assets/Model.h"
#include "assets/TextureHandle.h"
#include "image/Image.h"
#include "tests/assets/AssetsTestSupport.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

constexpr std::uint32_t kBackground = 0xFF000000u;

// Keeps SDL's video and its GL library loaded from the first GL test to the
// end of the process: each test's window would otherwise unload the GL
// driver, whose own small allocations then show as leaks from an unknown
// module.
class GlDriverKeptLoaded : public testing::Environment {
  public:
    void SetUp() override {
        if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_GL_LoadLibrary(nullptr);
        }
    }
};

const testing::Environment* const kGlDriver =
    testing::AddGlobalTestEnvironment(new GlDriverKeptLoaded);

class GlModel : public GlDeviceFixture {
  protected:
    void SetUp() override {
        GlDeviceFixture::SetUp();
        SetCurrentDevice(device_.get());
    }
    void TearDown() override {
        SetCurrentDevice(nullptr);
        GlDeviceFixture::TearDown();
    }

    TempDir dir_;
    MessageCapture messages_;
};

// A square facing the viewer over the whole view: file vertices (x, -0.5, y)
// become (x, y, 0.5) after the axis change, so with identity transforms they
// are clip-space positions. File texture v grows upward, so the top edge has
// v = 1 and shows the picture's top row.
Bytes FullViewSquare(const std::string& texture) {
    const Bytes mesh =
        Mesh(Join({VertexList({{-1, -0.5f, 1}, {1, -0.5f, 1}, {-1, -0.5f, -1}, {1, -0.5f, -1}}),
                   FaceList({{0, 1, 2}, {2, 1, 3}}, FaceMaterialGroup("Skin", 2)),
                   TexCoords({{0, 1}, {1, 1}, {0, 0}, {1, 0}})}));
    return MainFile(Join({VersionChunk(3), Editor(Join({MaterialChunk("Skin", texture),
                                                        NamedObject("Square", mesh)}))}));
}

TEST_F(GlModel, TexturedModelShowsItsPictureUpright) {
    // 2 x 2 picture: top row red, green; bottom row blue, white.
    dir_.Write("skin.bmp", [] {
        BmpSpec s;
        s.width = 2;
        s.height = 2;
        s.rows = {255, 0, 0,   255, 255, 255, 0, 0,  // bottom row: blue, white
                  0,   0, 255, 0,   255, 0,   0, 0}; // top row: red, green
        return BmpFile(s);
    }());
    Model model;
    ASSERT_TRUE(model.Load(dir_.Write("square.3ds", FullViewSquare("skin.bmp")).c_str()));
    ASSERT_TRUE(model.BuildVertexBuffers());
    Begin(kBackground);
    model.Draw(*CurrentDevice());
    PresentAndCapture();
    D().EndScene();
    EXPECT_TRUE(RgbNear(Pixel(16, 16), 0xFFFF0000u, 8)) << std::hex << Pixel(16, 16);
    EXPECT_TRUE(RgbNear(Pixel(48, 16), 0xFF00FF00u, 8)) << std::hex << Pixel(48, 16);
    EXPECT_TRUE(RgbNear(Pixel(16, 48), 0xFF0000FFu, 8)) << std::hex << Pixel(16, 48);
    EXPECT_TRUE(RgbNear(Pixel(48, 48), 0xFFFFFFFFu, 8)) << std::hex << Pixel(48, 48);
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(GlModel, TextureFromAnImageShowsItsLastRowAtTheTop) {
    // Image rows as the JPEG reader leaves them: row 0 is the picture's
    // bottom. Memory row 0 red, row 1 blue: blue must be on top.
    Image image;
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[12]{255, 0, 0, 255, 0, 0, //
                                                                0, 0, 255, 0, 0, 255});
    image.Assign(3, 2, 2, std::move(pixels), ChannelOrder::Rgb);
    TextureHandle handle;
    ASSERT_TRUE(handle.CreateFromImage(image, Format::R8G8B8));
    Begin(kBackground);
    handle.BindTexture(*CurrentDevice(), 0);
    Draw(ColorTexQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu), Fvf::ColoredTexturedVertex);
    PresentAndCapture();
    D().SetTexture(0, nullptr);
    D().EndScene();
    EXPECT_TRUE(RgbNear(Pixel(32, 8), 0xFF0000FFu, 8)) << std::hex << Pixel(32, 8);
    EXPECT_TRUE(RgbNear(Pixel(32, 56), 0xFFFF0000u, 8)) << std::hex << Pixel(32, 56);
}

TEST_F(GlModel, CorpusModelDrawsOnScreen) {
    Model model;
    const std::string path = std::string(ORVANTA_CORPUS_DIR) + "/3ds/assimp-nonbsd/jeep1.3ds";
    ASSERT_TRUE(model.Load(path.c_str()));
    // Fit it into the view: centred, its largest side 1.6 units, in the
    // middle of the depth range.
    Vector3 low(1e30f, 1e30f, 1e30f);
    Vector3 high(-1e30f, -1e30f, -1e30f);
    for (const ModelObject& o : model.Objects()) {
        for (int i = 0; i < o.vertexCount; ++i) {
            const Vector3& v = o.vertices[i];
            low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
    }
    const float side = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    ASSERT_GT(side, 0.0f);
    const float scale = 1.6f / side;
    model.Scale(scale);
    const Vector3 centre = (low + high) * (0.5f * scale);
    ASSERT_TRUE(model.BuildVertexBuffers());
    Begin(kBackground);
    D().SetTransform(TransformState::World,
                     TranslationMatrix(-centre.x, -centre.y, 0.5f - centre.z));
    model.Draw(*CurrentDevice());
    PresentAndCapture();
    D().EndScene();
    int covered = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            covered += (Pixel(x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, kSize * kSize / 20);
    EXPECT_TRUE(messages_.Messages().empty());
}

} // namespace
