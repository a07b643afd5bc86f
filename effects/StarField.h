#pragma once

// The sky: textured squares and single-pixel points scattered over a sphere
// around the viewer in near-white colours. Built once from the shared random
// sequence and drawn with the camera's rotation only.

#include <cstdint>
#include <memory>

#include "platform/Device.h"

class StarField {
  public:
    StarField() = default;
    ~StarField();
    StarField(const StarField&) = delete;
    StarField& operator=(const StarField&) = delete;

    // Creates and fills the quad buffer, then the point buffer. False when a
    // buffer cannot be created or locked (or there is no device).
    bool Initialise(int quadCount, float radius, float sizeFactor, int pointCount);
    // Additive blending; the caller binds the star texture to stage 0, which
    // textures the squares; the points take their vertex colour.
    void Draw(Device& device, std::uint32_t fvf) const;

    float Radius() const { return radius_; }
    int QuadCount() const { return quadCount_; }
    int PointCount() const { return pointCount_; }
    VertexBuffer* QuadBuffer() const { return quads_.get(); }
    VertexBuffer* PointBuffer() const { return points_.get(); }

  private:
    bool FillQuads(float sizeFactor);
    bool FillPoints();

    float radius_ = 98.0f;
    int quadCount_ = 2000;
    std::unique_ptr<VertexBuffer> quads_;
    int pointCount_ = 4000;
    std::unique_ptr<VertexBuffer> points_;
};
