/*
 * Works out where each attribute sits in a packed vertex, from either a vertex format code or a
 * list of declaration tokens. Both parsers append through Add, so the order of its calls is the
 * order in memory. Each fills a local layout and copies it out only on success, leaving the
 * caller's layout untouched on failure.
 */
#include "platform/gl/VertexLayout.h"

#include "platform/Device.h"

namespace {
void Add(VertexLayout& layout, GLuint location, GLint components, GLenum type, GLboolean normalized,
         std::uint32_t bytes) {
    // Add does not test for a full array; callers must keep count below its size.
    VertexAttribute& a = layout.attributes[layout.count++];
    a.location = location;
    a.components = components;
    a.type = type;
    a.normalized = normalized;
    a.offset = layout.size;
    layout.size += bytes;
}

std::uint32_t TexCoordFloats(std::uint32_t fvf, std::uint32_t set) {
    static constexpr std::uint32_t kFloats[4] = {2, 3, 4, 1};
    // Each set has two bits, starting at bit 16, and code 0 means two floats. For fvf 0x00040000,
    // set 1 reads code 1 and gets three floats.
    return kFloats[(fvf >> (set * 2 + 16)) & 3u];
}

// Declaration token fields.
constexpr std::uint32_t kTokenTypeShift = 29;
constexpr std::uint32_t kTokenStream = 1;
constexpr std::uint32_t kTokenStreamData = 2;
constexpr std::uint32_t kTokenEnd = 0xFFFFFFFFu;
constexpr std::uint32_t kSkipBit = 0x10000000u;
} // namespace

// Position, normal, diffuse and one two-float set land at offsets 0, 12, 24 and 28, for a size of
// 36.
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

bool LayoutFromDeclaration(const std::uint32_t* tokens, std::uint32_t maxTokens,
                           VertexLayout& out) {
    if (tokens == nullptr) {
        return false;
    }
    VertexLayout layout;
    std::uint32_t registersSeen = 0;
    bool streamOpen = false;
    for (std::uint32_t i = 0; i < maxTokens; ++i) {
        const std::uint32_t token = tokens[i];
        // Tested before the type, since the end token's top three bits read as 7 and would be
        // refused below.
        if (token == kTokenEnd) {
            if (!streamOpen || layout.count == 0) {
                return false;
            }
            out = layout;
            return true;
        }
        const std::uint32_t type = token >> kTokenTypeShift;
        if (type == kTokenStream) {
            // Only stream 0 exists on this device, and only once.
            if ((token & 0x0FFFFFFFu) != 0 || streamOpen) {
                return false;
            }
            streamOpen = true;
            continue;
        }
        if (type != kTokenStreamData || !streamOpen) {
            return false;
        }
        if (token & kSkipBit) {
            // A skip moves the offset on without adding an attribute: 0x50020000 skips two 4-byte
            // units, 8 bytes.
            layout.size += 4 * ((token >> 16) & 0xFu);
            continue;
        }
        const std::uint32_t dataType = (token >> 16) & 0xFu;
        const std::uint32_t reg = token & 0x1Fu;
        // Refuses stray bits, registers above 15, a register named twice and a full array. The
        // range test comes before the shift by reg.
        if ((token & 0x0FF0FFE0u) != 0 || reg >= 16 || (registersSeen & (1u << reg)) ||
            layout.count == VertexLayout::kMaxAttributes) {
            return false;
        }
        registersSeen |= 1u << reg;
        switch (dataType) {
        case 0: // FLOAT1 .. FLOAT4
        case 1:
        case 2:
        case 3:
            // Token 0x40020003 puts three floats, 12 bytes, in register 3.
            Add(layout, reg, static_cast<GLint>(dataType + 1), GL_FLOAT, GL_FALSE,
                4 * (dataType + 1));
            break;
        case 4: // D3DCOLOR
            Add(layout, reg, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
            break;
        default:
            return false;
        }
    }
    // No end token came within maxTokens, so the list counts as invalid.
    return false;
}
