/*
 * Declares the command line and collects it in a ProgramOptions. The options are bound to the
 * struct by reference, so parsing fills it directly, and a closing callback checks combinations
 * and makes the output folder. ChosenDevice and ApplyProgramOptions only read the struct and
 * belong after ParseProgramOptions.
 */
#include "shell/ProgramOptions.h"

#include "files/FileLocations.h"
#include "shell/CommandLine.h"
#include "shell/HelpText.h"

void AddProgramOptions(CLI::App& app, ProgramOptions& o) {
    // startup.fullscreen stays empty unless --window or --fullscreen is given; empty leaves the
    // choice to the start-up file.
    app.add_flag_function(
        "--window", [&o](std::int64_t) { o.startup.fullscreen = false; },
        "Run in a window, without the \"Fullscreen ?\" question");
    app.add_flag_function(
           "--fullscreen", [&o](std::int64_t) { o.startup.fullscreen = true; },
           "Run full screen, without the \"Fullscreen ?\" question")
        ->excludes("--window");
    AddSizeOption(app, o.startup.width, o.startup.height,
                  "Screen size in full screen, window size otherwise (default: data/init.txt, "
                  "else 800x600)");
    AddCodePathOption(app, o.codePath);
    AddApiOption(app, o.api);
    AddGpuOptions(app, o.gpu, o.listGpus);
    AddOutputDirOption(app, o.outputDir,
                       "avg_fps.txt, the screenshots and the benchmark's results folder");

    const std::string benchmarkGroup = "Benchmark";
    // Kept so that the options below can name it in needs(): CLI11 then refuses --speed or
    // --results without the benchmark flag.
    CLI::Option* benchmark = AddBenchmarkFlag(app, o.benchmark)->group(benchmarkGroup);
    AddSpeedOption(app, o.speed)->needs(benchmark)->group(benchmarkGroup);
    AddResultsOption(app, o.resultsDir,
                     "the benchmark (default orvanta-results-DATE-TIME in the output folder)")
        ->needs(benchmark)
        ->group(benchmarkGroup);
    AddAllPathsFlag(app, o.allPaths)->group(benchmarkGroup);
    AddAllApisFlag(app, o.allApis)->group(benchmarkGroup);
    AddRunsOption(app, o.runs)->group(benchmarkGroup);
    // CLI11 runs this after parsing, so the order of options on the command line does not matter.
    // Both captures are references: `o` and `app` must live until the parse is done.
    app.callback([&o, &app]() {
        CheckGpuGoesWithVulkan(app, o.api, o.allApis);
        // The count tells an explicit --gpu 0 from the default 0, which o.gpu alone cannot.
        o.gpuChosen = app.get_option("--gpu")->count() > 0;
        MakeOutputDir(o.outputDir);
    });
}

std::optional<int> ParseProgramOptions(int argc, char** argv, ProgramOptions& options) {
    CLI::App app{"Orvanta plays a real-time tour of the solar system and doubles as a graphics "
                 "benchmark. Its settings come from data/init.txt; the options override them for "
                 "one run and never rewrite the file.",
                 "orvanta"};
    UseHelpText(app, "[OPTIONS]");
    AddProgramOptions(app, options);
    return ParseCommandLine(app, argc, argv);
}

// options.codePath is not consulted here; the limit is the one the caller passes.
DeviceChoice ChosenDevice(const ProgramOptions& options, int maxCodePath) {
    return {options.api, options.gpu, maxCodePath};
}

void ApplyProgramOptions(const ProgramOptions& options) {
    SetOutputDirectory(options.outputDir);
}
