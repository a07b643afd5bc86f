#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "benchmark/BenchmarkResult.h"
#include "benchmark/BenchmarkRun.h"
#include "benchmark/CompareTable.h"
#include "benchmark/FrameTimesCsv.h"
#include "benchmark/ReportHtml.h"
#include "benchmark/ResultsFolder.h"

namespace fs = std::filesystem;

namespace {

// A result as a run would make it: frames all through the story, a driver
// string that needs escaping in HTML.
BenchmarkResult SampleResult() {
    std::vector<FrameSample> frames;
    for (int i = 0; i < 2000; ++i) {
        const float t = 135.0f * static_cast<float>(i) / 2000.0f;
        frames.push_back({t, t > 109.0f && t < 124.0f ? 0.120f : 0.016f});
    }
    MachineInfo machine;
    machine.glRenderer = "llvmpipe <\"R&D\">";
    const RunSettings settings{320, 240, 3, 20.0, false, "orvanta-capture", "1.0.0"};
    StartupTimes startup;
    startup.stepMs = {31.5, 12.0, 240.25, 96.0, 150.0, 180.5, 90.0, 12.0};
    startup.totalMs = 812.25;
    return MakeResult(frames, StorySegments(), machine, settings, startup);
}

struct TempDir {
    fs::path path =
        fs::temp_directory_path() / ("orvanta-results-test-" + std::to_string(getpid()));
    TempDir() { fs::remove_all(path); }
    ~TempDir() { fs::remove_all(path); }
};

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(ResultFiles, JsonRoundTripAndCsvRows) {
    const BenchmarkResult result = SampleResult();
    const nlohmann::ordered_json json = ResultJson(result);
    EXPECT_EQ(json["schema"], "orvanta-benchmark/1");
    std::size_t frames = 0;
    for (const auto& segment : json["segments"]) {
        frames += segment["frames"].get<std::size_t>();
    }
    EXPECT_EQ(frames, json["summary"]["frames"].get<std::size_t>());

    const BenchmarkResult back = ResultFromJson(nlohmann::json::parse(JsonText(json)));
    EXPECT_EQ(back.machine.glRenderer, result.machine.glRenderer);
    EXPECT_EQ(back.settings.codePath, 3);
    ASSERT_EQ(back.segments.size(), result.segments.size());
    EXPECT_NEAR(back.segments[12].stats.averageFps, result.segments[12].stats.averageFps, 1e-3);
    EXPECT_NEAR(back.summary.low1PercentFps, result.summary.low1PercentFps, 1e-3);
    EXPECT_EQ(json["summary"]["startup"]["picturesMs"], 240.3);
    ASSERT_TRUE(back.startup.has_value());
    EXPECT_EQ(back.startupMs, 812.3);
    EXPECT_EQ(back.startup->Ms(StartupStep::Shaders), 180.5);
    EXPECT_EQ(back.startup->Ms(StartupStep::Other), 12.0);

    // Results written before the start-up was kept step by step still read.
    nlohmann::json older = nlohmann::json::parse(JsonText(json));
    older["summary"].erase("startup");
    const BenchmarkResult old = ResultFromJson(older);
    EXPECT_FALSE(old.startup.has_value());
    EXPECT_EQ(old.startupMs, 812.3);

    const std::string csv = FrameTimesCsv(result.frames, StorySegments());
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2001);
    EXPECT_NE(csv.find("\n1,0.0000,16.0000,Opening\n"), std::string::npos);
    TempDir dir;
    fs::create_directories(dir.path);
    WriteText(dir.path / "frametimes.csv", csv);
    EXPECT_EQ(ReadFrameTimesCsv((dir.path / "frametimes.csv").string()).size(), 2000u);
    WriteText(dir.path / "bad.csv", "frame,demo_time_s,frame_ms,segment\n1,0.5,nan,Opening\n");
    EXPECT_TRUE(ReadFrameTimesCsv((dir.path / "bad.csv").string()).empty());
}

