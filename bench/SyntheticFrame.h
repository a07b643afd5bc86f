/*
 * Builds fixed vertex data once, uploads it to a device, and then replays a scene-like sequence of
 * state changes and draws for each frame number. Build must succeed before Draw, because Draw uses
 * the buffers and textures without checking them. Draw relies on state carried from one section to
 * the next and from one frame to the next, such as the projection, filters and blend factors, so
 * its sections cannot be freely reordered. Vertex counts fixed at construction must stay in step
 * with the primitive counts written into Draw.
 */
#pragma once

// A frame shaped like the scene's: 15 lit textured spheres, 41 lit textured
// models, the star field (quads and points), two particle effects rewritten
// every frame, and 60 glyphs of text in 2D mode, with the state changes the
// scene makes around them. Used by the device benchmark and by the test that
// counts allocations per frame.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/D3dxMath.h"
#include "platform/Device.h"

namespace synthetic {

// Field order is the memory layout the device reads: Upload copies the vectors byte for byte and
// Draw passes sizeof as the stride. Eight floats make 32 bytes, and the layout must match the
// vertex format named beside it.
struct PlainVertex {
    float x, y, z, nx, ny, nz, u, v;
};
// The plain layout plus six more floats, 56 bytes in all. The constructor leaves those six at
// zero, but they still count towards the stride.
struct ModelVertex {
    float x, y, z, nx, ny, nz, u, v, t[6];
};
// The colour sits between position and texture coordinates, the order fixed-function vertex
// formats require.
struct ParticleVertex {
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
// Has neither normal nor colour, so the text section lights it with white ambient light.
struct GlyphVertex {
    float x, y, z, u, v;
};

// Uniform scale s, then a move to (x, y, z). The translation is in the last row, so vectors
// multiply from the left and a product such as Place(...) * camera applies the placement first.
inline Matrix4 Place(float x, float y, float z, float s) {
    Matrix4 m = Matrix4::MakeIdentity();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

inline Matrix4 Perspective() {
    Matrix4 m;
    m.m[0][0] = 2.4142134f;
    m.m[1][1] = 2.4142134f;
    m.m[2][2] = 1.001001f;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -0.1001001f;
    return m;
}

struct FrameData {
    std::vector<PlainVertex> sphere;
    std::vector<std::vector<ModelVertex>> models;
    std::vector<ParticleVertex> stars;
    std::vector<ParticleVertex> points;
    std::vector<ParticleVertex> billboards;
    std::vector<ParticleVertex> fan;
    std::vector<GlyphVertex> glyphs;

    FrameData() {
        const int bands = 20, segments = 40;
        // One strip holds all 20 bands, each with 41 * 2 = 82 vertices, 1640 in total. Band 0 runs
        // from latitude 90 to 81 degrees. A band ends at the point where the next begins, so the
        // two joining triangles have no area, and the even vertex count keeps the winding the same
        // in each band.
        for (int i = 0; i < bands; ++i) {
            const float upper = (90.0f - 180.0f * i / bands) * 0.017453292f;
            for (int j = 0; j <= segments; ++j) {
                const float lon = 6.2831853f * j / segments;
                for (int k = 0; k < 2; ++k) {
                    const float lat = upper - k * 3.1415927f / bands;
                    const float nx = -std::cos(lat) * std::sin(lon), ny = std::sin(lat),
                                nz = -std::cos(lat) * std::cos(lon);
                    // On a unit sphere the position is also the normal, so the same three values
                    // are stored twice.
                    sphere.push_back(
                        {nx, ny, nz, nx, ny, nz, float(j) / segments, float(i + k) / bands});
                }
            }
        }
        // Six different meshes of 300 separate triangles, 900 vertices each; Draw passes that 300
        // as the primitive count.
        for (int m = 0; m < 6; ++m) {
            std::vector<ModelVertex> model;
            for (int t = 0; t < 300; ++t) {
                for (int c = 0; c < 3; ++c) {
                    const float a = 0.021f * (t * 3 + c) + m, b = 0.013f * (t * 7 + c * 5);
                    const float x = std::cos(a) * std::sin(b), y = std::cos(b),
                                z = std::sin(a) * std::sin(b);
                    // The points lie on a unit sphere, so they serve as normals too. Texture
                    // coordinates map -1..1 to 0..1: x = -1 gives u = 0 and x = 1 gives u = 1.
                    model.push_back({x, y, z, x, y, z, 0.5f * (x + 1), 0.5f * (y + 1), {}});
                }
            }
            models.push_back(std::move(model));
        }
        for (int s = 0; s < 2000; ++s) {
            const float a = 0.37f * s, b = 0.011f * s;
            const float x = 98 * std::cos(a) * std::sin(b), y = 98 * std::cos(b),
                        z = 98 * std::sin(a) * std::sin(b);
            // Two triangles sharing the diagonal from (0, 1) to (1, 0). The corners serve both as
            // texture coordinates and, times 0.3, as offsets in x and y, so a star takes six
            // vertices and is not turned towards the viewer.
            const float d[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (const auto& o : d) {
                stars.push_back({x + o[0] * 0.3f, y + o[1] * 0.3f, z, 0xFFE0E0FFu, o[0], o[1]});
            }
        }
        for (int s = 0; s < 4000; ++s) {
            const float a = 0.23f * s, b = 0.0007f * s;
            points.push_back({98 * std::cos(a) * std::sin(b), 98 * std::cos(b),
                              98 * std::sin(a) * std::sin(b), 0xFFFFFFFFu, 0, 0});
        }
        // Sized once and filled by Animate: 1800 vertices are 600 listed triangles, and a fan of
        // 62 vertices has 60 triangles. The device buffers get these sizes too, so a change here
        // must be matched in Draw.
        billboards.resize(1800);
        fan.resize(62);
        // A 16 by 16 grid of font cells, four strip vertices for each, so cell k starts at vertex
        // 4 * k. Here v falls as y rises: cell 17 has u = 1/16 and runs from v = 2/16 at y = 0 to
        // v = 1/16 at y = 16.
        for (int k = 0; k < 256; ++k) {
            const float u = (k % 16) / 16.0f, v = (k / 16 + 1) / 16.0f;
            glyphs.push_back({0, 0, 0, u, v});
            glyphs.push_back({0, 16, 0, u, v - 0.0625f});
            glyphs.push_back({16, 0, 0, u + 0.0625f, v});
            glyphs.push_back({16, 16, 0, u + 0.0625f, v - 0.0625f});
        }
    }

    // The particle vertices of frame `frame`: what the emitters write each frame.
    void Animate(std::uint32_t frame) {
        // The angle depends on the frame number alone, so the same number gives the same vertices;
        // 100 frames turn the ring by one radian. Elements are overwritten in place, which keeps
        // this free of allocations.
        const float t = 0.01f * frame;
        for (std::size_t i = 0; i < billboards.size(); ++i) {
            const float a = 0.1f * i + t;
            billboards[i] = {std::cos(a) * 5, std::sin(a) * 5, 10,
                             0xFFFFC080u,     float(i % 2),    float((i / 2) % 2)};
        }
        for (std::size_t i = 0; i < fan.size(); ++i) {
            const float a = 0.1047f * i + t;
            fan[i] = {std::cos(a) * 5, std::sin(a) * 5, 10, 0xFFFFFFFFu, 0.99f, 0};
        }
    }
};

// Creates a buffer of exactly the vector's size and copies the vertices in. On failure it returns
// false, and out may already hold a buffer whose contents were not written.
template <typename V>
bool Upload(Device& d, const std::vector<V>& vertices, std::uint32_t fvf, std::uint32_t usage,
            std::unique_ptr<VertexBuffer>& out) {
    const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(V));
    std::uint8_t* p = nullptr;
    if (Failed(d.CreateVertexBuffer(bytes, usage, fvf, Pool::Default, out)) ||
        Failed(out->Lock(0, 0, &p, 0))) {
        return false;
    }
    std::memcpy(p, vertices.data(), bytes);
    return Succeeded(out->Unlock());
}

inline bool MakeTexture(Device& d, std::uint32_t side, std::uint32_t argb,
                        std::unique_ptr<Texture>& out) {
    // Zero levels asks for the full mip chain, so the loop below has to fill each level down to 1
    // by 1.
    if (Failed(d.CreateTexture(side, side, 0, 0, Format::R8G8B8, Pool::Default, out))) {
        return false;
    }
    for (std::uint32_t level = 0; level < out->LevelCount(); ++level) {
        SurfaceDesc desc;
        LockedRect rect;
        if (Failed(out->GetLevelDesc(level, desc)) || Failed(out->LockRect(level, rect, 0))) {
            return false;
        }
        for (std::uint32_t y = 0; y < desc.height; ++y) {
            // Rows are stepped by the pitch in bytes, which may be larger than the visible width.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(rect.bits) +
                                                         y * rect.pitch);
            for (std::uint32_t x = 0; x < desc.width; ++x) {
                // A checkerboard of 4 by 4 texel squares: (3, 0) is grey, (4, 0) takes the given
                // colour, and (4, 4) is grey again. Levels of 4 texels or fewer a side come out
                // wholly grey.
                row[x] = ((x ^ y) & 4) ? argb : 0xFF808080u;
            }
        }
        out->UnlockRect(level);
    }
    return true;
}

constexpr std::uint32_t kParticleFvf = Fvf::ColoredTexturedVertex;
constexpr std::uint32_t kModelFvf = Fvf::BumpVertex;

class DeviceFrame {
  public:
    // Creates all device resources and sets the state Draw takes for granted: projection, linear
    // filtering and a white material. The chain stops at the first failure, leaving the later
    // pointers null.
    bool Build(Device& d) {
        ok_ = Upload(d, data_.sphere, Fvf::PlainVertex, Usage::WriteOnly, sphere_) &&
              Upload(d, data_.stars, kParticleFvf, Usage::WriteOnly, stars_) &&
              Upload(d, data_.points, kParticleFvf, Usage::WriteOnly, points_) &&
              Upload(d, data_.glyphs, Fvf::RingVertex, Usage::WriteOnly, glyphs_) &&
              Upload(d, data_.billboards, kParticleFvf, Usage::WriteOnly | Usage::Dynamic,
                     billboards_) &&
              Upload(d, data_.fan, kParticleFvf, Usage::WriteOnly | Usage::Dynamic, fan_) &&
              MakeTexture(d, 256, 0xFF3060C0u, planet_) && MakeTexture(d, 64, 0xFFC0A080u, rock_) &&
              MakeTexture(d, 32, 0xFFFFFFFFu, particle_) && MakeTexture(d, 256, 0xFFFFFFFFu, font_);
        for (const auto& m : data_.models) {
            // An entry is added even after a failure, so models_ is not empty when Draw takes an
            // index modulo its size.
            models_.emplace_back();
            ok_ = ok_ && Upload(d, m, kModelFvf, Usage::WriteOnly, models_.back());
        }
        d.SetTransform(TransformState::Projection, Perspective());
        for (std::uint32_t stage = 0; stage < 8; ++stage) {
            for (auto s : {TextureStageState::MinFilter, TextureStageState::MagFilter,
                           TextureStageState::MipFilter}) {
                SetStage(d, stage, s, TextureFilter::Linear);
            }
        }
        Material material;
        material.diffuse = material.ambient = {1, 1, 1, 1};
        d.SetMaterial(material);
        return ok_;
    }

