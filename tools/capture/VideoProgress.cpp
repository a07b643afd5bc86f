/*
 * Reports export speed on stderr, measured on a steady clock that starts when the object is made.
 * Update limits its own rate, so it can be called after every frame; End must come before other
 * output so that this doesn't land on the rewritten line.
 */
#include "VideoProgress.h"

#include <cstdio>
#include <unistd.h>

VideoProgress::VideoProgress(std::int64_t frames, double from, double demoPerFrame)
    : frames_(frames), from_(from), demoPerFrame_(demoPerFrame),
      terminal_(isatty(STDERR_FILENO) != 0) {}

double VideoProgress::Seconds() const {
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

void VideoProgress::Update(std::int64_t done) {
    const Clock::time_point now = Clock::now();
    // The first call reports at once, since next_ begins at the start time, and the last frame is
    // reported however soon it comes.
    if (now < next_ && done < frames_) {
        return;
    }
    next_ = now + std::chrono::seconds(1);
    const double seconds = Seconds();
    const double fps = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    // With 120 of 300 frames done in 4 s, fps is 30 and the remaining 180 frames give 0:06.
    const long left = fps > 0.0 ? static_cast<long>(static_cast<double>(frames_ - done) / fps) : 0;
    // Frame 1 shows demo time from_, hence done - 1. The two trailing blanks cover leftovers of a
    // slightly longer previous line.
    std::fprintf(
        stderr, "%sorvanta-capture: frame %lld/%lld, demo %.2f s, %.1f fps, %ld:%02ld left%s",
        terminal_ ? "\r" : "", static_cast<long long>(done), static_cast<long long>(frames_),
        from_ + static_cast<double>(done - 1) * demoPerFrame_, fps, left / 60, left % 60,
        terminal_ ? "  " : "\n");
    lineOpen_ = terminal_;
}

void VideoProgress::End() {
    if (lineOpen_) {
        std::fputc('\n', stderr);
        lineOpen_ = false;
    }
}

// For example, 600 frames at 60 fps exported in 5 s are 10 s of video, 120 frames per second and
// 2.00 x real time.
void VideoProgress::Summary(const std::string& file, std::int64_t frames, int fps) const {
    const double seconds = Seconds();
    std::fprintf(stderr,
                 "orvanta-capture: wrote %s: %lld frames, %.2f s of video in %.1f s "
                 "(%.1f frames per second, %.2f x real time)\n",
                 file.c_str(), static_cast<long long>(frames), static_cast<double>(frames) / fps,
                 seconds, static_cast<double>(frames) / seconds,
                 static_cast<double>(frames) / fps / seconds);
}
