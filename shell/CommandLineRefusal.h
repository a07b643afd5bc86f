#pragma once

// A refused command line in the program's own words: what was wrong and what
// the option takes, where the command-line parser would name its own checks
// ("1 required WxH missing", "Value abc not in range 0 to 63").

#include <CLI/CLI.hpp>

#include <string>

// The reason to print after "program: " for `error`, raised while `app`
// parsed its command line.
std::string RefusalText(const CLI::App& app, const CLI::ParseError& error);
