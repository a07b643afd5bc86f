#pragma once

// The fixed GL state a draw needs, derived from its raster key, and the
// calls that move GL from one such state to another.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "platform/PipelineKey.h"

struct PipelineState {
    bool depthTest = true;
    GLenum depthFunc = GL_LEQUAL;
    bool depthWrite = true;
    bool blend = false;
    GLenum srcBlend = GL_ONE;
    GLenum dstBlend = GL_ZERO;
    bool cull = true;
    GLenum cullFace = GL_FRONT;
    GLenum polygonMode = GL_FILL;
    float polygonOffsetUnits = 0.0f;

    bool operator==(const PipelineState& other) const = default;
};

// depthUnitsPerBias: polygon-offset units that one step of ZBIAS stands for.
PipelineState PipelineFromRaster(const RasterKey& raster, float depthUnitsPerBias);

// Issues only the GL calls for fields that differ (all of them when `force`).
void ApplyPipelineChanges(const PipelineState& wanted, const PipelineState& current, bool force);
