// Assembled shaders on the OpenGL device: the vertex declaration feeds v0-v4,
// constants reach both stages, and a translated vertex shader drives either
// the fixed-function stages or a translated pixel shader.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/D3dxShader.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// 56 bytes: position, normal, (u, v), tangent, binormal.
struct BumpLikeVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[3];
    float binormal[3];
};
static_assert(sizeof(BumpLikeVertex) == 56);

const std::uint32_t kDeclaration[] = {0x20000000, 0x40020000, 0x40020001, 0x40010002,
                                      0x40020003, 0x40020004, 0xFFFFFFFF};

// A full-screen quad (clip space given directly) with the same extra fields
// on every vertex.
std::vector<BumpLikeVertex> Quad(const BumpLikeVertex& fields) {
    std::vector<BumpLikeVertex> quad(4, fields);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[static_cast<std::size_t>(i)].position[0] = corners[i][0];
        quad[static_cast<std::size_t>(i)].position[1] = corners[i][1];
        quad[static_cast<std::size_t>(i)].position[2] = 0.5f;
    }
    return quad;
}

const BumpLikeVertex kFields = {
    {0, 0, 0}, {0.2f, 0.4f, 0.6f}, {0.8f, 0.6f}, {0.1f, 0.3f, 0.5f}, {0.9f, 0.7f, 0.5f}};

class ShaderDevice : public GlDeviceFixture {
  protected:
    std::uint32_t VertexShader(const std::string& body, std::uint32_t usage = 0) {
        std::unique_ptr<ShaderProgram> program;
        std::string errors;
        EXPECT_EQ(AssembleShaderFromText("vs.1.1\nmov oPos, v0\n" + body, "vs", program, &errors),
                  kOk)
            << errors;
        std::uint32_t handle = 0;
        if (program != nullptr) {
            EXPECT_TRUE(Succeeded(D().CreateVertexShader(kDeclaration, *program, &handle, usage)));
        }
        return handle;
    }
    std::uint32_t PixelShader(const std::string& text) {
        std::unique_ptr<ShaderProgram> program;
        std::string errors;
        EXPECT_EQ(AssembleShaderFromText(text, "ps", program, &errors), kOk) << errors;
        std::uint32_t handle = 0;
        if (program != nullptr) {
            EXPECT_TRUE(Succeeded(D().CreatePixelShader(*program, &handle)));
        }
        return handle;
    }
    // Draws the quad with the vertex shader (and pixel shader, 0 = stages)
    // and returns the centre pixel.
    std::uint32_t DrawQuad(std::uint32_t vs, std::uint32_t ps = 0) {
        Begin();
        kept_.push_back(MakeBuffer(0, Quad(kFields)));
        D().SetStreamSource(0, kept_.back().get(), sizeof(BumpLikeVertex));
        D().SetVertexShader(vs);
        D().SetPixelShader(ps);
        D().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        D().SetPixelShader(0);
        D().EndScene();
        PresentAndCapture();
        return Pixel(kSize / 2, kSize / 2);
    }
};

TEST_F(ShaderDevice, DeclarationFeedsEachRegister) {
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    struct Case {
        const char* body;
        std::uint32_t expected;
    };
    // trunc-free expectations: colour = round(value * 255).
    const Case cases[] = {
        {"mov oD0, v1", PackArgb(0.2f, 0.4f, 0.6f, 1.0f)},
        {"mov oD0, v2", PackArgb(0.8f, 0.6f, 0.0f, 1.0f)}, // (u, v, 0, 1)
        {"mov oD0, v3", PackArgb(0.1f, 0.3f, 0.5f, 1.0f)},
        {"mov oD0, v4", PackArgb(0.9f, 0.7f, 0.5f, 1.0f)},
    };
    for (std::uint32_t usage : {0u, Usage::SoftwareProcessing}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.body);
            const std::uint32_t vs = VertexShader(std::string(c.body) + "\n", usage);
            ASSERT_NE(vs, 0u);
            EXPECT_TRUE(RgbNear(DrawQuad(vs), c.expected, 2));
            D().DeleteVertexShader(vs);
        }
    }
}

TEST_F(ShaderDevice, VertexConstantsAndFixedFunctionStages) {
    // Code path 2's shape: the shader's oD0 and oT0 feed the texture stages.
    const std::uint32_t vs = VertexShader("mul oD0, v3, c7\nmov oT0, v2\n");
    ASSERT_NE(vs, 0u);
    const float c7[4] = {2.0f, 2.0f, 2.0f, 1.0f};
    D().SetVertexShaderConstant(7, c7, 1);
    auto texture = MakeTexture(1, 1, Format::A8R8G8B8, {0xFF808080u});
    D().SetTexture(0, texture.get());
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
    SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
    // oD0 = (0.2, 0.6, 1.0) times 128/255.
    const float k = 128.0f / 255.0f;
    EXPECT_TRUE(RgbNear(DrawQuad(vs), PackArgb(0.2f * k, 0.6f * k, 1.0f * k, 1.0f), 2));
}

TEST_F(ShaderDevice, PixelShaderReadsConstantsAndColours) {
    const std::uint32_t vs = VertexShader("mov oD0, v1\nmov oD1, v4\n");
    const std::uint32_t ps = PixelShader("ps.1.1\nmad r0, v0, c0, v1_bias\n");
    ASSERT_NE(vs, 0u);
    ASSERT_NE(ps, 0u);
    const float c0[4] = {0.5f, 2.0f, -1.0f, 1.0f}; // clamped to [-1, 1] when read
    D().SetPixelShaderConstant(0, c0, 1);
    // (0.2, 0.4, 0.6) * (0.5, 1, -1) + (0.4, 0.2, 0.0); negative results show as 0.
    EXPECT_TRUE(RgbNear(DrawQuad(vs, ps), PackArgb(0.5f, 0.6f, 0.0f, 1.0f), 2));
}

} // namespace
