#include "scene/BenchmarkLog.h"

#include <cstdio>

#include "shell/FrameTimer.h"
#include "shell/Globals.h"

bool BenchmarkArmed = false;
float BenchmarkFrames = 0.0f;

std::string FormatBenchmarkLine(int width, int height, int colorBits, double averageFps,
                                double nominalSeconds, double measuredSeconds, double speed) {
    char line[256];
    const int length = std::snprintf(
        line, sizeof(line),
        "%d x %d, %d bits, average fps: %f, cas (ma byt %.1f):%.1f, rychlost: %.2f\r\n", width,
        height, colorBits, averageFps, nominalSeconds, measuredSeconds, speed);
    if (length < 0) {
        return {};
    }
    return std::string(line, static_cast<std::size_t>(length) < sizeof(line)
                                 ? static_cast<std::size_t>(length)
                                 : sizeof(line) - 1);
}

void WriteBenchmarkLine(const FrameTimer& benchmarkTimer, float speed) {
    const double average =
        static_cast<double>(BenchmarkFrames) / static_cast<double>(benchmarkTimer.Elapsed());
    std::FILE* file = std::fopen(kBenchmarkLogName, "ab");
    if (file == nullptr) {
        return;
    }
    // The printed time is a second reading, taken after the file was opened.
    const double measured = static_cast<double>(benchmarkTimer.Elapsed());
    const std::string line =
        FormatBenchmarkLine(ProjectionSize.width, ProjectionSize.height, StartupSettings.colorBits,
                            average, kNominalDemoSeconds / speed, measured, speed);
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}
