/*
 * Turns decoded operands and instructions into GLSL expression text. GlslOperation asks its
 * SourceText callback for each operand it needs, and GlslSource can supply that text with swizzle
 * and modifier applied. The resulting vec4 is meant to be stored through the components that
 * EffectiveWriteMask allows. The op* functions named in the output, such as opRcp, must be defined
 * in the shader that receives it.
 */
#include "shader/ShaderGlsl.h"

#include <charconv>

std::string GlslFloat(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // to_chars writes 1.0f as "1", which GLSL would read as an int, so a fraction is added;
    // "1e+30" is already a float.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string GlslVec4(const std::array<float, 4>& value) {
    return "vec4(" + GlslFloat(value[0]) + ", " + GlslFloat(value[1]) + ", " + GlslFloat(value[2]) +
           ", " + GlslFloat(value[3]) + ")";
}

std::string GlslMask(std::uint8_t mask) {
    std::string out = ".";
    for (int i = 0; i < 4; ++i) {
        if ((mask & (1u << i)) != 0) {
            out += "xyzw"[i];
        }
    }
    return out;
}

std::string GlslSource(const SourceOperand& source, const std::string& base) {
    std::string expr = base;
    const auto& s = source.swizzle;
    // The swizzle goes on before the modifier, so r0.x with Bias becomes (r0.xxxx - 0.5).
    if (!(s[0] == 0 && s[1] == 1 && s[2] == 2 && s[3] == 3)) {
        expr += '.';
        for (std::uint8_t c : s) {
            expr += "xyzw"[c & 3];
        }
    }
    // Each modified form is bracketed so that it can sit inside a product, as in a * (-b).
    // SignScale maps 0..1 to -1..1, for example 0.75 to 0.5.
    switch (source.modifier) {
    case SourceModifier::None:
        return expr;
    case SourceModifier::Negate:
        return "(-" + expr + ")";
    case SourceModifier::Bias:
        return "(" + expr + " - 0.5)";
    case SourceModifier::BiasNegate:
        return "(-(" + expr + " - 0.5))";
    case SourceModifier::SignScale:
        return "(2.0 * (" + expr + " - 0.5))";
    case SourceModifier::SignScaleNegate:
        return "(-2.0 * (" + expr + " - 0.5))";
    case SourceModifier::Complement:
        return "(1.0 - " + expr + ")";
    case SourceModifier::X2:
        return "(2.0 * " + expr + ")";
    case SourceModifier::X2Negate:
        return "(-2.0 * " + expr + ")";
    }
    return expr;
}

namespace {

// Builds one dot product per row, asking the callback for source 1 at row r while source 0 stays
// the same. Rows beyond the macro's count become 0.0 to fill the vec4, and EffectiveWriteMask
// clears their bits.
std::string Matrix(const SourceText& source, int rows, int size) {
    const std::string a = source(0, 0);
    std::string out = "vec4(";
    for (int r = 0; r < 4; ++r) {
        if (r > 0) {
            out += ", ";
        }
        if (r >= rows) {
            out += "0.0";
        } else if (size == 3) {
            out += "dot((" + a + ").xyz, (" + source(1, r) + ").xyz)";
        } else {
            out += "dot(" + a + ", " + source(1, r) + ")";
        }
    }
    return out + ")";
}

} // namespace

// Sums come back without outer brackets, so a caller that extends the expression must add its own.
std::string GlslOperation(const Instruction& ins, const SourceText& source) {
    auto s = [&](int i) { return source(i, 0); };
    switch (ins.opcode) {
    case Opcode::Mov:
        return s(0);
    case Opcode::Add:
        return s(0) + " + " + s(1);
    case Opcode::Sub:
        return s(0) + " - " + s(1);
    case Opcode::Mul:
        return s(0) + " * " + s(1);
    case Opcode::Mad:
        return s(0) + " * " + s(1) + " + " + s(2);
    case Opcode::Dp3:
        return "vec4(dot((" + s(0) + ").xyz, (" + s(1) + ").xyz))";
    case Opcode::Dp4:
        return "vec4(dot(" + s(0) + ", " + s(1) + "))";
    case Opcode::Rcp:
        return "opRcp((" + s(0) + ").w)";
    case Opcode::Rsq:
        return "opRsq((" + s(0) + ").w)";
    case Opcode::Min:
        return "min(" + s(0) + ", " + s(1) + ")";
    case Opcode::Max:
        return "max(" + s(0) + ", " + s(1) + ")";
    case Opcode::Slt:
        // The bool vector converts to 1.0 where the test holds and 0.0 elsewhere.
        return "vec4(lessThan(" + s(0) + ", " + s(1) + "))";
    case Opcode::Sge:
        return "vec4(greaterThanEqual(" + s(0) + ", " + s(1) + "))";
    case Opcode::Exp:
        return "vec4(exp2((" + s(0) + ").w))";
    case Opcode::ExpP:
        return "opExpP((" + s(0) + ").w)";
    case Opcode::Log:
        return "opLog((" + s(0) + ").w)";
    case Opcode::LogP:
        return "opLogP((" + s(0) + ").w)";
    case Opcode::Lit:
        return "opLit(" + s(0) + ")";
    case Opcode::Dst:
        return "opDst(" + s(0) + ", " + s(1) + ")";
    case Opcode::Frc:
        return "fract(" + s(0) + ")";
    case Opcode::M3x2:
        return Matrix(source, 2, 3);
    case Opcode::M3x3:
        return Matrix(source, 3, 3);
    case Opcode::M3x4:
        return Matrix(source, 4, 3);
    case Opcode::M4x3:
        return Matrix(source, 3, 4);
    case Opcode::M4x4:
        return Matrix(source, 4, 4);
    case Opcode::Lrp:
        // lrp is s0 * s1 + (1 - s0) * s2, while mix weights its second argument, hence the
        // reversed order: sources 0.25, 8, 4 give 5.
        return "mix(" + s(2) + ", " + s(1) + ", " + s(0) + ")";
    case Opcode::Cnd:
        // mix with a bool vector selects per component, taking source 1 where true. Exactly 0.5
        // fails this test and takes source 2; in cmp below, exactly 0 passes and takes source 1.
        return "mix(" + s(2) + ", " + s(1) + ", greaterThan(" + s(0) + ", vec4(0.5)))";
    case Opcode::Cmp:
        return "mix(" + s(2) + ", " + s(1) + ", greaterThanEqual(" + s(0) + ", vec4(0.0)))";
    case Opcode::Nop:
    case Opcode::Tex:
    case Opcode::TexCoord:
    case Opcode::TexKill:
        break;
    }
    return {};
}

std::uint8_t EffectiveWriteMask(const Instruction& ins) {
    std::uint8_t limit = 0xF;
    switch (ins.opcode) {
    case Opcode::M3x2:
        limit = 0x3;
        break;
    case Opcode::M3x3:
    case Opcode::M4x3:
        limit = 0x7;
        break;
    // m3x4 and m4x4 fill all four rows and need no limit. The limits match OpcodeWriteLimit, so
    // change both together.
    default:
        break;
    }
    return static_cast<std::uint8_t>(ins.dest.writeMask & limit);
}
