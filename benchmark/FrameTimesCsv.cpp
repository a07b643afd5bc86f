/*
 * Writes the measured frames as CSV text and reads such a file back. The optional columns are
 * decided once for the whole file, from the data when writing and from the header line when
 * reading, so each row has the same layout. Runs and frames are numbered from 1 in the text, while
 * FrameSample::run counts from 0. The reader also checks that the numbering is unbroken, and one
 * bad row discards the whole file.
 */
#include "benchmark/FrameTimesCsv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {
constexpr const char* kOneRunHeader = "frame,demo_time_s,frame_ms,segment";
constexpr const char* kHeader = "frame,demo_time_s,frame_ms,segment,run";
constexpr const char* kStartColumn = ",run_start_s";
constexpr const char* kGpuColumn = ",gpu_ms";
} // namespace

std::string FrameTimesCsv(std::span<const FrameSample> frames,
                          const std::vector<StorySegment>& segments,
                          std::span<const double> runStartSeconds) {
    // One timed frame is enough to add the column; kNoGpuTime is negative and so does not count.
    const bool gpu = std::any_of(frames.begin(), frames.end(),
                                 [](const FrameSample& f) { return f.gpuSeconds >= 0.0f; });
    const bool starts = !runStartSeconds.empty();
    std::string csv =
        std::string(kHeader) + (starts ? kStartColumn : "") + (gpu ? kGpuColumn : "") + "\n";
    csv.reserve(csv.size() + frames.size() * 56);
    char row[200];
    std::size_t inRun = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameSample& f = frames[i];
        // The number restarts when the run changes: runs 0, 0, 1 give frames 1, 2, 1.
        inRun = i > 0 && frames[i - 1].run == f.run ? inRun + 1 : 1;
        const StorySegment& segment = segments[SegmentIndexAt(segments, f.demoTime)];
        int length = std::snprintf(
            row, sizeof(row), "%zu,%.4f,%.4f,%s,%u", inRun, static_cast<double>(f.demoTime),
            1000.0 * static_cast<double>(f.seconds), segment.name.c_str(), f.run + 1);
        if (starts) {
            length += std::snprintf(row + length, sizeof(row) - length, ",%.3f",
                                    f.run < runStartSeconds.size() ? runStartSeconds[f.run] : 0.0);
        }
        if (gpu) {
            // A frame without a GPU time still gets its comma, which keeps the number of columns
            // equal in all rows.
            length += f.gpuSeconds >= 0.0f
                          ? std::snprintf(row + length, sizeof(row) - length, ",%.4f",
                                          1000.0 * static_cast<double>(f.gpuSeconds))
                          : std::snprintf(row + length, sizeof(row) - length, ",");
        }
        csv.append(row, static_cast<std::size_t>(length));
        csv += '\n';
    }
    return csv;
}

std::vector<FrameSample> ReadFrameTimesCsv(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) {
        return {};
    }
    const bool oneRun = line == kOneRunHeader;
    const std::string header = kHeader;
    // The start column comes before the GPU column, so a prefix test finds it; the whole line must
    // then match one of the exact headers.
    const bool starts = line.starts_with(header + kStartColumn);
    const std::string columns = header + (starts ? kStartColumn : "");
    const bool gpu = line == columns + kGpuColumn;
    if (!oneRun && !gpu && line != columns) {
        return {};
    }
    std::vector<FrameSample> frames;
    unsigned long expected = 1;
    while (std::getline(in, line)) {
        unsigned long frame = 0;
        double demoTime = 0.0;
        double ms = 0.0;
        int consumed = 0;
        // sscanf does not count %n in its result: consumed stays 0 when the comma after the frame
        // time is missing, and that is why it is tested separately.
        if (std::sscanf(line.c_str(), "%lu,%lf,%lf,%n", &frame, &demoTime, &ms, &consumed) != 3 ||
            consumed == 0 || !std::isfinite(demoTime) || !std::isfinite(ms) || ms < 0.0) {
            return {};
        }
        FrameSample sample{static_cast<float>(demoTime), static_cast<float>(ms / 1000.0)};
        if (!oneRun) {
            // The segment's name has no comma: the run follows the next one.
            const char* rest = std::strchr(line.c_str() + consumed, ',');
            unsigned run = 0;
            double gpuMs = 0.0;
            int tail = 0;
            int startLength = 0;
            // Runs count from 1 and follow each other: the same run or the next.
            const unsigned previous = frames.empty() ? 0u : frames.back().run + 1;
            // Before the first row previous is 0, and since run 0 is refused, the file must begin
            // with run 1. After a row of run 2 only 2 or 3 may follow.
            if (rest == nullptr || std::sscanf(rest, ",%u%n", &run, &tail) != 1 ||
                (run != previous && run != previous + 1) || run == 0) {
                return {};
            }
            double start = 0.0;
            // The start time itself is dropped; it is parsed to learn its length, so that tail
            // moves on to the GPU column.
            if (starts && std::sscanf(rest + tail, ",%lf%n", &start, &startLength) != 1) {
                return {};
            }
            tail += starts ? startLength : 0;
            sample.run = run - 1;
            if (!frames.empty() && sample.run != frames.back().run) {
                expected = 1;
            }
            // An empty GPU field fails to parse and is no error: the sample keeps kNoGpuTime.
            if (gpu && std::sscanf(rest + tail, ",%lf", &gpuMs) == 1 && std::isfinite(gpuMs) &&
                gpuMs >= 0.0) {
                sample.gpuSeconds = static_cast<float>(gpuMs / 1000.0);
            }
        }
        // Must come after the reset above, which lets a new run begin at frame 1 again. A gap or a
        // repeated frame fails here.
        if (frame != expected++) {
            return {};
        }
        frames.push_back(sample);
    }
    return frames;
}
