#pragma once

// Command line of orvanta-capture.

#include <optional>
#include <string>
#include <vector>

#include "scene/DemoScript.h"
#include "shell/BenchmarkRuns.h"
#include "shell/GraphicsApi.h"

struct CaptureOptions {
    int width = 800;
    int height = 600;
    int codePath = 3; // --codepath: the highest code path offered
    GraphicsApi api = GraphicsApi::OpenGl;
    std::uint32_t gpu = 0;  // --gpu: the Vulkan device
    bool gpuChosen = false; // --gpu given: that Vulkan device must be there
    bool listGpus = false;
    float step = 1.0f / 60.0f; // fixed frame time; 0 = real time
    std::vector<float> times;  // --at
    std::string outDir;        // --output-dir; empty: the working directory
    bool state = false;
    bool play = false;
    int every = 0;
    bool benchmark = false;
    float speed = 1.0f;
    int settleFrames = 8;
    // Overlay and menu switches for looking at the 2D parts.
    bool openMenu = false;
    bool holdHelp = false;
    bool printFps = false;
    bool printVariable = false;
    int planetNames = 0; // 0 = leave as built
    bool interactive = false;
    // The benchmark's results folder, comparing results, every code path.
    std::string resultsDir; // empty: orvanta-results-<date>-<time>
    std::vector<std::string> compare;
    // --fail-if: the verdict of a comparison that makes its exit code 1.
    std::string failIf; // "", "slower", "faster" or "different"
    // The picture check against the references.
    bool validate = false;
    std::string references; // --references; empty: references/ in the data directory
    bool allPaths = false;
    bool allApis = false;    // --all-apis: OpenGL, then Vulkan where there is a device
    int runs = kDefaultRuns; // kAutoRuns for --runs auto
    // Video export: the demo from `from` to `to` (demo seconds) at a fixed
    // step of 1/fps seconds of video (times the speed in demo time).
    std::string videoFile; // --video; empty = no video
    int fps = 60;
    int quality = 20; // the H.264 encoder's constant rate factor
    float from = 0.0f;
    float to = kDemoLength;
    std::string videoEncoder = "libx264";
    std::string audioEncoder = "aac";
    std::vector<std::string> soundFontFolders; // empty = the usual search
};

// Fills `options` from the command line. Returns nothing when the tool should
// run, otherwise its exit code (0 after --help, 2 after a bad command line,
// with the reason and the usage already printed).
std::optional<int> ParseCaptureOptions(int argc, char** argv, CaptureOptions& options);
