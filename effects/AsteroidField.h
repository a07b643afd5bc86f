#pragma once

// The asteroid: one large rock at the centre and 40 smaller tumbling rocks
// around it, drawn from five models. Placement, size and spin are drawn once
// from the shared random sequence; afterwards only the spin angle changes,
// driven by the demo clock.

#include <array>
#include <cstdint>
#include <span>

#include "assets/Model.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/FrameContext.h"

struct Asteroid {
    Vector3 position; // field units, scaled by 0.02 with the models when drawn
    Vector3 spinAxis; // not normalised
    float spinRate;   // 0..1 of the field's spin angle
    Vector3 scale;    // per-axis size factors
    int modelIndex;   // 0..4
};

class AsteroidField {
  public:
    static constexpr int kAsteroidCount = 40;
    static constexpr int kModelCount = 5;

    AsteroidField() = default;
    ~AsteroidField();
    AsteroidField(const AsteroidField&) = delete;
    AsteroidField& operator=(const AsteroidField&) = delete;

    // Loads the six models and places the asteroids. False when a model
    // cannot be loaded or its buffers cannot be built.
    bool Build();
    // Ten draws of RandomInt per asteroid, continuing the shared sequence.
    void PlaceAsteroids();
    // Draws the field around centre (in world units) with the spin angle of
    // the frame's demo time; leaves the world transform at the camera.
    void Draw(const FrameContext& frame, const Vector3& centre) const;

    std::span<const Asteroid> Asteroids() const { return asteroids_; }

    // Scaling(0.02) * Translation(centre) * world.
    static Matrix4 FieldBase(const Matrix4& world, const Vector3& centre);
    // Rotation about (1, 1, 1) by spin degrees, then base.
    static Matrix4 CentralWorld(float spinDegrees, const Matrix4& base);
    // Scaling(scale) * Rotation(axis, spin * rate) * Translation(position) * base.
    static Matrix4 AsteroidWorld(const Asteroid& asteroid, float spinDegrees, const Matrix4& base);

  private:
    Model central_;
    std::array<Model, kModelCount> models_;
    std::array<Asteroid, kAsteroidCount> asteroids_{};
};
