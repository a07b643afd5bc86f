/*
 * Prints how far the demo has come, as one line rewritten in place on a terminal or as one line
 * per segment elsewhere. Update decides whether to print, Print formats, and Finish closes the
 * terminal line after the last update.
 */
#include "benchmark/Progress.h"

#include <algorithm>

#include "scene/DemoScript.h"

namespace {
constexpr double kTerminalInterval = 0.25; // seconds between in-place updates
}

Progress::Progress(const std::vector<StorySegment>& segments, std::FILE* out, bool terminal)
    : segments_(segments), out_(out), terminal_(terminal) {}

void Progress::Update(double demoTime, double wallSeconds, double fps) noexcept {
    const std::size_t segment = SegmentIndexAt(segments_, demoTime);
    const bool entered = segment != segment_;
    segment_ = segment;
    // On a terminal a new segment prints at once, without waiting for the interval; otherwise only
    // a new segment prints.
    if (terminal_ ? wallSeconds - lastPrint_ >= kTerminalInterval || entered : entered) {
        lastPrint_ = wallSeconds;
        Print(segment, demoTime, fps);
    }
}

void Progress::Print(std::size_t segment, double demoTime, double fps) noexcept {
    char line[160];
    const int n = std::snprintf(line, sizeof(line), "%s[%2zu/%zu] %-22s %6.1f / %.0f s %8.1f fps%s",
                                terminal_ ? "\r\033[K" : "", segment + 1, segments_.size(),
                                segments_[segment].name.c_str(),
                                std::min(demoTime, static_cast<double>(kDemoLength)),
                                static_cast<double>(kDemoLength), fps, terminal_ ? "" : "\n");
    if (n > 0) {
        // snprintf returns the length the full text needs, so a cut line is written as the 159
        // characters that fit.
        std::fwrite(line, 1, static_cast<std::size_t>(n) < sizeof(line) ? n : sizeof(line) - 1,
                    out_);
        std::fflush(out_);
    }
}

void Progress::Finish() noexcept {
    // The in-place line has no newline of its own. A segment_ of -1 means nothing was printed, so
    // there is no line to end.
    if (terminal_ && segment_ != static_cast<std::size_t>(-1)) {
        std::fputc('\n', out_);
    }
}
