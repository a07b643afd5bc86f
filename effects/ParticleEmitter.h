#pragma once

// A ring of camera-facing particles around a glowing disc. Particles live in a
// flat local plane; each frame the plane is mapped onto the camera's right/up
// plane, so the ring always faces the viewer. Two variants share the code and
// differ in spawn constants and in where the disc sits: the Sun glow at the
// world origin, the explosion at a movable centre with a disc that grows with
// its burn time.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/Device.h"

struct Particle {
    float red, green, blue, alpha;
    float redVelocity, greenVelocity, blueVelocity;
    Vector3 position; // local plane, z stays 0
    float size;       // half the side of the square
    float sizeVelocity;
    Vector3 velocity;
    Vector3 acceleration;
    float life; // seconds left; respawned once below 0
};
static_assert(sizeof(Particle) == 19 * sizeof(float));

enum class EmitterVariant { SunGlow, Explosion };

class ParticleEmitter {
  public:
    static constexpr int kParticleCount = 300;
    static constexpr int kFanSegments = 60;
    // A half-size no particle reaches: nothing counts as magnified.
    static constexpr float kNeverMagnified = std::numeric_limits<float>::infinity();

    explicit ParticleEmitter(EmitterVariant variant) : variant_(variant) {}
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Reseeds RandomInt with 555, spawns every particle, simulates one second
    // and creates and fills both buffers. False when a buffer cannot be created
    // or locked (or there is no device).
    bool Initialise(float radius);

    // Gives particle i a fresh life at angle 360 * i / count (four draws).
    void Spawn(int i);
    void Update(float dt);

    // Rewrites the fan buffer: the disc around centre (ignored by the Sun glow,
    // which sits at the origin), facing along axis. time is the explosion's
    // burn time or the demo time; it moves the rim's wobble. False when the
    // buffer cannot be locked (its previous contents stay).
    bool BuildFan(const Vector3& centre, const Vector3& axis, const Vector3& right, float time);
    // Rewrites the billboard buffer in the basis (right, up, axis). Particles
    // whose half-size is at least magnifiedSize (see MagnifiedHalfSize) go
    // first, the rest after them, each group in particle order.
    bool BuildBillboards(const Vector3& centre, const Vector3& axis, const Vector3& right,
                         const Vector3& up, float magnifiedSize = kNeverMagnified);

    void DrawFan(Device& device, std::uint32_t fvf) const;
    // Draws every billboard with the stage-0 texture. When the buffer was built
    // for a magnifiedSize no larger than this one, the magnified group is drawn
    // first with the mip filter off: their texels are never smaller than a
    // pixel, so they read the top level either way, and the rasteriser skips
    // blending two levels. Additive blending makes the split invisible.
    void DrawBillboards(Device& device, std::uint32_t fvf,
                        float magnifiedSize = kNeverMagnified) const;
    int MagnifiedCount() const { return magnifiedCount_; }

    EmitterVariant Variant() const { return variant_; }
    float Radius() const { return radius_; }
    int ParticleCount() const { return particleCount_; }
    int FanSegments() const { return fanSegments_; }
    std::span<Particle> Particles() {
        return {particles_.get(), particles_ ? static_cast<std::size_t>(particleCount_) : 0u};
    }
    std::span<const Particle> Particles() const {
        return {particles_.get(), particles_ ? static_cast<std::size_t>(particleCount_) : 0u};
    }
    VertexBuffer* BillboardBuffer() const { return billboards_.get(); }
    VertexBuffer* FanBuffer() const { return fan_.get(); }

  private:
    EmitterVariant variant_;
    int particleCount_ = kParticleCount;
    float radius_ = 0.0f;
    std::unique_ptr<Particle[]> particles_;
    std::unique_ptr<VertexBuffer> billboards_;
    float builtMagnifiedSize_ = kNeverMagnified;
    int magnifiedCount_ = 0;
    int fanSegments_ = kFanSegments;
    std::unique_ptr<VertexBuffer> fan_;
};

// Smallest particle half-size at which a billboard whose plane faces the
// camera, centred at `centre`, shows a texture `textureSize` texels across at
// no less than one pixel per texel (with a small margin). `view` maps the world
// to the camera, `projection` is the perspective, the viewport is width x
// height pixels. kNeverMagnified when the centre is not in front of the camera.
float MagnifiedHalfSize(const Matrix4& view, const Matrix4& projection, std::uint32_t width,
                        std::uint32_t height, const Vector3& centre, std::uint32_t textureSize);

// Disc radius of the explosion after burning for `seconds`: 0.1 growing to 0.6
// over the first five seconds.
float ExplosionRadius(float seconds);
