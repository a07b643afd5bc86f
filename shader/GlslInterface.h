#pragma once

// The contract between the device's generated fixed-function GLSL programs and
// the GLSL translated from shader assembly, so that either vertex stage can
// feed either fragment stage:
//   fixed-function vertex stage  -> fixed-function texture stages (code path 1)
//   translated vertex shader     -> fixed-function texture stages (code path 2)
//   translated vertex shader     -> translated pixel shader      (code path 3)
//
// For OpenGL all programs are GLSL "#version 330 core"; for Vulkan they are
// "#version 450" compiled to SPIR-V, and the text differs only where the APIs
// do (the Api argument of the pieces below):
//   - every in/out and every resource has an explicit location or binding
//     (set 0: the fixed-function block at binding 0, the vertex shader
//     constants at 1, the pixel shader constants at 2, uTextureN at 3 + N);
//   - uniforms live in std140 blocks whose members keep the GL names, so the
//     code that reads them is the same;
//   - clip space already runs z from 0 to w, and y points down, so the
//     position is written as vec4(x, -y, z, w) with gl_PointSize 1.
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
enum class Api { OpenGl, Vulkan };

inline constexpr const char* kVersion = "#version 330 core\n";
inline constexpr const char* kVulkanVersion = "#version 450\n";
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
// Vulkan bindings of set 0.
inline constexpr int kFixedBlockBinding = 0;
inline constexpr int kVsConstBinding = 1;
inline constexpr int kPsConstBinding = 2;
inline constexpr int kFirstSamplerBinding = 3;

const char* Version(Api api);

// The vertex -> fragment declarations above, each with `qualifier` ("out" in
// a vertex stage, "in" in a fragment stage).
std::string VaryingDeclarations(const char* qualifier, Api api = Api::OpenGl);
// "uTexture<stage>".
std::string SamplerName(int stage);
// "uniform sampler2D uTexture<stage>;\n", bound at its binding for Vulkan.
std::string SamplerDeclaration(int stage, Api api);
// "out vec4 fragColor;\n", at location 0 for Vulkan.
std::string FragColorDeclaration(Api api);
// "uniform vec4 uVsConst[96];\n" and "uniform vec4 uPsConst[8];\n" (for
// Vulkan each in a block of its own).
std::string VsConstDeclaration(Api api = Api::OpenGl);
std::string PsConstDeclaration(Api api = Api::OpenGl);
// Uniforms given as "TYPE NAME;\n" lines: each prefixed "uniform " for GL,
// for Vulkan indented in the std140 block `block` at `binding`.
std::string UniformDeclarations(const std::string& lines, const char* block, int binding, Api api);
// Vulkan's position statement for a Direct3D clip position held in `clip`.
std::string VulkanPositionStatement(const char* clip);
} // namespace glsl
