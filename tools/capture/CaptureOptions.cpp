/*
 * Builds the command line on CLI11, binding each option to a field of the caller's CaptureOptions,
 * and parses it. The Add functions run in a fixed order, since later ones refer by name to options
 * of earlier ones. Single values are checked as they are parsed. Rules between options are checked
 * partly through needs and excludes and partly in a callback that runs after parsing, fills in
 * values that depend on others and calls CheckRules, which throws a CLI11 error when a rule is
 * broken.
 */
#include "CaptureOptions.h"

#include "platform/audio/SoundFontSearch.h"
#include "scene/DemoScript.h"
#include "shell/CommandLine.h"
#include "shell/HelpText.h"

#include <utility>
#include <vector>

namespace {

// The actions, one per run; the first named when several are given.
std::vector<std::string> ActionsGiven(const CaptureOptions& o) {
    std::vector<std::string> given;
    // The names come out in the order of this table, not of the command line: "--video f.mp4
    // --play" gives --play, then --video. An action that takes a value counts as given when its
    // field is not empty.
    const std::pair<bool, const char*> actions[] = {
        {!o.times.empty(), "--at"},   {o.play, "--play"},
        {o.benchmark, "--benchmark"}, {!o.compare.empty(), "--compare"},
        {o.validate, "--validate"},   {!o.videoFile.empty(), "--video"}};
    for (const auto& [isGiven, name] : actions) {
        if (isGiven) {
            given.emplace_back(name);
        }
    }
    return given;
}

// Must run before the other Add functions: they refer to --video, --compare and --validate by
// name, and CLI11 throws when a name is not registered yet.
void AddActions(CLI::App& app, CaptureOptions& o) {
    const std::string group = "Actions (give one)";
    // "1,2.5" is split at the comma into two values, and the range is checked on each.
    app.add_option("--at", o.times,
                   "Write the pictures frame-T.png at these demo times, in seconds")
        ->delimiter(',')
        ->check(FiniteRange(-1000.0, 1000.0))
        ->type_name("T[,T...]")
        ->group(group);
    app.add_flag("--play", o.play, "Play the whole demo at a fixed step")->group(group);
    AddBenchmarkFlag(app, o.benchmark)->group(group);
    app.add_option("--compare", o.compare,
                   "Compare benchmark results with the first: print a table per segment with "
                   "each ratio, its 95 % interval and a verdict, and write a report.html of all "
                   "and compare.json")
        ->expected(2, 100)
        ->type_name("A.json B.json...")
        ->group(group);
    app.add_flag("--validate", o.validate,
                 "Check that this driver draws the story right: render its reference moments "
                 "in every code path the device offers at 320x240, score each against the "
                 "reference picture made on Mesa's llvmpipe (PSNR and the share of pixels off), "
                 "print a verdict per moment and in all and write validate.json, report.html, "
                 "the pictures and their amplified differences; exit code 1 when any moment "
                 "fails")
        ->group(group);
    app.add_option("--video", o.videoFile,
                   "Write the demo as an MP4 file (H.264 and AAC) with its soundtrack, rendered "
                   "at a fixed step of 1/fps seconds")
        ->type_name("FILE")
        ->group(group);
}

// An option that is not typed leaves its field at the initialiser in CaptureOptions, so the
// defaults quoted in these help texts have to be kept equal to those by hand.
void AddSceneOptions(CLI::App& app, CaptureOptions& o) {
    AddSizeOption(app, o.width, o.height,
                  "Picture size (default 800x600, for --video 1280x720; even sides for --video)");
    AddCodePathOption(app, o.codePath);
    AddApiOption(app, o.api);
    AddGpuOptions(app, o.gpu, o.listGpus);
    AddOutputDirOption(app, o.outDir, "the pictures, avg_fps.txt and the default results folders");
    // The option's former name, still taken.
    app.add_option("--out", o.outDir)->group("");
    AddSpeedOption(app, o.speed);
    // A video's frame time follows from --fps, so a second source for it is refused. 0 lies inside
    // the range because it selects real time.
    app.add_option("--step", o.step,
                   "Fixed frame time in seconds, 0 for real time (default 1/60; --video "
                   "steps by 1/fps)")
        ->check(FiniteRange(0.0, 10.0))
        ->type_name("SECONDS")
        ->excludes("--video");
    app.add_flag("--state", o.state, "Print the demo state as one JSON line per frame");
    app.add_option("--settle", o.settleFrames,
                   "Frames rendered before each --at picture (default 8)")
        ->check(WholeNumber(1, 1000))
        ->type_name("FRAMES");
    app.add_option("--every", o.every, "Keep every Nth frame of --play as play-NNNNNN.png")
        ->check(WholeNumber(1, 1000000))
        ->type_name("N");
    app.add_flag("--interactive", o.interactive, "Free flight instead of the demo, for --at only");

    const std::string shown = "What the pictures show";
    app.add_flag("--menu", o.openMenu, "Open the option menu")->group(shown);
    app.add_flag("--help-screen", o.holdHelp, "Hold the help screen")->group(shown);
    app.add_flag("--print-fps", o.printFps, "Show the frame-rate readout")->group(shown);
    app.add_flag("--print-variable", o.printVariable, "Show the demo-variable readout")
        ->group(shown);
    // Only 1, 2 and 3 are accepted, which leaves 0 free to mean that the option was not given.
    app.add_option("--names", o.planetNames,
                   "Planet names: 1, 2 or 3 as in the option menu (default: data/init.txt)")
        ->check(OneOf({"1", "2", "3"}))
        ->type_name("N")
        ->group(shown);
}

void AddBenchmarkOptions(CLI::App& app, CaptureOptions& o) {
    const std::string group = "Benchmark and comparison";
    AddResultsOption(app, o.resultsDir,
                     "--benchmark, --compare or --validate (default orvanta-results-DATE-TIME, "
                     "orvanta-compare-DATE-TIME or orvanta-validate-DATE-TIME in the output "
                     "folder)")
        ->group(group);
    AddAllPathsFlag(app, o.allPaths)->group(group);
    AddAllApisFlag(app, o.allApis)->group(group);
    AddRunsOption(app, o.runs)->group(group);
    app.add_option("--fail-if", o.failIf,
                   "With --compare: exit code 1 when a later result's whole run is slower, "
                   "faster or different (either) than the first beyond the noise, 0 otherwise "
                   "(also when it cannot tell), for git bisect run")
        ->check(CLI::IsMember({"slower", "faster", "different"}))
        ->type_name("VERDICT")
        ->needs("--compare")
        ->group(group);
}

void AddValidateOptions(CLI::App& app, CaptureOptions& o) {
    app.add_option("--references", o.references,
                   "With --validate: the folder of reference pictures (default references/ in "
                   "the data directory; another run's results folder also serves)")
        ->type_name("DIR")
        ->needs("--validate")
        ->group("Benchmark and comparison");
    // The pictures are made as the references were: these would change them.
    for (const char* option :
         {"--size", "--step", "--speed", "--settle", "--menu", "--help-screen", "--print-fps",
          "--print-variable", "--names", "--interactive", "--state"}) {
        // An exclusion in CLI11 holds both ways, so the order on the command line does not matter.
        // Both get_option and excludes throw for an unknown name, so renaming one of the listed
        // options needs the same change here.
        app.get_option("--validate")->excludes(option);
    }
}

// Takes --video as a pointer that each option here needs, so none of them is accepted without a
// video.
void AddVideoOptions(CLI::App& app, CaptureOptions& o, CLI::Option* video) {
    const std::string group = "Video (with --video)";
    app.add_option("--fps", o.fps, "Video frames per second, 1 to 240 (default 60)")
        ->check(WholeNumber(1, 240))
        ->type_name("N")
        ->needs(video)
        ->group(group);
    app.add_option("--quality", o.quality,
                   "Constant rate factor of the H.264 encoder, from 0 (best, biggest) to 51 "
                   "(default 20)")
        ->check(WholeNumber(0, 51))
        ->type_name("CRF")
        ->needs(video)
        ->group(group);
    // The range check covers each end alone; that --from lies before --to is tested in CheckRules,
    // once both values are known.
    app.add_option("--from", o.from, "Start at this demo time in seconds (default 0)")
        ->check(FiniteRange(0.0, kDemoLength))
        ->type_name("T")
        ->needs(video)
        ->group(group);
    app.add_option("--to", o.to, "End at this demo time in seconds (default the demo's end)")
        ->check(FiniteRange(0.0, kDemoLength))
        ->type_name("T")
        ->needs(video)
        ->group(group);
    app.add_option("--video-encoder", o.videoEncoder,
                   "libavcodec's H.264 encoder (default libx264)")
        ->type_name("NAME")
        ->needs(video)
        ->group(group);
    app.add_option("--audio-encoder", o.audioEncoder,
                   "libavcodec's AAC or Opus encoder: aac (default) or libopus")
        ->type_name("NAME")
        ->needs(video)
        ->group(group);
    // Joined with the same comma the option splits on, and none in front of the first: /a and /b
    // become "/a,/b", which can be typed back as a value.
    std::string defaultFolders;
    for (const std::string& folder : DefaultSoundFontFolders()) {
        defaultFolders += (defaultFolders.empty() ? "" : ",") + folder;
    }
    app.add_option("--soundfonts", o.soundFontFolders,
                   "Folders searched for the General MIDI soundfont (default " + defaultFolders +
                       ")")
        ->delimiter(',')
        ->type_name("DIR[,DIR...]")
        ->needs(video)
        ->group(group);
}

// Rules between options, checked after every value was accepted.
void CheckRules(const CaptureOptions& o) {
    // Leaving here also skips MakeOutputDir, so listing the devices needs neither an action nor an
    // output folder.
    if (o.listGpus) {
        return; // lists and exits, whatever else was asked
    }
    const std::vector<std::string> actions = ActionsGiven(o);
    if (actions.empty()) {
        throw CLI::ValidationError(
            "nothing to do: give one action, --at, --play, --benchmark, --compare, --validate "
            "or --video");
    }
    if (actions.size() > 1) {
        throw CLI::ValidationError(actions[0] + " and " + actions[1] +
                                   " are two actions: give one per run");
    }
    // Exactly one action is left at this point, so an empty list of times means that one of the
    // others was given.
    if (o.interactive && o.times.empty()) {
        // Free flight has no end: the demo clock stands still.
        throw CLI::ValidationError("--interactive goes with --at only: the other actions run the "
                                   "demo to its end");
    }
    // Equal times are refused too, as the video would have no length. --to defaults to
    // kDemoLength, so --from at kDemoLength alone fails here.
    if (!o.videoFile.empty() && o.from >= o.to) {
        throw CLI::ValidationError("--from must come before --to");
    }
    if (!o.videoFile.empty() && (o.width % 2 != 0 || o.height % 2 != 0)) {
        // 4:2:0 video shares one colour sample among 2x2 pixels.
        throw CLI::ValidationError("--video needs an even width and height");
    }
    // Comes last, so a command line refused above does not get this far.
    MakeOutputDir(o.outDir);
}

} // namespace

