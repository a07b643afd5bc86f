/*
 * Turns a token list into fields with byte offsets. The parser walks the tokens once, and a
 * running size places each field. It fills a local declaration that reaches the caller only at a
 * valid end token, so a refused list leaves the output untouched.
 */
#include "platform/VertexDeclaration.h"

namespace {
// Declaration token fields.
constexpr std::uint32_t kTokenTypeShift = 29;
constexpr std::uint32_t kTokenStream = 1;
constexpr std::uint32_t kTokenStreamData = 2;
constexpr std::uint32_t kSkipBit = 0x10000000u;
constexpr std::uint32_t kColorType = 4;
} // namespace

std::uint32_t VertexFieldBytes(VertexFieldType type) {
    // Works from the enum's order: Float1 is 0 and takes 4 bytes, Float3 is 2 and takes 12.
    return type == VertexFieldType::Color ? 4 : 4 * (static_cast<std::uint32_t>(type) + 1);
}

bool ParseVertexDeclaration(const std::uint32_t* tokens, std::uint32_t maxTokens,
                            VertexDeclaration& out) {
    if (tokens == nullptr) {
        return false;
    }
    VertexDeclaration declaration;
    std::uint32_t registersSeen = 0;
    bool streamOpen = false;
    for (std::uint32_t i = 0; i < maxTokens; ++i) {
        const std::uint32_t token = tokens[i];
        if (token == kDeclarationEnd) {
            if (!streamOpen || declaration.count == 0) {
                return false;
            }
            out = declaration;
            return true;
        }
        const std::uint32_t type = token >> kTokenTypeShift;
        if (type == kTokenStream) {
            // Only stream 0 exists, and only once.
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
            // The skip count is in 4-byte units, so 3 moves the next field 12 bytes on.
            declaration.size += 4 * ((token >> 16) & 0xFu);
            continue;
        }
        const std::uint32_t dataType = (token >> 16) & 0xFu;
        const std::uint32_t reg = token & 0x1Fu;
        // The fields read above leave bits 5 to 15 and 20 to 27, which must be zero. Five register
        // bits can hold up to 31, hence the range test.
        if ((token & 0x0FF0FFE0u) != 0 || reg >= 16 || (registersSeen & (1u << reg)) ||
            declaration.count == VertexDeclaration::kMaxFields || dataType > kColorType) {
            return false;
        }
        registersSeen |= 1u << reg;
        VertexField& field = declaration.fields[declaration.count++];
        field.reg = reg;
        field.type = static_cast<VertexFieldType>(dataType);
        field.offset = declaration.size;
        declaration.size += VertexFieldBytes(field.type);
    }
    // The tokens ran out before an end token.
    return false;
}
