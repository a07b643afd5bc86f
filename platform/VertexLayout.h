#pragma once

// Where the fields of one vertex lie and which attribute location each feeds:
// from an FVF code (fixed-function programs) or from a vertex declaration
// (vertex shaders: register vN is location N).

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "platform/VertexDeclaration.h"

// Attribute locations of the generated fixed-function vertex stage.
namespace ffloc {
inline constexpr GLuint kPosition = 0;
inline constexpr GLuint kNormal = 1;
inline constexpr GLuint kDiffuse = 2;
inline constexpr GLuint kSpecular = 3;
inline constexpr GLuint kTexCoord0 = 4; // set n at 4 + n
} // namespace ffloc

struct VertexAttribute {
    GLuint location = 0;
    GLint components = 0; // 1..4, or GL_BGRA for a packed ARGB colour
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
    std::uint32_t offset = 0;
};

struct VertexLayout {
    static constexpr std::size_t kMaxAttributes = 16;
    std::array<VertexAttribute, kMaxAttributes> attributes{};
    std::uint32_t count = 0;
    std::uint32_t size = 0; // bytes of one vertex that the attributes read
    // Names the layout for the vertex-array cache: the FVF code (even) or the
    // shader handle (odd).
    std::uint32_t id = 0;
    bool hasNormal = false;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    std::uint32_t texCoordSets = 0;
};

// False for a code FvfStride refuses.
bool LayoutFromFvf(std::uint32_t fvf, VertexLayout& out);
// The layout of a parsed declaration: register vN feeds location N.
VertexLayout LayoutFromDeclaration(const VertexDeclaration& declaration);
// Parses the tokens (see ParseVertexDeclaration) into a layout; false for a
// declaration the parser refuses.
bool LayoutFromDeclaration(const std::uint32_t* tokens, std::uint32_t maxTokens, VertexLayout& out);
