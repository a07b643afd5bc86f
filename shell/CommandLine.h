#pragma once

// What the programs' command lines share: value checks that also refuse NaN,
// the "WxH" size, and one way to report a bad command line (the reason and
// the usage on stderr, exit code 2) or to show --help (stdout, exit code 0).

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "shell/GraphicsApi.h"

// A number within [low, high]; NaN and infinities are refused.
CLI::Validator FiniteRange(double low, double high);

// A whole number within [low, high]; the refusal says so, with `note` after
// the range.
CLI::Validator WholeNumber(int low, int high, const std::string& note = "");
// One of `accepted`, spelled exactly.
CLI::Validator OneOf(const std::vector<std::string>& accepted);

// "WxH" with both sides within [low, high].
bool ParseSize(const std::string& text, int low, int high, int& width, int& height);
CLI::Validator SizeText(int low, int high);

// The sizes a window or a picture may have.
inline constexpr int kMinSide = 16;
inline constexpr int kMaxSide = 8192;

// --size WxH, stored into width and height once accepted.
CLI::Option* AddSizeOption(CLI::App& app, int& width, int& height, const std::string& description);

// The options both programs take, each with one name, meaning and text.
// --codepath N: the device offers code paths 1 to N, the run starts in N (or
// the highest below it the device can run).
CLI::Option* AddCodePathOption(CLI::App& app, int& codePath);
// --api gl|vulkan: the graphics API the device draws through (default gl).
CLI::Option* AddApiOption(CLI::App& app, GraphicsApi& api);
// --gpu N: the Vulkan device to draw with; --list-gpus: print them and the
// OpenGL renderer, and exit. CheckGpuGoesWithVulkan refuses --gpu on a
// command line that draws with OpenGL only.
inline constexpr int kMaxGpu = 63;
CLI::Option* AddGpuOptions(CLI::App& app, std::uint32_t& gpu, bool& listGpus);
void CheckGpuGoesWithVulkan(const CLI::App& app, GraphicsApi api, bool allApis);
// --output-dir DIR: where the run writes `what`. MakeOutputDir makes the
// folder (and its parents) once the command line is accepted, or throws the
// reason as a bad command line.
CLI::Option* AddOutputDirOption(CLI::App& app, std::string& folder, const std::string& what);
void MakeOutputDir(const std::string& folder);
// The benchmark: --benchmark, its --speed, --results folder, and the options
// that need --benchmark (declared before them): --all-paths (which excludes
// --codepath), --all-apis (which excludes --api, declared before it) and
// --runs N or auto (shell/BenchmarkRuns.h), stored into runs once accepted.
CLI::Option* AddBenchmarkFlag(CLI::App& app, bool& benchmark);
CLI::Option* AddSpeedOption(CLI::App& app, float& speed);
CLI::Option* AddResultsOption(CLI::App& app, std::string& folder, const std::string& what);
CLI::Option* AddAllPathsFlag(CLI::App& app, bool& allPaths);
CLI::Option* AddAllApisFlag(CLI::App& app, bool& allApis);
CLI::Option* AddRunsOption(CLI::App& app, int& runs);

// The version of this build ("1.0.0").
const char* ProgramVersion();

// Parses the command line (every program also takes --version, and the
// hidden --completion bash that prints its bash completion script). Returns
// nothing when the program should go on, otherwise the exit code: 0 after
// --help or --version, 2 after a bad command line (reason and usage printed on
// stderr as "program: reason").
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);
