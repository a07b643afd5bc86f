/*
 * Writes the GLSL text for an assembled vertex shader. TranslateVertexShader tests the program's
 * kind and hands it to a VertexTranslator, whose Run emits the declarations, the helper functions
 * and then a main() that follows the instructions in order. Each instruction other than Nop passes
 * Check before Register and Dest turn its operands into GLSL names, and Register relies on the
 * ranges tested there. Shader registers become local variables of main(), and position, colours
 * and texture coordinates are copied to the real outputs at the end. The first instruction that is
 * refused ends the translation with an error and no text.
 */
#include "shader/ShaderTranslate.h"

#include "shader/GlslInterface.h"
#include "shader/ShaderGlsl.h"
#include "shader/ShaderOperand.h"

namespace {

// These counts cover v0 to v15 and r0 to r11. Run declares registers by them and Check tests
// against them, so the two agree. kInputs must not exceed 32, the number of bits in inputsRead.
constexpr int kInputs = 16;
constexpr int kTemps = 12;

// Scalar operations with Direct3D's results at the edges: rcp(0) = +inf,
// rsq uses |x|, log(0) = -inf; expp and logp give their four-part results.
constexpr const char* kHelpers = R"(float opInf() { return uintBitsToFloat(0x7F800000u); }
vec4 opRcp(float x) { return vec4(x == 0.0 ? opInf() : 1.0 / x); }
vec4 opRsq(float x) { float a = abs(x); return vec4(a == 0.0 ? opInf() : 1.0 / sqrt(a)); }
vec4 opLog(float x) { float a = abs(x); return vec4(a == 0.0 ? -opInf() : log2(a)); }
vec4 opExpP(float x) { float f = floor(x); return vec4(exp2(f), x - f, exp2(x), 1.0); }
vec4 opLogP(float x) {
    float a = abs(x);
    if (a == 0.0) return vec4(-opInf(), 1.0, -opInf(), 1.0);
    float e = floor(log2(a));
    float m = a * exp2(-e);
    if (m >= 2.0) { e += 1.0; m *= 0.5; }
    if (m < 1.0) { e -= 1.0; m *= 2.0; }
    return vec4(e, m, log2(a), 1.0);
}
vec4 opLit(vec4 s) {
    vec4 r = vec4(1.0, 0.0, 0.0, 1.0);
    if (s.x > 0.0) {
        r.y = s.x;
        if (s.y > 0.0) r.z = pow(s.y, clamp(s.w, -128.0, 128.0));
    }
    return r;
}
vec4 opDst(vec4 a, vec4 b) { return vec4(1.0, a.y * b.y, a.z, b.w); }
)";

// Keeps a reference to the program and pointers into its `constants`, so the program must outlive
// the translator and that vector must not change meanwhile.
class VertexTranslator {
  public:
    VertexTranslator(const ShaderProgram& program, glsl::Api api) : p_(program), api_(api) {
        for (const DefConstant& def : program.constants) {
            // defs_ has a slot only for indices below kVsConstCount.
            if (def.index < glsl::kVsConstCount) {
                defs_[def.index] = &def;
            }
        }
    }

    bool Run(std::string& glsl, std::string& error);

  private:
    std::string Register(const SourceOperand& src, int row) const;
    std::string Dest(const DestOperand& dest) const;
    bool Check(const Instruction& ins, std::string& error) const;

    const ShaderProgram& p_;
    glsl::Api api_;
    const DefConstant* defs_[glsl::kVsConstCount] = {};
};

// `row` is added to the register number for matrix instructions: with c4 as the matrix operand,
// row 2 reads c6.
std::string VertexTranslator::Register(const SourceOperand& src, int row) const {
    const int index = src.index + row;
    switch (src.type) {
    case RegisterType::Temp:
        return "r" + std::to_string(index);
    case RegisterType::Input:
        return "vsIn" + std::to_string(index);
    case RegisterType::Const:
        // The value of a0 is known only when the shader runs, so the range test and the def lookup
        // move into the emitted vsConstAt function.
        if (src.relative) {
            return "vsConstAt(a0 + " + std::to_string(index) + ")";
        }
        // A def value is written out as a literal and so takes precedence over the uniform array.
        // The index is within defs_ because Check has tested it, the last matrix row included.
        if (defs_[index] != nullptr) {
            return GlslVec4(defs_[index]->value);
        }
        return std::string(glsl::kVsConst) + "[" + std::to_string(index) + "]";
    default:
        return "vec4(0.0)";
    }
}

