#include "CaptureOptions.h"

#include "shell/CommandLine.h"

std::optional<int> ParseCaptureOptions(int argc, char** argv, CaptureOptions& o) {
    CLI::App app{"Renders the Orvanta scene on an offscreen OpenGL context: pictures at chosen "
                 "demo times, a whole fixed-step play, or a real-time benchmark. It finds data/ "
                 "and Shaders/ beside itself, in the installed data directory or in the working "
                 "directory.",
                 "orvanta-capture"};
    app.get_formatter()->column_width(26);

    AddSizeOption(app, o.width, o.height, "Picture size (default 800x600)");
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
                 "Run the whole demo at real time and print a JSON summary");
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

    // Rules between options, checked after every value was accepted.
    app.callback([&]() {
        if (o.times.empty() && !o.play && !o.benchmark) {
            throw CLI::ValidationError("nothing to do: give --at, --play or --benchmark");
        }
        if (o.interactive && (o.play || o.benchmark)) {
            // Free flight has no end: the demo clock stands still.
            throw CLI::ValidationError("--interactive goes with --at only: --play and --benchmark "
                                       "run the demo to its end");
        }
    });

    return ParseCommandLine(app, argc, argv);
}
