/*
 * Turns vs.1.x and ps.1.x assembly text into a ShaderProgram and reports what breaks the rules of
 * those versions. AssembleShader prepares the source lines and gives them to Assembler::Run, which
 * reads the version first because the register limits depend on the shader kind. Later lines pass
 * through Statement to Def or Instruction, which check them against what earlier lines did and
 * record them in program_. Finish looks at the outputs after the last line. Errors gather in one
 * shared ShaderDiagnostics, and the caller gets a program only when there are none.
 */
#include "shader/ShaderAssembler.h"

#include <array>
#include <vector>

#include "shader/ShaderChannels.h"
#include "shader/ShaderDiagnostics.h"
#include "shader/ShaderOpcodes.h"
#include "shader/ShaderOperand.h"
#include "shader/ShaderSource.h"
#include "shader/ShaderStatement.h"

namespace {

// These three limits are enforced only while validate_ is on, though the counters advance either
// way.
constexpr int kVertexSlotLimit = 128;
constexpr int kPixelTextureLimit = 4;
constexpr int kPixelArithmeticLimit = 8;

// Register counts, so valid indices run from 0 to count - 1. A count of 0 means that this shader
// kind has no such register, which CheckIndex reports with a message of its own.
struct RegisterLimits {
    int inputs;
    int temps;
    int constants;
    int textures;
};

constexpr RegisterLimits kVertexLimits{16, 12, 96, 0};
constexpr RegisterLimits kPixelLimits{2, 2, 8, 4};
constexpr int kColorOutputs = 2;
constexpr int kTexCoordOutputs = 8;

// Register file contents known to be written, per component.
struct WriteState {
    // One bit per component, x or r in bit 0 up to w or a in bit 3, so 0x7 is .rgb. Twelve entries
    // cover both kinds, and CheckIndex has passed an index before it is used here.
    std::array<std::uint8_t, 12> temps{};
    std::array<std::uint8_t, 4> textures{};
    // One flag is enough, as CheckDest lets only a0.x be written.
    bool address = false;
    std::uint8_t position = 0;
};

// Holds the state of a single assembly. Nothing resets the counters and write masks, so each
// program needs a new Assembler, and the diagnostics object has to outlive it.
class Assembler {
  public:
    Assembler(ShaderDiagnostics& diagnostics, bool validate)
        : d_(diagnostics), validate_(validate) {}

    bool Run(const std::vector<SourceLine>& lines, ShaderProgram& program);

  private:
    bool Version(const SourceLine& line);
    void Statement(const SourceLine& line);
    void Def(int line, bool coissue, const std::vector<std::string_view>& operands);
    void Instruction(int line, bool coissue, std::string_view word,
                     const std::vector<std::string_view>& operands);
    bool AddInstruction(int line, bool coissue, std::string_view word,
                        const std::vector<std::string_view>& operands);
    bool DestModifiers(int line, const std::vector<std::string>& mods, DestOperand& dest);
    bool CheckDest(int line, const OpcodeInfo& info, DestOperand& dest);
    bool CheckSource(int line, const OpcodeInfo& info, int index, const SourceOperand& src,
                     std::uint8_t destMask);
    bool CheckTextureInstruction(int line, const OpcodeInfo& info, bool coissue,
                                 const std::vector<std::string_view>& operands, ::Instruction& ins);
    bool CheckRead(int line, RegisterType type, int index, std::uint8_t mask);
    bool CheckIndex(int line, RegisterType type, int index, bool relative);
    bool Counts(int line, const OpcodeInfo& info, bool coissue, std::uint8_t destMask);
    void Finish(int lastLine);

    bool IsPixel() const { return program_.kind == ShaderKind::Pixel; }
    const RegisterLimits& Limits() const { return IsPixel() ? kPixelLimits : kVertexLimits; }