// Names one of the locals Run declares in main(). a0 is not among the cases because Run writes it
// separately.
std::string VertexTranslator::Dest(const DestOperand& dest) const {
    switch (dest.type) {
    case RegisterType::Temp:
        return "r" + std::to_string(dest.index);
    case RegisterType::Position:
        return "oPos";
    case RegisterType::Fog:
        return "oFog";
    case RegisterType::PointSize:
        return "oPts";
    case RegisterType::ColorOut:
        return "oD" + std::to_string(dest.index);
    case RegisterType::TexCoordOut:
        return "oT[" + std::to_string(dest.index) + "]";
    default:
        return {};
    }
}

// The translator also takes programs that did not come from the assembler
// (tests, other tools), so it refuses anything it cannot express safely.
bool VertexTranslator::Check(const Instruction& ins, std::string& error) const {
    const int rowsOf1 = (ins.opcode == Opcode::M4x4 || ins.opcode == Opcode::M3x4)   ? 4
                        : (ins.opcode == Opcode::M4x3 || ins.opcode == Opcode::M3x3) ? 3
                        : ins.opcode == Opcode::M3x2                                 ? 2
                                                                                     : 1;
    // The second condition keeps the loop inside `sources` even when sourceCount is larger than 3.
    for (int i = 0; i < ins.sourceCount && i < 3; ++i) {
        const SourceOperand& src = ins.sources[static_cast<std::size_t>(i)];
        // Source 1 of a matrix instruction covers several consecutive registers, and the last one
        // must exist too. For m4x4, r8 ends at r11 and passes, while r9 would end at r12 and is
        // refused.
        const int last = src.index + (i == 1 ? rowsOf1 - 1 : 0);
        // A relative constant passes with any index, since vsConstAt returns 0 for registers out
        // of range at run time.
        const bool ok =
            (src.type == RegisterType::Temp && last < kTemps) ||
            (src.type == RegisterType::Input && last < kInputs) ||
            (src.type == RegisterType::Const && (src.relative || last < glsl::kVsConstCount));
        if (!ok) {
            error = "line " + std::to_string(ins.line) + ": source " +
                    RegisterName(src.type, src.index) + " cannot be read by a vertex shader";
            return false;
        }
    }
    if (ins.hasDest) {
        const DestOperand& d = ins.dest;
        const bool ok = (d.type == RegisterType::Temp && d.index < kTemps) ||
                        d.type == RegisterType::Position || d.type == RegisterType::Fog ||
                        d.type == RegisterType::PointSize ||
                        (d.type == RegisterType::ColorOut && d.index < 2) ||
                        (d.type == RegisterType::TexCoordOut && d.index < glsl::kTexCoordCount) ||
                        (d.type == RegisterType::Address && ins.opcode == Opcode::Mov);
        if (!ok) {
            error = "line " + std::to_string(ins.line) + ": destination " +
                    RegisterName(d.type, d.index) + " cannot be written by a vertex shader";
            return false;
        }
    }
    return true;
}

