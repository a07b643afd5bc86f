/*
 * Builds the command-line options, their value checks and the parsing that turns the outcome into
 * an exit code. The Add functions bind options to variables of the caller, which must stay alive
 * until parsing ends, and the checks run on the text before a value is stored. A check returns an
 * empty string to accept and otherwise the reason, which the parser throws as an error.
 * ParseCommandLine adds the version, help and completion options, parses, and either lets the
 * program go on or prints an answer and returns its exit code.
 */
#include "shell/CommandLine.h"

#include "shell/BashCompletion.h"
#include "shell/BenchmarkRuns.h"
#include "shell/CommandLineRefusal.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

CLI::Validator FiniteRange(double low, double high) {
    const std::string description =
        "in [" + CLI::detail::to_string(low) + " - " + CLI::detail::to_string(high) + "]";
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            double value = 0.0;
            // The isfinite test is what stops NaN: both comparisons with the bounds are false for
            // it, so the range alone would let it through.
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < low ||
                value > high) {
                return "value " + text + " is not a number from " + CLI::detail::to_string(low) +
                       " to " + CLI::detail::to_string(high);
            }
            return {};
        },
        description);
}

CLI::Validator WholeNumber(int low, int high, const std::string& note) {
    return CLI::Validator(
        [low, high, note](std::string& text) -> std::string {
            long value = 0;
            char tail = 0;
            // The %c catches anything after the number, so exactly one conversion means the whole
            // text was used: "12" gives 1, while "12x" and "3.5" give 2 and are refused.
            if (std::sscanf(text.c_str(), "%ld%c", &value, &tail) != 1 || value < low ||
                value > high) {
                return "takes a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + note + ", not " + text;
            }
            return {};
        },
        "");
}

CLI::Validator OneOf(const std::vector<std::string>& accepted) {
    std::string list;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        // Joins the words for the refusal: three become "1, 2 or 3", two become "gl or vulkan".
        list += (i == 0 ? "" : i + 1 == accepted.size() ? " or " : ", ") + accepted[i];
    }
    // The words and the list are captured by value because the validator is used after this
    // function has returned.
    return CLI::Validator(
        [accepted, list](std::string& text) -> std::string {
            for (const std::string& word : accepted) {
                if (text == word) {
                    return {};
                }
            }
            return "takes " + list + ", not " + text;
        },
        // As the parser's own membership check describes itself: the bash
        // completion offers these words.
        "{" + CLI::detail::join(accepted, ",") + "}");
}

bool ParseSize(const std::string& text, int low, int high, int& width, int& height) {
    int w = 0;
    int h = 0;
    char tail = 0;
    // Two conversions and no trailing character are required: "640x480" passes, "640x480p"
    // converts three and "640" only one.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < low || h < low ||
        w > high || h > high) {
        return false;
    }
    // Stored only after every test, so a refused text leaves the caller's width and height as they
    // were.
    width = w;
    height = h;
    return true;
}

CLI::Validator SizeText(int low, int high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            int w = 0;
            int h = 0;
            if (!ParseSize(text, low, high, w, h)) {
                return "takes WxH between " + std::to_string(low) + " and " + std::to_string(high) +
                       ", not " + text;
            }
            return {};
        },
        "");
}

CLI::Option* AddSizeOption(CLI::App& app, int& width, int& height, const std::string& description) {
    return app
        .add_option_function<std::string>(
            "--size",
            [&width, &height](const std::string& text) {
                // The result can be ignored: the check below has already accepted the same text
                // with the same limits.
                ParseSize(text, kMinSide, kMaxSide, width, height);
            },
            description)
        ->check(SizeText(kMinSide, kMaxSide))
        ->type_name("WxH");
}

