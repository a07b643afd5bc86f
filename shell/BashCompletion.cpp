/*
 * Writes a bash completion script from the options of a CLI11 app. BashCompletion walks the
 * options that have a group, gathers their names as the words to offer, and adds a case branch for
 * each option that takes a value, with ValueCompletion choosing the command for it. The generated
 * function first looks back for an option whose value is being typed and otherwise offers the
 * option names. The app must hold its options before the call.
 */
#include "shell/BashCompletion.h"

#include "shell/HelpText.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// The choices of an option checked against a set: CLI11 describes such a
// check as "{a,b,c}" after the value's name.
std::string Choices(const CLI::Option& option) {
    const std::string full = option.get_type_name();
    // With "N:{1,2,3}" the opening is found at 1 and the brace at 8, so five characters from 3 are
    // kept and become "1 2 3".
    const std::size_t open = full.find(":{");
    const std::size_t close = full.find('}', open);
    if (open == std::string::npos || close == std::string::npos) {
        return {};
    }
    std::string choices = full.substr(open + 2, close - open - 2);
    std::replace(choices.begin(), choices.end(), ',', ' ');
    return choices;
}

// What completes after the option: a compgen call, or nothing to offer.
std::string ValueCompletion(const CLI::Option& option) {
    const std::string value = OptionValueName(option);
    // Listed choices come first, as they are more exact than a guess from the value's name.
    if (const std::string choices = Choices(option); !choices.empty()) {
        return "compgen -W '" + choices + "' -- \"$cur\"";
    }
    if (value.find("DIR") != std::string::npos) {
        return "compgen -d -- \"$cur\"";
    }
    if (value.find("FILE") != std::string::npos || value.find(".json") != std::string::npos) {
        return "compgen -f -- \"$cur\"";
    }
    return {};
}

std::string Names(const CLI::Option& option) {
    std::string names;
    for (const std::string& s : option.get_snames()) {
        names += (names.empty() ? "-" : " -") + s;
    }
    for (const std::string& l : option.get_lnames()) {
        names += (names.empty() ? "--" : " --") + l;
    }
    return names;
}

} // namespace

std::string BashCompletion(const CLI::App& app) {
    std::string function = "_" + app.get_name();
    // The hyphens of the program name become underscores: "my-demo" gives the function "_my_demo".
    std::replace(function.begin(), function.end(), '-', '_');
    std::ostringstream cases;
    std::string words;
    int longestValueList = 1;
    for (const CLI::Option* option :
         app.get_options([](const CLI::Option* o) { return !o->get_group().empty(); })) {
        const std::string names = Names(*option);
        words += (words.empty() ? "" : " ") + names;
        // A flag takes no value, so its names are offered but it gets no case branch.
        if (option->get_items_expected() == 0) {
            continue;
        }
        // A value after an option that takes two (--compare A B) is the
        // option's too when it is the second word back.
        const int values = std::max(1, option->get_items_expected_min());
        longestValueList = std::max(longestValueList, values);
        std::istringstream each(names);
        std::string pattern;
        for (std::string name; each >> name;) {
            for (int back = 1; back <= values; ++back) {
                // The number is the distance back from the word being typed: an option --compare
                // with two values gives "1:--compare|2:--compare".
                pattern += (pattern.empty() ? "" : "|") + std::to_string(back) + ":" + name;
            }
        }
        const std::string completion = ValueCompletion(*option);
        cases << "        " << pattern << ")\n            COMPREPLY=("
              << (completion.empty() ? "" : "$(" + completion + ")")
              << ")\n            return ;;\n";
    }

    std::ostringstream out;
    // The loop in the script reaches back only as far as the longest value list, nearest word
    // first, and the first branch that matches returns before the option names are offered.
    out << "# bash completion for " << app.get_name() << ", written by `" << app.get_name()
        << " --completion bash`\n# from the options its --help lists.\n"
        << function << "() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} back\n"
        << "    for ((back = 1; back <= " << longestValueList
        << " && back <= COMP_CWORD; back++)); do\n"
        << "        case $back:${COMP_WORDS[COMP_CWORD - back]} in\n"
        << cases.str() << "        esac\n"
        << "    done\n"
        << "    COMPREPLY=($(compgen -W '" << words << "' -- \"$cur\"))\n"
        << "}\n"
        << "complete -o filenames -F " << function << " " << app.get_name() << "\n";
    return out.str();
}
