/*
 * Builds the bounded message text and makes quoted input printable.
 */
#include "shader/ShaderDiagnostics.h"

void ShaderDiagnostics::Error(int line, std::string_view message) {
    if (count_ > kMaxMessages) {
        return;
    }
    // Message 33 is replaced by the giving-up line and leaves count_ at 33, so later calls return
    // above and the text stops growing.
    ++count_;
    if (count_ > kMaxMessages) {
        text_ += file_ + "(" + std::to_string(line) + "): error: too many errors, giving up\n";
        return;
    }
    text_ += file_ + "(" + std::to_string(line) + "): error: ";
    text_ += message;
    text_ += '\n';
}

std::string QuoteToken(std::string_view token) {
    constexpr std::size_t kMaxShown = 40;
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "'";
    std::size_t shown = 0;
    for (char ch : token) {
        if (shown == kMaxShown) {
            out += "...";
            break;
        }
        // The unsigned type keeps bytes from 0x80 up from becoming negative indices into kHex; a
        // tab becomes \x09.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte >= 0x7F || ch == '\'') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += ch;
        }
        ++shown;
    }
    out += "'";
    return out;
}
