#pragma once

// Vertex declarations: the token lists that tell a vertex shader where each
// input register lies in a vertex of stream 0. Backend-neutral; each device
// turns the fields into its own vertex input description.

#include <array>
#include <cstdint>

// A declaration longer than this is refused: nothing past it is read.
inline constexpr std::uint32_t kMaxDeclarationTokens = 64;
inline constexpr std::uint32_t kDeclarationEnd = 0xFFFFFFFFu;

enum class VertexFieldType : std::uint8_t { Float1, Float2, Float3, Float4, Color };

struct VertexField {
    std::uint32_t reg = 0; // input register vN, 0..15
    VertexFieldType type = VertexFieldType::Float1;
    std::uint32_t offset = 0; // bytes from the start of the vertex
};

struct VertexDeclaration {
    static constexpr std::size_t kMaxFields = 16;
    std::array<VertexField, kMaxFields> fields{};
    std::uint32_t count = 0;
    std::uint32_t size = 0; // bytes of one vertex that the fields (and skips) cover
};

// Bytes one field of `type` takes.
std::uint32_t VertexFieldBytes(VertexFieldType type);

// Parses stream-0 tokens up to the end token (at most maxTokens are read).
// Accepts STREAM(0), REG(n, FLOAT1..4 | D3DCOLOR), SKIP(n) and END; any other
// token, a register above 15 or a register given twice makes it false.
bool ParseVertexDeclaration(const std::uint32_t* tokens, std::uint32_t maxTokens,
                            VertexDeclaration& out);
