/*
 * Turns an assembled pixel shader 1.x program into the text of a GLSL fragment shader.
 * TranslatePixelShader refuses other kinds of program and hands the rest to Run, which declares
 * the interface, copies colours and constants into local variables and then appends one block of
 * GLSL per co-issued group. Each instruction passes Check before Emit, because Emit and Register
 * build variable names from register indices without testing them. The first refusal ends the
 * translation, with the reason in `error` and `glsl` left empty.
 */
#include "shader/GlslInterface.h"
#include "shader/ShaderGlsl.h"
#include "shader/ShaderOperand.h"
#include "shader/ShaderTranslate.h"

#include <algorithm>

namespace {

// Check accepts indices below these counts, while Run declares v0, v1, r0 and r1 by hand: raising
// kColors or kTemps without adding declarations there would let through names the GLSL lacks.
constexpr int kColors = 2;
constexpr int kTemps = 2;
constexpr int kTextures = 4;

// Pixel shader 1.x keeps every value in [-1, 1], like the hardware of its
// time: constants (def included) are clamped when read, arithmetic results
// when written. Colour and texture inputs lie in [0, 1].
class PixelTranslator {
  public:
    PixelTranslator(const ShaderProgram& program, glsl::Api api) : p_(program), api_(api) {}
    bool Run(std::string& glsl, std::string& error);

  private:
    bool Check(const Instruction& ins, std::string& error) const;
    std::string Register(const SourceOperand& src) const;
    // One instruction: "s<slot> = ..." into `compute`, the masked write into
    // `commit`, so a co-issued pair reads its sources before either writes.
    bool Emit(const Instruction& ins, int slot, std::string& compute, std::string& commit,
              std::string& error) const;