bool VertexTranslator::Run(std::string& glsl, std::string& error) {
    // GLSL needs a name declared before its use, which fixes the order: version, declarations,
    // helpers, vsConstAt, which reads the constant array, and then main().
    std::string out = glsl::Version(api_);
    for (int i = 0; i < kInputs; ++i) {
        if ((p_.inputsRead & (1u << i)) != 0) {
            out += "layout(location = " + std::to_string(i) + ") in vec4 vsIn" + std::to_string(i) +
                   ";\n";
        }
    }
    out += glsl::VsConstDeclaration(api_);
    out += glsl::VaryingDeclarations("out", api_);
    // In opLogP, x = 10 gives the exponent e = 3 and the mantissa m = 10 / 8 = 1.25. The two
    // corrections bring m back into 1..2 when log2 rounds across a whole number near a power of
    // two.
    out += kHelpers;
    // Relative reads: out-of-range registers read as 0, def values win.
    out += "vec4 vsConstAt(int i) {\n    if (i < 0 || i >= " + std::to_string(glsl::kVsConstCount) +
           ") return vec4(0.0);\n";
    for (const DefConstant& def : p_.constants) {
        out +=
            "    if (i == " + std::to_string(def.index) + ") return " + GlslVec4(def.value) + ";\n";
    }
    out += "    return " + std::string(glsl::kVsConst) + "[i];\n}\n";
    out += "void main() {\n";
    // GLSL leaves uninitialised locals undefined, so zeroing gives a fixed value to components
    // that the shader reads or outputs without having written them.
    for (int i = 0; i < kTemps; ++i) {
        out += "    vec4 r" + std::to_string(i) + " = vec4(0.0);\n";
    }
    out += "    int a0 = 0;\n";
    out += "    vec4 oPos = vec4(0.0);\n    vec4 oD0 = vec4(0.0);\n    vec4 oD1 = vec4(0.0);\n";
    out += "    vec4 oFog = vec4(0.0);\n    vec4 oPts = vec4(0.0);\n";
    out += "    vec4 oT[" + std::to_string(glsl::kTexCoordCount) + "];\n";
    out += "    for (int i = 0; i < " + std::to_string(glsl::kTexCoordCount) +
           "; ++i) oT[i] = vec4(0.0);\n";

    for (const Instruction& ins : p_.instructions) {
        if (ins.opcode == Opcode::Nop) {
            continue;
        }
        // Has to come before any operand text is built, because Register indexes defs_ without a
        // test of its own.
        if (!Check(ins, error)) {
            return false;
        }
        // Register supplies the name for the wanted row and GlslSource builds the operand text
        // from it. The lambda captures by reference and is valid only within this round of the
        // loop.
        const SourceText source = [&](int i, int row) {
            const SourceOperand& src = ins.sources[static_cast<std::size_t>(i)];
            return GlslSource(src, Register(src, row));
        };
        // Handled apart because a0 is an int and Dest has no name for it. A source of -1.5 loads
        // -2, not -1.
        if (ins.dest.type == RegisterType::Address) {
            // vs.1.1 truncates toward negative infinity when loading a0.
            out += "    a0 = int(floor((" + source(0, 0) + ").x));\n";
            continue;
        }
        const std::string expr = GlslOperation(ins, source);
        const std::uint8_t mask = EffectiveWriteMask(ins);
        if (expr.empty() || !ins.hasDest || mask == 0) {
            error = "line " + std::to_string(ins.line) +
                    ": instruction not available in "
                    "vertex shaders";
            return false;
        }
        const std::string m = GlslMask(mask);
        // The result goes to `s` first so that one mask can pick the same components on both
        // sides. The braces let each instruction declare its own `s`.
        out += "    { vec4 s = " + expr + "; " + Dest(ins.dest) + m + " = s" + m + "; }\n";
    }
    // Direct3D clip depth runs from 0 to w and OpenGL's from -w to w, so z becomes 2z - w: z = 0
    // gives -w and z = w gives w.
    out += api_ == glsl::Api::Vulkan
               ? glsl::VulkanPositionStatement("oPos")
               : "    gl_Position = vec4(oPos.x, oPos.y, 2.0 * oPos.z - oPos.w, oPos.w);\n";
    // oD0 and oD1 may leave the range 0..1 while the shader runs; only the values passed on are
    // clamped.
    out += "    " + std::string(glsl::kDiffuse) + " = clamp(oD0, 0.0, 1.0);\n";
    out += "    " + std::string(glsl::kSpecular) + " = clamp(oD1, 0.0, 1.0);\n";
    out += "    " + std::string(glsl::kTexCoord) + " = oT;\n";
    out += "}\n";
    glsl = std::move(out);
    return true;
}

} // namespace

// On failure `glsl` is empty and `error` holds the reason; on success `error` is empty. Earlier
// contents of both strings are dropped in either case.
bool TranslateVertexShader(const ShaderProgram& program, std::string& glsl, std::string& error,
                           glsl::Api api) {
    glsl.clear();
    error.clear();
    if (program.kind != ShaderKind::Vertex) {
        error = "not a vertex shader";
        return false;
    }
    VertexTranslator translator(program, api);
    if (!translator.Run(glsl, error)) {
        glsl.clear();
        return false;
    }
    return true;
}