// Parsing writes straight into o, so its fields may be partly filled when an exit code is
// returned.
std::optional<int> ParseCaptureOptions(int argc, char** argv, CaptureOptions& o) {
    CLI::App app{
        "orvanta-capture renders the Orvanta scene offscreen through OpenGL or Vulkan, "
        "without a window: pictures at chosen demo times, a whole fixed-step play, a "
        "real-time benchmark, a comparison of two benchmarks, a check of the pictures against "
        "references or a video. It finds data/ "
        "and Shaders/ beside itself, in the installed data directory or in the working "
        "directory.",
        "orvanta-capture"};
    UseHelpText(app, "ACTION [OPTIONS]");
    AddActions(app, o);
    AddSceneOptions(app, o);
    AddBenchmarkOptions(app, o);
    AddValidateOptions(app, o);
    CLI::Option* video = app.get_option("--video");
    AddVideoOptions(app, o, video);

    CLI::Option* sizeOption = app.get_option("--size");
    // Runs during ParseCommandLine, once the values are stored and needs and excludes have passed;
    // the captured references to o and app are still valid then.
    app.callback([&o, &app, sizeOption]() {
        CheckGpuGoesWithVulkan(app, o.api, o.allApis);
        // The count tells a typed --gpu 0 from the default 0.
        o.gpuChosen = app.get_option("--gpu")->count() > 0;
        // A video has its own default size, set before CheckRules so that the even-side rule sees
        // the final one. A typed --size 800x600 has a count of 1 and is kept, though it equals the
        // other default.
        if (sizeOption->count() == 0 && !o.videoFile.empty()) {
            o.width = 1280;
            o.height = 720;
        }
        CheckRules(o);
    });
    return ParseCommandLine(app, argc, argv);
}
