/*
 * Turns raw shader text into trimmed, numbered lines for the assembler. PrepareShaderSource first
 * runs two passes over the whole text, SplitLines joining continued lines and StripComments then
 * taking out comments, and after that walks the lines in order. A line that starts with '#' goes
 * to Directive, which changes the shared MacroTable, the line offset or the file name in the
 * diagnostics; other lines are expanded with the macros defined so far. A #define or #line
 * therefore acts only on the lines below it. Problems are reported to ShaderDiagnostics, and the
 * lines gathered up to then are still returned.
 */
#include "shader/ShaderSource.h"

#include <map>

namespace {

// One logical line; `line` is the 1-based number of its first physical line, so a message about a
// joined line points to where it starts.
struct RawLine {
    int line = 0;
    std::string text;
};

// '\n' is absent because SplitLines has already cut the text there.
bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}
bool IsIdentStart(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}
bool IsIdentChar(char ch) {
    return IsIdentStart(ch) || (ch >= '0' && ch <= '9');
}

std::string Trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsSpace(s[b])) {
        ++b;
    }
    while (e > b && IsSpace(s[e - 1])) {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

// Physical lines, with "\<newline>" continuations joined onto the first line.
std::vector<RawLine> SplitLines(std::string_view text) {
    std::vector<RawLine> lines;
    int number = 1;
    std::size_t pos = 0;
    RawLine current;
    bool continuing = false;
    // `<=` lets the empty piece behind a final newline have its own round, so a last line that
    // ends in a backslash and a newline is still completed and pushed.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view piece = text.substr(pos, end - pos);
        if (!piece.empty() && piece.back() == '\r') {
            piece.remove_suffix(1);
        }
        if (!continuing) {
            current.line = number;
            current.text.clear();
        }
        // A backslash at the very end of the text has no newline to join over, so it stays in the
        // line as an ordinary character.
        const bool continues = !piece.empty() && piece.back() == '\\' && end < text.size();
        if (continues) {
            piece.remove_suffix(1);
        }
        current.text.append(piece);
        continuing = continues;
        if (!continuing) {
            lines.push_back(std::move(current));
            current = RawLine{};
        }
        ++number;
        pos = end + 1;
    }
    return lines;
}

// Removes ';', '//' and '/* */' comments; a block comment may span lines.
void StripComments(std::vector<RawLine>& lines) {
    bool inBlock = false;
    for (RawLine& raw : lines) {
        std::string out;
        const std::string& s = raw.text;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (inBlock) {
                if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/') {
                    inBlock = false;
                    ++i;
                    out += ' ';
                }
                continue;
            }
            // Lines are already joined here, so a ';' or '//' comment ending in a backslash takes
            // the next physical line with it.
            if (s[i] == ';') {
                break;
            }
            if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
                break;
            }
            if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                inBlock = true;
                ++i;
                continue;
            }
            out += s[i];
        }
        raw.text = std::move(out);
    }
}

// Endless costs the caller only the current line; TooLong means the shared budget has run out and
// ends the whole preparation.
enum class Expansion { Done, Endless, TooLong };

// Macros are plain text without parameters. Bodies are stored unexpanded, so a body may use a name
// that is defined later, and the definition in force where the macro is used counts.
class MacroTable {
  public:
    // Defining a name again replaces its body without a message.
    void Define(const std::string& name, std::string body) { macros_[name] = std::move(body); }
    void Undefine(const std::string& name) { macros_.erase(name); }
    bool Empty() const { return macros_.empty(); }

    // Replaces defined identifiers until nothing changes. Every pass's
    // output is taken from `budget`, shared by all lines, so that many short
    // lines of nested macros cannot multiply the work beyond it either.
    Expansion Expand(std::string& text, std::size_t& budget) const {
        constexpr int kMaxPasses = 16;
        constexpr std::size_t kMaxLength = 1u << 16;
        // Each pass resolves one level of nesting, and Done needs a pass that changes nothing.
        // With A defined as B and B as c4, "A" becomes "B", then "c4", and the third pass confirms
        // it, so at most 15 levels fit. A defined as B and B as A uses up all 16 passes and ends
        // as Endless.
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            bool changed = false;
            std::string out;
            std::size_t i = 0;
            while (i < text.size()) {
                const char ch = text[i];
                if (IsIdentStart(ch)) {
                    std::size_t j = i;
                    while (j < text.size() && IsIdentChar(text[j])) {
                        ++j;
                    }
                    const std::string word = text.substr(i, j - i);
                    auto it = macros_.find(word);
                    // A macro whose body is its own name counts as unchanged; otherwise it would
                    // use up the passes and be reported as endless.
                    if (it != macros_.end() && it->second != word) {
                        out += it->second;
                        changed = true;
                    } else {
                        out += word;
                    }
                    i = j;
                } else if (ch >= '0' && ch <= '9') {
                    // A number such as 1.0f is one token, never a macro name.
                    std::size_t j = i;
                    while (j < text.size() && (IsIdentChar(text[j]) || text[j] == '.')) {
                        ++j;
                    }
                    out.append(text, i, j - i);
                    i = j;
                } else {
                    out += ch;
                    ++i;
                }
                // This test has to come before the subtractions below: `budget` is unsigned and
                // would wrap around if more were taken than is left.
                if (out.size() > budget) {
                    return Expansion::TooLong;
                }
                if (out.size() > kMaxLength) {
                    budget -= out.size();
                    return Expansion::Endless;
                }
            }
            budget -= out.size();
            text = std::move(out);
            if (!changed) {
                return Expansion::Done;
            }
        }
        return Expansion::Endless;
    }

  private:
    std::map<std::string, std::string> macros_;
};