CLI::Option* AddRunsOption(CLI::App& app, int& runs) {
    return app
        .add_option_function<std::string>(
            "--runs",
            [&runs](const std::string& text) {
                // stoi gets only a count the check has let through. "auto" becomes kAutoRuns,
                // which is 0 and so cannot be mistaken for a typed count, as those start at 1.
                runs = text == "auto" ? kAutoRuns : std::stoi(text);
            },
            "Timed runs of the benchmark, or auto: 3 to 10 until the average fps is known "
            "within 1 % (default 3)")
        ->needs(app.get_option("--benchmark"))
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int count = 0;
                char tail = 0;
                if (text == "auto" || (std::sscanf(text.c_str(), "%d%c", &count, &tail) == 1 &&
                                       count >= 1 && count <= kMaxRuns)) {
                    return {};
                }
                return "takes a count from 1 to " + std::to_string(kMaxRuns) + " or auto, not " +
                       text;
            },
            ""))
        ->type_name("N|auto");
}

const char* ProgramVersion() {
    return ORVANTA_VERSION;
}

CLI::Option* AddCodePathOption(CLI::App& app, int& codePath) {
    return app
        .add_option("--codepath", codePath,
                    "Offer the lighting code paths 1 to N and start in the highest of them the "
                    "device can run: 1 per-vertex, 2 per-pixel with dot3, 3 per-pixel with a "
                    "pixel shader. The option menu (F1) switches among the offered paths "
                    "(default 3: every path the device can run)")
        ->check(OneOf({"1", "2", "3"}))
        ->type_name("N");
}

CLI::Option* AddApiOption(CLI::App& app, GraphicsApi& api) {
    return app
        .add_option_function<std::string>(
            "--api",
            [&api](const std::string& name) {
                // Any name but "vulkan" selects OpenGL, which holds because the check admits just
                // the two names. Without the option this does not run, and the caller's initial
                // value stands.
                api = name == "vulkan" ? GraphicsApi::Vulkan : GraphicsApi::OpenGl;
            },
            "The graphics API to draw with: gl (OpenGL 3.3, the default) or vulkan")
        ->check(OneOf({"gl", "vulkan"}))
        ->type_name("gl|vulkan");
}

CLI::Option* AddGpuOptions(CLI::App& app, std::uint32_t& gpu, bool& listGpus) {
    app.add_flag("--list-gpus", listGpus,
                 "Print the Vulkan devices, numbered for --gpu, and the OpenGL renderer, and exit");
    return app
        .add_option("--gpu", gpu,
                    "The Vulkan device to draw with, numbered as --list-gpus prints them "
                    "(default 0)")
        ->check(WholeNumber(0, kMaxGpu, " (the devices --list-gpus numbers)"))
        ->type_name("N");
}

void CheckGpuGoesWithVulkan(const CLI::App& app, GraphicsApi api, bool allApis) {
    // Goes by whether --gpu was typed, not by its value, so an explicit "--gpu 0" with OpenGL is
    // refused too. The count is known only once the options have been parsed.
    if (app.get_option("--gpu")->count() > 0 && api != GraphicsApi::Vulkan && !allApis) {
        // A ValidationError is a ParseError, so when thrown from within app.parse it reaches
        // ParseCommandLine's handler and ends in exit code 2.
        throw CLI::ValidationError("--gpu chooses a Vulkan device: it goes with --api vulkan or "
                                   "--all-apis, and OpenGL draws on the renderer of the display");
    }
}

CLI::Option* AddOutputDirOption(CLI::App& app, std::string& folder, const std::string& what) {
    return app
        .add_option("--output-dir", folder,
                    "Folder for " + what + ", made when missing (default: the working directory)")
        ->type_name("DIR");
}

void MakeOutputDir(const std::string& folder) {
    // No folder means the working directory, so there is nothing to make.
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    // The error_code form reports a failure without throwing a filesystem error, so it can be
    // turned into a command-line refusal below. A folder that already exists is not an error.
    std::filesystem::create_directories(folder, error);
    // is_directory is asked only when no error was reported; it catches a path that exists but is
    // not a folder, for which there may be no system message to show.
    if (error || !std::filesystem::is_directory(folder)) {
        throw CLI::ValidationError("--output-dir: cannot make the folder " + folder + ": " +
                                   (error ? error.message() : "a file of that name is there"));
    }
}

