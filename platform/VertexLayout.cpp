/*
 * Builds vertex layouts from two sources. For an FVF code, fields are appended in a fixed order
 * and each offset is the sum of the sizes before it. For a declaration, the offsets are copied
 * from the parsed fields. The functions that can fail write their output only on success.
 */
#include "platform/VertexLayout.h"

#include "platform/Device.h"

namespace {
// Appends one attribute at the current end and grows the vertex by `bytes`, so the order of calls
// is the order in memory. Position, normal, diffuse and one two-float set land at 0, 12, 24 and
// 28, for a size of 36.
void Add(VertexLayout& layout, GLuint location, GLint components, GLenum type, GLboolean normalized,
         std::uint32_t bytes) {
    VertexAttribute& a = layout.attributes[layout.count++];
    a.location = location;
    a.components = components;
    a.type = type;
    a.normalized = normalized;
    a.offset = layout.size;
    layout.size += bytes;
}

// Each set has two bits, from bit 16 up. The codes are not in numeric order: 0 means two floats
// and 3 means one.
std::uint32_t TexCoordFloats(std::uint32_t fvf, std::uint32_t set) {
    static constexpr std::uint32_t kFloats[4] = {2, 3, 4, 1};
    return kFloats[(fvf >> (set * 2 + 16)) & 3u];
}
} // namespace

bool LayoutFromFvf(std::uint32_t fvf, VertexLayout& out) {
    if (FvfStride(fvf) == 0) {
        return false;
    }
    VertexLayout layout;
    layout.id = fvf;
    Add(layout, ffloc::kPosition, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & Fvf::Normal) {
        Add(layout, ffloc::kNormal, 3, GL_FLOAT, GL_FALSE, 12);
        layout.hasNormal = true;
    }
    // Packed ARGB sits in memory as B, G, R, A.
    if (fvf & Fvf::Diffuse) {
        Add(layout, ffloc::kDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        layout.hasDiffuse = true;
    }
    if (fvf & Fvf::Specular) {
        Add(layout, ffloc::kSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        layout.hasSpecular = true;
    }
    const std::uint32_t sets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
    for (std::uint32_t set = 0; set < sets; ++set) {
        const std::uint32_t floats = TexCoordFloats(fvf, set);
        Add(layout, ffloc::kTexCoord0 + set, static_cast<GLint>(floats), GL_FLOAT, GL_FALSE,
            4 * floats);
    }
    layout.texCoordSets = sets;
    out = layout;
    return true;
}

VertexLayout LayoutFromDeclaration(const VertexDeclaration& declaration) {
    VertexLayout layout;
    for (std::uint32_t i = 0; i < declaration.count; ++i) {
        const VertexField& field = declaration.fields[i];
        // Cannot overrun for a parsed declaration: both arrays hold 16 entries.
        VertexAttribute& a = layout.attributes[layout.count++];
        a.location = field.reg;
        a.offset = field.offset;
        if (field.type == VertexFieldType::Color) {
            a.components = GL_BGRA;
            a.type = GL_UNSIGNED_BYTE;
            a.normalized = GL_TRUE;
        } else {
            // Type and normalized keep their float defaults; Float3 is 2, giving 3 components.
            a.components = static_cast<GLint>(field.type) + 1;
        }
    }
    layout.size = declaration.size;
    return layout;
}

bool LayoutFromDeclaration(const std::uint32_t* tokens, std::uint32_t maxTokens,
                           VertexLayout& out) {
    VertexDeclaration declaration;
    if (!ParseVertexDeclaration(tokens, maxTokens, declaration)) {
        return false;
    }
    out = LayoutFromDeclaration(declaration);
    return true;
}
