#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "benchmark/BenchmarkResult.h"
#include "benchmark/BenchmarkRun.h"
#include "benchmark/CompareJson.h"
#include "benchmark/CompareTable.h"
#include "benchmark/FrameTimesCsv.h"
#include "benchmark/ReportHtml.h"
#include "benchmark/ResultsFolder.h"
#include "benchmark/Stutter.h"

namespace fs = std::filesystem;

namespace {

// A result as a run would make it: frames all through the story, a driver
// string that needs escaping in HTML.
// `runs` runs, each a little slower than the one before; `gpuShare` of each
// frame's time on the GPU, or no GPU time when negative.
BenchmarkResult SampleResult(int runs = 1, float gpuShare = -1.0f) {
    std::vector<FrameSample> frames;
    for (int run = 0; run < runs; ++run) {
        const float slower = 1.0f + 0.05f * static_cast<float>(run * run);
        for (int i = 0; i < 2000; ++i) {
            const float t = 135.0f * static_cast<float>(i) / 2000.0f;
            const float seconds = (t > 109.0f && t < 124.0f ? 0.120f : 0.016f) * slower;
            frames.push_back({t, seconds, gpuShare < 0.0f ? kNoGpuTime : gpuShare * seconds,
                              static_cast<std::uint32_t>(run)});
        }
    }
    MachineInfo machine;
    machine.graphics = {"vulkan",   "1.3.230",           "Mesa", "llvmpipe <\"R&D\">",
                        "llvmpipe", "Mesa 22.3.6 (LLVM)"};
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
    EXPECT_EQ(json["schema"], "orvanta-benchmark/4");
    std::size_t frames = 0;
    for (const auto& segment : json["segments"]) {
        frames += segment["frames"].get<std::size_t>();
    }
    EXPECT_EQ(frames, json["summary"]["frames"].get<std::size_t>());

    const BenchmarkResult back = ResultFromJson(nlohmann::json::parse(JsonText(json)));
    const DeviceIdentity& graphics = back.machine.graphics;
    EXPECT_EQ(graphics.api, "vulkan");
    EXPECT_EQ(graphics.apiVersion, "1.3.230");
    EXPECT_EQ(graphics.vendor, "Mesa");
    EXPECT_EQ(graphics.device, result.machine.graphics.device);
    EXPECT_EQ(graphics.driver, "llvmpipe");
    EXPECT_EQ(graphics.driverVersion, "Mesa 22.3.6 (LLVM)");
    EXPECT_EQ(RunLabel(back), "Vulkan 1.3.230, llvmpipe <\"R&D\">, code path 3, 320x240");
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
    EXPECT_EQ(csv.rfind("frame,demo_time_s,frame_ms,segment,run\n", 0), 0u);
    EXPECT_NE(csv.find("\n1,0.0000,16.0000,Opening,1\n"), std::string::npos);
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

    // One run each: a ratio, and plainly no verdict.
    const std::string table = CompareTable({{"A", &a}, {"B", &a}});
    EXPECT_NE(table.find("Asteroid flight"), std::string::npos);
    EXPECT_NE(table.find("\nwhole run "), std::string::npos);
    EXPECT_NE(table.find(" 1.000           - cannot tell\n"), std::string::npos) << table;
}

TEST(ResultFiles, EveryRunAndTheSpreadAcrossThem) {
    const BenchmarkResult result = SampleResult(3);
    ASSERT_EQ(result.runs.size(), 3u);
    // 1000 frames of 16 ms... at 1, 1.05 and 1.2 times: each run its own rate.
    const double fps0 = result.runs[0].summary.averageFps;
    EXPECT_NEAR(result.runs[1].summary.averageFps, fps0 / 1.05, 1e-3);
    EXPECT_NEAR(result.runs[2].segments[0].averageFps, 1000.0 / (16.0 * 1.2), 1e-3);
    EXPECT_EQ(result.summary.frames, 6000u);
    const Spread whole = WholeRunSpread(result);
    // The geometric mean of the runs' rates, the one figure of every table.
    EXPECT_NEAR(whole.mean, std::cbrt(fps0 * fps0 / 1.05 * fps0 / 1.2), 1e-3);
    EXPECT_LT(whole.low, fps0 / 1.2);
    EXPECT_GT(whole.high, fps0);

    const nlohmann::ordered_json json = ResultJson(result);
    ASSERT_EQ(json["runs"].size(), 3u);
    EXPECT_EQ(json["runs"][1]["segments"].size(), 15u);
    EXPECT_EQ(json["runs"][1]["segments"][0]["name"], "Opening");
    EXPECT_EQ(json["spread"]["runs"], 3);
    EXPECT_NEAR(json["spread"]["averageFps"]["mean"].get<double>(), whole.mean, 1e-3);
    EXPECT_NEAR(json["spread"]["segments"][3]["averageFps"]["high"].get<double>(),
                SegmentSpread(result, 3).high, 1e-3);
    const BenchmarkResult back = ResultFromJson(nlohmann::json::parse(JsonText(json)));
    ASSERT_EQ(back.runs.size(), 3u);
    EXPECT_NEAR(back.runs[2].segments[0].averageFps, result.runs[2].segments[0].averageFps, 1e-3);
    EXPECT_NEAR(SegmentSpread(back, 7).sd, SegmentSpread(result, 7).sd, 1e-3);

    // Stutters: the step up to 120 ms makes half a window of them per run,
    // counted in the run, its segments and the whole.
    EXPECT_EQ(result.runs[0].summary.stutters.value_or(0), kStutterWindow / 2);
    EXPECT_EQ(result.summary.stutters.value_or(0), 3 * (kStutterWindow / 2));
    std::size_t inSegments = 0;
    for (const SegmentResult& segment : back.segments) {
        inSegments += segment.stats.stutters.value_or(0);
    }
    EXPECT_EQ(inSegments, 3 * (kStutterWindow / 2));

    // No GPU times: no GPU field anywhere, nor a column.
    EXPECT_EQ(JsonText(json).find("gpu"), std::string::npos);
    const std::string csv = FrameTimesCsv(result.frames, StorySegments());
    EXPECT_EQ(csv.find("gpu_ms"), std::string::npos);
    // Each run's frames count from 1.
    EXPECT_NE(csv.find("\n1,0.0000,19.2000,Opening,3\n"), std::string::npos);
    TempDir dir;
    fs::create_directories(dir.path);
    WriteText(dir.path / "frametimes.csv", csv);
    const std::vector<FrameSample> frames =
        ReadFrameTimesCsv((dir.path / "frametimes.csv").string());
    ASSERT_EQ(frames.size(), 6000u);
    EXPECT_EQ(frames[1999].run, 0u);
    EXPECT_EQ(frames[2000].run, 1u);
    EXPECT_EQ(frames[5999].gpuSeconds, kNoGpuTime);
    // A run that skips one is not ours.
    WriteText(dir.path / "skip.csv",
              "frame,demo_time_s,frame_ms,segment,run\n1,0.1,16,Opening,1\n1,0.1,16,Opening,3\n");
    EXPECT_TRUE(ReadFrameTimesCsv((dir.path / "skip.csv").string()).empty());
}

// The GPU works on a frame behind the processor: a frame's GPU time may run
// past its own frame time into the next one's, as when the GPU falls behind
// (each frame's work longer than its time), or when frames alternate long
// and short on the GPU. The busy share counts each frame's GPU time within
// its own frame time only, so it never exceeds 1.
TEST(ResultFiles, GpuBusyShareNeverAboveOne) {
    const struct {
        float gpuEven, gpuOdd; // ms, frames of 10 ms
        double share;
    } cases[] = {{12.0f, 12.0f, 1.0}, {15.0f, 9.0f, 0.95}, {4.0f, 6.0f, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gpuEven << " " << c.gpuOdd);
        std::vector<FrameSample> frames;
        for (int i = 0; i < 200; ++i) {
            const float gpuMs = i % 2 == 0 ? c.gpuEven : c.gpuOdd;
            frames.push_back({0.5f * static_cast<float>(i) / 200.0f, 0.010f, gpuMs / 1000.0f, 0});
        }
        const BenchmarkResult result =
            MakeResult(frames, StorySegments(), MachineInfo{}, RunSettings{}, StartupTimes{});
        ASSERT_TRUE(result.summary.gpuBusyShare.has_value());
        EXPECT_NEAR(*result.summary.gpuBusyShare, c.share, 1e-4);
    }
}

TEST(ResultFiles, GpuBusyShareAndItsLabel) {
    const struct {
        float share;
        const char* bound;
    } cases[] = {{0.5f, "cpu-bound"}, {0.89f, "cpu-bound"}, {0.95f, "gpu-bound"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        const BenchmarkResult result = SampleResult(2, c.share);
        ASSERT_TRUE(result.segments[4].stats.gpuBusyShare.has_value());
        EXPECT_NEAR(*result.segments[4].stats.gpuBusyShare, c.share, 1e-4);
        const nlohmann::ordered_json json = ResultJson(result);
        EXPECT_EQ(json["segments"][4]["bound"], c.bound);
        EXPECT_EQ(json["runs"][1]["summary"]["bound"], c.bound);
        const std::string csv = FrameTimesCsv(result.frames, StorySegments());
        EXPECT_EQ(csv.rfind("frame,demo_time_s,frame_ms,segment,run,gpu_ms\n", 0), 0u);
        TempDir dir;
        fs::create_directories(dir.path);
        WriteText(dir.path / "frametimes.csv", csv);
        const std::vector<FrameSample> frames =
            ReadFrameTimesCsv((dir.path / "frametimes.csv").string());
        ASSERT_EQ(frames.size(), 4000u);
        EXPECT_NEAR(frames[2500].gpuSeconds, c.share * frames[2500].seconds, 1e-6);
    }
}

// A result exactly as the benchmark wrote it before the API was recorded
// (schema orvanta-benchmark/2, OpenGL's strings): the API, device and driver
// come from those strings, and it compares with a Vulkan result.
TEST(ResultFiles, ResultsBeforeTheApiStillRead) {
    const BenchmarkResult old =
        ReadResultFile(ORVANTA_SOURCE_DIR "/tests/benchmark/schema2-result/result.json");
    const DeviceIdentity& graphics = old.machine.graphics;
    EXPECT_EQ(graphics.api, "gl");
    EXPECT_EQ(graphics.apiVersion, "4.5");
    EXPECT_EQ(graphics.vendor, "Mesa/X.org");
    EXPECT_EQ(graphics.device, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(graphics.driver, "Mesa");
    EXPECT_EQ(graphics.driverVersion, "22.3.6");
    ASSERT_EQ(old.runs.size(), 2u);
    EXPECT_EQ(old.summary.averageFps, 844.214);
    EXPECT_EQ(old.runs[1].segments[2].averageFps, 201.944);

    // Written again it is a result of this schema with the same identity.
    const BenchmarkResult again = ResultFromJson(nlohmann::json::parse(JsonText(ResultJson(old))));
    EXPECT_EQ(again.machine.graphics.driverVersion, "22.3.6");

    const std::vector<BenchmarkResult> results = {old, SampleResult(2)};
    const std::vector<ReportRun> runs = ReportRuns(results);
    EXPECT_EQ(runs[0].label.rfind("OpenGL 4.5, llvmpipe", 0), 0u) << runs[0].label;
    EXPECT_EQ(runs[1].label.rfind("Vulkan 1.3.230, ", 0), 0u) << runs[1].label;
    const std::string html = ReportHtml("Orvanta benchmark comparison", runs, {});
    EXPECT_NE(html.find("<th>API</th><td>OpenGL 4.5</td><td>Vulkan 1.3.230</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<th>Driver</th><td>Mesa 22.3.6</td><td>llvmpipe Mesa 22.3.6 (LLVM)</td>"),
              std::string::npos);
}

// A result folder exactly as the benchmark wrote it before runs were
// repeated (schema orvanta-benchmark/1).
TEST(ResultFiles, ResultsOfOneRunStillRead) {
    const BenchmarkResult old =
        ReadResultFile(ORVANTA_SOURCE_DIR "/tests/benchmark/schema1-result/result.json");
    ASSERT_EQ(old.runs.size(), 1u);
    EXPECT_EQ(old.summary.averageFps, 86.266);
    EXPECT_EQ(old.runs[0].summary.averageFps, 86.266);
    EXPECT_EQ(old.runs[0].segments[2].averageFps, 182.621);
    EXPECT_EQ(old.frames.size(), old.summary.frames); // its frametimes.csv, 4 columns
    EXPECT_FALSE(old.summary.stutters.has_value());
    EXPECT_FALSE(old.segments[0].stats.gpuBusyShare.has_value());
    EXPECT_EQ(WholeRunSpread(old).sd, 0.0);

    // Compared with a result of several runs: ratios, but no verdict.
    const BenchmarkResult now = SampleResult(3);
    const std::vector<ReportRun> runs = {{"old", &old}, {"now", &now}};
    const nlohmann::ordered_json compare = CompareJson(runs, {"old.json", "now.json"});
    EXPECT_EQ(compare["schema"], "orvanta-compare/1");
    EXPECT_EQ(compare["first"]["runs"], 1);
    EXPECT_EQ(compare["results"][0]["runs"], 3);
    const std::vector<double> fps = RunFps(now);
    EXPECT_NEAR(compare["results"][0]["wholeRun"]["ratio"].get<double>(),
                std::cbrt(fps[0] * fps[1] * fps[2]) / 86.266, 1e-4);
    EXPECT_TRUE(compare["results"][0]["wholeRun"]["verdict"].is_null());
    EXPECT_EQ(compare["results"][0]["segments"].size(), 15u);
    const std::string html = ReportHtml("Compare", runs, {});
    EXPECT_NE(html.find("cannot tell"), std::string::npos);
}

TEST(ResultFiles, CompareJsonGivesEachSegmentItsVerdict) {
    const BenchmarkResult a = SampleResult(3);
    BenchmarkResult b = SampleResult(3);
    // The later result 30 % faster in segment 5 alone, beyond its runs' spread.
    for (RunFigures& run : b.runs) {
        run.segments[5].averageFps *= 1.3;
    }
    const nlohmann::ordered_json json = CompareJson({{"A", &a}, {"B", &b}}, {"a.json", "b.json"});
    const auto& later = json["results"][0];
    EXPECT_EQ(later["file"], "b.json");
    EXPECT_EQ(later["wholeRun"]["verdict"], "same");
    EXPECT_EQ(later["wholeRun"]["ratio"], 1.0);
    for (std::size_t k = 0; k < 15; ++k) {
        EXPECT_EQ(later["segments"][k]["name"], a.segments[k].segment.name);
        EXPECT_EQ(later["segments"][k]["verdict"], k == 5 ? "faster" : "same") << k;
    }
    EXPECT_LT(later["segments"][5]["low"].get<double>(), 1.3);
    EXPECT_GT(later["segments"][5]["high"].get<double>(), 1.3);
    const std::string table = CompareTable({{"A", &a}, {"B", &b}});
    EXPECT_NE(table.find(" 1.300 "), std::string::npos) << table;

    // Runs that disagree wildly (a loaded machine): the interval's low end is
    // far below 1/10000 and still above 0, as its schema says.
    BenchmarkResult wild = SampleResult(3);
    wild.runs[0].segments[7].averageFps *= 1e-6;
    wild.runs[1].segments[7].averageFps *= 1e3;
    const nlohmann::ordered_json wide =
        CompareJson({{"A", &a}, {"W", &wild}}, {"a.json", "w.json"});
    const double low = wide["results"][0]["segments"][7]["low"].get<double>();
    EXPECT_GT(low, 0.0);
    EXPECT_LT(low, 1e-4);
    // Its ratio is that of the two results' frame rates as every table shows
    // them (the runs' geometric means), not of their plain means.
    const double shown = SegmentSpread(wild, 7).mean / SegmentSpread(a, 7).mean;
    EXPECT_NEAR(wide["results"][0]["segments"][7]["ratio"].get<double>(), shown, 1e-3 * shown);
    EXPECT_NE(table.find("faster"), std::string::npos);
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
