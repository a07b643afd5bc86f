/*
 * Lays out the --help text by overriding CLI11's formatter. make_help joins the usage line, the
 * description, the option groups and the footer; the inherited make_groups reaches make_group,
 * which builds each entry through make_option. An entry has the option's names and value name on
 * the left and its wrapped description on the right. The text is built afresh on each call from
 * the app's options and the stored usage string.
 */
#include "shell/HelpText.h"

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Width of the left column, including the two-space indent and the gap before the description.
constexpr std::size_t kNameColumn = 26;
constexpr std::size_t kLineWidth = 80;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

// Fills lines greedily, with runs of white space in `text` collapsed to one blank. Counting starts
// at `indent` because the caller has already filled the line that far. A word longer than the line
// is not split.
std::string WrapText(const std::string& text, std::size_t indent, std::size_t width) {
    std::string out;
    std::size_t column = indent;
    for (const std::string& word : Words(text)) {
        // The 1 is the blank before the word: at width 80, column 74 still takes a word of 5 (74 +
        // 1 + 5 = 80), but one of 6 moves to the next line. The first word never causes a break.
        if (!out.empty() && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!out.empty()) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out;
}

std::string OptionValueName(const CLI::Option& option) {
    // A flag takes no value, so make_option_opts adds nothing after its names.
    if (option.get_items_expected() == 0) {
        return {};
    }
    // CLI11 appends each check's description after a colon: not for people.
    const std::string full = option.get_type_name();
    // Without a colon, find returns npos and substr keeps the whole name.
    return full.substr(0, full.find(':'));
}

HelpText::HelpText(std::string usage) : usage_(std::move(usage)) {}

std::string HelpText::make_help(const CLI::App* app, std::string name,
                                CLI::AppFormatMode mode) const {
    std::string out = make_usage(app, name) + "\n";
    out += WrapText(app->get_description(), 0, kLineWidth) + "\n\n";
    out += make_groups(app, mode);
    const std::string footer = app->get_footer();
    if (!footer.empty()) {
        out += "\n" + WrapText(footer, 0, kLineWidth) + "\n";
    }
    return out;
}

std::string HelpText::make_usage(const CLI::App* app, std::string name) const {
    return "Usage: " + (name.empty() ? app->get_name() : name) + " " + usage_ + "\n";
}

std::string HelpText::make_group(std::string group, bool isPositional,
                                 std::vector<const CLI::Option*> opts) const {
    std::string out = group + ":\n";
    for (const CLI::Option* opt : opts) {
        out += make_option(opt, isPositional);
    }
    return out;
}

std::string HelpText::make_option(const CLI::Option* opt, bool isPositional) const {
    std::string head = "  " + make_option_name(opt, isPositional) + make_option_opts(opt);
    // The 2 keeps at least two blanks before the description: a head of 24 characters shares its
    // line, one of 25 sends the description to the next.
    if (head.size() + 2 > kNameColumn) {
        head += "\n" + std::string(kNameColumn, ' ');
    } else {
        head.resize(kNameColumn, ' ');
    }
    return head + WrapText(opt->get_description(), kNameColumn, kLineWidth) + "\n";
}

std::string HelpText::make_option_name(const CLI::Option* opt, bool /*isPositional*/) const {
    std::string names;
    for (const std::string& s : opt->get_snames()) {
        names += (names.empty() ? "-" : ", -") + s;
    }
    for (const std::string& l : opt->get_lnames()) {
        names += (names.empty() ? "--" : ", --") + l;
    }
    return names;
}

std::string HelpText::make_option_opts(const CLI::Option* opt) const {
    const std::string value = OptionValueName(*opt);
    return value.empty() ? value : " " + value;
}

void UseHelpText(CLI::App& app, const std::string& usage) {
    app.formatter(std::make_shared<HelpText>(usage));
}
