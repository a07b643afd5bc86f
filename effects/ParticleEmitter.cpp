/*
 * Simulates a ring of particles on the CPU and writes it, with a disc, into two vertex buffers
 * that can be rewritten at will. Initialise comes first: it spawns and warms up the particles,
 * then creates both buffers and fills them once. After that Update moves the particles,
 * BuildBillboards and BuildFan write them out, and the draw methods submit whatever was built
 * last. radius_ ties disc and ring together, since an explosion's BuildFan changes it and Spawn
 * reads it. magnifiedCount_ and builtMagnifiedSize_ carry the split of the billboard buffer from
 * building to drawing.
 */
#include "effects/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "effects/ColoredTexturedVertex.h"
#include "effects/RandomUnit.h"
#include "platform/RenderPresets.h"
#include "shell/Globals.h"

namespace {

constexpr std::uint32_t kSeed = 555;
constexpr std::uint32_t kStride = sizeof(ColoredTexturedVertex);
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// One simulated second before the first frame, so no particle starts fresh.
constexpr int kWarmUpSteps = 20;
constexpr float kWarmUpStep = 0.05f;
// The Sun glow's particles are pulled toward the viewer so they sit in front
// of the Sun's own disc.
constexpr float kSunGlowLift = 0.1f;
// Keeps the magnified group clear of the rasteriser's rounding of the level
// of detail at exactly one texel per pixel.
constexpr float kMagnifiedMargin = 1.02f;

// green0 and greenWidth span the starting green: 0.4 and 0.4 give 0.4 to 0.8. speed is the outward
// speed per second, size half the side of the square.
struct SpawnConstants {
    float green0;
    float greenWidth;
    float speed;
    float size;
};

SpawnConstants SpawnFor(EmitterVariant variant) {
    if (variant == EmitterVariant::Explosion) {
        return {0.2f, 0.2f, 0.1f, 0.1f};
    }
    return {0.4f, 0.4f, 0.6f, 0.7f};
}

// Colour channels stop at 0 and stop changing there.
void FadeChannel(float& value, float& velocity, float dt) {
    // An explosion particle that starts with green 0.2 and loses 0.1 a second is at 0 after 2 s.
    // There is no upper stop, but Spawn sets no rising channel.
    value += dt * velocity;
    if (value < 0.0f) {
        value = 0.0f;
        velocity = 0.0f;
    }
}

// A failed creation leaves out null, which LockAll and the draw methods check for. Without a
// device out is not touched, so Initialise resets it beforehand.
Result CreateDynamicBuffer(std::uint32_t vertexCount, std::unique_ptr<VertexBuffer>& out) {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return kFail;
    }
    const Result result =
        device->CreateVertexBuffer(vertexCount * kStride, Usage::WriteOnly | Usage::Dynamic,
                                   Fvf::ColoredTexturedVertex, Pool::Default, out);
    if (Failed(result)) {
        out.reset();
    }
    return result;
}

