#pragma once

// The program's command line. An option is one field here and one line in
// AddProgramOptions. Options change this run only: data/init.txt is read as
// always and never rewritten.

#include "shell/BenchmarkRuns.h"
#include "shell/DeviceOnApi.h"
#include "shell/StartupFile.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

struct ProgramOptions {
    StartupOverrides startup;              // --window / --fullscreen, --size
    int codePath = 0;                      // --codepath; 0: the best the device offers
    GraphicsApi api = GraphicsApi::OpenGl; // --api
    std::uint32_t gpu = 0;                 // --gpu
    bool gpuChosen = false;                // --gpu given: that Vulkan device must be there
    bool listGpus = false;                 // --list-gpus
    std::string outputDir;                 // --output-dir; empty: the working directory
    // The benchmark run (app/ProgramBenchmark.h).
    bool benchmark = false; // --benchmark
    float speed = 1.0f;     // --speed
    std::string resultsDir; // --results; empty: orvanta-results-<date>-<time>
    bool allPaths = false;  // --all-paths
    bool allApis = false;   // --all-apis
    // --runs; kAutoRuns for auto
    int runs = kDefaultRuns;
};

// Declares every option of the program on `app`, bound to `options`.
void AddProgramOptions(CLI::App& app, ProgramOptions& options);

// Fills `options` from the command line. Returns nothing when the program
// should run, otherwise its exit code (0 after --help or --version, 2 after a
// bad command line, with the reason and the usage already printed).
std::optional<int> ParseProgramOptions(int argc, char** argv, ProgramOptions& options);

// The device the options ask for, offering code paths 1 to `maxCodePath`.
DeviceChoice ChosenDevice(const ProgramOptions& options, int maxCodePath);

// Puts the options that act outside the start-up settings and the display
// into effect: where results are written.
void ApplyProgramOptions(const ProgramOptions& options);
