/*
 * Builds random shader texts out of string fragments, drawing every choice from the caller's
 * std::mt19937, so one seed and one order of calls give one text on a given standard library. The
 * first generator joins fragments with almost no regard for whether they fit together. The vertex
 * and pixel generators instead keep flags for what has been written so far and let an operand name
 * a temporary or texture register only once its flag is set. Each draw advances the shared
 * generator, so adding, removing or moving one changes all the text that follows for a given seed.
 */
#include "tests/shader/ShaderFuzz.h"

#include <array>

namespace {

// Picks uniformly by position, so a repeated entry raises its own odds: four of the ten kModifiers
// are empty, which leaves 40% of instructions without a modifier. The distribution's upper bound
// is inclusive, hence N - 1, and an empty array would make that wrap.
template <std::size_t N>
const char* Pick(std::mt19937& random, const std::array<const char*, N>& items) {
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

const std::array<const char*, 8> kVersions = {"vs.1.1", "vs.1.0", "vs_1_1", "ps.1.1",
                                              "ps.1.0", "ps.1.2", "ps.1.3", "ps_1_1"};
const std::array<const char*, 36> kOpcodes = {
    "mov", "add", "sub",      "mul",     "mad",  "dp3",  "dp4",  "rcp",  "rsq",
    "min", "max", "slt",      "sge",     "exp",  "expp", "log",  "logp", "lit",
    "dst", "frc", "m3x2",     "m3x3",    "m3x4", "m4x3", "m4x4", "lrp",  "cnd",
    "cmp", "tex", "texcoord", "texkill", "nop",  "def",  "+mov", "+mul", "mul_x2_sat"};
const std::array<const char*, 10> kModifiers = {"",    "",    "",    "",     "_sat",
                                                "_x2", "_x4", "_d2", "_bx2", "_d4"};
// Holds both sides of the vertex shader limits: r11 and c95 are the last valid registers of their
// kind, r12 and c96 the first ones out of range.
const std::array<const char*, 24> kRegisters = {
    "r0",  "r1",          "r2",   "r11", "r12", "v0", "v1",   "v15", "c0",  "c1",  "c7",  "c95",
    "c96", "c[a0.x + 1]", "a0.x", "t0",  "t1",  "t3", "oPos", "oD0", "oD1", "oT0", "oT7", "oFog"};
const std::array<const char*, 10> kMasks = {"",     "",   "",    ".x", ".xyz",
                                            ".rgb", ".a", ".yw", ".w", ".xy"};
const std::array<const char*, 10> kSwizzles = {"",   "",   "",    ".x",   ".wzyx",
                                               ".a", ".b", ".xy", "_bx2", "_bias"};
const std::array<const char*, 5> kPrefixes = {"", "", "", "-", "1-"};
// "x" is not a number. A def draws four entries, so about half of them, 1 - (5/6)^4, contain at
// least one bad value.
const std::array<const char*, 6> kNumbers = {"0", "1.0", "-0.5", "2.5f", "1e3", "x"};

} // namespace

std::string RandomShaderText(std::mt19937& random) {
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text;
    // One text in twenty gets no version line. If the line count below is then also 0, the result
    // is an empty string.
    if (percent(random) < 95) {
        text += Pick(random, kVersions);
        text += '\n';
    }
    const int lines = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < lines; ++i) {
        const std::string op = Pick(random, kOpcodes);
        text += op;
        // def has its own operand form, a constant register and four numbers, so it skips the
        // modifier and register steps below. The index runs from c0 to c8, and c8 exists in vertex
        // shaders but not in pixel shaders.
        if (op == "def") {
            text += " c" + std::to_string(percent(random) % 9);
            for (int k = 0; k < 4; ++k) {
                text += ", ";
                text += Pick(random, kNumbers);
            }
            text += '\n';
            continue;
        }
        text += Pick(random, kModifiers);
        // The operand count ignores the opcode, so "mov" may get none or four. The first operand
        // is shaped like a destination with a mask, the others like sources with a prefix and a
        // swizzle.
        const int operands = std::uniform_int_distribution<int>(0, 4)(random);
        for (int k = 0; k < operands; ++k) {
            text += k == 0 ? " " : ", ";
            if (k == 0) {
                text += Pick(random, kRegisters);
                text += Pick(random, kMasks);
            } else {
                text += Pick(random, kPrefixes);
                text += Pick(random, kRegisters);
                text += Pick(random, kSwizzles);
            }
        }
        text += percent(random) < 10 ? " ; note\n" : "\n";
    }
    return text;
}

