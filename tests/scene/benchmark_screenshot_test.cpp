/*
 * Checks the benchmark log line and the screenshot files on a real disk: their text or bytes,
 * where they land, and what remains when writing fails. The code under test reads process-wide
 * state (current directory, output directory, ProjectionSize, StartupSettings, BenchmarkFrames),
 * so a test sets the values its expected text depends on first. Directories that are switched must
 * be switched back before the TempDir behind them is destroyed. Failures are provoked with a file
 * size limit, deleted directories and names already taken, and then judged by the files left over
 * and the text on stderr.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

#include "files/FileLocations.h"
#include "platform/recording/RecordingDevice.h"
#include "scene/BenchmarkLog.h"
#include "scene/Screenshot.h"
#include "scene/UnwrittenFileNotice.h"
#include "shell/FrameTimer.h"
#include "shell/Globals.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvanta-test-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    // remove_all accepts a path that no longer exists, so a test may delete the directory itself.
    ~TempDir() { fs::remove_all(path_); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The known content lets a test prove later that the file was not replaced.
    void Touch(const std::string& name) const { std::ofstream(File(name)) << "keep"; }

  private:
    std::string path_;
};

// Binary mode keeps "\r\n" as two bytes. A missing file reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian: bytes 54, 0, 0, 0 give 54. The top byte is widened to unsigned before its shift,
// because 128 or more shifted by 24 does not fit a signed int. The caller must make sure that at +
// 3 is inside the vector.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(BenchmarkLog, LineTextForAKnownState) {
    // 67.25 lies exactly between two one-decimal values and prints as 67.2, since the tie goes to
    // the even digit.
    EXPECT_EQ(FormatBenchmarkLine(800, 600, 16, 59.5, 135.0 / 2.0, 67.25, 2.0),
              "800 x 600, 16 bits, average fps: 59.500000, cas (ma byt 67.5):67.2, rychlost: "
              "2.00\r\n");
}

// --output-dir: the log goes there, and the working directory stays clean.
TEST(BenchmarkLog, GoesToTheOutputDirectory) {
    TempDir work;
    TempDir results;
    const fs::path previous = fs::current_path();
    fs::current_path(work.Path());
    SetOutputDirectory(results.Path());
    BenchmarkFrames = 10;
    FrameTimer timer;
    WriteBenchmarkLine(timer, 1.0f);
    // The setting outlives the test, and the next one looks for its log in the working directory.
    SetOutputDirectory({});
    fs::current_path(previous);

    EXPECT_NE(ReadAll(results.File(kBenchmarkLogName)).find("average fps: "), std::string::npos);
    EXPECT_FALSE(fs::exists(work.File(kBenchmarkLogName)));
}

TEST(BenchmarkLog, AppendsOneLinePerCall) {
    TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    std::ofstream(kBenchmarkLogName, std::ios::binary) << "earlier line\r\n";
    ProjectionSize = {1024, 768};
    StartupSettings.colorBits = 32;
    BenchmarkFrames = 10;
    FrameTimer timer;
    WriteBenchmarkLine(timer, 1.0f);
    WriteBenchmarkLine(timer, 4.0f);
    fs::current_path(previous);

    const std::string log = ReadAll(dir.File(kBenchmarkLogName));
    // rfind from position 0 can match only at the very start, so this proves that the earlier line
    // survived and that the new one follows it directly. The average itself comes from the timer
    // and is left open.
    EXPECT_EQ(log.rfind("earlier line\r\n1024 x 768, 32 bits, average fps: ", 0), 0u) << log;
    EXPECT_NE(log.find("cas (ma byt 135.0):"), std::string::npos);
    // The expected time is 135 divided by the speed: 135 / 4 = 33.75, printed as 33.8.
    EXPECT_NE(log.find("cas (ma byt 33.8):"), std::string::npos);
    EXPECT_NE(log.find("rychlost: 4.00\r\n"), std::string::npos);
}

// Files may grow to `bytes` while it lives, as on a disk that is nearly full.
class FileSizeLimit {
  public:
    // The limit holds for the whole process, so keep the scope down to the writes under test.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Comes after the limit is restored, so no write under the small limit can meet the
        // default action, which ends the process.
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(FilesWritten, FullDiskOrVanishedDirectoryLosesNothing) {
    ProjectionSize = {800, 600};
    StartupSettings.colorBits = 16;
    BenchmarkFrames = 10;
    FrameTimer timer;
    TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    std::ofstream(kBenchmarkLogName, std::ios::binary) << "earlier line\r\n";
    std::vector<std::uint8_t> picture(4096, 7);
    {
        // The earlier line takes 14 bytes, so 26 of the new one fit before the write fails. Those
        // must be taken off again for the log to read as before.
        FileSizeLimit nearlyFull(40); // room for part of a line only
        WriteBenchmarkLine(timer, 1.0f);
        EXPECT_EQ(WriteNewFile("screen000.bmp", picture).rfind("cannot write screen000.bmp: ", 0),
                  0u);
    }
    EXPECT_EQ(ReadAll(kBenchmarkLogName), "earlier line\r\n");
    EXPECT_FALSE(fs::exists("screen000.bmp"));
    // The picture is first written under this name, so a failed write must clear it away too.
    EXPECT_FALSE(fs::exists("screen000.bmp.partial"));

    // A log that did not exist yet is not left behind empty.
    fs::remove(kBenchmarkLogName);
    {
        // Creating a file still works at a limit of 0, only its first byte fails; the empty file
        // therefore has to be removed by the writer.
        FileSizeLimit full(0);
        WriteBenchmarkLine(timer, 1.0f);
    }
    EXPECT_FALSE(fs::exists(kBenchmarkLogName));

    // The working directory is gone (or cannot take new files): nothing to
    // write into, and no crash.
    TempDir gone;
    fs::current_path(gone.Path());
    // The process may stand in a directory that has been deleted, but creating a relative name
    // there fails.
    fs::remove(gone.Path());
    WriteBenchmarkLine(timer, 1.0f);
    EXPECT_NE(WriteNewFile("screen000.bmp", picture), "");
    fs::current_path(previous);
}

// A benchmark line or a screenshot that cannot be written is said on stderr
// with the file and the reason, once however often it fails again, and the
// caller goes on. Each case fails twice in a row in its own output folder.
TEST(FilesWritten, ALostFileIsSaidOnceWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        bool screenshot; // F12's picture, else the benchmark line
        // Built from the directory, because its random name is part of the message.
        std::function<std::string(const TempDir&)> expected;
    };
    const Case cases[] = {
        {"LogIsAFolder", [](const TempDir& d) { fs::create_directory(d.File(kBenchmarkLogName)); },
         false,
         [](const TempDir& d) {
             return "orvanta: cannot write " + d.File(kBenchmarkLogName) + ": Is a directory\n";
         }},
        {"LogOnAFullDisk",
         [](const TempDir& d) { fs::create_symlink("/dev/full", d.File(kBenchmarkLogName)); },
         false,
         [](const TempDir& d) {
             // /dev/full can be opened but refuses every write, so this case fails later than the
             // folder case, which fails on opening. The message names the link, not its target.
             return "orvanta: cannot write " + d.File(kBenchmarkLogName) +
                    ": No space left on device\n";
         }},
        {"ScreenshotFolderGone", [](const TempDir& d) { fs::remove(d.Path()); }, true,
         [](const TempDir& d) {
             // The message gives the final name, not the ".partial" one.
             return "orvanta: cannot write " + d.File("screen000.bmp") +
                    ": No such file or directory\n";
         }},
        {"EveryScreenshotNameTaken",
         [](const TempDir& d) {
             // Fills all 999 names the search may choose from, so no file is even tried.
             for (int n = 0; n <= 998; ++n) {
                 char name[32];
                 std::snprintf(name, sizeof(name), "screen%03d.bmp", n);
                 d.Touch(name);
             }
         },
         true,
         [](const TempDir& d) {
             return "orvanta: cannot write a screenshot: screen000.bmp to screen998.bmp all "
                    "exist in " +
                    d.Path() + "\n";
         }},
    };
    ProjectionSize = {800, 600};
    StartupSettings.colorBits = 16;
    BenchmarkFrames = 10;
    const FrameTimer timer;
    RecordingDevice device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.prepare(dir);
        SetOutputDirectory(dir.Path());
        // What was already reported is remembered across cases; without this, a second case of the
        // same kind would stay silent.
        ForgetUnwrittenFileReports();
        testing::internal::CaptureStderr();
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (c.screenshot) {
                SaveScreenshot(device);
            } else {
                WriteBenchmarkLine(timer, 1.0f);
            }
        }
        const std::string said = testing::internal::GetCapturedStderr();
        SetOutputDirectory({});
        // The whole captured text is compared, so a second report from the repeated attempt would
        // fail here.
        EXPECT_EQ(said, c.expected(dir));
    }
}

// Each kind of lost file is said once: a failed log does not silence a failed
// screenshot later in the same run.
TEST(FilesWritten, EachKindOfLostFileIsSaidOnce) {
    TempDir dir;
    fs::create_directory(dir.File(kBenchmarkLogName));
    // screen000.bmp itself stays free, so the name search still picks it and the failure comes
    // from the blocked partial file.
    fs::create_directory(dir.File("screen000.bmp.partial")); // no picture can be made there
    SetOutputDirectory(dir.Path());
    ForgetUnwrittenFileReports();
    const FrameTimer timer;
    RecordingDevice device;
    testing::internal::CaptureStderr();
    // The two kinds alternate, so remembering just the latest kind would give four messages
    // instead of two.
    WriteBenchmarkLine(timer, 1.0f);
    SaveScreenshot(device);
    WriteBenchmarkLine(timer, 1.0f);
    SaveScreenshot(device);
    const std::string said = testing::internal::GetCapturedStderr();
    SetOutputDirectory({});
    EXPECT_EQ(said, "orvanta: cannot write " + dir.File(kBenchmarkLogName) +
                        ": Is a directory\norvanta: cannot write " + dir.File("screen000.bmp") +
                        ": Is a directory\n");
}

TEST(Screenshot, HeaderAndStrideForCommonWidths) {
    struct Case {
        std::uint32_t width, height, stride, fileSize;
    };
    // A row is width * 3 bytes rounded up to a multiple of 4: 800 gives 2400 with no padding, 1366
    // gives 4098 and so 4100. The file adds 54 header bytes: 54 + 600 * 2400 = 1440054.
    const Case cases[] = {{800, 600, 2400, 1440054}, {1366, 2, 4100, 54 + 2 * 4100}};
    for (const Case& c : cases) {
        // The source has four bytes per pixel, the file three.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * 4, 0);
        // Top-left pixel blue=1 green=2 red=3; it must land in the last stored row.
        pixels[0] = 1;
        pixels[1] = 2;
        pixels[2] = 3;
        const auto bmp = EncodeScreenshotBmp(pixels.data(), static_cast<std::int32_t>(c.width * 4),
                                             c.width, c.height);
        EXPECT_EQ(ScreenshotStride(c.width), c.stride);
        ASSERT_EQ(bmp.size(), c.fileSize);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Read32(bmp, 2), c.fileSize);
        EXPECT_EQ(Read32(bmp, 10), 54u);
        EXPECT_EQ(Read32(bmp, 14), 40u);
        EXPECT_EQ(Read32(bmp, 18), c.width);
        EXPECT_EQ(Read32(bmp, 22), c.height);
        EXPECT_EQ(bmp[28], 24);
        EXPECT_EQ(Read32(bmp, 34), c.height * c.stride);
        // Rows are stored bottom-up, so the top row comes last: for 1366 x 2 it starts at 54 +
        // 4100 = 4154.
        const std::size_t lastRow = 54 + static_cast<std::size_t>(c.height - 1) * c.stride;
        EXPECT_EQ(bmp[lastRow], 1);
        EXPECT_EQ(bmp[lastRow + 2], 3);
        if (c.stride > c.width * 3) {
            // Checked only for rows with padding; at 800 wide this offset would already be the
            // next row's first pixel.
            EXPECT_EQ(bmp[54 + c.width * 3], 0); // padding
        }
    }
}

TEST(Screenshot, NameSearchFillsGapsAndNeverReplaces) {
    TempDir dir;
    dir.Touch("screen000.bmp");
    dir.Touch("screen002.bmp");
    // The lowest free number wins, not the one after the highest.
    EXPECT_EQ(NextScreenshotName(dir.Path()), dir.File("screen001.bmp"));

    for (int n = 0; n <= 998; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "screen%03d.bmp", n);
        dir.Touch(name);
    }
    EXPECT_EQ(NextScreenshotName(dir.Path()), "");

    // Writing to an existing name fails and keeps the file.
    EXPECT_EQ(WriteNewFile(dir.File("screen998.bmp"), {1, 2, 3}),
              "cannot write " + dir.File("screen998.bmp") + ": File exists");
    EXPECT_EQ(ReadAll(dir.File("screen998.bmp")), "keep");
    EXPECT_EQ(WriteNewFile(dir.File("fresh.bmp"), {1, 2, 3}), "");
    // The escapes are the three bytes 1, 2 and 3, not digits.
    EXPECT_EQ(ReadAll(dir.File("fresh.bmp")), std::string("\1\2\3"));
    EXPECT_FALSE(fs::exists(dir.File("fresh.bmp.partial")));
}

} // namespace
