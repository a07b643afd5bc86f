#pragma once

// The one loop of a benchmark over graphics APIs, code paths and runs, shared
// by both programs: each program only builds the scene on an API and a code
// path and plays a RunSeries on it. Several configurations take turns run by
// run (run 1 of each, then run 2 of each...), each run on a scene of its
// own, so that a change in the machine's load spreads over all of them
// instead of reading as a difference between them. Only after the last run
// does the loop publish each configuration's results folder and, for
// several, their table and report: a benchmark cut short writes none.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "benchmark/RunSeries.h"
#include "shell/GraphicsApi.h"

struct BenchmarkPlan {
    const char* program = ""; // names the messages: "orvanta", "orvanta-capture"
    std::string dir;          // the results folder
    int codePath = 0;         // of a single path; 0: whatever the device offers
    bool allPaths = false;    // code paths 1, 2 and 3, each in dir/codepath-N
    float speed = 1.0f;
    int runs = 1; // or kAutoRuns
    GraphicsApi api = GraphicsApi::OpenGl;
    // OpenGL, then Vulkan when the machine has the device `gpu`, each in
    // dir/gl and dir/vulkan (with allPaths: dir/gl/codepath-N...).
    bool allApis = false;
    std::uint32_t gpu = 0;
    // True once the benchmark is to stop (a signal): no further run starts.
    std::function<bool()> stopRequested = [] { return false; };
};

// Builds the scene on a device of `api` offering code paths 1 to `codePath`
// (0: all it has) and drives `series` on it from Start to Finish. Returns
// nothing when Start refused the scene (with --all-paths, a device that does
// not offer the path), otherwise the exit code of the program's own loop.
using PlayPath =
    std::function<std::optional<int>(GraphicsApi api, int codePath, RunSeries& series)>;

// Returns the exit code: 0, or 1 when a path could not run whole, the
// benchmark was stopped or a folder could not be written (or the program
// loop's own code).
int RunBenchmark(const BenchmarkPlan& plan, const PlayPath& play);
