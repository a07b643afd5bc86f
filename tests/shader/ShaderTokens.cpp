/*
 * Flattens an assembled program into 32-bit words: a version word, then each constant definition,
 * each instruction followed by its operand words, and an end word. Small functions map enum values
 * to numeric codes, and the destination and source builders pack those codes into bit fields on
 * top of a shared register encoding. No state is kept between calls and nothing is checked, so the
 * program is expected to have come through the assembler successfully.
 */
#include "tests/shader/ShaderTokens.h"

#include <cstring>

namespace {

// A value outside the enum falls out of the switch and yields 0xFFFF, the same low 16 bits as the
// end word.
std::uint32_t OpcodeToken(Opcode op) {
    switch (op) {
    case Opcode::Nop:
        return 0;
    case Opcode::Mov:
        return 1;
    case Opcode::Add:
        return 2;
    case Opcode::Sub:
        return 3;
    case Opcode::Mad:
        return 4;
    case Opcode::Mul:
        return 5;
    case Opcode::Rcp:
        return 6;
    case Opcode::Rsq:
        return 7;
    case Opcode::Dp3:
        return 8;
    case Opcode::Dp4:
        return 9;
    case Opcode::Min:
        return 10;
    case Opcode::Max:
        return 11;
    case Opcode::Slt:
        return 12;
    case Opcode::Sge:
        return 13;
    case Opcode::Exp:
        return 14;
    case Opcode::Log:
        return 15;
    case Opcode::Lit:
        return 16;
    case Opcode::Dst:
        return 17;
    case Opcode::Lrp:
        return 18;
    case Opcode::Frc:
        return 19;
    case Opcode::M4x4:
        return 20;
    case Opcode::M4x3:
        return 21;
    case Opcode::M3x4:
        return 22;
    case Opcode::M3x3:
        return 23;
    case Opcode::M3x2:
        return 24;
    case Opcode::TexCoord:
        return 64;
    case Opcode::TexKill:
        return 65;
    case Opcode::Tex:
        return 66;
    case Opcode::ExpP:
        return 78;
    case Opcode::LogP:
        return 79;
    case Opcode::Cnd:
        return 80;
    case Opcode::Cmp:
        return 88;
    }
    return 0xFFFF;
}

struct RegisterCode {
    std::uint32_t type;
    std::uint32_t index;
};

// Address and Texture share code 3; the shader kind in the version word tells them apart.
// Position, Fog and PointSize share code 4 and differ only by a fixed index, so the index passed
// in is ignored for them.
RegisterCode Code(RegisterType type, std::uint32_t index) {
    switch (type) {
    case RegisterType::Temp:
        return {0, index};
    case RegisterType::Input:
        return {1, index};
    case RegisterType::Const:
        return {2, index};
    case RegisterType::Address:
    case RegisterType::Texture:
        return {3, index};
    case RegisterType::Position:
        return {4, 0};
    case RegisterType::Fog:
        return {4, 1};
    case RegisterType::PointSize:
        return {4, 2};
    case RegisterType::ColorOut:
        return {5, index};
    case RegisterType::TexCoordOut:
        return {6, index};
    }
    return {0, 0};
}

// The type is split: its low three bits go to bits 28 to 30 and the next two to bits 11 and 12.
// Codes here reach only 6, so the second part stays 0. Constant c5 gives 0xA0000005.
std::uint32_t RegisterBits(RegisterType type, std::uint32_t index) {
    const RegisterCode c = Code(type, index);
    return 0x80000000u | ((c.type & 7u) << 28) | ((c.type & 0x18u) << 8) | (c.index & 0x7FFu);
}

std::uint32_t DestToken(const DestOperand& d) {
    std::uint32_t t = RegisterBits(d.type, d.index) | (std::uint32_t(d.writeMask) << 16);
    if (d.saturate) {
        t |= 1u << 20;
    }
    // The shift is a signed 4-bit field. Masking keeps the two's complement form, so -1 is stored
    // as 0xF.
    t |= (static_cast<std::uint32_t>(d.shift) & 0xFu) << 24;
    return t;
}

std::uint32_t ModifierCode(SourceModifier modifier) {
    switch (modifier) {
    case SourceModifier::None:
        return 0;
    case SourceModifier::Negate:
        return 1;
    case SourceModifier::Bias:
        return 2;
    case SourceModifier::BiasNegate:
        return 3;
    case SourceModifier::SignScale:
        return 4;
    case SourceModifier::SignScaleNegate:
        return 5;
    case SourceModifier::Complement:
        return 6;
    case SourceModifier::X2:
        return 7;
    case SourceModifier::X2Negate:
        return 8;
    }
    return 0xF;
}

std::uint32_t SourceToken(const SourceOperand& s) {
    std::uint32_t t = RegisterBits(s.type, s.index);
    for (int i = 0; i < 4; ++i) {
        // Two bits per component starting at bit 16, so each selector must be 0 to 3. The identity
        // order 0, 1, 2, 3 packs to 0xE4, which makes a plain v1 the word 0x90E40001.
        t |= std::uint32_t(s.swizzle[static_cast<std::size_t>(i)]) << (16 + 2 * i);
    }
    t |= ModifierCode(s.modifier) << 24;
    if (s.relative) {
        t |= 0x2000u;
    }
    return t;
}

} // namespace

std::vector<std::uint32_t> EncodeShaderTokens(const ShaderProgram& program) {
    std::vector<std::uint32_t> out;
    // The high half tells the shader kind and the low half holds major and minor in one byte each,
    // so vs.1.1 becomes 0xFFFE0101.
    out.push_back((program.kind == ShaderKind::Vertex ? 0xFFFE0000u : 0xFFFF0000u) |
                  (std::uint32_t(program.versionMajor) << 8) | program.versionMinor);
    for (const DefConstant& def : program.constants) {
        // 0x51 is the def opcode. A destination word and four raw floats follow it, six words in
        // all.
        out.push_back(0x51);
        DestOperand d;
        d.type = RegisterType::Const;
        d.index = def.index;
        out.push_back(DestToken(d));
        for (float v : def.value) {
            std::uint32_t bits = 0;
            // Copies the bit pattern rather than converting the value, so 1.0f is written as
            // 0x3F800000.
            std::memcpy(&bits, &v, sizeof bits);
            out.push_back(bits);
        }
    }
    for (const Instruction& ins : program.instructions) {
        out.push_back(OpcodeToken(ins.opcode) | (ins.coissue ? 0x40000000u : 0u));
        // These name a single t register, written as a destination word even for texkill, which
        // only tests it. Any sources are left out.
        if (ins.opcode == Opcode::Tex || ins.opcode == Opcode::TexCoord ||
            ins.opcode == Opcode::TexKill) {
            out.push_back(DestToken(ins.dest));
            continue;
        }
        if (ins.hasDest) {
            out.push_back(DestToken(ins.dest));
        }
        for (int i = 0; i < ins.sourceCount; ++i) {
            out.push_back(SourceToken(ins.sources[static_cast<std::size_t>(i)]));
        }
    }
    out.push_back(0x0000FFFFu);
    return out;
}