// A non-null result means the buffer is locked, and the caller must unlock it after writing.
ColoredTexturedVertex* LockAll(VertexBuffer* buffer) {
    std::uint8_t* data = nullptr;
    if (buffer == nullptr || Failed(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<ColoredTexturedVertex*>(data);
}

} // namespace

// Example: with both projection scales 1, a 600 x 600 viewport and the centre 3 units ahead, one
// unit covers 600 / 6 = 100 pixels. A 64-texel texture then needs a half-size of 1.02 * 64 / 200,
// about 0.326.
float MagnifiedHalfSize(const Matrix4& view, const Matrix4& projection, std::uint32_t width,
                        std::uint32_t height, const Vector3& centre, std::uint32_t textureSize) {
    Vector3 eye;
    TransformPoint(eye, view, centre);
    // Written as a negation so that a NaN depth is turned away along with zero and negative ones,
    // before the division by eye.z.
    if (!(eye.z > 0.0f)) {
        return ParticleEmitter::kNeverMagnified;
    }
    // Pixels across one world unit at the centre's depth, the smaller of the
    // two axes.
    const float pixelsPerUnit = std::min(projection(0, 0) * static_cast<float>(width),
                                         projection(1, 1) * static_cast<float>(height)) /
                                (2.0f * eye.z);
    if (!(pixelsPerUnit > 0.0f)) {
        return ParticleEmitter::kNeverMagnified;
    }
    // A billboard is two half-sizes across.
    return kMagnifiedMargin * static_cast<float>(textureSize) / (2.0f * pixelsPerUnit);
}

// Both branches meet at 0.6 when seconds is 5, so the disc does not jump as growth stops.
float ExplosionRadius(float seconds) {
    return seconds < 5.0f ? (seconds + 1.0f) * 0.1f : 0.6f;
}

ParticleEmitter::~ParticleEmitter() = default;

bool ParticleEmitter::Initialise(float radius) {
    billboards_.reset();
    builtMagnifiedSize_ = kNeverMagnified;
    magnifiedCount_ = 0;
    radius_ = radius;
    particleCount_ = kParticleCount;
    particles_ = std::make_unique<Particle[]>(static_cast<std::size_t>(particleCount_));

    // Seeding must come before the spawns. Every later draw, including those of respawns during
    // the warm-up, depends on the ones before it.
    SeedRandomInt(kSeed);
    for (int i = 0; i < particleCount_; ++i) {
        Spawn(i);
    }
    for (int step = 0; step < kWarmUpSteps; ++step) {
        Update(kWarmUpStep);
    }

    // With this basis the local plane maps onto world x and y unchanged, which gives the buffers
    // valid contents before any camera is known.
    const Vector3 centre{0.0f, 0.0f, 0.0f};
    const Vector3 axis{0.0f, 0.0f, 1.0f};
    const Vector3 right{1.0f, 0.0f, 0.0f};
    const Vector3 up{0.0f, 1.0f, 0.0f};
    if (Failed(CreateDynamicBuffer(static_cast<std::uint32_t>(particleCount_) * 6, billboards_))) {
        return false;
    }
    if (!BuildBillboards(centre, axis, right, up)) {
        return false;
    }

    fan_.reset();
    fanSegments_ = kFanSegments;
    // One centre vertex plus fanSegments_ + 1 rim vertices: 62 for 60 segments.
    if (Failed(CreateDynamicBuffer(static_cast<std::uint32_t>(fanSegments_) + 2, fan_))) {
        return false;
    }
    // For an explosion, time 0 sets radius_ to 0.1, so the radius passed in shapes only the
    // particles spawned above.
    return BuildFan(centre, axis, right, 0.0f);
}

// The draws go to red, green, distance and life in that order. Reordering them changes this
// particle and all that follow.
void ParticleEmitter::Spawn(int i) {
    const SpawnConstants k = SpawnFor(variant_);
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.red = 0.8f + 0.2f * RandomUnit();
    p.green = k.green0 + k.greenWidth * RandomUnit();
    p.blue = 0.0f;
    p.alpha = 1.0f;
    p.redVelocity = 0.0f;
    p.greenVelocity = -0.1f;
    p.blueVelocity = 0.0f;

    const float distance = (0.7f + 0.1f * RandomUnit()) * radius_;
    // The angle depends on the slot alone, so a respawned particle returns to its own place on the
    // ring: slot 75 of 300 sits at 90 degrees.
    const float angle =
        360.0f * static_cast<float>(i) / static_cast<float>(particleCount_) * kDegToRad;
    p.position = {distance * std::cos(angle), distance * std::sin(angle), 0.0f};
    // Radially outward; a zero radius leaves the particle at rest instead of
    // dividing by zero.
    Vector3 outward = p.position;
    NormalizeOrZero(outward);
    p.velocity = k.speed * outward;
    p.acceleration = {0.0f, 0.0f, 0.0f};

    p.life = 3.0f * RandomUnit();
    p.size = k.size;
    // Update applies this only while life is below 1, so a square shrinks to about nothing during
    // its last second. One spawned with life 0.4 shrinks at once and is replaced at about 0.6 of
    // its size.
    p.sizeVelocity = -k.size;
}

void ParticleEmitter::Update(float dt) {
    for (int i = 0; i < particleCount_; ++i) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        p.life -= dt;
        p.velocity += dt * p.acceleration;
        p.position += dt * p.velocity;
        FadeChannel(p.red, p.redVelocity, dt);
        FadeChannel(p.green, p.greenVelocity, dt);
        FadeChannel(p.blue, p.blueVelocity, dt);
        if (p.life < 1.0f) {
            p.size += dt * p.sizeVelocity;
        }
        // The new particle takes over the slot at its full starting state; time by which the old
        // one overran its life is dropped.
        if (p.life < 0.0f) {
            Spawn(i);
        }
    }
}

