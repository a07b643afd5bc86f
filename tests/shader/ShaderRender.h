#pragma once

// Test helper: runs translated shaders on the test GL context and reads back
// one pixel of a 32-bit float target, so results outside [0, 1] stay
// visible. Vertex shaders are paired with a fragment stage that shows one of
// the interface values; pixel shaders with a vertex stage that feeds them
// constant interface values.

#include <array>
#include <cstdint>
#include <string>

#include "tests/support/GlTestContext.h"

using Vec4 = std::array<float, 4>;

struct VertexRun {
    std::array<Vec4, 96> constants{};
    std::array<Vec4, 16> inputs{}; // v1..v15 (v0 is the quad position)
    float quadZ = 0.5f;            // z of every quad vertex (w = 1)
    enum class Show { TexCoord0, TexCoord1, Diffuse, Specular } show = Show::TexCoord0;
};

struct PixelRun {
    std::array<Vec4, 8> constants{};
    Vec4 diffuse{};
    Vec4 specular{};
    std::array<Vec4, 8> texCoords{};
    std::array<std::array<std::uint8_t, 4>, 4> texels{}; // RGBA of the 1x1 texture per stage
};

class ShaderRender {
  public:
    ShaderRender();
    ~ShaderRender();
    ShaderRender(const ShaderRender&) = delete;
    ShaderRender& operator=(const ShaderRender&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // Compiles and links the two stages; false with the GL log in `log`.
    bool Link(const std::string& vertex, const std::string& fragment, std::string& log);

    // Assembles + translates + draws; the centre pixel (clear value -9 where
    // nothing is drawn). On any failure `error` is set.
    bool RunVertex(const std::string& assembly, const VertexRun& run, Vec4& pixel,
                   std::string& error);
    bool RunPixel(const std::string& assembly, const PixelRun& run, Vec4& pixel,
                  std::string& error);

    // Stages the harness pairs with translated ones.
    static const char* ShowFragmentStage();
    static const char* FeedVertexStage();

  private:
    bool Draw(unsigned program, float quadZ, Vec4& pixel);

    GlTestContext gl_;
    std::string error_;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    std::array<unsigned, 4> textures_{};
};
