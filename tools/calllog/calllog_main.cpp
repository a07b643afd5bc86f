// orvanta-call-log CODEPATH OUT [FIRST LAST]
//
// Builds the scene on the recording device with the capabilities of one code
// path and plays the whole demo at a fixed 1/60 s step. OUT gets every call of
// the construction (the prepare pass included) as text, then one line per
// frame with its call count and a hash of its calls, and the full calls of
// frames FIRST to LAST when given. Two builds that write the same file make
// the same device calls; where they differ, the frame lines say where to look.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "files/DataDirectorySearch.h"
#include "platform/recording/RecordingDevice.h"
#include "scene/SceneObject.h"
#include "shell/Globals.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr long kFrameLimit = 20000; // far past the demo's end at this step

std::uint64_t Fnv1a(std::uint64_t hash, const std::string& text) {
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return (hash ^ '\n') * 1099511628211ull;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: orvanta-call-log CODEPATH OUT [FIRST LAST]\n");
        return 2;
    }
    const int codePath = std::atoi(argv[1]);
    const long first = argc == 5 ? std::atol(argv[3]) : -1;
    const long last = argc == 5 ? std::atol(argv[4]) : -1;
    if (codePath < 1 || codePath > 3) {
        std::fprintf(stderr, "orvanta-call-log: the code path is 1, 2 or 3\n");
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "orvanta-call-log: cannot write %s\n", argv[2]);
        return 1;
    }
    UseFoundDataDirectory();
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    RecordingDevice device;
    device.SetCaps(RecordingDevice::CodePathCaps(codePath));
    SetCurrentDevice(&device);
    long frames = 0;
    {
        SceneObject scene;
        if (SceneFailed) {
            std::fprintf(stderr, "orvanta-call-log: the scene could not be built\n");
            SetCurrentDevice(nullptr);
            return 1;
        }
        for (const std::string& call : device.CallTexts()) {
            out << call << '\n';
        }
        scene.SetFixedFrameTime(kStep);
        while (!scene.EndRequested() && frames < kFrameLimit) {
            device.ClearCalls();
            scene.RenderFrame();
            const std::vector<std::string> calls = device.CallTexts();
            std::uint64_t hash = 1469598103934665603ull;
            for (const std::string& call : calls) {
                hash = Fnv1a(hash, call);
            }
            out << "frame " << frames << ": " << calls.size() << " calls, " << std::hex << hash
                << std::dec << '\n';
            if (frames >= first && frames <= last) {
                for (const std::string& call : calls) {
                    out << "  " << call << '\n';
                }
            }
            ++frames;
        }
    }
    SetCurrentDevice(nullptr);
    std::fprintf(stderr, "orvanta-call-log: %ld frames\n", frames);
    return out ? 0 : 1;
}
