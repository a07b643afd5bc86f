#pragma once

// --help laid out as a manual page reads: each option with the name of its
// value and what it does, wrapped at 80 columns, grouped under headings that
// help2man turns into sections. The parser's own notes (value checks, which
// option needs or excludes which) stay out: the descriptions say it in words
// and a bad command line names the rule it broke.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

class HelpText : public CLI::Formatter {
  public:
    // `usage` follows the program's name on the usage line, e.g. "[OPTIONS]".
    explicit HelpText(std::string usage);

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_group(std::string group, bool isPositional,
                           std::vector<const CLI::Option*> opts) const override;
    std::string make_option(const CLI::Option* opt, bool isPositional) const override;
    std::string make_option_name(const CLI::Option* opt, bool isPositional) const override;
    std::string make_option_opts(const CLI::Option* opt) const override;

  private:
    std::string usage_;
};

// "--size WxH": the names an option is given by and the name of its value.
std::string OptionValueName(const CLI::Option& option);

// `text` broken into lines of at most `width` columns, each after `indent`
// spaces but the first, which starts where the caller's line already is.
std::string WrapText(const std::string& text, std::size_t indent, std::size_t width);

// Gives `app` the manual-page layout with `usage` after the program's name.
void UseHelpText(CLI::App& app, const std::string& usage);