    // Held by reference, so the program must outlive the translator.
    const ShaderProgram& p_;
    glsl::Api api_;
};

std::string PixelTranslator::Register(const SourceOperand& src) const {
    switch (src.type) {
    case RegisterType::Temp:
        return "r" + std::to_string(src.index);
    case RegisterType::Texture:
        return "t" + std::to_string(src.index);
    case RegisterType::Input:
        return "v" + std::to_string(src.index);
    case RegisterType::Const:
        return "c" + std::to_string(src.index);
    default:
        return "vec4(0.0)";
    }
}

bool PixelTranslator::Check(const Instruction& ins, std::string& error) const {
    for (int i = 0; i < ins.sourceCount && i < 3; ++i) {
        const SourceOperand& src = ins.sources[static_cast<std::size_t>(i)];
        // A source needs a fixed index within the declared registers: r1 passes, r2 is refused,
        // and so is any relative addressing.
        const bool ok =
            !src.relative && ((src.type == RegisterType::Temp && src.index < kTemps) ||
                              (src.type == RegisterType::Texture && src.index < kTextures) ||
                              (src.type == RegisterType::Input && src.index < kColors) ||
                              (src.type == RegisterType::Const && src.index < glsl::kPsConstCount));
        if (!ok) {
            error = "line " + std::to_string(ins.line) + ": source " +
                    RegisterName(src.type, src.index) + " cannot be read by a pixel shader";
            return false;
        }
    }
    if (ins.hasDest) {
        const DestOperand& d = ins.dest;
        const bool ok = (d.type == RegisterType::Temp && d.index < kTemps) ||
                        (d.type == RegisterType::Texture && d.index < kTextures);
        if (!ok) {
            error = "line " + std::to_string(ins.line) + ": destination " +
                    RegisterName(d.type, d.index) + " cannot be written by a pixel shader";
            return false;
        }
    }
    return true;
}

bool PixelTranslator::Emit(const Instruction& ins, int slot, std::string& compute,
                           std::string& commit, std::string& error) const {
    // The slot is the place within the co-issued group: a pair computes into s0 and s1, which
    // keeps its results apart in their shared block.
    const std::string s = "s" + std::to_string(slot);
    const std::string index = std::to_string(ins.dest.index);
    const std::string coord = std::string(glsl::kTexCoord) + "[" + index + "]";
    switch (ins.opcode) {
    case Opcode::Nop:
        return true;
    case Opcode::Tex:
        // The destination's number also picks the sampler and the texture coordinate. No register
        // variable is read, so the text can go straight into `commit`.
        commit += "    t" + index + " = texture(" + glsl::kSamplerPrefix + index + ", " + coord +
                  ".xy);\n";
        return true;
    case Opcode::TexCoord:
        commit += "    t" + index + " = vec4(clamp(" + coord + ".xyz, 0.0, 1.0), 1.0);\n";
        return true;
    case Opcode::TexKill:
        // Tests the interpolated coordinate itself, since a copy clamped to [0, 1] would hide the
        // sign: (0.2, -0.1, 0.5) discards the fragment.
        commit += "    if (any(lessThan(" + coord + ".xyz, vec3(0.0)))) discard;\n";
        return true;
    default:
        break;
    }
    const SourceText source = [&](int i, int) {
        const SourceOperand& src = ins.sources[static_cast<std::size_t>(i)];
        return GlslSource(src, Register(src));
    };
    const std::string expr = GlslOperation(ins, source);
    const std::uint8_t mask = EffectiveWriteMask(ins);
    // Having an expression is not enough: the opcodes named here are refused even if GlslOperation
    // has text for them, and so is an instruction without a destination or with an empty write
    // mask.
    if (expr.empty() || !ins.hasDest || mask == 0 || ins.opcode == Opcode::Rcp ||
        ins.opcode == Opcode::Rsq || ins.opcode == Opcode::Lit || ins.opcode == Opcode::Dst ||
        ins.opcode == Opcode::ExpP || ins.opcode == Opcode::LogP || ins.opcode == Opcode::Log) {
        error = "line " + std::to_string(ins.line) + ": instruction not available in pixel shaders";
        return false;
    }
    compute += "    vec4 " + s + " = " + expr + ";\n";
    // The shift is a power of two: 2 multiplies by 4, -1 by 0.5. Scaling comes before the clamp,
    // so 1.5 with shift -1 gives 0.75, where clamping first would give 0.5.
    if (ins.dest.shift != 0) {
        const float scale = ins.dest.shift > 0 ? static_cast<float>(1 << ins.dest.shift)
                                               : 1.0f / static_cast<float>(1 << -ins.dest.shift);
        compute += "    " + s + " *= " + GlslFloat(scale) + ";\n";
    }
    compute +=
        "    " + s + " = clamp(" + s + ", " + (ins.dest.saturate ? "0.0" : "-1.0") + ", 1.0);\n";
    const std::string dest = (ins.dest.type == RegisterType::Temp ? "r" : "t") + index;
    const std::string m = GlslMask(mask);
    // The mask stands on both sides so that the component counts agree; components outside it keep
    // their old value.
    commit += "    " + dest + m + " = " + s + m + ";\n";
    return true;
}

bool PixelTranslator::Run(std::string& glsl, std::string& error) {
    std::string out = glsl::Version(api_);
    out += glsl::VaryingDeclarations("in", api_);
    out += glsl::FragColorDeclaration(api_);
    for (int i = 0; i < kTextures; ++i) {
        // One bit per texture stage: a value of 5 declares samplers 0 and 2.
        if ((p_.samplersUsed & (1u << i)) != 0) {
            out += glsl::SamplerDeclaration(i, api_);
        }
    }
    out += glsl::PsConstDeclaration(api_);
    out += "void main() {\n";
    out += "    vec4 v0 = clamp(" + std::string(glsl::kDiffuse) + ", 0.0, 1.0);\n";
    out += "    vec4 v1 = clamp(" + std::string(glsl::kSpecular) + ", 0.0, 1.0);\n";
    for (int i = 0; i < glsl::kPsConstCount; ++i) {
        std::string value = std::string(glsl::kPsConst) + "[" + std::to_string(i) + "]";
        // A def takes the place of the uniform with its index. The loop does not stop at a match,
        // so the last of several defs for one index wins.
        for (const DefConstant& def : p_.constants) {
            if (def.index == i) {
                value = GlslVec4(def.value);
            }
        }
        out += "    vec4 c" + std::to_string(i) + " = clamp(" + value + ", -1.0, 1.0);\n";
    }
    // Zeroed because GLSL leaves an unset local undefined, and a program may read a register it
    // has not written.
    out += "    vec4 r0 = vec4(0.0);\n    vec4 r1 = vec4(0.0);\n";
    for (int i = 0; i < kTextures; ++i) {
        out += "    vec4 t" + std::to_string(i) + " = vec4(0.0);\n";
    }
    const std::vector<Instruction>& list = p_.instructions;
    for (std::size_t i = 0; i < list.size();) {
        // A co-issued group: this instruction and the '+' ones after it.
        std::size_t end = i + 1;
        while (end < list.size() && list[end].coissue) {
            ++end;
        }
        std::string compute;
        std::string commit;
        for (std::size_t k = i; k < end; ++k) {
            if (!Check(list[k], error) ||
                !Emit(list[k], static_cast<int>(k - i), compute, commit, error)) {
                return false;
            }
        }
        // The braces give each group a scope of its own, so the next one can declare s0 again.
        out += "    {\n" + compute + commit + "    }\n";
        i = end;
    }
    out += "    " + std::string(glsl::kFragColor) + " = r0;\n";
    out += "}\n";
    glsl = std::move(out);
    return true;
}

} // namespace

bool TranslatePixelShader(const ShaderProgram& program, std::string& glsl, std::string& error,
                          glsl::Api api) {
    glsl.clear();
    error.clear();
    if (program.kind != ShaderKind::Pixel) {
        error = "not a pixel shader";
        return false;
    }
    PixelTranslator translator(program, api);
    if (!translator.Run(glsl, error)) {
        glsl.clear();
        return false;
    }
    return true;
}