CLI::Option* AddBenchmarkFlag(CLI::App& app, bool& benchmark) {
    return app.add_flag(
        "--benchmark", benchmark,
        "Play the whole demo --runs times at real time, measure every frame, print a "
        "JSON summary on stdout, append a line to avg_fps.txt per run and write a "
        "results folder");
}

CLI::Option* AddSpeedOption(CLI::App& app, float& speed) {
    // The range refuses 0, negative speeds and NaN before the value reaches the caller's variable.
    return app.add_option("--speed", speed, "Demo speed, from 0.1 to 20 (default 1)")
        ->check(FiniteRange(0.1, 20.0))
        ->type_name("X");
}

CLI::Option* AddResultsOption(CLI::App& app, std::string& folder, const std::string& what) {
    return app.add_option("--results", folder, "Results folder of " + what)->type_name("DIR");
}

namespace {

// A benchmark over every value of the option `one` (that names a single one).
CLI::Option* AddBenchmarkOverFlag(CLI::App& app, const std::string& name, bool& flag,
                                  const std::string& description, const std::string& one) {
    // Both options are looked up by name at once, so --benchmark and the option in `one` must
    // already be in the app. Breaking either rule makes the parser throw RequiresError or
    // ExcludesError, which RefusalText rewords.
    return app.add_flag(name, flag, description)
        ->needs(app.get_option("--benchmark"))
        ->excludes(app.get_option(one));
}

} // namespace

CLI::Option* AddAllPathsFlag(CLI::App& app, bool& allPaths) {
    return AddBenchmarkOverFlag(app, "--all-paths", allPaths,
                                "Benchmark every code path the device can run, taking turns "
                                "run by run, each into its own codepath-N folder, with a "
                                "report of all of them",
                                "--codepath");
}

CLI::Option* AddAllApisFlag(CLI::App& app, bool& allApis) {
    return AddBenchmarkOverFlag(app, "--all-apis", allApis,
                                "Run the benchmark with OpenGL and with Vulkan (when there is a "
                                "Vulkan device), taking turns run by run, each into its own gl "
                                "or vulkan folder, with a report of both",
                                "--api");
}

namespace {

std::string Usage(const CLI::App& app) {
    // make_usage belongs to CLI::Formatter and not to its base class, so an app with another kind
    // of formatter gets the plain line instead.
    const auto* formatter = dynamic_cast<const CLI::Formatter*>(app.get_formatter().get());
    return formatter != nullptr ? formatter->make_usage(&app, app.get_name())
                                : "Usage: " + app.get_name() + " [OPTIONS]\n";
}

// Thrown as soon as --completion is read: the script is written instead of
// running, whatever else the command line holds.
struct CompletionAsked {};

} // namespace

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    // The caller adds its own options before this call, so that help and completion can list them.
    app.set_version_flag("--version", app.get_name() + " " + ProgramVersion(),
                         "Print the version and exit");
    // Made again so that it comes last: the program's first option decides
    // which group --help shows first.
    app.set_help_flag("-h,--help", "Print this help and exit");
    // Hidden (no group): the build asks for the script this way.
    app.add_option_function<std::string>(
           "--completion", [](const std::string&) { throw CompletionAsked{}; },
           "Print the bash completion script and exit")
        ->check(CLI::Validator(
            [](const std::string& shell) {
                return shell == "bash" ? std::string{} : "--completion knows bash, not " + shell;
            },
            ""))
        ->trigger_on_parse()
        ->group("");
    try {
        // The handlers below depend on their order: the help and version exceptions derive from
        // ParseError, and placed after it they would be reported as bad command lines with exit
        // code 2.
        app.parse(argc, argv);
    } catch (const CompletionAsked&) {
        std::cout << BashCompletion(app);
        return 0;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << app.get_name() << ": " << RefusalText(app, e) << "\n"
                  << Usage(app) << "Run '" << app.get_name() << " --help' for every option.\n";
        return 2;
    }
    return std::nullopt;
}
