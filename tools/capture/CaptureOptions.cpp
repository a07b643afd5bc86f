#include "CaptureOptions.h"

#include "platform/audio/SoundFontSearch.h"
#include "scene/DemoScript.h"
#include "shell/CommandLine.h"

std::optional<int> ParseCaptureOptions(int argc, char** argv, CaptureOptions& o) {
    CLI::App app{"Renders the Orvanta scene on an offscreen OpenGL context: pictures at chosen "
                 "demo times, a whole fixed-step play, or a real-time benchmark. It finds data/ "
                 "and Shaders/ beside itself, in the installed data directory or in the working "
                 "directory.",
                 "orvanta-capture"};
    app.get_formatter()->column_width(26);

    CLI::Option* sizeOption = AddSizeOption(app, o.width, o.height,
                                            "Picture size (default 800x600; 1280x720 for --video)");
    app.add_option("--codepath", o.codePath, "Lower the device to code path 1, 2 or 3 (default 3)")
        ->check(CLI::IsMember({1, 2, 3}));
    app.add_option("--step", o.step, "Fixed frame time in seconds, 0 = real time (default 1/60)")
        ->check(FiniteRange(0.0, 10.0));
    app.add_option("--speed", o.speed, "Demo speed, 0.1 to 20 (default 1)")
        ->check(FiniteRange(0.1, 20.0));
    app.add_option("--at", o.times, "Write frame-T.png and .bmp at these demo times")
        ->delimiter(',')
        ->check(FiniteRange(-1000.0, 1000.0))
        ->type_name("T[,T...]");
    app.add_option("--out", o.outDir, "Folder for the pictures (default .)")->type_name("DIR");
    app.add_flag("--state", o.state, "Print the demo state as one JSON line per frame");
    app.add_flag("--play", o.play, "Play the whole demo");
    app.add_option("--every", o.every, "With --play, keep every Nth frame as a picture")
        ->check(CLI::Range(1, 1000000));
    app.add_flag("--benchmark", o.benchmark,
                 "Run the whole demo at real time, print a JSON summary and write a results "
                 "folder");
    app.add_option("--results", o.resultsDir,
                   "Results folder of --benchmark or --compare (default "
                   "orvanta-results-DATE-TIME or orvanta-compare-DATE-TIME)")
        ->type_name("DIR");
    app.add_flag("--all-paths", o.allPaths,
                 "With --benchmark, run once per code path the device offers");
    CLI::Option* runs = AddRunsOption(
        app, o.runs,
        "With --benchmark, timed runs, or auto: 3 to 10 until the average fps is known within "
        "1 % (default 3)");
    app.add_option("--compare", o.compare,
                   "Compare benchmark results with the first: a table per segment and a report")
        ->expected(2, 100)
        ->type_name("RESULT.json");
    app.add_option("--settle", o.settleFrames,
                   "Frames rendered before each --at picture (default 8)")
        ->check(CLI::Range(1, 1000));
    app.add_flag("--menu", o.openMenu, "Open the option menu");
    app.add_flag("--help-screen", o.holdHelp, "Hold the help screen");
    app.add_flag("--print-fps", o.printFps, "Show the frame-rate readout");
    app.add_flag("--print-variable", o.printVariable, "Show the demo-variable readout");
    app.add_option("--names", o.planetNames, "Planet names: 1, 2 or 3")
        ->check(CLI::IsMember({1, 2, 3}));
    app.add_flag("--interactive", o.interactive,
                 "Free flight instead of the demo (with --at only)");

    CLI::Option* video =
        app.add_option("--video", o.videoFile,
                       "Write the demo as an MP4 file (H.264 and AAC) with its soundtrack, "
                       "rendered at a fixed step of 1/fps s (default size 1280x720)")
            ->type_name("FILE");
    app.add_option("--fps", o.fps, "Video frames per second (default 60)")
        ->check(CLI::Range(1, 240))
        ->needs(video);
    app.add_option("--quality", o.quality,
                   "Video constant rate factor, 0 (best, biggest) to 51 (default 20)")
        ->check(CLI::Range(0, 51))
        ->type_name("CRF")
        ->needs(video);
    app.add_option("--from", o.from, "Video from this demo time (default 0)")
        ->check(FiniteRange(0.0, kDemoLength))
        ->type_name("T")
        ->needs(video);
    app.add_option("--to", o.to, "Video up to this demo time (default the demo's end)")
        ->check(FiniteRange(0.0, kDemoLength))
        ->type_name("T")
        ->needs(video);
    app.add_option("--video-encoder", o.videoEncoder,
                   "libavcodec's H.264 encoder for the video (default libx264)")
        ->type_name("NAME")
        ->needs(video);
    app.add_option("--audio-encoder", o.audioEncoder,
                   "libavcodec's AAC or Opus encoder for the video (default aac; libopus)")
        ->type_name("NAME")
        ->needs(video);
    std::string defaultFolders;
    for (const std::string& folder : DefaultSoundFontFolders()) {
        defaultFolders += (defaultFolders.empty() ? "" : ",") + folder;
    }
    app.add_option("--soundfonts", o.soundFontFolders,
                   "Folders searched for the MIDI soundfont (default " + defaultFolders + ")")
        ->delimiter(',')
        ->type_name("DIR[,DIR...]")
        ->needs(video);
    for (const char* other :
         {"--at", "--play", "--benchmark", "--interactive", "--step", "--compare", "--all-paths"}) {
        video->excludes(other);
    }

    // Rules between options, checked after every value was accepted.
    app.callback([&]() {
        if (sizeOption->count() == 0 && !o.videoFile.empty()) {
            o.width = 1280;
            o.height = 720;
        }
        if (o.times.empty() && !o.play && !o.benchmark && o.compare.empty() &&
            o.videoFile.empty()) {
            throw CLI::ValidationError(
                "nothing to do: give --at, --play, --benchmark, --compare or --video");
        }
        if (o.allPaths && !o.benchmark) {
            throw CLI::ValidationError("--all-paths goes with --benchmark");
        }
        if (runs->count() != 0 && !o.benchmark) {
            throw CLI::ValidationError("--runs goes with --benchmark");
        }
        if (!o.videoFile.empty() && o.from >= o.to) {
            throw CLI::ValidationError("--from must come before --to");
        }
        if (!o.videoFile.empty() && (o.width % 2 != 0 || o.height % 2 != 0)) {
            // 4:2:0 video shares one colour sample among 2x2 pixels.
            throw CLI::ValidationError("--video needs an even width and height");
        }
        if (o.interactive && (o.play || o.benchmark)) {
            // Free flight has no end: the demo clock stands still.
            throw CLI::ValidationError("--interactive goes with --at only: --play and --benchmark "
                                       "run the demo to its end");
        }
    });

    return ParseCommandLine(app, argc, argv);
}
