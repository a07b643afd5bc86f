// --runs on the program's command line: a count or "auto", 3 when not
// given; anything else, or --runs without --benchmark, is a bad command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ProgramOptions.h"

namespace {

// Calls the real parser with argv laid out as main gets it: index 0 holds the program name, so the
// options start at index 1. args is a copy, so the writable character pointers handed out below
// stay valid for the whole call.
std::optional<int> Parse(std::vector<std::string> args, ProgramOptions& options) {
    args.insert(args.begin(), "orvanta");
    // The pointers are collected after the insert, since inserting may move the strings.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    return ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), options);
}

// The limits are checked from both sides: 1 and 100 pass, 0 and 101 are refused with exit code 2.
// An empty exit means that the program goes on.
TEST(RunsOption, CountsAutoAndRefusals) {
    const struct {
        std::vector<std::string> args;
        std::optional<int> exit;
        int runs;
    } cases[] = {
        {{"--benchmark"}, std::nullopt, kDefaultRuns},
        {{"--benchmark", "--runs", "1"}, std::nullopt, 1},
        {{"--benchmark", "--runs", "auto"}, std::nullopt, kAutoRuns},
        {{"--benchmark", "--runs", "100"}, std::nullopt, 100},
        {{"--benchmark", "--runs", "0"}, 2, kDefaultRuns},
        {{"--benchmark", "--runs", "101"}, 2, kDefaultRuns},
        {{"--benchmark", "--runs", "3x"}, 2, kDefaultRuns},
        {{"--benchmark", "--runs", "Auto"}, 2, kDefaultRuns},
        {{"--runs", "3"}, 2, kDefaultRuns},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += " " + arg;
        }
        SCOPED_TRACE(line);
        ProgramOptions options;
        testing::internal::CaptureStderr();
        const std::optional<int> exit = Parse(c.args, options);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit, c.exit);
        // The runs column counts only for accepted rows. For a refused row the message must name
        // the option instead.
        if (!c.exit) {
            EXPECT_EQ(options.runs, c.runs);
        } else {
            EXPECT_NE(err.find("--runs"), std::string::npos) << err;
        }
    }
}

} // namespace
