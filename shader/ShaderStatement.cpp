/*
 * Cuts one line of assembly into its parts without judging whether they make sense. SplitStatement
 * takes off the '+', lower-cases the instruction word and splits the operands. ParseVersionWord
 * and SplitInstructionWord take such a word further apart and leave it to the caller to check the
 * pieces.
 */
#include "shader/ShaderStatement.h"

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return out;
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

namespace {

// "r0,,r1" gives three operands with an empty one in the middle and "r0," gives two, so a missing
// operand stays visible to the caller. Blank text gives none.
std::vector<std::string_view> SplitOperands(std::string_view rest) {
    std::vector<std::string_view> out;
    rest = TrimSpaces(rest);
    if (rest.empty()) {
        return out;
    }
    for (;;) {
        const std::size_t comma = rest.find(',');
        out.push_back(TrimSpaces(rest.substr(0, comma)));
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return out;
}

std::size_t WordEnd(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
        ++end;
    }
    return end;
}

} // namespace

// Matches lower case only. "vs.1.1" gives "1" and "1", "vs.1" gives "1" and an empty minor. Both
// separators must be the same, so "vs.1_1" yields the major part "1_1". The parts are not tested
// for digits.
bool ParseVersionWord(const std::string& word, ShaderKind& kind, std::string& major,
                      std::string& minor) {
    if (word.size() < 4 || (word.compare(0, 2, "vs") != 0 && word.compare(0, 2, "ps") != 0) ||
        (word[2] != '.' && word[2] != '_')) {
        return false;
    }
    kind = word[0] == 'v' ? ShaderKind::Vertex : ShaderKind::Pixel;
    const char sep = word[2];
    const std::size_t second = word.find(sep, 3);
    major = word.substr(3, second == std::string::npos ? std::string::npos : second - 3);
    minor = second == std::string::npos ? "" : word.substr(second + 1);
    return true;
}

// `text` should have no leading blanks, since they would make the word empty.
ShaderStatement SplitStatement(std::string_view text) {
    ShaderStatement statement;
    if (!text.empty() && text.front() == '+') {
        statement.coissue = true;
        text = TrimSpaces(text.substr(1));
    }
    const std::size_t end = WordEnd(text);
    statement.word = LowerCase(text.substr(0, end));
    statement.operands = SplitOperands(text.substr(end));
    return statement;
}

// `base` must not be the string that `word` views, because it is assigned before the modifiers are
// read. "mul_" gives one empty modifier.
void SplitInstructionWord(std::string_view word, std::string& base,
                          std::vector<std::string>& modifiers) {
    modifiers.clear();
    const std::size_t underscore = word.find('_');
    base = std::string(word.substr(0, underscore));
    if (underscore == std::string_view::npos) {
        return;
    }
    std::string_view rest = word.substr(underscore + 1);
    for (;;) {
        const std::size_t next = rest.find('_');
        modifiers.emplace_back(rest.substr(0, next));
        if (next == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(next + 1);
    }
}