    ShaderDiagnostics& d_;
    // Off: only syntax and register ranges are checked, as with the
    // "skip validation" flag of the platform assembler.
    bool validate_;
    ShaderProgram program_;
    // What the instructions so far have written. Reads are checked against groupStart_ instead,
    // which lags behind by the current group.
    WriteState written_;
    WriteState groupStart_; // state before the current co-issue group
    std::vector<bool> defined_;
    // Vertex shaders are limited by slots, not by instructions: a matrix opcode takes one slot per
    // row.
    int slots_ = 0;
    int textureOps_ = 0;
    int arithmeticOps_ = 0;
    bool seenInstruction_ = false;
    bool seenArithmetic_ = false;
    // The three previous fields let Counts judge a following '+' line: the mask of the first half,
    // whether that instruction was accepted, and whether a partner may still join it.
    std::uint8_t previousMask_ = 0;
    bool previousAccepted_ = true;
    bool previousCoissuable_ = false;
};

// Succeeds only if the diagnostics hold no error at all, including those found while the source
// was prepared, and only then moves the result into `program`. A bad version line ends the run at
// once, because nothing after it can be checked without the shader kind. Other errors let the loop
// go on, so that one run reports several, until the diagnostics are full.
bool Assembler::Run(const std::vector<SourceLine>& lines, ShaderProgram& program) {
    if (lines.empty()) {
        d_.Error(1, "missing version line (vs.1.1 or ps.1.1)");
        return false;
    }
    if (!Version(lines.front())) {
        return false;
    }
    // Must follow Version, since Limits() reads the kind stored there: 96 flags for a vertex
    // shader, 8 for a pixel shader.
    defined_.assign(static_cast<std::size_t>(Limits().constants), false);
    for (std::size_t i = 1; i < lines.size() && !d_.Full(); ++i) {
        Statement(lines[i]);
    }
    Finish(lines.back().line);
    if (d_.HasErrors()) {
        return false;
    }
    program = std::move(program_);
    return true;
}

// Reads the first word, up to a space or tab, in lower case, while messages quote it as typed.
// program_ is changed only after all checks have passed.
bool Assembler::Version(const SourceLine& line) {
    const std::string_view text = line.text;
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
        ++end;
    }
    const std::string word = LowerCase(text.substr(0, end));
    ShaderKind kind = ShaderKind::Vertex;
    std::string major;
    std::string minor;
    if (!ParseVersionWord(word, kind, major, minor)) {
        d_.Error(line.line, "missing version line (vs.1.1 or ps.1.1) before " +
                                QuoteToken(text.substr(0, end)));
        return false;
    }
    // The length test keeps 1.10 from passing as 1.1 and makes minor[0] valid to read. ps.1.3 is
    // accepted, ps.1.4 and vs.1.2 are not.
    const bool known = major == "1" && minor.size() == 1 &&
                       ((kind == ShaderKind::Vertex && minor[0] >= '0' && minor[0] <= '1') ||
                        (kind == ShaderKind::Pixel && minor[0] >= '0' && minor[0] <= '3'));
    if (!known) {
        d_.Error(line.line, "shader version " + QuoteToken(text.substr(0, end)) +
                                " is not supported (vs.1.0, vs.1.1 and ps.1.0 to ps.1.3 are)");
        return false;
    }
    if (!TrimSpaces(text.substr(end)).empty()) {
        d_.Error(line.line, "unexpected text after the version");
        return false;
    }
    program_.kind = kind;
    program_.versionMajor = 1;
    program_.versionMinor = static_cast<std::uint8_t>(minor[0] - '0');
    return true;
}

// Sorts a line into def or instruction after ruling out malformed ones, so Def and Instruction can
// rely on every operand being non-empty.
void Assembler::Statement(const SourceLine& line) {
    const ShaderStatement statement = SplitStatement(line.text);
    for (std::string_view op : statement.operands) {
        if (op.empty()) {
            d_.Error(line.line, "missing operand");
            return;
        }
    }
    ShaderKind kind;
    std::string major;
    std::string minor;
    if (ParseVersionWord(statement.word, kind, major, minor)) {
        d_.Error(line.line, "the version line must come first, and only once");
        return;
    }
    if (statement.word.empty()) {
        d_.Error(line.line, "missing instruction after '+'");
        return;
    }
    if (statement.word == "def") {
        Def(line.line, statement.coissue, statement.operands);
        return;
    }
    Instruction(line.line, statement.coissue, statement.word, statement.operands);
}

