#include "shell/ProgramOptions.h"

#include "files/FileLocations.h"
#include "platform/DeviceRules.h"
#include "platform/gl/GlDeviceFactory.h"
#include "shell/CommandLine.h"

void AddProgramOptions(CLI::App& app, ProgramOptions& o) {
    app.add_flag_function(
        "--window", [&o](std::int64_t) { o.startup.fullscreen = false; },
        "Run in a window (no \"Fullscreen ?\" question)");
    app.add_flag_function(
           "--fullscreen", [&o](std::int64_t) { o.startup.fullscreen = true; },
           "Run full screen (no \"Fullscreen ?\" question)")
        ->excludes("--window");
    AddSizeOption(app, o.startup.width, o.startup.height,
                  "Screen size in full screen, window size otherwise");
    app.add_option("--codepath", o.codePath,
                   "Offer lighting code paths up to N: 1 per-vertex, 2 per-pixel with dot3, "
                   "3 per-pixel with a pixel shader")
        ->check(CLI::IsMember({1, 2, 3}))
        ->type_name("N");
    app.add_option("--output-dir", o.outputDir,
                   "Folder for avg_fps.txt and the screenshots (default: the working directory)")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    CLI::Option* benchmark = app.add_flag(
        "--benchmark", o.benchmark,
        "Play the whole demo once, measure every frame, print a JSON summary and write a "
        "results folder");
    app.add_option("--speed", o.speed, "Demo speed of the benchmark, 0.1 to 20 (default 1)")
        ->check(FiniteRange(0.1, 20.0))
        ->needs(benchmark);
    app.add_option("--results", o.resultsDir,
                   "Results folder of the benchmark (default orvanta-results-DATE-TIME in the "
                   "output folder)")
        ->type_name("DIR")
        ->needs(benchmark);
    AddRunsOption(app, o.runs,
                  "Timed runs of the benchmark, or auto: 3 to 10 until the average fps is known "
                  "within 1 % (default 3)")
        ->needs(benchmark);
    app.add_flag("--all-paths", o.allPaths,
                 "Benchmark every code path the device offers, one after the other")
        ->needs(benchmark)
        ->excludes("--codepath");
}

std::optional<int> ParseProgramOptions(int argc, char** argv, ProgramOptions& options) {
    CLI::App app{"Orvanta: a real-time tour of the solar system and a graphics benchmark. "
                 "Settings come from data/init.txt; the options below override it for one run.",
                 "orvanta"};
    app.get_formatter()->column_width(26);
    AddProgramOptions(app, options);
    return ParseCommandLine(app, argc, argv);
}

void ApplyProgramOptions(const ProgramOptions& options) {
    if (options.codePath != 0) {
        const Caps caps = CodePathCaps(options.codePath);
        SetDeviceCapsOverride(&caps);
    }
    SetOutputDirectory(options.outputDir);
}