// Leaves `pos` just behind the identifier. Without one the result is empty and `pos` rests on the
// first character that is not a space.
std::string ReadIdentifier(const std::string& s, std::size_t& pos) {
    while (pos < s.size() && IsSpace(s[pos])) {
        ++pos;
    }
    const std::size_t start = pos;
    if (pos < s.size() && IsIdentStart(s[pos])) {
        while (pos < s.size() && IsIdentChar(s[pos])) {
            ++pos;
        }
    }
    return s.substr(start, pos - start);
}

// Handles one '#' line; `raw.line` is the physical line, `shown` its number in
// messages. #line changes the numbering of the following lines.
void Directive(const RawLine& raw, int shown, const std::string& text, MacroTable& macros,
               int& lineOffset, ShaderDiagnostics& diagnostics) {
    // The caller has checked that text[0] is '#'. ReadIdentifier skips spaces, so "# define" works
    // too.
    std::size_t pos = 1; // after '#'
    const std::string name = ReadIdentifier(text, pos);
    if (name == "define") {
        const std::string macro = ReadIdentifier(text, pos);
        if (macro.empty()) {
            diagnostics.Error(shown, "#define needs a macro name");
            return;
        }
        // Only a '(' directly behind the name marks parameters; "#define F (1)" has a space there
        // and gives F the body "(1)".
        if (pos < text.size() && text[pos] == '(') {
            diagnostics.Error(shown, "macros with parameters are not supported");
            return;
        }
        // The body may be empty, in which case the name vanishes from the lines that use it.
        macros.Define(macro, Trim(std::string_view(text).substr(pos)));
    } else if (name == "undef") {
        const std::string macro = ReadIdentifier(text, pos);
        if (macro.empty()) {
            diagnostics.Error(shown, "#undef needs a macro name");
            return;
        }
        macros.Undefine(macro);
    } else if (name == "line") {
        while (pos < text.size() && IsSpace(text[pos])) {
            ++pos;
        }
        long value = 0;
        std::size_t digits = 0;
        // Nine digits at most keep `value` at or below 999999999, which fits a 32-bit int.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 9) {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0) {
            diagnostics.Error(shown, "#line needs a line number");
            return;
        }
        while (pos < text.size() && IsSpace(text[pos])) {
            ++pos;
        }
        if (pos < text.size() && text[pos] == '"') {
            const std::size_t close = text.find('"', pos + 1);
            if (close == std::string::npos) {
                diagnostics.Error(shown, "#line file name is missing its closing quote");
                return;
            }
            diagnostics.SetFile(text.substr(pos + 1, close - pos - 1));
        }
        // The next physical line gets number `value`.
        lineOffset = static_cast<int>(value) - (raw.line + 1);
    } else if (name.empty()) {
        diagnostics.Error(shown, "malformed preprocessor directive");
    } else {
        diagnostics.Error(shown, "preprocessor directive #" + name + " is not supported");
    }
}

} // namespace

// Blank lines, directives and lines that expand to nothing leave no entry, so the numbers in the
// result can have gaps, and a #line can make them jump backwards.
std::vector<SourceLine> PrepareShaderSource(std::string_view text, ShaderDiagnostics& diagnostics) {
    std::vector<RawLine> raw = SplitLines(text);
    StripComments(raw);
    std::vector<SourceLine> lines;
    MacroTable macros;
    int lineOffset = 0;
    // No real shader comes near this; it bounds the work on hostile input.
    constexpr std::size_t kMaxPreparedBytes = 4u << 20;
    std::size_t preparedBytes = 0;
    std::size_t expansionBudget = kMaxPreparedBytes;
    for (RawLine& r : raw) {
        if (diagnostics.Full()) {
            break;
        }
        // Tested before a line is added, so the total can pass the limit by one line. This counts
        // the text kept, while the budget counts expansion output and is not charged while no
        // macro is defined.
        if (preparedBytes > kMaxPreparedBytes) {
            diagnostics.Error(r.line + lineOffset, "the shader text is too long");
            break;
        }
        std::string trimmed = Trim(r.text);
        // Taken before Directive runs, so messages about a #line still use the old numbering.
        const int number = r.line + lineOffset;
        if (trimmed.empty()) {
            continue;
        }
        // Directives are handled before expansion; otherwise the name in "#undef A" would be
        // replaced by its own body.
        if (trimmed[0] == '#') {
            Directive(r, number, trimmed, macros, lineOffset, diagnostics);
            continue;
        }
        const Expansion expansion =
            macros.Empty() ? Expansion::Done : macros.Expand(trimmed, expansionBudget);
        if (expansion == Expansion::TooLong) {
            diagnostics.Error(number, "the macro expansions make the shader text too long");
            break;
        }
        if (expansion == Expansion::Endless) {
            diagnostics.Error(number, "macro expansion does not terminate");
            continue;
        }
        // Expansion can leave spaces at the ends or nothing at all, and SourceLine promises
        // trimmed, non-empty text.
        trimmed = Trim(trimmed);
        if (!trimmed.empty()) {
            preparedBytes += trimmed.size();
            lines.push_back(SourceLine{number, std::move(trimmed)});
        }
    }
    return lines;
}