// Records a constant that is part of the program. A def takes no instruction slot and leaves the
// co-issue state alone. With validation on, a pixel shader must have its defs ahead of its
// instructions, while a vertex shader may place them anywhere after the version.
void Assembler::Def(int line, bool coissue, const std::vector<std::string_view>& operands) {
    if (coissue) {
        d_.Error(line, "def cannot be co-issued");
        return;
    }
    if (validate_ && IsPixel() && seenInstruction_) {
        d_.Error(line, "def must come before the instructions");
        return;
    }
    if (operands.size() != 5) {
        d_.Error(line, "def takes a constant register and four values");
        return;
    }
    DestOperand reg;
    std::string error;
    if (!ParseDestOperand(operands[0], reg, error)) {
        d_.Error(line, error);
        return;
    }
    if (reg.type != RegisterType::Const || reg.writeMask != 0xF) {
        d_.Error(line, "def needs a constant register without write mask");
        return;
    }
    if (!CheckIndex(line, reg.type, reg.index, false)) {
        return;
    }
    DefConstant constant;
    constant.index = reg.index;
    for (int i = 0; i < 4; ++i) {
        if (!ParseFloatLiteral(operands[static_cast<std::size_t>(i) + 1], constant.value[i])) {
            d_.Error(line, "def value " + QuoteToken(operands[static_cast<std::size_t>(i) + 1]) +
                               " is not a number");
            return;
        }
    }
    // CheckIndex has already kept the index below the size of defined_. A second def of the same
    // register is refused even with validation off.
    if (defined_[reg.index]) {
        d_.Error(line, "constant " + RegisterName(reg.type, reg.index) + " is defined twice");
        return;
    }
    defined_[reg.index] = true;
    program_.constants.push_back(constant);
}

// Looks up how many registers of this type the shader kind has and compares the index with that.
// It runs with validation on or off, because accepted indices go on to select array elements and
// bits. In a vertex shader constant 95 passes and 96 fails. `relative` changes only the wording of
// the message.
bool Assembler::CheckIndex(int line, RegisterType type, int index, bool relative) {
    const RegisterLimits& limits = Limits();
    int count = 0;
    switch (type) {
    case RegisterType::Temp:
        count = limits.temps;
        break;
    case RegisterType::Input:
        count = limits.inputs;
        break;
    case RegisterType::Const:
        count = limits.constants;
        break;
    case RegisterType::Texture:
        count = limits.textures;
        break;
    case RegisterType::Address:
        count = IsPixel() ? 0 : 1;
        break;
    case RegisterType::ColorOut:
        count = IsPixel() ? 0 : kColorOutputs;
        break;
    case RegisterType::TexCoordOut:
        count = IsPixel() ? 0 : kTexCoordOutputs;
        break;
    case RegisterType::Position:
    case RegisterType::Fog:
    case RegisterType::PointSize:
        count = IsPixel() ? 0 : 1;
        break;
    }
    // Has to come before the range test, whose message would otherwise name a last register with
    // index -1.
    if (count == 0) {
        d_.Error(line, std::string("register ") + RegisterName(type, index) +
                           (IsPixel() ? " does not exist in pixel shaders"
                                      : " does not exist in vertex shaders"));
        return false;
    }
    if (index >= count) {
        d_.Error(line, (relative ? "constant offset " : "register ") + RegisterName(type, index) +
                           " is out of range (" + RegisterName(type, 0) + " to " +
                           RegisterName(type, count - 1) + ")");
        return false;
    }
    return true;
}

// Stores the suffixes of an instruction word in `dest`: _sat as a flag and the scale as a power of
// two, so _x4 becomes 2 and _d2 becomes -1. One scale and one _sat may stand together in either
// order, but neither may be repeated.
bool Assembler::DestModifiers(int line, const std::vector<std::string>& mods, DestOperand& dest) {
    bool shiftSeen = false;
    for (const std::string& mod : mods) {
        if (!IsPixel()) {
            d_.Error(line, "instruction modifier _" + mod + " is only available in pixel shaders");
            return false;
        }
        if (mod == "sat") {
            if (dest.saturate) {
                d_.Error(line, "_sat appears twice");
                return false;
            }
            dest.saturate = true;
            continue;
        }
        std::int8_t shift = 0;
        if (mod == "x2") {
            shift = 1;
        } else if (mod == "x4") {
            shift = 2;
        } else if (mod == "d2") {
            shift = -1;
        } else if (mod == "d4" || mod == "d8") {
            // With validation off these two are taken as -2 and -3, a quarter and an eighth.
            if (validate_) {
                d_.Error(line, "instruction modifier _" + mod + " needs ps.1.4");
                return false;
            }
            shift = mod == "d4" ? -2 : -3;
        } else {
            d_.Error(line, "unknown instruction modifier " + QuoteToken("_" + mod));
            return false;
        }
        if (shiftSeen) {
            d_.Error(line, "only one of _x2, _x4, _d2 is allowed");
            return false;
        }
        shiftSeen = true;
        dest.shift = shift;
    }
    return true;
}

