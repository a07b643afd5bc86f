/*
 * Turns the recorded frames of a benchmark into figures, writes them as JSON and reads such JSON
 * back. MakeResult files each frame under the whole benchmark, its segment, its run and its
 * segment within that run, and takes the same statistics of each. The writers and the FromJson
 * readers mirror each other: a key renamed or dropped on one side makes the other throw. Figures
 * are rounded only on writing, so a result read back holds the rounded values, and its frames come
 * from the CSV file beside it.
 */
#include "benchmark/BenchmarkResult.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "benchmark/FrameTimesCsv.h"
#include "benchmark/Stutter.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Figures rounded for people: a thousandth of a millisecond or frame.
double Rounded(double value, double unit = 1000.0) {
    // `unit` is the number of steps in one whole: 1000 turns 16.66667 into 16.667, 100 keeps two
    // decimals and 10 keeps one.
    return std::round(value * unit) / unit;
}

ordered_json PresentationJson(const Presentation& p) {
    return {{"presentMode", p.presentMode},
            {"swapInterval", p.swapInterval},
            {"target", p.target},
            {"displayServer", p.displayServer}};
}

// The graphics identity is laid flat among the machine's own keys while the presentation is
// nested; GraphicsFromJson and PresentationFromJson expect just this shape.
ordered_json MachineJson(const MachineInfo& m) {
    const DeviceIdentity& g = m.graphics;
    return {{"cpuModel", m.cpuModel},
            {"cores", m.cores},
            {"memoryBytes", m.memoryBytes},
            {"kernel", m.kernel},
            {"distribution", m.distribution},
            {"api", g.api},
            {"apiVersion", g.apiVersion},
            {"vendor", g.vendor},
            {"device", g.device},
            {"driver", g.driver},
            {"driverVersion", g.driverVersion},
            {"presentation", PresentationJson(m.presentation)}};
}

ordered_json SettingsJson(const RunSettings& s) {
    return {{"width", s.width},           {"height", s.height},
            {"codePath", s.codePath},     {"speed", Rounded(s.speed, 100.0)},
            {"fullscreen", s.fullscreen}, {"program", s.program},
            {"version", s.version}};
}

ordered_json StartupJson(const StartupTimes& t) {
    ordered_json steps = ordered_json::object();
    for (int i = 0; i < kStartupStepCount; ++i) {
        // The keys come from the shared step table, and StartupFromJson demands every one of them,
        // so a change to the table also changes which files can be read.
        steps[kStartupStepNames[i].key] = Rounded(t.stepMs[i], 10.0);
    }
    return steps;
}

// The figures of one stretch of frames; the whole run's has more of them.
ordered_json StatsFields(const FrameStats& s, bool whole) {
    ordered_json fields = {{"frames", s.frames}};
    if (whole) {
        fields["seconds"] = Rounded(s.seconds);
    }
    fields["averageFps"] = Rounded(s.averageFps);
    fields["low1PercentFps"] = Rounded(s.low1PercentFps);
    if (whole) {
        fields["low01PercentFps"] = Rounded(s.low01PercentFps);
        fields["frameMs"] = {{"median", Rounded(s.medianMs)},
                             {"p95", Rounded(s.p95Ms)},
                             {"p99", Rounded(s.p99Ms)},
                             {"max", Rounded(s.maxMs)}};
    } else {
        // A segment leaves out p95, max, the seconds and the 0.1 % low; StatsFromJson must be
        // called with the same `whole` or it looks for keys that are not there.
        fields["frameMs"] = {{"median", Rounded(s.medianMs)}, {"p99", Rounded(s.p99Ms)}};
    }
    // Figures that were not measured are left out, not written as null or 0, so a reader can tell
    // "unknown" from "none".
    if (s.stutters) {
        fields["stutters"] = *s.stutters;
    }
    if (s.gpuBusyShare) {
        fields["gpuBusyShare"] = Rounded(*s.gpuBusyShare);
        // The label is judged on the unrounded share. It is there for people and other tools:
        // StatsFromJson does not read it back.
        fields["bound"] = BoundLabel(*s.gpuBusyShare);
    }
    return fields;
}