    // One frame; returns the number of draw calls.
    int Draw(Device& d, std::uint32_t frame) {
        int draws = 0;
        // The text section of the previous frame leaves culling off, so it is set again here.
        SetState(d, RenderState::CullMode, CullMode::CW);
        d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
        d.BeginScene();
        const Matrix4 camera = Place(0, 0, 0, 1);
        d.SetTransform(TransformState::World, camera);
        Light light;
        light.type = LightType::Directional;
        light.diffuse = {0.75f, 0.75f, 0.75f, 1};
        light.range = 1000;
        light.attenuation0 = 1;
        // Bodies.
        for (int b = 0; b < 15; ++b) {
            // Spreads the bodies out in a fixed pattern: b = 7 lands at x = 0, y = 0.5, z = 15.
            // The scale of 0.4 applies before the move.
            d.SetTransform(TransformState::World,
                           Place(-7.0f + b, 0.5f * (b % 3), 12.0f + b % 4, 0.4f) * camera);
            light.direction = {1.0f, 0.1f * b, 0.2f};
            // The direction changes with b, so the light has to be sent again before each body is
            // drawn.
            d.SetLight(0, light);
            d.LightEnable(0, true);
            d.SetRenderState(RenderState::Ambient, 0xFF3F3F3Fu);
            SetState(d, RenderState::Lighting, true);
            d.SetTexture(0, planet_.get());
            SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Modulate);
            SetStage(d, 0, TextureStageState::ColorArg1, TextureArg::Texture);
            SetStage(d, 0, TextureStageState::ColorArg2, TextureArg::Current);
            d.SetStreamSource(0, sphere_.get(), sizeof(PlainVertex));
            d.SetVertexShader(Fvf::PlainVertex);
            // A strip of n vertices has n - 2 triangles: 1640 vertices give 1638.
            d.DrawPrimitive(PrimitiveType::TriangleStrip, 0,
                            static_cast<std::uint32_t>(data_.sphere.size() - 2));
            ++draws;
            SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Disable);
            d.LightEnable(0, false);
            SetState(d, RenderState::Lighting, false);
        }
        // Asteroid field.
        light.type = LightType::Point;
        d.SetLight(0, light);
        d.LightEnable(0, true);
        // The scale of 0.2 in the world matrix shortens the normals as well; without
        // renormalising, the diffuse light would be dimmed by the same factor.
        SetState(d, RenderState::NormalizeNormals, true);
        d.SetRenderState(RenderState::Ambient, 0xFF666666u);
        SetState(d, RenderState::Lighting, true);
        for (int a = 0; a < 41; ++a) {
            const float spin = 0.01f * frame + a;
            d.SetTransform(TransformState::World,
                           Place(std::cos(spin) * 3, std::sin(spin) * 3, 10, 0.2f) * camera);
            d.SetTexture(0, rock_.get());
            SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Modulate);
            SetStage(d, 0, TextureStageState::ColorArg1, TextureArg::Texture);
            SetStage(d, 0, TextureStageState::ColorArg2, TextureArg::Current);
            SetStage(d, 0, TextureStageState::AlphaOp, TextureOp::Disable);
            // Cycles through the six meshes, so 41 draws use the first five meshes seven times and
            // the last one six times, switching buffers at each draw.
            d.SetStreamSource(0, models_[a % models_.size()].get(), sizeof(ModelVertex));
            d.SetVertexShader(kModelFvf);
            d.DrawPrimitive(PrimitiveType::TriangleList, 0, 300);
            ++draws;
            SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Disable);
        }
        SetState(d, RenderState::Lighting, false);
        SetState(d, RenderState::NormalizeNormals, false);
        // Star field.
        d.SetTransform(TransformState::World, camera);
        SetState(d, RenderState::AlphaBlendEnable, true);
        // One and One add the source to the target, so stars only brighten what is behind them.
        // These factors also stay in force for the particle effects, which enable blending without
        // choosing factors.
        SetState(d, RenderState::SrcBlend, Blend::One);
        SetState(d, RenderState::DestBlend, Blend::One);
        d.SetTexture(0, particle_.get());
        SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Modulate);
        d.SetStreamSource(0, stars_.get(), sizeof(ParticleVertex));
        d.SetVertexShader(kParticleFvf);
        d.DrawPrimitive(PrimitiveType::TriangleList, 0, 2000);
        SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Disable);
        // The points share the stars' vertex layout, so only the stream changes. With the texture
        // stage disabled they show their plain vertex colour.
        d.SetStreamSource(0, points_.get(), sizeof(ParticleVertex));
        d.DrawPrimitive(PrimitiveType::PointList, 0, 4000);
        SetState(d, RenderState::AlphaBlendEnable, false);
        draws += 2;
        // Sun glow and explosion: buffers rewritten every frame.
        data_.Animate(frame);
        // Both effects use the same vertices, animated once, but the buffers are rewritten for
        // each, giving four buffer updates and four draws a frame.
        for (int effect = 0; effect < 2; ++effect) {
            Rewrite(billboards_.get(), data_.billboards);
            Rewrite(fan_.get(), data_.fan);
            SetState(d, RenderState::AlphaBlendEnable, true);
            SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Modulate);
            d.SetTexture(0, planet_.get());
            d.SetStreamSource(0, fan_.get(), sizeof(ParticleVertex));
            d.DrawPrimitive(PrimitiveType::TriangleFan, 0, 60);
            // The billboards lie in the fan's plane, z = 10. The bias brings them in front of it,
            // and with depth writes off they do not hide one another. Both settings are put back
            // after the draw, as the next fan expects them.
            SetState(d, RenderState::ZWriteEnable, false);
            d.SetRenderState(RenderState::ZBias, 1);
            d.SetTexture(0, particle_.get());
            d.SetStreamSource(0, billboards_.get(), sizeof(ParticleVertex));
            d.DrawPrimitive(PrimitiveType::TriangleList, 0, 600);
            SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Disable);
            SetState(d, RenderState::AlphaBlendEnable, false);
            d.SetRenderState(RenderState::ZBias, 0);
            SetState(d, RenderState::ZWriteEnable, true);
            draws += 2;
        }
        // Text.
        d.SetTexture(0, font_.get());
        SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Modulate);
        SetStage(d, 0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
        SetStage(d, 0, TextureStageState::AlphaArg1, TextureArg::Current);
        SetState(d, RenderState::AlphaBlendEnable, true);
        // The result is source * (1 - target) + target * source alpha. With an alpha of 1, a
        // source and target of 0.5 give 0.25 + 0.5 = 0.75, so text brightens without overflowing.
        SetState(d, RenderState::SrcBlend, Blend::InvDestColor);
        SetState(d, RenderState::DestBlend, Blend::SrcAlpha);
        SetState(d, RenderState::ZEnable, false);
        // The perspective matrix is set only in Build, so it must be saved here and restored after
        // the text, or the next frame's bodies would be drawn with the 2D projection.
        Matrix4 savedProjection;
        d.GetTransform(TransformState::Projection, savedProjection);
        d.SetTransform(TransformState::Projection, MatrixOrthoOffCenterLH(0, 800, 0, 600, -1, 1));
        SetState(d, RenderState::CullMode, CullMode::None);
        SetState(d, RenderState::Lighting, true);
        d.SetRenderState(RenderState::Ambient, 0x00FFFFFFu);
        d.SetStreamSource(0, glyphs_.get(), sizeof(GlyphVertex));
        d.SetVertexShader(Fvf::RingVertex);
        for (int g = 0; g < 60; ++g) {
            // Rows of 20 glyphs, 11 units apart, running down from the top of the 600-unit-high
            // view: g = 25 lands at x = 55, y = 568.
            d.SetTransform(TransformState::World,
                           Place(static_cast<float>((g % 20) * 11), 584.0f - 16 * (g / 20), 0, 1));
            // Picks varied cells among the first 96. The start is a vertex index, hence the factor
            // 4: g = 25 gives cell 175 % 96 = 79 and vertex 316.
            d.DrawPrimitive(PrimitiveType::TriangleStrip, 4 * ((g * 7) % 96), 2);
            ++draws;
        }
        SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Disable);
        SetState(d, RenderState::AlphaBlendEnable, false);
        // One and Zero replace the target outright, undoing the text's blend factors before the
        // next frame.
        SetState(d, RenderState::SrcBlend, Blend::One);
        SetState(d, RenderState::DestBlend, Blend::Zero);
        SetState(d, RenderState::ZEnable, true);
        d.SetTransform(TransformState::Projection, savedProjection);
        SetState(d, RenderState::Lighting, false);
        d.EndScene();
        // 15 bodies, 41 asteroids, 2 star draws, 4 effect draws and 60 glyphs make 122.
        return draws;
    }

    // Refers to the live data: the particle vertices in it change with each Draw.
    const FrameData& Data() const { return data_; }

  private:
    // Replaces a whole dynamic buffer. Discard lets the driver hand out fresh memory while earlier
    // draws still read the old contents, so every vertex must be written. If the lock fails, the
    // copy is skipped and drawing goes on.
    template <typename V>
    static void Rewrite(VertexBuffer* buffer, const std::vector<V>& vertices) {
        std::uint8_t* p = nullptr;
        if (Succeeded(buffer->Lock(0, 0, &p, LockFlags::Discard))) {
            std::memcpy(p, vertices.data(), vertices.size() * sizeof(V));
            buffer->Unlock();
        }
    }

    FrameData data_;
    bool ok_ = false;
    std::unique_ptr<VertexBuffer> sphere_, stars_, points_, glyphs_, billboards_, fan_;
    std::vector<std::unique_ptr<VertexBuffer>> models_;
    std::unique_ptr<Texture> planet_, rock_, particle_, font_;
};

} // namespace synthetic