// Checks the register type first, then the index, then the write mask. Registers that a pixel
// shader lacks, such as oPos, are caught by CheckIndex, where their count is 0.
bool Assembler::CheckDest(int line, const OpcodeInfo& info, DestOperand& dest) {
    const std::string name = RegisterName(dest.type, dest.index);
    switch (dest.type) {
    case RegisterType::Input:
    case RegisterType::Const:
        d_.Error(line, "register " + name + " cannot be written");
        return false;
    case RegisterType::Texture:
        if (!IsPixel()) {
            break;
        }
        break;
    case RegisterType::Address:
        if (!IsPixel()) {
            if (program_.versionMinor == 0) {
                d_.Error(line, "the address register a0 needs vs.1.1");
                return false;
            }
            // The mask must be exactly the x bit, so a mov to a0 without a mask (0xF) is refused
            // too.
            if (info.opcode != Opcode::Mov || dest.writeMask != 0x1) {
                d_.Error(line, "a0 can only be written by mov a0.x");
                return false;
            }
        }
        break;
    default:
        break;
    }
    if (!CheckIndex(line, dest.type, dest.index, false)) {
        return false;
    }
    if (IsPixel()) {
        // Leaves the full mask and the two halves that a co-issued pair can be split into.
        if (validate_ && dest.writeMask != 0xF && dest.writeMask != 0x7 && dest.writeMask != 0x8) {
            d_.Error(line, "pixel shader write masks are .rgb, .a or .rgba");
            return false;
        }
    } else if ((dest.writeMask & OpcodeWriteLimit(info)) == 0) {
        // Reached only when the mask and the opcode's limit share no component. With a limit of
        // 0x8 a mask of 0x9 passes, and AddInstruction trims it to 0x8 for its own checks.
        d_.Error(line, std::string(info.name) + " writes only ." +
                           ComponentLetters(OpcodeWriteLimit(info)));
        return false;
    }
    return true;
}

// Compares the wanted components with those written before the current co-issue group. Types other
// than temporaries and textures count as fully written. If only r0.rgb was written, `have` is 0x7,
// so a read of all four leaves 0x8 missing and the message names that component alone.
bool Assembler::CheckRead(int line, RegisterType type, int index, std::uint8_t mask) {
    if (!validate_) {
        return true;
    }
    std::uint8_t have = 0xF;
    if (type == RegisterType::Temp) {
        have = groupStart_.temps[static_cast<std::size_t>(index)];
    } else if (type == RegisterType::Texture) {
        have = groupStart_.textures[static_cast<std::size_t>(index)];
    }
    const std::uint8_t missing = static_cast<std::uint8_t>(mask & ~have);
    if (missing != 0) {
        d_.Error(line, RegisterName(type, index) + "." + ComponentLetters(missing) +
                           " is read before it is written");
        return false;
    }
    return true;
}

