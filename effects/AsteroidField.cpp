/*
 * Loads a central rock and five rock models, scatters the small rocks at random once, and draws
 * them all from the demo time. Build has to succeed before Draw. Draw makes one base matrix for
 * the whole field, and each rock puts its own transform in front of it, so moving the centre moves
 * everything together. The placed rocks are not changed by drawing.
 */
#include "effects/AsteroidField.h"

#include <cmath>

#include "effects/RandomUnit.h"
#include "platform/Device.h"
#include "shell/Globals.h"

namespace {

constexpr const char* kCentralModel = "data/Orvanta/phobos_t.3DS";
constexpr const char* kModelFiles[AsteroidField::kModelCount] = {
    "data/Orvanta/aster1.3DS", "data/Orvanta/aster2.3DS",     "data/Orvanta/aster3.3DS",
    "data/Orvanta/aster4.3DS", "data/Orvanta/toutatis_t.3DS",
};
constexpr float kCentralScale = 0.1f;
constexpr float kFieldScale = 0.02f;
// Degrees of spin per second of demo time.
constexpr float kSpinRate = 90.0f;

} // namespace

AsteroidField::~AsteroidField() = default;

bool AsteroidField::Build() {
    if (!central_.Load(kCentralModel)) {
        return false;
    }
    // The central rock is scaled here and again by FieldBase, 0.1 * 0.02 = 0.002 in all. The small
    // rocks get their own size from their matrix instead.
    central_.Scale(kCentralScale);
    if (!central_.BuildVertexBuffers()) {
        return false;
    }
    for (int i = 0; i < kModelCount; ++i) {
        // A model that fails to load skips its buffers, and any failure returns before the
        // placement below draws its random numbers.
        if (!models_[i].Load(kModelFiles[i]) || !models_[i].BuildVertexBuffers()) {
            return false;
        }
    }
    PlaceAsteroids();
    return true;
}

void AsteroidField::PlaceAsteroids() {
    for (Asteroid& a : asteroids_) {
        // Each statement makes one draw from the shared sequence, so their order is part of the
        // result: swapping two lines, even scale.y and scale.x, changes this field, and an extra
        // draw shifts whatever draws next.
        const float radius = 1.5f + 3.0f * RandomUnit();
        const float z = 10.0f * RandomUnit() - 1.0f;
        const float angle = static_cast<float>(RandomInt()) * 360.0f / 32767.0f * kDegToRad;
        // A ring between radius 1.5 and 4.5 about the field's z axis.
        a.position = {radius * std::cos(angle), radius * std::sin(angle), z};
        a.modelIndex = RandomInt() % kModelCount;
        a.spinAxis.x = RandomUnit();
        a.spinAxis.y = 0.1f;
        a.spinAxis.z = RandomUnit();
        a.spinRate = RandomUnit();
        a.scale.y = 0.03f + 0.5f * RandomUnit();
        a.scale.x = 0.03f + 0.5f * RandomUnit();
        a.scale.z = 0.03f + 0.5f * RandomUnit();
        // Rocks farther from the centre are smaller.
        const float k = 1.0f / std::sqrt(Length(a.position));
        // The distance includes z, and the factor falls with its square root: a rock at distance 4
        // is drawn at half its drawn size factors.
        a.scale = a.scale * k;
    }
}

Matrix4 AsteroidField::FieldBase(const Matrix4& world, const Vector3& centre) {
    Matrix4 base = world;
    // Both calls prepend, so the scale acts on the rocks first and leaves the centre in world
    // units: a ring radius of 4.5 becomes 0.09.
    PreTranslate(base, centre);
    PreScale(base, {kFieldScale, kFieldScale, kFieldScale});
    return base;
}

Matrix4 AsteroidField::CentralWorld(float spinDegrees, const Matrix4& base) {
    Matrix4 rotation;
    RotationAxisMatrix(rotation, {1.0f, 1.0f, 1.0f}, spinDegrees);
    return rotation * base;
}

Matrix4 AsteroidField::AsteroidWorld(const Asteroid& asteroid, float spinDegrees,
                                     const Matrix4& base) {
    Matrix4 world = base;
    PreTranslate(world, asteroid.position);
    Matrix4 rotation;
    // A rock with rate 0.5 has turned 90 degrees when the field's spin stands at 180.
    RotationAxisMatrix(rotation, asteroid.spinAxis, spinDegrees * asteroid.spinRate);
    world = rotation * world;
    // Prepended last and so applied first: the rock is stretched along its model's own axes and
    // then tumbles as a rigid shape. Scaling after the rotation would make it change shape as it
    // turns.
    PreScale(world, asteroid.scale);
    return world;
}

void AsteroidField::Draw(const FrameContext& frame, const Vector3& centre) const {
    Device& device = frame.device;
    const Matrix4 base = FieldBase(frame.view, centre);
    // Taken from the absolute demo time rather than added up per frame, so the same moment gives
    // the same angle at any frame rate; 2 s give 180 degrees.
    const float spin = kSpinRate * frame.demoTime;

    device.SetTransform(TransformState::World, CentralWorld(spin, base));
    central_.Draw(device);
    for (const Asteroid& a : asteroids_) {
        device.SetTransform(TransformState::World, AsteroidWorld(a, spin, base));
        models_[static_cast<std::size_t>(a.modelIndex)].Draw(device);
    }
    device.SetTransform(TransformState::World, frame.view);
}
