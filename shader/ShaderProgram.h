#pragma once

// An assembled shader program: the checked form of one vertex shader 1.x or
// pixel shader 1.x assembly text, ready to be translated to GLSL.

#include <array>
#include <cstdint>
#include <vector>

enum class ShaderKind : std::uint8_t { Vertex, Pixel };

enum class RegisterType : std::uint8_t {
    Temp,        // rN
    Input,       // vN (vertex attributes; pixel shader: iterated colours)
    Const,       // cN
    Address,     // a0 (vertex shader)
    Texture,     // tN (pixel shader)
    Position,    // oPos
    Fog,         // oFog
    PointSize,   // oPts
    ColorOut,    // oD0, oD1
    TexCoordOut, // oT0..oT7
};

enum class Opcode : std::uint8_t {
    Nop,
    Mov,
    Add,
    Sub,
    Mul,
    Mad,
    Dp3,
    Dp4,
    Rcp,
    Rsq,
    Min,
    Max,
    Slt,
    Sge,
    Exp,
    ExpP,
    Log,
    LogP,
    Lit,
    Dst,
    Frc,
    M3x2,
    M3x3,
    M3x4,
    M4x3,
    M4x4,
    Lrp,      // pixel shader
    Cnd,      // pixel shader
    Cmp,      // pixel shader 1.2+
    Tex,      // pixel shader: sample stage N with coordinate N
    TexCoord, // pixel shader: coordinate N as a colour
    TexKill,  // pixel shader
};

// Source modifiers in the order the hardware applies them: the bias/scale
// first, then the negation. Complement is 1 - x.
enum class SourceModifier : std::uint8_t {
    None,
    Negate,
    Bias,       // x - 0.5
    BiasNegate, // -(x - 0.5)
    SignScale,  // _bx2: 2 * (x - 0.5)
    SignScaleNegate,
    Complement, // 1 - x
    X2,         // 2 * x
    X2Negate,
};

struct SourceOperand {
    RegisterType type = RegisterType::Temp;
    std::uint16_t index = 0;
    // Vertex shader constants only: c[a0.x + index].
    bool relative = false;
    // Component read for output x, y, z, w (0 = x .. 3 = w).
    std::array<std::uint8_t, 4> swizzle{0, 1, 2, 3};
    SourceModifier modifier = SourceModifier::None;
};

struct DestOperand {
    RegisterType type = RegisterType::Temp;
    std::uint16_t index = 0;
    std::uint8_t writeMask = 0xF; // bit 0 = x .. bit 3 = w
    bool saturate = false;        // _sat
    // Result scale as a power of two: 1 = _x2, 2 = _x4, -1 = _d2.
    std::int8_t shift = 0;
};

struct Instruction {
    Opcode opcode = Opcode::Nop;
    bool hasDest = false;
    DestOperand dest;
    std::uint8_t sourceCount = 0;
    std::array<SourceOperand, 3> sources{};
    // Pixel shader: paired with the previous instruction ('+' prefix).
    bool coissue = false;
    int line = 0; // 1-based line in the assembly text
};

// def cN, x, y, z, w
struct DefConstant {
    std::uint16_t index = 0;
    std::array<float, 4> value{};
};

struct ShaderProgram {
    ShaderKind kind = ShaderKind::Vertex;
    std::uint8_t versionMajor = 1;
    std::uint8_t versionMinor = 1;
    std::vector<Instruction> instructions;
    std::vector<DefConstant> constants;
    // Bit N set: register vN is read (vertex shader: attribute location N).
    std::uint32_t inputsRead = 0;
    // Bit N set: texture stage N is sampled (pixel shader).
    std::uint32_t samplersUsed = 0;
};