// `index` is the operand's place among the sources and matters for the rules: source 1 of a matrix
// opcode spans several registers, and source 0 of cnd is its condition. The written-before check
// comes last, when type, range and swizzle are known to be valid.
bool Assembler::CheckSource(int line, const OpcodeInfo& info, int index, const SourceOperand& src,
                            std::uint8_t destMask) {
    const std::string name = RegisterName(src.type, src.index);
    switch (src.type) {
    case RegisterType::Address:
        d_.Error(line, "a0 can only be used as a constant index: c[a0.x + n]");
        return false;
    case RegisterType::Position:
    case RegisterType::Fog:
    case RegisterType::PointSize:
    case RegisterType::ColorOut:
    case RegisterType::TexCoordOut:
        d_.Error(line, "output register " + name + " cannot be read");
        return false;
    default:
        break;
    }
    if (src.relative) {
        if (IsPixel()) {
            d_.Error(line, "pixel shaders have no relative addressing");
            return false;
        }
        if (program_.versionMinor == 0) {
            d_.Error(line, "relative addressing needs vs.1.1");
            return false;
        }
        // A mov to a0.x must stand on an earlier line than the first c[a0.x + n].
        if (validate_ && !groupStart_.address) {
            d_.Error(line, "a0.x is used before it is written");
            return false;
        }
    }
    const int rows = (index == 1 && info.matrixRows != 0) ? info.matrixRows : 1;
    if (!CheckIndex(line, src.type, src.index, src.relative)) {
        return false;
    }
    // Checks the last row as well: four rows from c4 end at 4 + 4 - 1 = 7, but from c94 they would
    // end at 97 and are refused. With relative addressing only the written offset can be checked,
    // as a0.x gets its value when the shader runs.
    if (rows > 1 && !src.relative && !CheckIndex(line, src.type, src.index + rows - 1, false)) {
        return false;
    }
    if (IsPixel() && validate_) {
        // Component 3 is .a, allowed in every accepted pixel version. Component 2 is .b, which
        // needs ps.1.1 or later.
        if (!IsIdentity(src) && !IsReplicate(src, 3) &&
            !(program_.versionMinor >= 1 && IsReplicate(src, 2))) {
            d_.Error(line, "pixel shader 1.x sources allow only the .a (and .b) replicate swizzle");
            return false;
        }
        if (info.opcode == Opcode::Cnd && index == 0 &&
            !(src.type == RegisterType::Temp && src.index == 0 && IsReplicate(src, 3) &&
              src.modifier == SourceModifier::None)) {
            d_.Error(line, "the condition of cnd must be r0.a");
            return false;
        }
    } else if (src.modifier != SourceModifier::None && src.modifier != SourceModifier::Negate) {
        d_.Error(line, "vertex shader sources allow only negation as modifier");
        return false;
    }
    // Only components that are really used must have been written. A mov into .rgb from r0.a asks
    // for bit 0x8 of r0 and nothing else.
    const std::uint8_t mask = SwizzledMask(src, ChannelsRead(info, index, destMask));
    for (int r = 0; r < rows; ++r) {
        if (!CheckRead(line, src.type, src.index + r, mask)) {
            return false;
        }
    }
    return true;
}

// Handles the opcodes that name a single texture register. They have a limit of their own and
// bypass Counts, so they use up none of the arithmetic instructions and cannot be the first half
// of a pair.
bool Assembler::CheckTextureInstruction(int line, const OpcodeInfo& info, bool coissue,
                                        const std::vector<std::string_view>& operands,
                                        ::Instruction& ins) {
    if (coissue) {
        d_.Error(line, "texture instructions cannot be co-issued");
        return false;
    }
    if (validate_ && seenArithmetic_) {
        d_.Error(line, "texture instructions must come before arithmetic instructions");
        return false;
    }
    if (operands.size() != 1) {
        d_.Error(line, std::string(info.name) + " takes one texture register");
        return false;
    }
    std::string error;
    if (!ParseDestOperand(operands[0], ins.dest, error)) {
        d_.Error(line, error);
        return false;
    }
    if (ins.dest.type != RegisterType::Texture || ins.dest.writeMask != 0xF) {
        d_.Error(line, std::string(info.name) + " takes a texture register t0 to t3 without mask");
        return false;
    }
    if (!CheckIndex(line, ins.dest.type, ins.dest.index, false)) {
        return false;
    }
    // texkill only tests its register, so the register is not marked as loaded and hasDest stays
    // false, although ins.dest still names it.
    if (info.opcode != Opcode::TexKill) {
        std::uint8_t& state = written_.textures[ins.dest.index];
        if (validate_ && state != 0) {
            d_.Error(line, RegisterName(ins.dest.type, ins.dest.index) + " is already loaded");
            return false;
        }
        state = 0xF;
        // Only Tex sets a sampler bit here: tex t2 gives 1 << 2 = 0x4.
        if (info.opcode == Opcode::Tex) {
            program_.samplersUsed |= 1u << ins.dest.index;
        }
    }
    ins.hasDest = info.opcode != Opcode::TexKill;
    if (++textureOps_ > kPixelTextureLimit && validate_) {
        d_.Error(line, "too many texture instructions (pixel shader 1.x allows 4)");
        return false;
    }
    return true;
}

