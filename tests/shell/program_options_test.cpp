// The program's command line: --runs is a count or "auto", 3 when not given;
// anything else, or --runs without --benchmark, is a bad command line.
// --all-apis and --all-paths go with --benchmark, and with each other.
// --api, --gpu and --codepath make the device choice (OpenGL by default).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ProgramOptions.h"

namespace {

std::optional<int> Parse(std::vector<std::string> args, ProgramOptions& options) {
    args.insert(args.begin(), "orvanta");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    return ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), options);
}

std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        line += " " + arg;
    }
    return line;
}

// Parses each case's `args` and checks its `exit`; then `check` sees the case,
// the options and what the parser printed on stderr.
template <typename Case, std::size_t N, typename Check>
void ForEachParsed(const Case (&cases)[N], Check check) {
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        ProgramOptions options;
        testing::internal::CaptureStderr();
        const std::optional<int> exit = Parse(c.args, options);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit, c.exit);
        check(c, options, err);
    }
}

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
    ForEachParsed(cases, [](const auto& c, const ProgramOptions& options, const std::string& err) {
        if (!c.exit) {
            EXPECT_EQ(options.runs, c.runs);
        } else {
            EXPECT_NE(err.find("--runs"), std::string::npos) << err;
        }
    });
}

TEST(BenchmarkOverOptions, AllApisAndAllPathsGoWithTheBenchmark) {
    const struct {
        std::vector<std::string> args;
        std::optional<int> exit;
        bool allApis;
        bool allPaths;
        const char* reason; // a word the refusal holds
    } cases[] = {
        {{"--benchmark"}, std::nullopt, false, false, ""},
        {{"--benchmark", "--all-apis"}, std::nullopt, true, false, ""},
        {{"--benchmark", "--all-apis", "--all-paths"}, std::nullopt, true, true, ""},
        // The Vulkan device the Vulkan runs draw with, and the code paths offered.
        {{"--benchmark", "--all-apis", "--gpu", "1", "--codepath", "2"},
         std::nullopt,
         true,
         false,
         ""},
        {{"--all-apis"}, 2, false, false, "--benchmark"},
        {{"--all-paths"}, 2, false, false, "--benchmark"},
        {{"--all-apis", "--all-paths"}, 2, false, false, "--benchmark"},
        {{"--benchmark", "--all-apis", "--api", "vulkan"}, 2, false, false, "--api"},
        {{"--benchmark", "--all-apis", "--api", "gl"}, 2, false, false, "--api"},
        {{"--benchmark", "--all-paths", "--codepath", "2"}, 2, false, false, "--codepath"},
    };
    ForEachParsed(cases, [](const auto& c, const ProgramOptions& options, const std::string& err) {
        if (c.exit) {
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
            return;
        }
        EXPECT_EQ(err, "");
        EXPECT_TRUE(options.benchmark);
        EXPECT_EQ(options.allApis, c.allApis);
        EXPECT_EQ(options.allPaths, c.allPaths);
    });
}

} // namespace

TEST(DeviceOptions, ChooseApiGpuAndCodePath) {
    const struct {
        std::vector<std::string> args;
        std::optional<int> exit;
        GraphicsApi api;
        std::uint32_t gpu;
        int codePath;
    } cases[] = {
        {{}, std::nullopt, GraphicsApi::OpenGl, 0, 0},
        {{"--api", "gl"}, std::nullopt, GraphicsApi::OpenGl, 0, 0},
        {{"--api", "vulkan", "--gpu", "2", "--codepath", "2"},
         std::nullopt,
         GraphicsApi::Vulkan,
         2,
         2},
        // Only the two names, spelled so: not a number, not another case.
        {{"--api", "Vulkan"}, 2, GraphicsApi::OpenGl, 0, 0},
        {{"--api", "1"}, 2, GraphicsApi::OpenGl, 0, 0},
        // A Vulkan device chosen for an OpenGL run is refused, not ignored.
        {{"--gpu", "1"}, 2, GraphicsApi::OpenGl, 0, 0},
        {{"--api", "gl", "--gpu", "0"}, 2, GraphicsApi::OpenGl, 0, 0},
        {{"--api", "metal"}, 2, GraphicsApi::OpenGl, 0, 0},
        {{"--api"}, 2, GraphicsApi::OpenGl, 0, 0},
        {{"--gpu", "64"}, 2, GraphicsApi::OpenGl, 0, 0},
        {{"--gpu", "-1"}, 2, GraphicsApi::OpenGl, 0, 0},
    };
    ForEachParsed(cases, [](const auto& c, const ProgramOptions& options, const std::string& err) {
        EXPECT_EQ(err.empty(), !c.exit) << err;
        if (!c.exit) {
            const DeviceChoice choice = ChosenDevice(options, options.codePath);
            EXPECT_EQ(choice.api, c.api);
            EXPECT_EQ(choice.gpu, c.gpu);
            EXPECT_EQ(choice.maxCodePath, c.codePath);
            EXPECT_TRUE(choice.shown);
        }
    });
}

TEST(DeviceOptions, ListGpusIsAFlag) {
    ProgramOptions options;
    EXPECT_EQ(Parse({"--list-gpus"}, options), std::nullopt);
    EXPECT_TRUE(options.listGpus);
}