bool ParticleEmitter::BuildFan(const Vector3& centre, const Vector3& axis, const Vector3& right,
                               float time) {
    const bool explosion = variant_ == EmitterVariant::Explosion;
    if (explosion) {
        // This happens before the lock, so the radius advances even when the buffer cannot be
        // written. Particles spawned from now on start at 0.7 to 0.8 of it.
        radius_ = ExplosionRadius(time);
    }
    ColoredTexturedVertex* v = LockAll(fan_.get());
    if (v == nullptr) {
        return false;
    }
    const Vector3 origin = explosion ? centre : Vector3{};
    // u runs from 0.01 here to 0.99 at the rim, so one row of the texture becomes the disc's
    // colour from the centre outward.
    SetVertex(v[0], origin, kWhite, 0.01f, 0.0f);
    // The loop includes fanSegments_ itself, so the last rim vertex closes the circle. The
    // wobble's phase differs there by 8 pi, four whole waves, so both ends meet. The bumps move on
    // by one spacing every 2.5 s.
    for (int i = 0; i <= fanSegments_; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(fanSegments_);
        Vector3 direction = right;
        RotateAboutAxis(direction, 360.0f * fraction, axis);
        // Four 1.5 % bumps travelling around the rim as time passes.
        const float wobble = 1.0f + 0.015f * std::sin(8.0f * kPi * (fraction + 0.1f * time));
        SetVertex(v[i + 1], origin + radius_ * wobble * direction, kWhite, 0.99f, 0.0f);
    }
    fan_->Unlock();
    return true;
}

bool ParticleEmitter::BuildBillboards(const Vector3& centre, const Vector3& axis,
                                      const Vector3& right, const Vector3& up,
                                      float magnifiedSize) {
    ColoredTexturedVertex* v = LockAll(billboards_.get());
    if (v == nullptr) {
        return false;
    }
    const bool explosion = variant_ == EmitterVariant::Explosion;
    int slot = 0;
    // Two passes with opposite tests put each particle into exactly one group, so slot ends at
    // particleCount_ and the whole buffer is rewritten.
    for (const bool magnified : {true, false}) {
        for (int i = 0; i < particleCount_; ++i) {
            const Particle& p = particles_[static_cast<std::size_t>(i)];
            if ((p.size >= magnifiedSize) != magnified) {
                continue;
            }
            const Vector3 local =
                p.position.x * right + p.position.y * up + p.position.z * axis; // row basis T
            const float s = p.size;
            // Half a side back along both axes leads from the centre to a corner: for s = 0.5 at
            // local (2, 0) that is (1.5, -0.5), with edges of length 1.
            const Vector3 corner = explosion ? centre + local - s * up - s * right
                                             : local - s * up - s * right + kSunGlowLift * axis;
            WriteQuad(v + 6 * slot++, corner, 2.0f * s * right, 2.0f * s * up,
                      PackArgb(p.red, p.green, p.blue, p.alpha));
        }
        if (magnified) {
            magnifiedCount_ = slot;
        }
    }
    // Reached only after a successful lock, so after a failure the threshold and the count still
    // describe the old contents.
    builtMagnifiedSize_ = magnifiedSize;
    billboards_->Unlock();
    return true;
}

void ParticleEmitter::DrawFan(Device& device, std::uint32_t fvf) const {
    if (fan_ == nullptr) {
        return;
    }
    device.SetStreamSource(0, fan_.get(), kStride);
    device.SetVertexShader(fvf);
    device.DrawPrimitive(PrimitiveType::TriangleFan, 0, static_cast<std::uint32_t>(fanSegments_));
}

void ParticleEmitter::DrawBillboards(Device& device, std::uint32_t fvf, float magnifiedSize) const {
    if (billboards_ == nullptr) {
        return;
    }
    device.SetStreamSource(0, billboards_.get(), kStride);
    device.SetVertexShader(fvf);
    // A view that moved away since the build may have shrunk the magnified
    // group; then everything takes the scene's filter.
    const int magnified = magnifiedSize <= builtMagnifiedSize_ ? magnifiedCount_ : 0;
    // A buffer split at 0.3 keeps its group for a threshold of 0.25, since all its members are
    // still large enough. At 0.4 a particle of 0.35 would not be, so the group is dropped.
    if (magnified > 0) {
        device.SetTextureStageState(0, TextureStageState::MipFilter,
                                    static_cast<std::uint32_t>(TextureFilter::None));
        device.DrawPrimitive(PrimitiveType::TriangleList, 0,
                             2u * static_cast<std::uint32_t>(magnified));
        device.SetTextureStageState(0, TextureStageState::MipFilter,
                                    static_cast<std::uint32_t>(kSceneTextureFilter));
    }
    // Starts right after the magnified vertices, six per particle. With magnified at 0 this one
    // call draws the whole buffer.
    if (magnified < particleCount_) {
        device.DrawPrimitive(PrimitiveType::TriangleList,
                             6u * static_cast<std::uint32_t>(magnified),
                             2u * static_cast<std::uint32_t>(particleCount_ - magnified));
    }
}
