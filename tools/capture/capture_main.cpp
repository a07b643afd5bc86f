// orvanta-capture: builds the real scene (same library and data as the
// program) on an offscreen OpenGL context and renders frames without a
// window: pictures at chosen demo times, a whole fixed-step play with its
// state as JSON lines, or a real-time benchmark.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CaptureOptions.h"
#include "FrameWriter.h"
#include "platform/files/DataDirectorySearch.h"
#include "platform/gl/DeviceStateRules.h"
#include "platform/gl/GlDeviceFactory.h"
#include "scene/BenchmarkLog.h"
#include "scene/SceneObject.h"
#include "shell/Display.h"
#include "shell/FrameTimer.h"
#include "shell/Globals.h"
#include "shell/ScenePort.h"
#include "shell/app/SceneHost.h"

namespace {

constexpr int kKeyEsc = 27;
constexpr int kKeyH = 72;

void PrintVector(const char* name, const Vector3& v, bool comma = true) {
    std::printf("\"%s\":[%.6g,%.6g,%.6g]%s", name, v.x, v.y, v.z, comma ? "," : "");
}

void PrintState(SceneObject& scene) {
    const DemoOutputs& out = scene.Outputs();
    const CameraPose& pose = scene.Pose();
    std::printf("{\"demoTime\":%.6g,\"orbitTime\":%.6g,\"camera\":{", scene.DemoClock(),
                scene.Options().time);
    PrintVector("position", pose.position);
    PrintVector("direction", pose.direction);
    PrintVector("up", pose.up);
    PrintVector("right", pose.right, false);
    std::printf("},\"touredPlanet\":");
    if (out.touredPlanet) {
        std::printf("%d", out.touredIndex);
    } else {
        std::printf("null");
    }
    std::printf(",\"asteroid\":{\"inFlight\":%s,", out.asteroidInFlight ? "true" : "false");
    PrintVector("position", out.asteroidPosition, false);
    std::printf("},\"explosion\":{\"active\":%s,\"age\":%.6g,",
                out.explosionActive ? "true" : "false", out.explosionAge);
    PrintVector("point", out.explosionPoint, false);
    std::printf("}}\n");
}

std::string TimeName(float t) {
    char name[64];
    std::snprintf(name, sizeof(name), "%g", static_cast<double>(t));
    return name;
}

bool SaveFrame(const CaptureOptions& o, const std::string& stem) {
    CapturedFrame frame;
    if (!CaptureFrontBuffer(frame)) {
        std::fprintf(stderr, "orvanta-capture: the frame could not be read back\n");
        return false;
    }
    const std::string base = o.outDir + "/" + stem;
    if (!WritePng(base + ".png", frame) || !WriteBmp(base + ".bmp", frame)) {
        std::fprintf(stderr, "orvanta-capture: cannot write %s.png/.bmp\n", base.c_str());
        return false;
    }
    return true;
}

// Keys that stay held while frames render (H for the help screen).
void HoldKeys(const CaptureOptions& o) {
    if (o.holdHelp) {
        KeyState[kKeyH] = 1;
    }
}

void Frame(SceneObject& scene, const CaptureOptions& o) {
    SDL_PumpEvents();
    HoldKeys(o);
    scene.RenderFrame();
    if (o.state) {
        PrintState(scene);
    }
}

int CaptureAtTimes(SceneObject& scene, const CaptureOptions& o) {
    const float step = o.step > 0.0f ? o.step : 1.0f / 60.0f;
    scene.SetFixedFrameTime(step);
    for (float t : o.times) {
        // The clock advances before the script runs, so the last frame shows t.
        scene.SetDemoClock(t - static_cast<float>(o.settleFrames) * step * scene.Options().speed);
        for (int i = 0; i < o.settleFrames; ++i) {
            Frame(scene, o);
        }
        if (!SaveFrame(o, "frame-" + TimeName(t))) {
            return 1;
        }
        std::fprintf(stderr, "orvanta-capture: wrote %s/frame-%s.png\n", o.outDir.c_str(),
                     TimeName(t).c_str());
    }
    return 0;
}

int Play(SceneObject& scene, const CaptureOptions& o) {
    scene.SetFixedFrameTime(o.step);
    long frames = 0;
    while (KeyState[kKeyEsc] == 0) {
        Frame(scene, o);
        ++frames;
        if (o.every > 0 && frames % o.every == 0) {
            char stem[32];
            std::snprintf(stem, sizeof(stem), "play-%06ld", frames);
            if (!SaveFrame(o, stem)) {
                return 1;
            }
        }
        if (scene.Options().demoMode == 0 && KeyState[kKeyEsc] == 0 && scene.DemoClock() > 200.0f) {
            break;
        }
    }
    std::fprintf(stderr, "orvanta-capture: played %ld frames\n", frames);
    return 0;
}

double Percentile(std::vector<float> sorted, double p) {
    if (sorted.empty()) {
        return 0.0;
    }
    const std::size_t index =
        std::min(sorted.size() - 1, static_cast<std::size_t>(std::ceil(p * sorted.size())) - 1);
    return 1000.0 * sorted[index];
}

// A driver's text as the inside of a JSON string.
std::string JsonEscaped(const char* text) {
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u == '"' || u == '\\') {
            out += '\\';
            out += *c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", u);
            out += escaped;
        } else {
            out += *c;
        }
    }
    return out;
}