ordered_json SummaryFields(const FrameStats& s, double startupMs,
                           const std::optional<StartupTimes>& startup) {
    ordered_json fields = StatsFields(s, true);
    fields["startupMs"] = Rounded(startupMs, 10.0);
    // A result read from a file may have the total but no steps, so the steps are written only
    // when they are known.
    if (startup) {
        fields["startup"] = StartupJson(*startup);
    }
    return fields;
}

ordered_json SegmentJson(const StorySegment& segment, const FrameStats& stats) {
    ordered_json fields = {
        {"name", segment.name}, {"start", Rounded(segment.start)}, {"end", Rounded(segment.end)}};
    // Merges the figures into the same object after name, start and end, instead of nesting them;
    // StatsFromJson can then read a segment directly.
    fields.update(StatsFields(stats, false));
    return fields;
}

// Spreads are derived figures: ResultFromJson ignores them, since the runs it reads are enough to
// work them out again.
ordered_json SpreadJson(const Spread& s) {
    return {{"mean", Rounded(s.mean)},
            {"sd", Rounded(s.sd)},
            {"low", Rounded(s.low)},
            {"high", Rounded(s.high)}};
}

ordered_json RunsJson(const BenchmarkResult& result) {
    ordered_json runs = ordered_json::array();
    for (const RunFigures& run : result.runs) {
        ordered_json segments = ordered_json::array();
        for (std::size_t k = 0; k < run.segments.size(); ++k) {
            // Runs keep only figures, so the name is looked up by position. This needs
            // run.segments to be no longer than result.segments, which MakeResult ensures by
            // construction and ResultFromJson by a check.
            ordered_json segment = {{"name", result.segments[k].segment.name}};
            segment.update(StatsFields(run.segments[k], false));
            segments.push_back(segment);
        }
        runs.push_back({{"summary", StatsFields(run.summary, true)}, {"segments", segments}});
    }
    return runs;
}

ordered_json SpreadsJson(const BenchmarkResult& result) {
    ordered_json segments = ordered_json::array();
    for (std::size_t k = 0; k < result.segments.size(); ++k) {
        segments.push_back({{"name", result.segments[k].segment.name},
                            {"averageFps", SpreadJson(SegmentSpread(result, k))}});
    }
    return {{"runs", result.runs.size()},
            {"averageFps", SpreadJson(WholeRunSpread(result))},
            {"segments", segments}};
}

// Adds up one stretch of frames; order-dependent figures come in from the
// run's series.
struct Stretch {
    // Frame times in the order they were added, in milliseconds; Stats() moves them out.
    std::vector<double> ms;
    std::size_t stutters = 0;
    double gpuMs = 0.0;
    double timedMs = 0.0; // frame time of the frames with a GPU time
    // Tells a GPU that was measured as idle from one that was not measured at all.
    bool gpuKnown = false;

    void Add(double frameMs, float gpuSeconds, bool stutter) {
        ms.push_back(frameMs);
        stutters += stutter ? 1 : 0;
        // A negative time marks a frame without a GPU measurement; zero counts as measured.
        if (gpuSeconds >= 0.0f) {
            gpuKnown = true;
            // A frame's GPU time runs on the GPU's clock, behind the
            // processor's: it starts when the GPU reaches the frame, not when
            // the frame's time starts, and may run past its end. Within its
            // own frame time the GPU was busy at most all of it; the rest
            // overlaps the next frame's time, where counting it again read
            // as more than 100 %.
            gpuMs += std::min(1000.0 * static_cast<double>(gpuSeconds), frameMs);
            // Frames without a GPU time stay out of both sums, so they do not dilute the share.
            // Frames of 10 ms with 12 ms of GPU time and of 20 ms with 5 ms give (10 + 5) / 30 =
            // 0.5.
            timedMs += frameMs;
        }
    }
    // Call once, after the last Add: the frame times are moved away, and a second call would have
    // none to work on.
    FrameStats Stats() {
        FrameStats stats = ComputeFrameStats(std::move(ms));
        stats.stutters = stutters;
        // Without GPU times, or with timed frames that all last 0 ms, the share stays unset
        // instead of dividing by zero.
        if (gpuKnown && timedMs > 0.0) {
            stats.gpuBusyShare = gpuMs / timedMs;
        }
        return stats;
    }
};

} // namespace

