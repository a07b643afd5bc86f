#pragma once

// One benchmark: the machine, the settings, the figures of every timed run
// (the whole run and each story segment) and of all runs' frames together,
// as written to and read from result.json (described by
// benchmark/result.schema.json).

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmark/FrameLog.h"
#include "benchmark/FrameStats.h"
#include "benchmark/MachineInfo.h"
#include "benchmark/Spread.h"
#include "benchmark/StorySegments.h"
#include "platform/StartupClock.h"

inline constexpr const char* kResultSchema = "orvanta-benchmark/4";
// Results written before the presentation was recorded; still read.
inline constexpr const char* kResultSchemaNoPresentation = "orvanta-benchmark/3";
// Results of every run, written before the API was recorded (all OpenGL, its
// three strings in place of the API, device and driver); still read.
inline constexpr const char* kResultSchemaGl = "orvanta-benchmark/2";
// Results of one run each, written before runs were repeated; still read.
inline constexpr const char* kResultSchemaOneRun = "orvanta-benchmark/1";

struct RunSettings {
    int width = 0;
    int height = 0;
    int codePath = 0;
    double speed = 1.0;
    bool fullscreen = false;
    std::string program; // "orvanta" or "orvanta-capture"
    std::string version;
};

struct SegmentResult {
    StorySegment segment;
    FrameStats stats;
};

// The start-up steps in StartupStep order: their key in result.json (in
// milliseconds) and their label on the report.
struct StartupStepName {
    const char* key;
    const char* label;
};
inline constexpr std::array<StartupStepName, kStartupStepCount> kStartupStepNames = {{
    {"windowAndContextMs", "window and context"},
    {"deviceMs", "device"},
    {"picturesMs", "pictures"},
    {"normalMapsMs", "normal maps"},
    {"modelsMs", "models"},
    {"shadersMs", "shaders"},
    {"soundMs", "sound"},
    {"otherMs", "other"},
}};

// One timed run's figures: the whole run and each segment in story order.
struct RunFigures {
    FrameStats summary;
    std::vector<FrameStats> segments;
};

struct BenchmarkResult {
    MachineInfo machine;
    RunSettings settings;
    FrameStats summary; // every run's frames together
    double startupMs = 0.0;
    // Where the start-up went; absent in results written before it was kept.
    std::optional<StartupTimes> startup;
    std::vector<SegmentResult> segments; // every run's frames together
    std::vector<RunFigures> runs;        // at least one
    std::vector<FrameSample> frames;     // not in result.json: frametimes.csv
    // When each run began, in seconds from the benchmark's start (in
    // frametimes.csv; empty when read from files).
    std::vector<double> runStartSeconds;
};

// Each run's average frame rate: of the whole run, or of segment `index`.
std::vector<double> RunFps(const BenchmarkResult& result);
std::vector<double> RunFps(const BenchmarkResult& result, std::size_t index);

// A result's frame rate, wherever one is shown (report, summary.txt, the
// compare, the JSON summary): the geometric mean of its runs' average frame
// rates, with its 95 % interval from Student's t on their logarithms (so it
// stays positive, and the ratio of two results' rates is the one the compare
// judges); `sd` is the runs' standard deviation in frames per second. For
// the whole run, and for segment `index`.
Spread FpsSpread(std::span<const double> fps);
inline Spread WholeRunSpread(const BenchmarkResult& result) {
    return FpsSpread(RunFps(result));
}
inline Spread SegmentSpread(const BenchmarkResult& result, std::size_t index) {
    return FpsSpread(RunFps(result, index));
}

// Splits the frames (of one or more runs, told apart by their `run`) by run
// and segment and computes every figure.
BenchmarkResult MakeResult(std::span<const FrameSample> frames,
                           const std::vector<StorySegment>& segments, const MachineInfo& machine,
                           const RunSettings& settings, const StartupTimes& startup);

nlohmann::ordered_json ResultJson(const BenchmarkResult& result);

// JSON text; bytes that are not UTF-8 (a driver's strings) become U+FFFD.
std::string JsonText(const nlohmann::ordered_json& json, int indent = -1);

// The one-line summary the programs print on stdout (`resultsDir` empty when
// no folder was written).
nlohmann::ordered_json SummaryJson(const BenchmarkResult& result, const std::string& resultsDir);

// Reads result.json (and frametimes.csv beside it when present). Anything
// that is not a whole result of this schema throws ResultError naming the file.
struct ResultError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
BenchmarkResult ReadResultFile(const std::string& path);
BenchmarkResult ResultFromJson(const nlohmann::json& json);
