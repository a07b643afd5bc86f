#pragma once

// The uniforms of the generated fixed-function vertex stage: one table gives
// each uniform's GLSL name and type (for the declarations) and the field of
// ProgramLocations that holds its location (for the lookup), so a rename
// reaches both. The stage's code names them as declared here. Vulkan reads
// only the names and types: its block lays the uniforms out in this order.

#include <cstdint>

// The OpenGL backend's uniform locations (GLint), -1 for none.
struct ProgramLocations {
    std::int32_t worldViewProj = -1;
    std::int32_t worldView = -1;
    std::int32_t normalMatrix = -1;
    std::int32_t ambient = -1;
    std::int32_t materialDiffuse = -1;
    std::int32_t materialAmbient = -1;
    std::int32_t materialEmissive = -1;
    std::int32_t lightDiffuse = -1;
    std::int32_t lightAmbient = -1;
    std::int32_t lightPosition = -1;
    std::int32_t lightDirection = -1;
    std::int32_t lightAttenuation = -1;
    std::int32_t vsConst = -1;
    std::int32_t psConst = -1;
};

struct FixedUniform {
    const char* type;
    const char* name;
    std::int32_t ProgramLocations::*location;
    bool lightingOnly; // declared only by stages that light
};

inline constexpr FixedUniform kFixedUniforms[] = {
    {"mat4", "uWorldViewProj", &ProgramLocations::worldViewProj, false},
    {"mat4", "uWorldView", &ProgramLocations::worldView, true},
    {"mat3", "uNormalMatrix", &ProgramLocations::normalMatrix, true},
    {"vec4", "uAmbient", &ProgramLocations::ambient, true},
    {"vec4", "uMaterialDiffuse", &ProgramLocations::materialDiffuse, true},
    {"vec4", "uMaterialAmbient", &ProgramLocations::materialAmbient, true},
    {"vec4", "uMaterialEmissive", &ProgramLocations::materialEmissive, true},
    {"vec4", "uLightDiffuse", &ProgramLocations::lightDiffuse, true},
    {"vec4", "uLightAmbient", &ProgramLocations::lightAmbient, true},
    {"vec3", "uLightPosition", &ProgramLocations::lightPosition, true},
    {"vec3", "uLightDirection", &ProgramLocations::lightDirection, true},
    {"vec4", "uLightAttenuation", &ProgramLocations::lightAttenuation, true},
};