Spread FpsSpread(std::span<const double> fps) {
    return GeometricSpreadOf(fps);
}

std::vector<double> RunFps(const BenchmarkResult& result) {
    std::vector<double> fps;
    for (const RunFigures& run : result.runs) {
        fps.push_back(run.summary.averageFps);
    }
    return fps;
}

std::vector<double> RunFps(const BenchmarkResult& result, std::size_t index) {
    std::vector<double> fps;
    for (const RunFigures& run : result.runs) {
        // A run without this segment is passed over, so the list can be shorter than the number of
        // runs, and empty for an index beyond all of them.
        if (index < run.segments.size()) {
            fps.push_back(run.segments[index].averageFps);
        }
    }
    return fps;
}

// Works in three passes over the data: count the runs, judge stutters on each run's own frames,
// then deal every frame with its verdict to its stretches. The verdicts must exist before the last
// pass because they depend on neighbouring frames, which a stretch filled frame by frame does not
// see.
BenchmarkResult MakeResult(std::span<const FrameSample> frames,
                           const std::vector<StorySegment>& segments, const MachineInfo& machine,
                           const RunSettings& settings, const StartupTimes& startup) {
    BenchmarkResult result;
    result.machine = machine;
    result.settings = settings;
    result.startupMs = startup.totalMs;
    result.startup = startup;
    result.frames.assign(frames.begin(), frames.end());

    // Run numbers count from 0, so a highest number of 2 makes three runs. Starting at 1 gives
    // even an empty recording one run, and a gap in the numbers becomes a run without frames.
    std::size_t runCount = 1;
    for (const FrameSample& frame : frames) {
        runCount = std::max<std::size_t>(runCount, frame.run + 1);
    }
    // Stutters are judged within each run's own series of frames.
    std::vector<std::vector<double>> series(runCount);
    for (const FrameSample& frame : frames) {
        series[frame.run].push_back(1000.0 * static_cast<double>(frame.seconds));
    }
    std::vector<std::vector<bool>> stutters;
    for (const std::vector<double>& ms : series) {
        // Has to yield one flag for each frame, in the same order, because the last pass picks the
        // flags by position.
        stutters.push_back(StutterFrames(ms));
    }

    Stretch whole;
    std::vector<Stretch> bySegment(segments.size());
    std::vector<Stretch> byRun(runCount);
    std::vector<std::vector<Stretch>> byRunSegment(runCount, std::vector<Stretch>(segments.size()));
    // The next unread flag of each run. Frames of different runs may be interleaved: runs 0, 1, 0
    // read flag 0 of run 0, flag 0 of run 1, then flag 1 of run 0.
    std::vector<std::size_t> nextInRun(runCount, 0);
    for (const FrameSample& frame : frames) {
        const double ms = 1000.0 * static_cast<double>(frame.seconds);
        const bool stutter = stutters[frame.run][nextInRun[frame.run]++];
        // The index is used directly on the segment lists, so there must be at least one segment.
        const std::size_t k = SegmentIndexAt(segments, frame.demoTime);
        // One frame goes to all four stretches with the same verdict, so the stutters of the runs,
        // or of the segments, add up to those of the whole.
        for (Stretch* stretch :
             {&whole, &bySegment[k], &byRun[frame.run], &byRunSegment[frame.run][k]}) {
            stretch->Add(ms, frame.gpuSeconds, stutter);
        }
    }
    // Taken over the frames of all runs pooled together, not as a mean of the runs' figures; the
    // spread over runs is worked out separately from result.runs.
    result.summary = whole.Stats();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        result.segments.push_back({segments[i], bySegment[i].Stats()});
    }
    for (std::size_t r = 0; r < runCount; ++r) {
        RunFigures run{byRun[r].Stats(), {}};
        for (Stretch& stretch : byRunSegment[r]) {
            // A segment in which this run has no frames still gets an entry, which keeps positions
            // equal to those in result.segments.
            run.segments.push_back(stretch.Stats());
        }
        result.runs.push_back(std::move(run));
    }
    return result;
}

