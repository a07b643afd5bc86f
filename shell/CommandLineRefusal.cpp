/*
 * Rewords the parser's errors as short reasons for the user. RefusalText picks a case by the
 * exception's type and takes the option names out of its message with a regular expression, while
 * Takes looks up what an option accepts.
 */
#include "shell/CommandLineRefusal.h"

#include <regex>

namespace {

// What the option takes, from its value name: "WxH", "N|auto", "DIR".
std::string Takes(const CLI::App& app, const std::string& name) {
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) {
        return "a value";
    }
    const int least = option->get_items_expected_min();
    const std::string type = option->get_type_name();
    if (least > 1) {
        return std::to_string(least) + " values or more (" + type + ")";
    }
    return "a value (" + type + ")";
}

// The words after the parser's "not expected: ".
std::string Unexpected(const std::string& what) {
    const std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

} // namespace

std::string RefusalText(const CLI::App& app, const CLI::ParseError& error) {
    // Kept in a named string because the matches in `m` point into it.
    const std::string what = error.what();
    std::smatch m;
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // "--size: 1 required WxH missing", "Expected at least 2 arguments to --compare, got 1"
        if (std::regex_search(what, m, std::regex("(--[A-Za-z0-9-]+)"))) {
            // With --size this gives "--size takes a value (WxH)".
            return m[1].str() + " takes " + Takes(app, m[1].str());
        }
    }
    if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr &&
        std::regex_match(what, m, std::regex("(\\S+) requires (\\S+)"))) {
        // "--runs requires --benchmark" becomes "--runs goes with --benchmark only".
        return m[1].str() + " goes with " + m[2].str() + " only";
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr &&
        std::regex_match(what, m, std::regex("(\\S+) excludes (\\S+)"))) {
        return m[1].str() + " and " + m[2].str() + " do not go together: give one of them";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        return "not an option: " + Unexpected(what) + " (--help lists every option)";
    }
    // Other errors, and messages whose wording does not fit the patterns, keep the parser's own
    // text.
    return what;
}
