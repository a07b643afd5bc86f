#pragma once

// The uniform values a linked program holds, as last sent to it, so that a
// draw sends only the values that differ. The copies start at zero: linking
// (or loading a program binary) sets every uniform to zero, since the
// generated stages give none an initial value. Locations are the program's
// own, resolved at link; a uniform the program does not use (location -1) is
// never sent. The program must be in use when a Send runs.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "platform/DeviceRules.h"
#include "platform/FixedFunctionUniforms.h"
#include "platform/FixedFunctionValues.h"

class HeldUniforms {
  public:
    // worldViewProj, worldView and normalMatrix.
    void SendTransforms(const ProgramLocations& l, const FixedFunctionUniforms& values);
    // The ambient colour, the material and light 0.
    void SendLighting(const ProgramLocations& l, const FixedFunctionUniforms& values);
    void SendVsConstants(GLint location, const float* values);
    void SendPsConstants(GLint location, const float* values);

  private:
    enum class Kind : std::uint8_t { Mat4, Mat3, Vec4, Vec3, Vec4Array };
    // Sends `floats` values when they differ from the copy at `held`.
    static void Send(GLint location, Kind kind, const float* values, std::uint32_t floats,
                     float* held);

    FixedFunctionUniforms fixed_;
    std::array<float, 4 * kVertexShaderConstants> vsConstants_{};
    std::array<float, 4 * kPixelShaderConstants> psConstants_{};
};