// Enforces the instruction limits and the co-issue rules. It runs after the operand checks, so an
// instruction refused there uses up nothing. The second half of a pixel pair is not counted, so
// eight pairs, 16 arithmetic instructions, still fit the limit of 8.
bool Assembler::Counts(int line, const OpcodeInfo& info, bool coissue, std::uint8_t destMask) {
    if (IsPixel()) {
        // After a refused instruction the pairing is unknown: no second message.
        if (coissue && validate_ && previousAccepted_) {
            const bool split = (previousMask_ == 0x7 && destMask == 0x8) ||
                               (previousMask_ == 0x8 && destMask == 0x7);
            if (!previousCoissuable_ || !split) {
                d_.Error(line, "a co-issued pair writes .rgb in one instruction and .a in the "
                               "other");
                return false;
            }
            // Closes the pair, so a third instruction with '+' is refused.
            previousCoissuable_ = false;
            return true;
        }
        // Reached with validation off, or when the first half was refused and the pair cannot be
        // judged.
        if (coissue) {
            return true;
        }
        // An instruction without '+' may open a pair. nop may not, and it does not count towards
        // the limit either.
        previousMask_ = destMask;
        previousCoissuable_ = info.opcode != Opcode::Nop;
        if (info.opcode != Opcode::Nop && ++arithmeticOps_ > kPixelArithmeticLimit && validate_) {
            d_.Error(line, "too many arithmetic instructions (pixel shader 1.x allows 8)");
            return false;
        }
        return true;
    }
    if (coissue) {
        d_.Error(line, "co-issue '+' is only available in pixel shaders");
        return false;
    }
    // A matrix opcode with four rows takes four slots, so 32 of them fill the 128 and one more
    // brings the sum to 132, which is refused.
    slots_ += info.matrixRows != 0 ? info.matrixRows : 1;
    if (slots_ > kVertexSlotLimit && validate_) {
        d_.Error(line, "too many instructions (vertex shader 1.x allows 128 slots)");
        return false;
    }
    return true;
}

// Keeps the outcome for the next line, where Counts needs it to judge a '+'.
void Assembler::Instruction(int line, bool coissue, std::string_view word,
                            const std::vector<std::string_view>& operands) {
    previousAccepted_ = AddInstruction(line, coissue, word, operands);
}

