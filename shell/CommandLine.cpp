#include "shell/CommandLine.h"

#include "shell/BenchmarkRuns.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

CLI::Validator FiniteRange(double low, double high) {
    const std::string description =
        "in [" + CLI::detail::to_string(low) + " - " + CLI::detail::to_string(high) + "]";
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < low ||
                value > high) {
                return "value " + text + " is not a number from " + CLI::detail::to_string(low) +
                       " to " + CLI::detail::to_string(high);
            }
            return {};
        },
        description);
}

bool ParseSize(const std::string& text, int low, int high, int& width, int& height) {
    int w = 0;
    int h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < low || h < low ||
        w > high || h > high) {
        return false;
    }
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
                ParseSize(text, kMinSide, kMaxSide, width, height);
            },
            description)
        ->check(SizeText(kMinSide, kMaxSide))
        ->type_name("WxH");
}

CLI::Option* AddRunsOption(CLI::App& app, int& runs, const std::string& description) {
    return app
        .add_option_function<std::string>(
            "--runs",
            [&runs](const std::string& text) {
                runs = text == "auto" ? kAutoRuns : std::stoi(text);
            },
            description)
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

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    app.set_version_flag("--version", app.get_name() + " " + ProgramVersion(),
                         "Print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << app.get_name() << ": " << e.what() << "\nUsage: " << app.get_name()
                  << " [OPTIONS]\nRun '" << app.get_name() << " --help' for every option.\n";
        return 2;
    }
    return std::nullopt;
}
