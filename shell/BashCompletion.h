#pragma once

// Bash completion written from a program's own option table, the one --help
// shows, so that the two cannot differ: every option --help lists completes,
// and its value completes by what it names (folders for DIR, files for FILE
// and .json, the listed choices of an option such as --codepath).

#include <CLI/CLI.hpp>

#include <string>

// The script bash-completion sources for the program named app.get_name().
std::string BashCompletion(const CLI::App& app);
