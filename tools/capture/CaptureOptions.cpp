#include "CaptureOptions.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

const char* const kCaptureUsage =
    "usage: orvanta-capture [--size WxH] [--codepath 1|2|3] [--step S] [--speed X]\n"
    "                       [--at T[,T...]] [--out DIR] [--state] [--play] [--every N]\n"
    "                       [--benchmark] [--settle N] [--menu] [--help-screen]\n"
    "                       [--print-fps] [--print-variable] [--names 1|2|3] [--interactive]\n";

namespace {

bool ParseFloat(const char* text, float& out) {
    char* end = nullptr;
    out = std::strtof(text, &end);
    return end != text && *end == '\0' && out == out;
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1000000 || value > 1000000) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

} // namespace

bool ParseCaptureOptions(int argc, char** argv, CaptureOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&]() {
            if (value == nullptr) {
                error = arg + " needs a value";
                return false;
            }
            ++i;
            return true;
        };
        if (arg == "--size") {
            if (!needValue() || std::sscanf(value, "%dx%d", &o.width, &o.height) != 2 ||
                o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192) {
                error = "--size takes WxH between 16 and 8192";
                return false;
            }
        } else if (arg == "--codepath") {
            if (!needValue() || !ParseInt(value, o.codePath) || o.codePath < 1 || o.codePath > 3) {
                error = "--codepath takes 1, 2 or 3";
                return false;
            }
        } else if (arg == "--step") {
            if (!needValue() || !ParseFloat(value, o.step) || o.step < 0.0f || o.step > 10.0f) {
                error = "--step takes seconds from 0 to 10";
                return false;
            }
        } else if (arg == "--speed") {
            if (!needValue() || !ParseFloat(value, o.speed) || o.speed < 0.1f || o.speed > 20.0f) {
                error = "--speed takes a value from 0.1 to 20";
                return false;
            }
        } else if (arg == "--at") {
            if (!needValue()) {
                return false;
            }
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                float t = 0.0f;
                if (!ParseFloat(item.c_str(), t) || t < -1000.0f || t > 1000.0f) {
                    error = "--at takes demo times in seconds, separated by commas";
                    return false;
                }
                o.times.push_back(t);
            }
        } else if (arg == "--out") {
            if (!needValue()) {
                return false;
            }
            o.outDir = value;
        } else if (arg == "--every") {
            if (!needValue() || !ParseInt(value, o.every) || o.every < 1) {
                error = "--every takes a positive frame count";
                return false;
            }
        } else if (arg == "--settle") {
            if (!needValue() || !ParseInt(value, o.settleFrames) || o.settleFrames < 1 ||
                o.settleFrames > 1000) {
                error = "--settle takes a frame count from 1 to 1000";
                return false;
            }
        } else if (arg == "--names") {
            if (!needValue() || !ParseInt(value, o.planetNames) || o.planetNames < 1 ||
                o.planetNames > 3) {
                error = "--names takes 1, 2 or 3";
                return false;
            }
        } else if (arg == "--state") {
            o.state = true;
        } else if (arg == "--play") {
            o.play = true;
        } else if (arg == "--benchmark") {
            o.benchmark = true;
        } else if (arg == "--menu") {
            o.openMenu = true;
        } else if (arg == "--help-screen") {
            o.holdHelp = true;
        } else if (arg == "--print-fps") {
            o.printFps = true;
        } else if (arg == "--print-variable") {
            o.printVariable = true;
        } else if (arg == "--interactive") {
            o.interactive = true;
        } else {
            error = "unknown argument: " + arg;
            return false;
        }
    }
    if (o.times.empty() && !o.play && !o.benchmark) {
        error = "nothing to do: give --at, --play or --benchmark";
        return false;
    }
    if (o.interactive && (o.play || o.benchmark)) {
        // Free flight has no end: the demo clock stands still.
        error = "--interactive goes with --at only: --play and --benchmark run the demo to its end";
        return false;
    }
    return true;
}