TEST(ResultFiles, MalformedOrForeignResultsNameTheFile) {
    TempDir dir;
    fs::create_directories(dir.path);
    nlohmann::json whole = nlohmann::json::parse(JsonText(ResultJson(SampleResult())));
    nlohmann::json noSummary = whole;
    noSummary.erase("summary");
    nlohmann::json badType = whole;
    badType["segments"][0]["frames"] = "many";
    nlohmann::json cutStartup = whole;
    cutStartup["summary"]["startup"].erase("soundMs");
    nlohmann::json foreign = whole;
    foreign["schema"] = "someone-else/2";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated.json", whole.dump().substr(0, 200), "not JSON"},
        {"array.json", "[1, 2]", "not an Orvanta benchmark result"},
        {"foreign.json", foreign.dump(), "someone-else/2"},
        {"nosummary.json", noSummary.dump(), "summary"},
        {"badtype.json", badType.dump(), "number"},
        {"cutstartup.json", cutStartup.dump(), "soundMs"},
        {"empty.json", "", "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.path / c.name;
        WriteText(path, c.text);
        try {
            ReadResultFile(path.string());
            ADD_FAILURE() << "accepted";
        } catch (const ResultError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(path.string() + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
    }
    EXPECT_THROW(ReadResultFile((dir.path / "missing.json").string()), ResultError);

    WriteText(dir.path / "good.json", whole.dump());
    EXPECT_EQ(ReadResultFile((dir.path / "good.json").string()).segments.size(), 15u);
}

TEST(ResultFiles, ReportIsSelfContained) {
    const BenchmarkResult a = SampleResult();
    BenchmarkResult b = SampleResult();
    b.frames.clear(); // shared without frametimes.csv: drawn from the segments
    const std::string html =
        ReportHtml("Runs", {{"A", &a}, {"B", &b}}, {"data:image/png;base64,AAAA"});
    EXPECT_NE(html.find("Content-Security-Policy"), std::string::npos);
    EXPECT_EQ(html.find("http"), html.find("http-equiv")); // no address but the policy's tag
    EXPECT_EQ(html.find("url("), std::string::npos);
    const std::regex outside(R"((src|href)\s*=\s*"(?!data:))");
    EXPECT_FALSE(std::regex_search(html, outside));
    EXPECT_EQ(html.find("<\"R&D\">"), std::string::npos);
    EXPECT_NE(html.find("llvmpipe &lt;&quot;R&amp;D&quot;&gt;"), std::string::npos);
    // Two charts; a table row per segment with both runs' bars.
    std::size_t svgs = 0;
    for (auto at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) {
        ++svgs;
    }
    EXPECT_EQ(svgs, 2u);
    EXPECT_NE(html.find("Impact and explosion"), std::string::npos);
    EXPECT_NE(html.find("<polyline"), std::string::npos);

    const std::string table = CompareTable({{"A", &a}, {"B", &a}});
    EXPECT_NE(table.find("Asteroid flight"), std::string::npos);
    EXPECT_NE(table.find("whole run"), std::string::npos);
    EXPECT_NE(table.find("   1.00\n"), std::string::npos);
}

TEST(ResultFiles, FolderIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    const BenchmarkResult result = SampleResult();
    EXPECT_EQ(WriteRunFolder((dir.path / "run").string(), result, {}), "");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path / "run")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frametimes.csv", "report.html", "result.json"}));

    // A folder that cannot be made, and one that cannot be written into.
    fs::create_directories(dir.path / "locked");
    WriteText(dir.path / "file", "x");
    ::chmod((dir.path / "locked").c_str(), 0500);
    const bool root = ::geteuid() == 0; // root writes anywhere
    const std::string notAFolder = WriteRunFolder((dir.path / "file" / "run").string(), result, {});
    EXPECT_NE(notAFolder.find("cannot create"), std::string::npos) << notAFolder;
    if (!root) {
        const std::string locked = WriteRunFolder((dir.path / "locked").string(), result, {});
        EXPECT_NE(locked.find("cannot write"), std::string::npos) << locked;
        EXPECT_TRUE(fs::is_empty(dir.path / "locked"));
    }
    ::chmod((dir.path / "locked").c_str(), 0700);
}

} // namespace
