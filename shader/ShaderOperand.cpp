/*
 * Parses the text of one operand into a DestOperand or SourceOperand, and converts float literals
 * and register names. Both operand parsers run a Cursor over the text: ParseRegister reads the
 * name and index, handing a bracketed constant index to ParseBracket, and the parser then reads
 * what follows the register. The first failure ends the parse with false and a message in the
 * error string, and the operand may then be partly filled. Text left over is an error, so operands
 * must be split before they get here.
 */
#include "shader/ShaderOperand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "shader/ShaderDiagnostics.h"

namespace {

// Register indices beyond this are refused before any range check, so the
// arithmetic on them cannot overflow.
constexpr int kIndexLimit = 100000;

bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t';
}
bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
bool IsLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
char Lower(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// A read position over a borrowed string_view, so the text must outlive it. Peeking at the end
// yields '\0', which is no letter, digit or punctuation the parsers look for, so their loops stop
// there without a length check of their own.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}
    void SkipSpaces() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            ++pos_;
        }
    }
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    char PeekAt(std::size_t ahead) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    // Clamped, so a step longer than the rest stops at the end.
    void Advance(std::size_t n = 1) { pos_ = std::min(pos_ + n, text_.size()); }
    bool Accept(char ch) {
        if (Peek() == ch) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::string_view Rest() const { return text_.substr(std::min(pos_, text_.size())); }
    std::size_t Position() const { return pos_; }
    void Seek(std::size_t pos) { pos_ = pos; }

    // Letters only; lower-cased.
    std::string Letters() {
        std::string out;
        while (IsLetter(Peek())) {
            out += Lower(Peek());
            ++pos_;
        }
        return out;
    }
    // A decimal number of at most 6 digits; -1 when none is there.
    int Number(bool& tooLarge) {
        int value = 0;
        int digits = 0;
        tooLarge = false;
        while (IsDigit(Peek())) {
            // Digits are added only while value is below 100000, so it peaks at 999999 and cannot
            // overflow. Further digits are still consumed, which leaves the cursor after the whole
            // number: 1234567 stops at 123456 with tooLarge set.
            if (value < kIndexLimit) {
                value = value * 10 + (Peek() - '0');
            } else {
                tooLarge = true;
            }
            ++digits;
            ++pos_;
        }
        // Catches a six-digit value with no digit after it: 100000 comes out of the loop
        // unflagged.
        if (value >= kIndexLimit) {
            tooLarge = true;
        }
        // A missing number is -1 so that it differs from a written 0.
        return digits == 0 ? -1 : value;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string Unexpected(std::string_view rest) {
    return "unexpected " + QuoteToken(rest.substr(0, 16)) + " in operand";
}

// What ParseRegister found, before it is copied to an operand. relative is set only by a0.x inside
// a constant's brackets.
struct RegisterRef {
    RegisterType type = RegisterType::Temp;
    int index = 0;
    bool relative = false;
};

// [ n + a0.x + m ] after a constant register; `index` holds the base index.
bool ParseBracket(Cursor& c, RegisterRef& reg, std::string& error) {
    // Each number is added to reg.index, which already holds the one written before the bracket:
    // c4[a0.x + 2] ends with index 6 and relative set. The terms may come in any order, with at
    // most one a0.x.
    bool first = true;
    for (;;) {
        c.SkipSpaces();
        // The first pass skips both tests, so a term must come first and [] is refused.
        if (!first && c.Accept(']')) {
            return true;
        }
        if (!first && !c.Accept('+')) {
            error = "expected '+' or ']' in constant index";
            return false;
        }
        first = false;
        c.SkipSpaces();
        if (IsDigit(c.Peek())) {
            bool tooLarge = false;
            const int n = c.Number(tooLarge);
            // Both parts are below 100000 here, so the sum cannot overflow an int before it is
            // compared.
            if (tooLarge || reg.index + n >= kIndexLimit) {
                error = "constant index too large";
                return false;
            }
            reg.index += n;
        } else if (Lower(c.Peek()) == 'a' && c.PeekAt(1) == '0') {
            c.Advance(2);
            if (!(c.Peek() == '.' && Lower(c.PeekAt(1)) == 'x')) {
                error = "relative addressing uses a0.x";
                return false;
            }
            c.Advance(2);
            if (reg.relative) {
                error = "a0.x appears twice in a constant index";
                return false;
            }
            reg.relative = true;
        } else {
            error = "expected a number or a0.x in constant index";
            return false;
        }
    }
}

// Reads the whole run of letters first, so oPos is compared as opos and cannot be taken for a
// shorter name. On success the cursor is left at what follows the register, ready for a suffix or
// mask.
bool ParseRegister(Cursor& c, RegisterRef& reg, std::string& error) {
    const std::size_t start = c.Position();
    // Output registers have a capital second letter ("oPos"); compare lower.
    const std::string letters = c.Letters();
    bool tooLarge = false;
    const int number = c.Number(tooLarge);
    if (tooLarge) {
        error = "register index too large";
        return false;
    }
    struct Name {
        const char* letters;
        RegisterType type;
        bool indexed;
    };
    static const Name kNames[] = {
        {"r", RegisterType::Temp, true},      {"v", RegisterType::Input, true},
        {"c", RegisterType::Const, true},     {"a", RegisterType::Address, true},
        {"t", RegisterType::Texture, true},   {"opos", RegisterType::Position, false},
        {"ofog", RegisterType::Fog, false},   {"opts", RegisterType::PointSize, false},
        {"od", RegisterType::ColorOut, true}, {"ot", RegisterType::TexCoordOut, true},
    };
    for (const Name& name : kNames) {
        if (letters != name.letters) {
            continue;
        }
        reg.type = name.type;
        if (!name.indexed) {
            if (number >= 0) {
                // oPos, oFog and oPts take no number: oPos1 leaves the loop and is reported as an
                // unknown register.
                break;
            }
            reg.index = 0;
            return true;
        }
        // A missing number counts as 0 for now, because c[5] is legal; other forms without a
        // number fail below.
        reg.index = number < 0 ? 0 : number;
        // Only constants accept brackets. c[5] names the same register as c5, with relative left
        // false.
        if (name.type == RegisterType::Const) {
            c.SkipSpaces();
            if (c.Accept('[')) {
                return ParseBracket(c, reg, error);
            }
        }
        if (number < 0) {
            error = "register " + QuoteToken(letters) + " needs an index";
            return false;
        }
        return true;
    }
    // Go back to the start so that the message quotes the name as written, not lower-cased.
    c.Seek(start);
    std::size_t end = start;
    std::string_view rest = c.Rest();
    while (end - start < rest.size() &&
           (IsLetter(rest[end - start]) || IsDigit(rest[end - start]))) {
        ++end;
    }
    // At least one character is quoted even when the operand begins with punctuation: .x reports
    // '.'.
    error = rest.empty() ? "missing register"
                         : "unknown register " +
                               QuoteToken(rest.substr(0, std::max<std::size_t>(1, end - start)));
    return false;
}

// xyzw and rgba are two spellings of the same indices, and one selector may mix them.
int ComponentIndex(char ch) {
    switch (Lower(ch)) {
    case 'x':
    case 'r':
        return 0;
    case 'y':
    case 'g':
        return 1;
    case 'z':
    case 'b':
        return 2;
    case 'w':
    case 'a':
        return 3;
    default:
        return -1;
    }
}

// Letters after '.', at most 4 components. Empty result = syntax error.
bool ReadComponents(Cursor& c, std::vector<int>& out, std::string& error) {
    out.clear();
    while (IsLetter(c.Peek())) {
        const int index = ComponentIndex(c.Peek());
        // The size is tested before the push, so a fifth letter is refused and out never holds
        // more than four.
        if (index < 0 || out.size() == 4) {
            error = "invalid component selector " + QuoteToken(c.Rest().substr(0, 8));
            return false;
        }
        out.push_back(index);
        c.Advance();
    }
    if (out.empty()) {
        error = "missing component selector after '.'";
        return false;
    }
    return true;
}

} // namespace

// Reads a register and an optional write mask; without a mask all four components are written.
// Whether the register type may be written at all is left to the caller.
bool ParseDestOperand(std::string_view text, DestOperand& dest, std::string& error) {
    Cursor c(text);
    c.SkipSpaces();
    RegisterRef reg;
    if (!ParseRegister(c, reg, error)) {
        return false;
    }
    if (reg.relative) {
        error = "a destination cannot use relative addressing";
        return false;
    }
    dest.type = reg.type;
    dest.index = static_cast<std::uint16_t>(reg.index);
    dest.writeMask = 0xF;
    c.SkipSpaces();
    if (c.Accept('.')) {
        std::vector<int> comps;
        if (!ReadComponents(c, comps, error)) {
            return false;
        }
        std::uint8_t mask = 0;
        int last = -1;
        for (int comp : comps) {
            // last starts at -1 so that x passes. Rising order also rules out repeats: .xz gives
            // 0, 2 and mask 0x5, while .zx and .xx fail.
            if (comp <= last) {
                error = "write mask components must be in x, y, z, w order without repeats";
                return false;
            }
            last = comp;
            mask = static_cast<std::uint8_t>(mask | (1u << comp));
        }
        dest.writeMask = mask;
    }
    c.SkipSpaces();
    if (!c.AtEnd()) {
        error = c.Peek() == '_' ? "modifiers belong to the instruction name (e.g. mul_sat)"
                                : Unexpected(c.Rest());
        return false;
    }
    return true;
}

// Reads an optional - or 1-, the register, then at most one modifier suffix and one swizzle in
// either order, so r0_bias.x and r0.x_bias mean the same. Spaces are allowed between these parts.
// The modifier is chosen at the end, once sign and suffix are both known.
bool ParseSourceOperand(std::string_view text, SourceOperand& source, std::string& error) {
    Cursor c(text);
    c.SkipSpaces();
    bool negate = false;
    bool complement = false;
    if (c.Accept('-')) {
        negate = true;
        c.SkipSpaces();
    }
    // No register name begins with a digit, so a leading 1 can only be the start of 1-.
    if (c.Peek() == '1') {
        c.Advance();
        c.SkipSpaces();
        if (!c.Accept('-')) {
            error = "expected '1-' (complement) or a register";
            return false;
        }
        complement = true;
        c.SkipSpaces();
    }
    RegisterRef reg;
    if (!ParseRegister(c, reg, error)) {
        return false;
    }
    source.type = reg.type;
    source.index = static_cast<std::uint16_t>(reg.index);
    source.relative = reg.relative;
    source.swizzle = {0, 1, 2, 3};

    std::string suffix;
    bool haveSwizzle = false;
    for (;;) {
        c.SkipSpaces();
        if (c.Accept('_')) {
            if (!suffix.empty()) {
                error = "only one source modifier suffix is allowed";
                return false;
            }
            std::string word = c.Letters();
            bool tooLarge = false;
            // Letters stops at a digit, so bx2 arrives as bx and 2 and is joined again; bias has
            // no digit and gets -1.
            const int digit = c.Number(tooLarge);
            if (digit >= 0) {
                word += std::to_string(digit);
            }
            if (word != "bias" && word != "bx2" && word != "x2") {
                error = "unknown source modifier " + QuoteToken("_" + word);
                return false;
            }
            suffix = word;
        } else if (c.Accept('.')) {
            if (haveSwizzle) {
                error = "only one swizzle is allowed";
                return false;
            }
            std::vector<int> comps;
            if (!ReadComponents(c, comps, error)) {
                return false;
            }
            // comps is not empty once ReadComponents succeeds, so size() - 1 cannot wrap. .xy
            // gives 0, 1, 1, 1.
            for (std::size_t i = 0; i < 4; ++i) {
                // Short swizzles repeat their last component.
                source.swizzle[i] = static_cast<std::uint8_t>(comps[std::min(i, comps.size() - 1)]);
            }
            haveSwizzle = true;
        } else {
            break;
        }
    }
    if (!c.AtEnd()) {
        error = Unexpected(c.Rest());
        return false;
    }
    // -1-r0 and 1-r0_bx2 have no SourceModifier value, so they are refused rather than losing a
    // part.
    if (complement && (negate || !suffix.empty())) {
        error = "the complement 1-x cannot be combined with another source modifier";
        return false;
    }
    if (complement) {
        source.modifier = SourceModifier::Complement;
    } else if (suffix == "bias") {
        // Negation covers the whole biased value: -r0_bias is -(r0 - 0.5).
        source.modifier = negate ? SourceModifier::BiasNegate : SourceModifier::Bias;
    } else if (suffix == "bx2") {
        source.modifier = negate ? SourceModifier::SignScaleNegate : SourceModifier::SignScale;
    } else if (suffix == "x2") {
        source.modifier = negate ? SourceModifier::X2Negate : SourceModifier::X2;
    } else {
        source.modifier = negate ? SourceModifier::Negate : SourceModifier::None;
    }
    return true;
}

// Checks the form by hand before converting: optional sign, digits with an optional point,
// optional exponent, optional f. value is written only on success. For -.5e1f the number part is
// .5e1, padded to 0.5e1, and the result is -5.
bool ParseFloatLiteral(std::string_view text, float& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        // from_chars accepts no leading plus, so the sign is taken off here and applied at the
        // end.
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
            ++digits;
        }
    }
    // Refuses empty text, a lone sign or a lone point. It also guarantees that padded is not empty
    // when front() is called.
    if (digits == 0) {
        return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        std::size_t expDigits = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
            ++expDigits;
        }
        if (expDigits == 0) {
            return false;
        }
    }
    // The f suffix is allowed but kept out of the range that is converted.
    const std::size_t end = pos;
    if (pos < text.size() && (text[pos] == 'f' || text[pos] == 'F')) {
        ++pos;
    }
    if (pos != text.size()) {
        return false;
    }
    float parsed = 0.0f;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    // from_chars does not take "5." or ".5" in every library: pad them.
    std::string padded(first, last);
    if (padded.front() == '.') {
        padded.insert(padded.begin(), '0');
    }
    const std::size_t dot = padded.find('.');
    // Covers 5. and also 5.e3, which becomes 5.0e3.
    if (dot != std::string::npos && (dot + 1 == padded.size() || !IsDigit(padded[dot + 1]))) {
        padded.insert(dot + 1, "0");
    }
    const auto result = std::from_chars(padded.data(), padded.data() + padded.size(), parsed,
                                        std::chars_format::general);
    // A value beyond float range, such as 1e99, sets result.ec and is refused.
    if (result.ec != std::errc() || result.ptr != padded.data() + padded.size() ||
        !std::isfinite(parsed)) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

// Gives a spelling that ParseRegister accepts, with the usual capitals. The index is ignored for
// oPos, oFog and oPts, which have no number.
std::string RegisterName(RegisterType type, int index) {
    switch (type) {
    case RegisterType::Temp:
        return "r" + std::to_string(index);
    case RegisterType::Input:
        return "v" + std::to_string(index);
    case RegisterType::Const:
        return "c" + std::to_string(index);
    case RegisterType::Address:
        return "a" + std::to_string(index);
    case RegisterType::Texture:
        return "t" + std::to_string(index);
    case RegisterType::Position:
        return "oPos";
    case RegisterType::Fog:
        return "oFog";
    case RegisterType::PointSize:
        return "oPts";
    case RegisterType::ColorOut:
        return "oD" + std::to_string(index);
    case RegisterType::TexCoordOut:
        return "oT" + std::to_string(index);
    }
    // Reached only by a value outside the cases above.
    return "?";
}