// Takes one instruction through opcode and version, operand count, destination, sources and
// limits, and returns false at the first error. Arithmetic instructions mark their destination as
// written only after all of these have passed.
bool Assembler::AddInstruction(int line, bool coissue, std::string_view word,
                               const std::vector<std::string_view>& operands) {
    std::string base;
    std::vector<std::string> mods;
    SplitInstructionWord(word, base, mods);
    const OpcodeInfo* info = FindOpcode(base);
    if (info == nullptr) {
        const std::string_view reason = RefusedInstructionReason(base);
        if (!reason.empty()) {
            d_.Error(line, QuoteToken(word) + ": " + std::string(reason));
        } else {
            d_.Error(line, "unknown instruction " + QuoteToken(word));
        }
        return false;
    }
    if (!IsPixel() && !info->vertex) {
        d_.Error(line, QuoteToken(base) + " is only available in pixel shaders");
        return false;
    }
    if (IsPixel() && info->pixelMinor == OpcodeInfo::kNotInPixel) {
        d_.Error(line, QuoteToken(base) + " is only available in vertex shaders");
        return false;
    }
    if (IsPixel() && program_.versionMinor < info->pixelMinor) {
        d_.Error(line, QuoteToken(base) + " needs ps.1." + std::to_string(info->pixelMinor) +
                           " or later");
        return false;
    }
    // Set before the operands are checked, so even an instruction with bad operands counts as seen
    // when Def enforces its order in a pixel shader.
    seenInstruction_ = true;
    if (!coissue) {
        // A line without '+' starts a new group and sees all earlier writes. A '+' line keeps the
        // older copy, so it cannot read a register that only its partner has written.
        groupStart_ = written_;
    }
    ::Instruction ins;
    ins.opcode = info->opcode;
    ins.coissue = coissue;
    ins.line = line;
    if (info->texture) {
        if (!mods.empty()) {
            d_.Error(line, "texture instructions take no modifiers");
            return false;
        }
        if (!CheckTextureInstruction(line, *info, coissue, operands, ins)) {
            return false;
        }
    } else {
        const bool hasDest = info->opcode != Opcode::Nop;
        // An opcode with two sources expects three operands, and nop expects none.
        const std::size_t expected = (hasDest ? 1u : 0u) + info->sources;
        if (operands.size() != expected) {
            d_.Error(line, QuoteToken(base) + " takes " + std::to_string(expected) +
                               " operands, found " + std::to_string(operands.size()));
            return false;
        }
        if (!hasDest && !mods.empty()) {
            d_.Error(line, "nop takes no modifiers");
            return false;
        }
        std::uint8_t mask = 0;
        if (hasDest) {
            std::string error;
            if (!ParseDestOperand(operands[0], ins.dest, error)) {
                d_.Error(line, error);
                return false;
            }
            if (!DestModifiers(line, mods, ins.dest) || !CheckDest(line, *info, ins.dest)) {
                return false;
            }
            ins.hasDest = true;
            // From here on `mask` holds only what the opcode really writes and feeds the source
            // checks, the pairing and the write state. ins.dest.writeMask keeps the mask from the
            // text.
            mask = static_cast<std::uint8_t>(ins.dest.writeMask & OpcodeWriteLimit(*info));
        }
        ins.sourceCount = info->sources;
        for (int i = 0; i < info->sources; ++i) {
            SourceOperand& src = ins.sources[static_cast<std::size_t>(i)];
            std::string error;
            if (!ParseSourceOperand(operands[static_cast<std::size_t>(i) + (hasDest ? 1 : 0)], src,
                                    error)) {
                d_.Error(line, error);
                return false;
            }
            if (!CheckSource(line, *info, i, src, mask)) {
                return false;
            }
            // Bit n stands for input vn, so reading v3 sets 0x8. Pixel shader inputs are not
            // recorded.
            if (src.type == RegisterType::Input && !IsPixel()) {
                program_.inputsRead |= 1u << src.index;
            }
        }
        if (!Counts(line, *info, coissue, mask)) {
            return false;
        }
        // nop is left out, so texture instructions may still follow one.
        if (IsPixel() && info->opcode != Opcode::Nop) {
            seenArithmetic_ = true;
        }
        if (hasDest) {
            switch (ins.dest.type) {
            case RegisterType::Temp:
                written_.temps[ins.dest.index] |= mask;
                break;
            case RegisterType::Texture:
                written_.textures[ins.dest.index] |= mask;
                break;
            case RegisterType::Address:
                written_.address = true;
                break;
            case RegisterType::Position:
                // Partial writes add up: oPos.xy gives 0x3 and oPos.zw gives 0xC, together the 0xF
                // that Finish asks for.
                written_.position |= mask;
                break;
            default:
                break;
            }
        }
    }
    if (!d_.HasErrors()) { // a refused program is dropped anyway; keep memory bounded
        program_.instructions.push_back(ins);
    }
    return true;
}

// Checks the outputs once all lines are in. It stays silent after any error, because a refused
// instruction may have left its writes unrecorded and the message would mislead. A vertex shader
// must have written all four components of oPos, but for a pixel shader a single component of r0
// is enough.
void Assembler::Finish(int lastLine) {
    if (d_.HasErrors() || !validate_) {
        return;
    }
    if (!IsPixel() && written_.position != 0xF) {
        d_.Error(lastLine, "the vertex shader must write all components of oPos");
    }
    if (IsPixel() && written_.temps[0] == 0) {
        d_.Error(lastLine, "the pixel shader must write its result to r0");
    }
}

} // namespace

// Clears `program` at the start and again on failure, so the caller never gets a half-built one.
// After a failure `errors` always holds text, if need be the general message below. skipValidation
// turns off the checks tied to validate_, while syntax and register ranges are still checked.
bool AssembleShader(std::string_view text, std::string_view fileName, ShaderProgram& program,
                    std::string& errors, const AssembleOptions& options) {
    program = ShaderProgram{};
    ShaderDiagnostics diagnostics{std::string(fileName)};
    const std::vector<SourceLine> lines = PrepareShaderSource(text, diagnostics);
    Assembler assembler(diagnostics, !options.skipValidation);
    // Run even after preprocessor errors so every message is reported at once.
    const bool assembled = assembler.Run(lines, program);
    const bool ok = assembled && !diagnostics.HasErrors();
    errors = diagnostics.Text();
    if (!ok) {
        program = ShaderProgram{};
        if (errors.empty()) {
            errors = std::string(fileName) + "(1): error: the shader was refused\n";
        }
    }
    return ok;
}
