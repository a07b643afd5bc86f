#include "scene/BenchmarkLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/FileLocations.h"
#include "scene/UnwrittenFileNotice.h"
#include "shell/FrameTimer.h"
#include "shell/Globals.h"

bool BenchmarkArmed = false;
std::uint64_t BenchmarkFrames = 0;

void RestartBenchmark(FrameTimer& benchmarkTimer) {
    benchmarkTimer.Restart();
    BenchmarkFrames = 0;
}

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

namespace {

std::string CannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

// Appends the whole line or nothing: a short write (a full disk, a file size
// limit) is cut back off, so the log never ends in a fragment. A log this
// call created and could not fill is removed again. Returns "" or the reason.
std::string AppendWholeLine(int fd, const std::string& path, bool existed,
                            const std::string& line) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        return CannotWrite(path, errno);
    }
    std::size_t done = 0;
    int error = ENOSPC; // a write that takes nothing and names no reason
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) {
            if (n < 0) {
                error = errno;
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done == line.size()) {
        return {};
    }
    if (::ftruncate(fd, before.st_size) == 0 && !existed && before.st_size == 0) {
        ::unlink(path.c_str());
    }
    return CannotWrite(path, error);
}

} // namespace

void WriteBenchmarkLine(const FrameTimer& benchmarkTimer, float speed) {
    const double average =
        static_cast<double>(BenchmarkFrames) / static_cast<double>(benchmarkTimer.Elapsed());
    const std::string path = OutputFilePath(kBenchmarkLogName);
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    // O_APPEND: earlier lines are never touched, whoever else writes the log.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        ReportUnwrittenFile(UnwrittenFile::BenchmarkLine, CannotWrite(path, errno));
        return;
    }
    // The printed time is a second reading, taken after the file was opened.
    const double measured = static_cast<double>(benchmarkTimer.Elapsed());
    const std::string line =
        FormatBenchmarkLine(ProjectionSize.width, ProjectionSize.height, StartupSettings.colorBits,
                            average, kNominalDemoSeconds / speed, measured, speed);
    const std::string failure = AppendWholeLine(fd, path, existed, line);
    ::close(fd);
    if (!failure.empty()) {
        ReportUnwrittenFile(UnwrittenFile::BenchmarkLine, failure);
    }
}
