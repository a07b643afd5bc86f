/*
 * Computes four-bit component masks, bit 0 for x up to bit 3 for w. ChannelsRead picks the slots
 * an opcode takes from one source. SwizzledMask then maps those slots to the register components
 * behind them, so finding what a source reads needs both, in that order.
 */
#include "shader/ShaderChannels.h"

std::string ComponentLetters(std::uint8_t mask) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        if ((mask & (1u << i)) != 0) {
            out += "xyzw"[i];
        }
    }
    return out;
}

std::uint8_t ChannelsRead(const OpcodeInfo& info, int index, std::uint8_t destMask) {
    switch (info.opcode) {
    case Opcode::Dp3:
        return 0x7;
    case Opcode::Dp4:
        return 0xF;
    case Opcode::Rcp:
    case Opcode::Rsq:
    case Opcode::Exp:
    case Opcode::ExpP:
    case Opcode::Log:
    case Opcode::LogP:
        return 0x8;
    case Opcode::Lit:
        return 0xB;
    case Opcode::Dst:
        // Source 0 supplies y and z, source 1 supplies y and w.
        return index == 0 ? 0x6 : 0xA;
    default:
        break;
    }
    if (info.matrixRows != 0) {
        return info.matrixSize == 3 ? 0x7 : 0xF;
    }
    return destMask;
}

std::uint8_t SwizzledMask(const SourceOperand& src, std::uint8_t channels) {
    std::uint8_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        if ((channels & (1u << i)) != 0) {
            // Slot w of a source swizzled .x has swizzle[3] == 0, so channels 0x8 give mask 0x1.
            mask = static_cast<std::uint8_t>(mask | (1u << src.swizzle[i]));
        }
    }
    return mask;
}

bool IsReplicate(const SourceOperand& src, std::uint8_t component) {
    for (std::uint8_t s : src.swizzle) {
        if (s != component) {
            return false;
        }
    }
    return true;
}

bool IsIdentity(const SourceOperand& src) {
    return src.swizzle[0] == 0 && src.swizzle[1] == 1 && src.swizzle[2] == 2 && src.swizzle[3] == 3;
}