// The single frames are not part of this object; ReadResultFile fetches them from the CSV file.
ordered_json ResultJson(const BenchmarkResult& result) {
    ordered_json segments = ordered_json::array();
    for (const SegmentResult& segment : result.segments) {
        segments.push_back(SegmentJson(segment.segment, segment.stats));
    }
    return {{"schema", kResultSchema},
            {"machine", MachineJson(result.machine)},
            {"settings", SettingsJson(result.settings)},
            {"summary", SummaryFields(result.summary, result.startupMs, result.startup)},
            {"segments", segments},
            {"runs", RunsJson(result)},
            {"spread", SpreadsJson(result)}};
}

std::string JsonText(const ordered_json& json, int indent) {
    // Text that is not valid UTF-8, as a driver's or system's string may be, gets replacement
    // characters; the library's default would throw and lose the whole result. Other non-ASCII
    // characters are written as they are, and a negative indent puts everything on one line.
    return json.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

// A flat digest of the result for one glance. Its averageFps is the mean of the spread over runs,
// not the pooled figure that ResultJson writes in its summary, so the two can differ slightly once
// there are several runs.
ordered_json SummaryJson(const BenchmarkResult& result, const std::string& resultsDir) {
    const FrameStats& s = result.summary;
    const ordered_json fields = SummaryFields(s, result.startupMs, result.startup);
    ordered_json summary = {{"size", {result.settings.width, result.settings.height}},
                            {"codePath", result.settings.codePath},
                            {"frames", s.frames},
                            {"seconds", fields["seconds"]},
                            {"averageFps", Rounded(WholeRunSpread(result).mean)},
                            {"frameMs", fields["frameMs"]},
                            {"startupMs", fields["startupMs"]},
                            {"speed", Rounded(result.settings.speed, 100.0)},
                            {"renderer", result.machine.graphics.device},
                            {"api", result.machine.graphics.api},
                            {"low1PercentFps", fields["low1PercentFps"]},
                            {"low01PercentFps", fields["low01PercentFps"]}};
    if (fields.contains("startup")) {
        summary["startup"] = fields["startup"];
    }
    summary["runs"] = result.runs.size();
    // One run has no spread to speak of, so the interval appears from two runs on.
    if (result.runs.size() > 1) {
        const Spread spread = WholeRunSpread(result);
        summary["averageFpsInterval"] = {Rounded(spread.low), Rounded(spread.high)};
    }
    // The key is present either way: null says that no folder was given.
    summary["results"] = resultsDir.empty() ? ordered_json(nullptr) : ordered_json(resultsDir);
    return summary;
}

namespace {

// Reads what StatsFields wrote with the same `whole`. A missing key or a wrong type throws a json
// exception, which ResultFromJson turns into a ResultError.
FrameStats StatsFromJson(const json& j, bool whole) {
    FrameStats s;
    s.frames = j.at("frames").get<std::size_t>();
    s.averageFps = j.at("averageFps").get<double>();
    s.low1PercentFps = j.at("low1PercentFps").get<double>();
    const json& ms = j.at("frameMs");
    s.medianMs = ms.at("median").get<double>();
    s.p99Ms = ms.at("p99").get<double>();
    if (whole) {
        s.seconds = j.at("seconds").get<double>();
        s.low01PercentFps = j.at("low01PercentFps").get<double>();
        s.p95Ms = ms.at("p95").get<double>();
        s.maxMs = ms.at("max").get<double>();
    } else {
        // Segments are stored without their length, so it is worked back from the rate: 600 frames
        // at 120 FPS make 5 seconds. A rate of 0 gives 0 instead of a division by zero. As the
        // rate was rounded, the length is approximate.
        s.seconds = s.averageFps > 0.0 ? static_cast<double>(s.frames) / s.averageFps : 0.0;
    }
    // An absent key leaves the optional unset, which is how the writer marks a figure it did not
    // have.
    if (const auto stutters = j.find("stutters"); stutters != j.end()) {
        s.stutters = stutters->get<std::size_t>();
    }
    if (const auto share = j.find("gpuBusyShare"); share != j.end()) {
        s.gpuBusyShare = share->get<double>();
    }
    return s;
}

// Results before the API was recorded were all drawn with OpenGL and kept
// its three strings.
DeviceIdentity GraphicsFromJson(const json& m, const json& schema) {
    // Two schemas end up here, kResultSchemaGl and kResultSchemaOneRun: ResultFromJson has refused
    // unknown ones before calling. A new schema that records the API has to be added to this
    // condition.
    if (schema != kResultSchema && schema != kResultSchemaNoPresentation) {
        return GlDeviceIdentity(m.at("glVendor").get<std::string>(),
                                m.at("glRenderer").get<std::string>(),
                                m.at("glVersion").get<std::string>());
    }
    return {m.at("api").get<std::string>(),    m.at("apiVersion").get<std::string>(),
            m.at("vendor").get<std::string>(), m.at("device").get<std::string>(),
            m.at("driver").get<std::string>(), m.at("driverVersion").get<std::string>()};
}

// Results before the presentation was recorded leave it unknown.
Presentation PresentationFromJson(const json& m, const json& schema) {
    // Only the current schema has the key, and at() would throw on the others.
    if (schema != kResultSchema) {
        return {};
    }
    const json& p = m.at("presentation");
    return {p.at("presentMode").get<std::string>(), p.at("swapInterval").get<int>(),
            p.at("target").get<std::string>(), p.at("displayServer").get<std::string>()};
}

// The total is passed in because it is stored beside the steps, as the summary's startupMs, and
// not among them.
StartupTimes StartupFromJson(const json& j, double totalMs) {
    StartupTimes t;
    t.totalMs = totalMs;
    for (int i = 0; i < kStartupStepCount; ++i) {
        t.stepMs[i] = j.at(kStartupStepNames[i].key).get<double>();
    }
    return t;
}

} // namespace

// Checks the schema first, since it decides which keys to expect, then reads the sections and
// finally refuses a result without segments or runs. `frames` stays empty here.
BenchmarkResult ResultFromJson(const json& j) {
    // Tested before the at() below, which lies outside the try block: a json exception from there
    // would reach the caller unconverted.
    if (!j.is_object() || !j.contains("schema")) {
        throw ResultError("not an Orvanta benchmark result (no \"schema\")");
    }
    const json& schema = j.at("schema");
    const bool oneRun = schema == kResultSchemaOneRun;
    if (schema != kResultSchema && schema != kResultSchemaNoPresentation &&
        schema != kResultSchemaGl && !oneRun) {
        // dump() prints a value of any type, so a schema that is a number or null can be reported
        // too.
        throw ResultError("schema " + schema.dump() + " is not \"" + kResultSchema + "\", \"" +
                          kResultSchemaNoPresentation + "\", \"" + kResultSchemaGl + "\" or \"" +
                          kResultSchemaOneRun + "\"");
    }
    BenchmarkResult r;
    try {
        const json& m = j.at("machine");
        // The values are assigned by position, so their order must follow the fields of
        // MachineInfo; the same holds for the settings below.
        r.machine = {m.at("cpuModel").get<std::string>(),      m.at("cores").get<int>(),
                     m.at("memoryBytes").get<std::uint64_t>(), m.at("kernel").get<std::string>(),
                     m.at("distribution").get<std::string>(),  GraphicsFromJson(m, schema),
                     PresentationFromJson(m, schema)};
        const json& s = j.at("settings");
        r.settings = {s.at("width").get<int>(),          s.at("height").get<int>(),
                      s.at("codePath").get<int>(),       s.at("speed").get<double>(),
                      s.at("fullscreen").get<bool>(),    s.at("program").get<std::string>(),
                      s.at("version").get<std::string>()};
        r.summary = StatsFromJson(j.at("summary"), true);
        r.startupMs = j.at("summary").at("startupMs").get<double>();
        // The steps are optional in every schema, unlike startupMs, which must be there.
        if (const auto startup = j.at("summary").find("startup");
            startup != j.at("summary").end()) {
            r.startup = StartupFromJson(*startup, r.startupMs);
        }
        for (const json& segment : j.at("segments")) {
            r.segments.push_back(
                {{segment.at("name").get<std::string>(), segment.at("start").get<double>(),
                  segment.at("end").get<double>()},
                 StatsFromJson(segment, false)});
        }
        // This schema has no "runs" key. Its summary and segments describe the one run, so they
        // are copied into a run entry, and code that walks result.runs needs no special case.
        if (oneRun) {
            RunFigures run{r.summary, {}};
            for (const SegmentResult& segment : r.segments) {
                run.segments.push_back(segment.stats);
            }
            r.runs.push_back(std::move(run));
        } else {
            for (const json& run : j.at("runs")) {
                RunFigures figures{StatsFromJson(run.at("summary"), true), {}};
                for (const json& segment : run.at("segments")) {
                    figures.segments.push_back(StatsFromJson(segment, false));
                }
                // Guards the lookup by position in RunsJson: a run with more segments than the
                // result would read past the end of result.segments there.
                if (figures.segments.size() != r.segments.size()) {
                    throw ResultError("a run has " + std::to_string(figures.segments.size()) +
                                      " segments, the result " + std::to_string(r.segments.size()));
                }
                r.runs.push_back(std::move(figures));
            }
        }
    } catch (const json::exception& e) {
        // "[json.exception.out_of_range.403] key 'x' not found": keep the words.
        const std::string what = e.what();
        const auto at = what.find("] ");
        // The 2 skips the "] " itself; a message without that prefix is passed on whole.
        throw ResultError(at == std::string::npos ? what : what.substr(at + 2));
    }
    // Empty arrays are valid JSON and pass the loops above without an exception, so they need a
    // check of their own.
    if (r.segments.empty()) {
        throw ResultError("no segments");
    }
    if (r.runs.empty()) {
        throw ResultError("no runs");
    }
    return r;
}

// Expects the frame times in the same folder as the JSON file, so the two have to be moved or
// copied together.
BenchmarkResult ReadResultFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ResultError(path + ": cannot be read");
    }
    try {
        BenchmarkResult result = ResultFromJson(json::parse(in));
        const auto slash = path.find_last_of('/');
        // The slash is kept with the folder: "out/gl/x.json" gives "out/gl/" before the name, and
        // a bare file name looks in the current directory.
        const std::string csv =
            (slash == std::string::npos ? std::string{} : path.substr(0, slash + 1)) +
            kFrameTimesName;
        result.frames = ReadFrameTimesCsv(csv);
        return result;
    } catch (const json::parse_error& e) {
        // Only malformed text arrives here, straight from json::parse. Valid JSON with wrong
        // content has already become a ResultError in ResultFromJson and is handled by the next
        // catch.
        const std::string what = e.what();
        const auto at = what.find("] ");
        throw ResultError(path +
                          ": not JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
    } catch (const ResultError& e) {
        // ResultFromJson does not know the file, so its path is put in front here; with several
        // results being read, the message then says which one failed.
        throw ResultError(path + ": " + e.what());
    }
}
