/*
 * Filters uniform uploads by comparing each value with the copy last sent to the same program. The
 * public methods pair locations, new values and held copies by group, and all of them go through
 * Send, which alone touches GL and updates the copies.
 */
#include "platform/gl/HeldUniforms.h"

#include <cstring>

void HeldUniforms::Send(GLint location, Kind kind, const float* values, std::uint32_t floats,
                        float* held) {
    if (location < 0) {
        return;
    }
    const std::size_t bytes = floats * sizeof(float);
    // The comparison is by bits, not by float value: 0.0 and -0.0 differ and are sent, while a NaN
    // with the same bits is not resent. An all-zero first value is skipped, as the program already
    // holds zeros.
    if (std::memcmp(held, values, bytes) == 0) {
        return;
    }
    // The copy is updated without asking GL for the result. If another program were in use here,
    // the copy would record a value this program never got, and later calls with that value would
    // be skipped.
    std::memcpy(held, values, bytes);
    switch (kind) {
    case Kind::Mat4:
        glUniformMatrix4fv(location, 1, GL_FALSE, values);
        break;
    case Kind::Mat3:
        glUniformMatrix3fv(location, 1, GL_FALSE, values);
        break;
    case Kind::Vec4:
        glUniform4fv(location, 1, values);
        break;
    case Kind::Vec3:
        glUniform3fv(location, 1, values);
        break;
    case Kind::Vec4Array:
        // The count is in vectors, so 32 floats would be sent as 8. One changed float resends the
        // full array.
        glUniform4fv(location, static_cast<GLsizei>(floats / 4), values);
        break;
    }
}

// Matrices go out untransposed, so GL reads their floats column by column.
void HeldUniforms::SendTransforms(const ProgramLocations& l, const FixedFunctionUniforms& v) {
    FixedFunctionUniforms& h = fixed_;
    Send(l.worldViewProj, Kind::Mat4, v.worldViewProj.Data(), 16, h.worldViewProj.Data());
    Send(l.worldView, Kind::Mat4, v.worldView.Data(), 16, h.worldView.Data());
    Send(l.normalMatrix, Kind::Mat3, v.normalMatrix.data(), 9, h.normalMatrix.data());
}

void HeldUniforms::SendLighting(const ProgramLocations& l, const FixedFunctionUniforms& v) {
    FixedFunctionUniforms& h = fixed_;
    Send(l.ambient, Kind::Vec4, v.ambient.data(), 4, h.ambient.data());
    Send(l.materialDiffuse, Kind::Vec4, v.materialDiffuse.data(), 4, h.materialDiffuse.data());
    Send(l.materialAmbient, Kind::Vec4, v.materialAmbient.data(), 4, h.materialAmbient.data());
    Send(l.materialEmissive, Kind::Vec4, v.materialEmissive.data(), 4, h.materialEmissive.data());
    Send(l.lightDiffuse, Kind::Vec4, v.lightDiffuse.data(), 4, h.lightDiffuse.data());
    Send(l.lightAmbient, Kind::Vec4, v.lightAmbient.data(), 4, h.lightAmbient.data());
    Send(l.lightPosition, Kind::Vec3, v.lightPosition.data(), 3, h.lightPosition.data());
    Send(l.lightDirection, Kind::Vec3, v.lightDirection.data(), 3, h.lightDirection.data());
    Send(l.lightAttenuation, Kind::Vec4, v.lightAttenuation.data(), 4, h.lightAttenuation.data());
}

// `values` must supply as many floats as vsConstants_ holds, since all are compared even if one
// constant changed.
void HeldUniforms::SendVsConstants(GLint location, const float* values) {
    Send(location, Kind::Vec4Array, values, static_cast<std::uint32_t>(vsConstants_.size()),
         vsConstants_.data());
}

void HeldUniforms::SendPsConstants(GLint location, const float* values) {
    Send(location, Kind::Vec4Array, values, static_cast<std::uint32_t>(psConstants_.size()),
         psConstants_.data());
}