int Benchmark(SceneObject& scene, const CaptureOptions& o, double startupMs) {
    scene.SetFixedFrameTime(0.0f);
    BenchmarkArmed = true;
    BenchmarkFrames = 0.0f;
    std::vector<float> frameTimes;
    frameTimes.reserve(1u << 20);
    FrameTimer timer;
    while (KeyState[kKeyEsc] == 0 && frameTimes.size() < frameTimes.capacity()) {
        Frame(scene, o);
        frameTimes.push_back(scene.FrameTime());
    }
    const double seconds = static_cast<double>(timer.Elapsed());
    const double frames = static_cast<double>(BenchmarkFrames);
    // The first value measures the frame before the loop: leave it out.
    if (!frameTimes.empty()) {
        frameTimes.erase(frameTimes.begin());
    }
    std::sort(frameTimes.begin(), frameTimes.end());
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("{\"size\":[%d,%d],\"codePath\":%d,\"frames\":%.0f,\"seconds\":%.3f,"
                "\"averageFps\":%.3f,\"frameMs\":{\"median\":%.3f,\"p95\":%.3f,\"p99\":%.3f,"
                "\"max\":%.3f},\"startupMs\":%.1f,\"speed\":%.2f,\"renderer\":\"%s\"}\n",
                o.width, o.height, scene.CodePathInUse(), frames, seconds, frames / seconds,
                Percentile(frameTimes, 0.5), Percentile(frameTimes, 0.95),
                Percentile(frameTimes, 0.99), frameTimes.empty() ? 0.0 : 1000.0 * frameTimes.back(),
                startupMs, scene.Options().speed,
                JsonEscaped(renderer != nullptr ? renderer : "unknown").c_str());
    return 0;
}

void ApplyOverlayOptions(SceneObject& scene, const CaptureOptions& o) {
    SceneOptions& options = scene.Options();
    options.speed = o.speed;
    options.printFps = o.printFps ? 1 : options.printFps;
    options.printVariable = o.printVariable ? 1 : options.printVariable;
    if (o.planetNames != 0) {
        options.planetNames = o.planetNames;
    }
    if (o.interactive) {
        options.demoMode = 0;
    }
    if (o.openMenu) {
        KeyState[112] = 1; // F1: the first frame opens the menu
    }
}

} // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    CaptureOptions options;
    if (const std::optional<int> exitCode = ParseCaptureOptions(argc, argv, options)) {
        return *exitCode;
    }
    UseFoundDataDirectory();
    ::mkdir(options.outDir.c_str(), 0755);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    const Caps caps = CodePathCaps(options.codePath);
    SetDeviceCapsOverride(&caps);
    InstallSceneHooks(ProgramSceneHooks());
    const auto started = std::chrono::steady_clock::now();
    // The settings the program would have read from its start-up file: the
    // benchmark line reports them.
    StartupSettings = {options.width, options.height, 32, false};
    if (!CreateDisplay("Orvanta", StartupSettings.width, StartupSettings.height,
                       StartupSettings.colorBits, StartupSettings.fullscreen)) {
        std::fprintf(stderr, "orvanta-capture: the scene could not be built\n");
        SDL_Quit();
        return 1;
    }
    const double startupMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    SceneObject* scene = LiveScene();
    ApplyOverlayOptions(*scene, options);

    int result = 0;
    if (options.benchmark) {
        result = Benchmark(*scene, options, startupMs);
    } else if (options.play) {
        result = Play(*scene, options);
    } else {
        result = CaptureAtTimes(*scene, options);
    }
    DestroyScene();
    DestroyDisplay();
    SetDeviceCapsOverride(nullptr);
    SDL_Quit();
    return result;
}
