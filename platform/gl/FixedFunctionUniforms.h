#pragma once

// The uniforms of the generated fixed-function vertex stage: one table gives
// each uniform's GLSL name and type (for the declarations) and the field of
// ProgramLocations that holds its location (for the lookup), so a rename
// reaches both. The stage's code names them as declared here.

#include <epoxy/gl.h>

struct ProgramLocations {
    GLint worldViewProj = -1;
    GLint worldView = -1;
    GLint normalMatrix = -1;
    GLint ambient = -1;
    GLint materialDiffuse = -1;
    GLint materialAmbient = -1;
    GLint materialEmissive = -1;
    GLint lightDiffuse = -1;
    GLint lightAmbient = -1;
    GLint lightPosition = -1;
    GLint lightDirection = -1;
    GLint lightAttenuation = -1;
    GLint vsConst = -1;
    GLint psConst = -1;
};

struct FixedUniform {
    const char* type;
    const char* name;
    GLint ProgramLocations::*location;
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
