#pragma once

// The contract between the device's generated fixed-function GLSL programs and
// the GLSL translated from shader assembly, so that either vertex stage can
// feed either fragment stage:
//   fixed-function vertex stage  -> fixed-function texture stages (code path 1)
//   translated vertex shader     -> fixed-function texture stages (code path 2)
//   translated vertex shader     -> translated pixel shader      (code path 3)
//
// All programs are GLSL "#version 330 core".
//
// Vertex -> fragment interface (every vertex stage writes all of them):
//   out vec4 vDiffuse;      // oD0, clamped to [0, 1]; unwritten = 0
//   out vec4 vSpecular;     // oD1, clamped to [0, 1]; unwritten = 0
//   out vec4 vTexCoord[8];  // oT0..oT7; unwritten = 0
// Fragment output:
//   out vec4 fragColor;
// Samplers: uniform sampler2D uTexture0 .. uTexture7 (stage n samples unit n).
//
// Vertex shader inputs: register vN is attribute location N (0..15); the
// device binds the vertex declaration's stream fields to those locations.
// Vertex shader constants: uniform vec4 uVsConst[96];   (c0..c95)
// Pixel shader constants:  uniform vec4 uPsConst[8];    (c0..c7)
//
// Clip space: assembly writes a Direct3D clip position (z in [0, w]); the
// translated vertex shader maps it with
//   gl_Position = vec4(oPos.x, oPos.y, 2.0 * oPos.z - oPos.w, oPos.w);
// Texture coordinate v = 0 addresses the top row of a picture; the device
// uploads rows top first, so coordinates pass through unchanged.

#include <string>

namespace glsl {
inline constexpr const char* kVersion = "#version 330 core\n";
inline constexpr const char* kDiffuse = "vDiffuse";
inline constexpr const char* kSpecular = "vSpecular";
inline constexpr const char* kTexCoord = "vTexCoord";
inline constexpr const char* kFragColor = "fragColor";
inline constexpr const char* kSamplerPrefix = "uTexture";
inline constexpr const char* kVsConst = "uVsConst";
inline constexpr const char* kPsConst = "uPsConst";
inline constexpr int kVsConstCount = 96;
inline constexpr int kPsConstCount = 8;
inline constexpr int kTexCoordCount = 8;

// The vertex -> fragment declarations above, each with `qualifier` ("out" in
// a vertex stage, "in" in a fragment stage).
std::string VaryingDeclarations(const char* qualifier);
// "uTexture<stage>".
std::string SamplerName(int stage);
// "uniform vec4 uVsConst[96];\n" and "uniform vec4 uPsConst[8];\n".
std::string VsConstDeclaration();
std::string PsConstDeclaration();
} // namespace glsl
