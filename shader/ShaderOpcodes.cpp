/*
 * Holds two constant tables keyed by lower-case instruction name. FindOpcode searches the
 * supported instructions and gives the row with operand count, availability and macro size. For a
 * name it does not know, RefusedInstructionReason can supply a message from the second table. No
 * name is in both tables, and the results refer to static storage, so they stay valid for the
 * whole run.
 */
#include "shader/ShaderOpcodes.h"

#include <array>

namespace {

// Larger than the supported minor versions, so a test of the form pixelMinor <= minor turns these
// rows away too.
constexpr std::uint8_t kNo = OpcodeInfo::kNotInPixel;

// After name and opcode the columns are sources, vertex, lowest ps.1.x minor, texture, matrix rows
// and matrix size. dp4 and cmp carry 2, so they begin at ps.1.2. Keep the array size equal to the
// number of rows: too few rows would leave entries with an empty name, which an empty lookup would
// match.
constexpr std::array<OpcodeInfo, 32> kOpcodes{{
    {"nop", Opcode::Nop, 0, true, 0, false, 0, 0},
    {"mov", Opcode::Mov, 1, true, 0, false, 0, 0},
    {"add", Opcode::Add, 2, true, 0, false, 0, 0},
    {"sub", Opcode::Sub, 2, true, 0, false, 0, 0},
    {"mul", Opcode::Mul, 2, true, 0, false, 0, 0},
    {"mad", Opcode::Mad, 3, true, 0, false, 0, 0},
    {"dp3", Opcode::Dp3, 2, true, 0, false, 0, 0},
    {"dp4", Opcode::Dp4, 2, true, 2, false, 0, 0},
    {"rcp", Opcode::Rcp, 1, true, kNo, false, 0, 0},
    {"rsq", Opcode::Rsq, 1, true, kNo, false, 0, 0},
    {"min", Opcode::Min, 2, true, kNo, false, 0, 0},
    {"max", Opcode::Max, 2, true, kNo, false, 0, 0},
    {"slt", Opcode::Slt, 2, true, kNo, false, 0, 0},
    {"sge", Opcode::Sge, 2, true, kNo, false, 0, 0},
    {"exp", Opcode::Exp, 1, true, kNo, false, 0, 0},
    {"expp", Opcode::ExpP, 1, true, kNo, false, 0, 0},
    {"log", Opcode::Log, 1, true, kNo, false, 0, 0},
    {"logp", Opcode::LogP, 1, true, kNo, false, 0, 0},
    {"lit", Opcode::Lit, 1, true, kNo, false, 0, 0},
    {"dst", Opcode::Dst, 2, true, kNo, false, 0, 0},
    {"frc", Opcode::Frc, 1, true, kNo, false, 0, 0},
    {"m3x2", Opcode::M3x2, 2, true, kNo, false, 2, 3},
    {"m3x3", Opcode::M3x3, 2, true, kNo, false, 3, 3},
    {"m3x4", Opcode::M3x4, 2, true, kNo, false, 4, 3},
    {"m4x3", Opcode::M4x3, 2, true, kNo, false, 3, 4},
    {"m4x4", Opcode::M4x4, 2, true, kNo, false, 4, 4},
    {"lrp", Opcode::Lrp, 3, false, 0, false, 0, 0},
    {"cnd", Opcode::Cnd, 3, false, 0, false, 0, 0},
    {"cmp", Opcode::Cmp, 3, false, 2, false, 0, 0},
    {"tex", Opcode::Tex, 0, false, 0, true, 0, 0},
    {"texcoord", Opcode::TexCoord, 0, false, 0, true, 0, 0},
    {"texkill", Opcode::TexKill, 0, false, 0, true, 0, 0},
}};

struct Refusal {
    std::string_view name;
    std::string_view reason;
};

constexpr std::string_view kTexAddressing =
    "this texture-addressing instruction is not supported; use tex, texcoord or texkill";
constexpr std::string_view kPs14 = "this is a ps.1.4 instruction; ps.1.4 is not supported";
constexpr std::string_view kDx9 = "this is a Direct3D 9 instruction, not available in shader 1.x";

// The size must match the rows here as well. Names starting with dcl, and defi and defb, are
// handled in code before this table is read.
constexpr std::array<Refusal, 40> kRefused{{
    {"texbem", kTexAddressing},
    {"texbeml", kTexAddressing},
    {"texreg2ar", kTexAddressing},
    {"texreg2gb", kTexAddressing},
    {"texreg2rgb", kTexAddressing},
    {"texm3x2pad", kTexAddressing},
    {"texm3x2tex", kTexAddressing},
    {"texm3x2depth", kTexAddressing},
    {"texm3x3pad", kTexAddressing},
    {"texm3x3tex", kTexAddressing},
    {"texm3x3spec", kTexAddressing},
    {"texm3x3vspec", kTexAddressing},
    {"texm3x3diff", kTexAddressing},
    {"texm3x3", kTexAddressing},
    {"texdp3", kTexAddressing},
    {"texdp3tex", kTexAddressing},
    {"texdepth", kPs14},
    {"texld", kPs14},
    {"texcrd", kPs14},
    {"phase", kPs14},
    {"bem", kPs14},
    {"mova", kDx9},
    {"sincos", kDx9},
    {"nrm", kDx9},
    {"pow", kDx9},
    {"crs", kDx9},
    {"abs", kDx9},
    {"sgn", kDx9},
    {"if", kDx9},
    {"else", kDx9},
    {"endif", kDx9},
    {"loop", kDx9},
    {"endloop", kDx9},
    {"rep", kDx9},
    {"endrep", kDx9},
    {"call", kDx9},
    {"callnz", kDx9},
    {"ret", kDx9},
    {"label", kDx9},
    {"texldl", kDx9},
}};

} // namespace

// The comparison is exact, so a name with capitals is not found.
const OpcodeInfo* FindOpcode(std::string_view name) {
    for (const OpcodeInfo& info : kOpcodes) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

std::string_view RefusedInstructionReason(std::string_view name) {
    // The prefix test catches forms such as dcl_position without a row for each; substr simply
    // gives a shorter piece for names under three characters.
    if (name.substr(0, 3) == "dcl") {
        return "dcl declarations are Direct3D 9 syntax; vertex inputs come from the vertex "
               "declaration";
    }
    if (name == "defi" || name == "defb") {
        return kDx9;
    }
    for (const Refusal& r : kRefused) {
        if (r.name == name) {
            return r.reason;
        }
    }
    // Empty means the name is in neither group, so the caller needs its own message for an unknown
    // instruction.
    return {};
}

std::uint8_t OpcodeWriteLimit(const OpcodeInfo& info) {
    if (info.matrixRows == 0) {
        return 0xF;
    }
    // Sets one bit per row: three rows give (1 << 3) - 1 = 0x7, which is xyz.
    return static_cast<std::uint8_t>((1u << info.matrixRows) - 1u);
}