namespace {

int Int(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Returns nothing two times in three, otherwise one to four letters that may repeat in any order,
// such as ".wwx". That freedom suits sources only; destinations use Mask.
std::string Swizzle(std::mt19937& random) {
    if (Int(random, 0, 2) != 0) {
        return "";
    }
    std::string out = ".";
    const int n = Int(random, 1, 4);
    for (int i = 0; i < n; ++i) {
        out += "xyzw"[Int(random, 0, 3)];
    }
    return out;
}

// Draws a nonzero 4-bit value and walks it from bit 0 (x) to bit 3 (w), so 5 gives ".xz". Walking
// upwards keeps the x, y, z, w order the assembler insists on, and leaving out 0 avoids a bare
// dot.
std::string Mask(std::mt19937& random) {
    if (Int(random, 0, 1) == 0) {
        return "";
    }
    const int mask = Int(random, 1, 15);
    std::string out = ".";
    for (int i = 0; i < 4; ++i) {
        if ((mask & (1 << i)) != 0) {
            out += "xyzw"[i];
        }
    }
    return out;
}

// A matrixRows of 0 marks an ordinary instruction. Otherwise it is the number of consecutive
// constants read from the second source on, and also the number of components written.
struct VsOp {
    const char* name;
    int sources;
    int matrixRows;
};

} // namespace

std::string RandomValidVertexShader(std::mt19937& random) {
    static const VsOp kOps[] = {
        {"mov", 1, 0},  {"add", 2, 0},  {"sub", 2, 0},  {"mul", 2, 0},  {"mad", 3, 0},
        {"dp3", 2, 0},  {"dp4", 2, 0},  {"rcp", 1, 0},  {"rsq", 1, 0},  {"min", 2, 0},
        {"max", 2, 0},  {"slt", 2, 0},  {"sge", 2, 0},  {"exp", 1, 0},  {"expp", 1, 0},
        {"log", 1, 0},  {"logp", 1, 0}, {"lit", 1, 0},  {"dst", 2, 0},  {"frc", 1, 0},
        {"m3x2", 2, 2}, {"m3x3", 2, 3}, {"m3x4", 2, 4}, {"m4x3", 2, 3}, {"m4x4", 2, 4}};
    std::string text = "vs.1.1\n";
    const int defs = Int(random, 0, 2);
    // At most c90 and c91 are defined, each once, because a second def of the same constant is
    // refused.
    for (int i = 0; i < defs; ++i) {
        text += "def c" + std::to_string(90 + i) + ", 1.5, -2, 0.25, 3e2\n";
    }
    // Writes all of oPos before anything random happens, so the rule that the position must be
    // complete holds whatever follows.
    text += "m4x4 oPos, v0, c0\n";
    bool address = false;
    if (Int(random, 0, 2) == 0) {
        text += "mov a0.x, c" + std::to_string(Int(random, 0, 95)) + ".y\n";
        address = true;
    }
    // One flag per temporary, set only when all four components are written. A partly written
    // register thus stays unreadable, which is stricter than the per-component rule but simpler to
    // track.
    bool written[12] = {};
    // Captures by reference, so each call sees the flags as they stand at that moment. A kind
    // whose condition fails, such as an unwritten temporary, drops through to a plain constant,
    // which is always readable. A matrix operand must name a run of constants, so it takes only
    // the two constant forms and no swizzle.
    auto source = [&](bool matrixOperand) {
        std::string s = Int(random, 0, 3) == 0 ? "-" : "";
        const int kind = Int(random, 0, 3);
        int temp = Int(random, 0, 11);
        if (kind == 0 && written[temp] && !matrixOperand) {
            return s + "r" + std::to_string(temp) + Swizzle(random);
        }
        if (kind == 1 && !matrixOperand) {
            return s + "v" + std::to_string(Int(random, 0, 15)) + Swizzle(random);
        }
        if (kind == 2 && address) {
            return s + "c[a0.x + " + std::to_string(Int(random, 0, 80)) + "]" +
                   (matrixOperand ? "" : Swizzle(random));
        }
        // Stops at c92 because a four-row matrix starting there reads c92 to c95, the last valid
        // constant.
        return s + "c" + std::to_string(Int(random, 0, 92)) +
               (matrixOperand ? "" : Swizzle(random));
    };
    const int count = Int(random, 1, 24);
    for (int i = 0; i < count; ++i) {
        const VsOp& op = kOps[Int(random, 0, static_cast<int>(std::size(kOps)) - 1)];
        // The sources are built before the destination is marked as written, so an instruction
        // cannot read a temporary that it is itself the first to define.
        std::string sources;
        for (int k = 0; k < op.sources; ++k) {
            sources += ", " + source(op.matrixRows != 0 && k == 1);
        }
        std::string dest;
        const int where = Int(random, 0, 5);
        if (where < 3) {
            const int temp = Int(random, 0, 11);
            // Temporaries are written whole, so any later read is defined.
            dest = "r" + std::to_string(temp);
            // m3x2, m3x3 and m4x3 write only two or three components, so they leave the flag as it
            // was; m4x4 and m3x4 write all four and set it.
            if (op.matrixRows == 0 || op.matrixRows == 4) {
                written[temp] = true;
            }
        } else if (where == 3) {
            dest = "oD" + std::to_string(Int(random, 0, 1)) + Mask(random);
        } else if (where == 4) {
            dest = "oT" + std::to_string(Int(random, 0, 7)) + Mask(random);
        } else {
            dest = Int(random, 0, 1) == 0 ? "oFog" : "oPts";
        }
        // Two- and three-row matrix instructions cannot take an arbitrary mask, so "oD0.xz"
        // becomes "oD0". For oFog and oPts find returns npos and substr keeps the whole name.
        if (op.matrixRows != 0 && op.matrixRows != 4 && dest[0] != 'r') {
            dest = dest.substr(0, dest.find('.'));
        }
        text += std::string(op.name) + " " + dest + sources + "\n";
    }
    return text;
}

std::string RandomValidPixelShader(std::mt19937& random) {
    const int minor = Int(random, 0, 3);
    std::string text = "ps.1." + std::to_string(minor) + "\n";
    const int defs = Int(random, 0, 2);
    for (int i = 0; i < defs; ++i) {
        text += "def c" + std::to_string(6 + i) + ", 1.5, -0.5, 0.25, -2\n";
    }
    // Set once a t register is loaded. Loading it twice is refused, and so is reading it before,
    // so the same flag guards both.
    bool texture[4] = {};
    // Each pass emits at most one line, which keeps the program within four texture instructions.
    // texkill leaves the flag alone, and a load of a register already loaded is dropped.
    const int textures = Int(random, 0, 4);
    for (int i = 0; i < textures; ++i) {
        const int t = Int(random, 0, 3);
        const int op = Int(random, 0, 2);
        if (op == 2) {
            text += "texkill t" + std::to_string(t) + "\n";
        } else if (!texture[t]) {
            text += (op == 0 ? "tex t" : "texcoord t") + std::to_string(t) + "\n";
            texture[t] = true;
        }
    }
    bool temp[2] = {};
    auto source = [&]() {
        static const char* const kPrefix[] = {"", "", "-", "1-"};
        static const char* const kSuffix[] = {"", "", "_bx2", "_bias", "_x2"};
        static const char* const kSelect[] = {"", "", ".a", ".b"};
        const int selectors = minor >= 1 ? 3 : 2; // .b needs ps.1.1
        std::string reg;
        const int kind = Int(random, 0, 3);
        const int t = Int(random, 0, 3);
        const int r = Int(random, 0, 1);
        if (kind == 0 && texture[t]) {
            reg = "t" + std::to_string(t);
        } else if (kind == 1 && temp[r]) {
            reg = "r" + std::to_string(r);
        } else if (kind == 2) {
            reg = "v" + std::to_string(Int(random, 0, 1));
        } else {
            reg = "c" + std::to_string(Int(random, 0, 7));
        }
        const char* prefix = kPrefix[Int(random, 0, 3)];
        // "1-" is itself a source modifier and cannot be combined with a suffix, so this form gets
        // only a selector. Plain negation may carry a suffix, as in "-c0_bias".
        if (std::string(prefix) == "1-") {
            return prefix + reg + kSelect[Int(random, 0, selectors)];
        }
        return prefix + reg + kSuffix[Int(random, 0, 4)] + kSelect[Int(random, 0, selectors)];
    };
    static const char* const kOps[] = {"mov", "add", "sub", "mul", "mad",
                                       "lrp", "dp3", "cnd", "dp4", "cmp"};
    // Runs parallel to kOps. dp4 and cmp must stay last in both, since capping the index at 7 is
    // what keeps them out of ps.1.0 and ps.1.1.
    static const int kSources[] = {1, 2, 2, 2, 3, 3, 2, 3, 2, 3};
    static const char* const kResult[] = {"", "", "_sat", "_x2", "_x4", "_d2", "_x2_sat"};
    const int count = Int(random, 1, 7); // room for the final mov to r0
    for (int i = 0; i < count; ++i) {
        int op = Int(random, 0, minor >= 2 ? 9 : 7);
        if (op == 7 && !temp[0]) {
            op = 0; // cnd needs r0.a written
        }
        // A pair writes .rgb here and .a in the "+mov" below, possibly of different temporaries.
        // Neither half sets a flag, so the second half cannot read what the first has just
        // written.
        const bool pair = Int(random, 0, 3) == 0 && op != 7;
        const int r = Int(random, 0, 1);
        std::string dest = "r" + std::to_string(r);
        std::string line =
            std::string(kOps[op]) + kResult[Int(random, 0, 6)] + " " + dest + (pair ? ".rgb" : "");
        for (int k = 0; k < kSources[op]; ++k) {
            line += ", " + (op == 7 && k == 0 ? std::string("r0.a") : source());
        }
        text += line + "\n";
        if (pair) {
            text += "+mov r" + std::to_string(Int(random, 0, 1)) + ".a, " + source() + "\n";
            // Only a whole write makes every component of a temporary defined.
        } else {
            temp[r] = true;
        }
    }
    // The result must end up in r0. A pair may have written part of it, so only the whole-write
    // flag counts.
    if (!temp[0]) {
        text += "mov r0, v0\n";
    }
    return text;
}
