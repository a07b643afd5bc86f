#include "benchmark/BenchmarkResult.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "benchmark/FrameTimesCsv.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Figures rounded for people: a thousandth of a millisecond or frame.
double Rounded(double value, double unit = 1000.0) {
    return std::round(value * unit) / unit;
}

ordered_json MachineJson(const MachineInfo& m) {
    return {{"cpuModel", m.cpuModel},         {"cores", m.cores},
            {"memoryBytes", m.memoryBytes},   {"kernel", m.kernel},
            {"distribution", m.distribution}, {"glVendor", m.glVendor},
            {"glRenderer", m.glRenderer},     {"glVersion", m.glVersion}};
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
        steps[kStartupStepNames[i].key] = Rounded(t.stepMs[i], 10.0);
    }
    return steps;
}

ordered_json SummaryFields(const FrameStats& s, double startupMs,
                           const std::optional<StartupTimes>& startup) {
    ordered_json fields = {{"frames", s.frames},
                           {"seconds", Rounded(s.seconds)},
                           {"averageFps", Rounded(s.averageFps)},
                           {"low1PercentFps", Rounded(s.low1PercentFps)},
                           {"low01PercentFps", Rounded(s.low01PercentFps)},
                           {"frameMs",
                            {{"median", Rounded(s.medianMs)},
                             {"p95", Rounded(s.p95Ms)},
                             {"p99", Rounded(s.p99Ms)},
                             {"max", Rounded(s.maxMs)}}},
                           {"startupMs", Rounded(startupMs, 10.0)}};
    if (startup) {
        fields["startup"] = StartupJson(*startup);
    }
    return fields;
}

ordered_json SegmentJson(const SegmentResult& r) {
    return {{"name", r.segment.name},
            {"start", Rounded(r.segment.start)},
            {"end", Rounded(r.segment.end)},
            {"frames", r.stats.frames},
            {"averageFps", Rounded(r.stats.averageFps)},
            {"low1PercentFps", Rounded(r.stats.low1PercentFps)},
            {"frameMs", {{"median", Rounded(r.stats.medianMs)}, {"p99", Rounded(r.stats.p99Ms)}}}};
}

} // namespace

BenchmarkResult MakeResult(std::span<const FrameSample> frames,
                           const std::vector<StorySegment>& segments, const MachineInfo& machine,
                           const RunSettings& settings, const StartupTimes& startup) {
    BenchmarkResult result;
    result.machine = machine;
    result.settings = settings;
    result.startupMs = startup.totalMs;
    result.startup = startup;
    result.frames.assign(frames.begin(), frames.end());

    std::vector<double> all;
    std::vector<std::vector<double>> bySegment(segments.size());
    all.reserve(frames.size());
    for (const FrameSample& frame : frames) {
        const double ms = 1000.0 * static_cast<double>(frame.seconds);
        all.push_back(ms);
        bySegment[SegmentIndexAt(segments, frame.demoTime)].push_back(ms);
    }
    result.summary = ComputeFrameStats(std::move(all));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        result.segments.push_back({segments[i], ComputeFrameStats(std::move(bySegment[i]))});
    }
    return result;
}

ordered_json ResultJson(const BenchmarkResult& result) {
    ordered_json segments = ordered_json::array();
    for (const SegmentResult& segment : result.segments) {
        segments.push_back(SegmentJson(segment));
    }
    return {{"schema", kResultSchema},
            {"machine", MachineJson(result.machine)},
            {"settings", SettingsJson(result.settings)},
            {"summary", SummaryFields(result.summary, result.startupMs, result.startup)},
            {"segments", segments}};
}

std::string JsonText(const ordered_json& json, int indent) {
    return json.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json SummaryJson(const BenchmarkResult& result, const std::string& resultsDir) {
    const FrameStats& s = result.summary;
    const ordered_json fields = SummaryFields(s, result.startupMs, result.startup);
    ordered_json summary = {{"size", {result.settings.width, result.settings.height}},
                            {"codePath", result.settings.codePath},
                            {"frames", s.frames},
                            {"seconds", fields["seconds"]},
                            {"averageFps", fields["averageFps"]},
                            {"frameMs", fields["frameMs"]},
                            {"startupMs", fields["startupMs"]},
                            {"speed", Rounded(result.settings.speed, 100.0)},
                            {"renderer", result.machine.glRenderer},
                            {"low1PercentFps", fields["low1PercentFps"]},
                            {"low01PercentFps", fields["low01PercentFps"]}};
    if (fields.contains("startup")) {
        summary["startup"] = fields["startup"];
    }
    summary["results"] = resultsDir.empty() ? ordered_json(nullptr) : ordered_json(resultsDir);
    return summary;
}

namespace {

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
        s.seconds = s.averageFps > 0.0 ? static_cast<double>(s.frames) / s.averageFps : 0.0;
    }
    return s;
}

StartupTimes StartupFromJson(const json& j, double totalMs) {
    StartupTimes t;
    t.totalMs = totalMs;
    for (int i = 0; i < kStartupStepCount; ++i) {
        t.stepMs[i] = j.at(kStartupStepNames[i].key).get<double>();
    }
    return t;
}

} // namespace

BenchmarkResult ResultFromJson(const json& j) {
    if (!j.is_object() || !j.contains("schema")) {
        throw ResultError("not an Orvanta benchmark result (no \"schema\")");
    }
    if (j.at("schema") != kResultSchema) {
        throw ResultError("schema " + j.at("schema").dump() + " is not \"" + kResultSchema + "\"");
    }
    BenchmarkResult r;
    try {
        const json& m = j.at("machine");
        r.machine = {
            m.at("cpuModel").get<std::string>(),      m.at("cores").get<int>(),
            m.at("memoryBytes").get<std::uint64_t>(), m.at("kernel").get<std::string>(),
            m.at("distribution").get<std::string>(),  m.at("glVendor").get<std::string>(),
            m.at("glRenderer").get<std::string>(),    m.at("glVersion").get<std::string>()};
        const json& s = j.at("settings");
        r.settings = {s.at("width").get<int>(),          s.at("height").get<int>(),
                      s.at("codePath").get<int>(),       s.at("speed").get<double>(),
                      s.at("fullscreen").get<bool>(),    s.at("program").get<std::string>(),
                      s.at("version").get<std::string>()};
        r.summary = StatsFromJson(j.at("summary"), true);
        r.startupMs = j.at("summary").at("startupMs").get<double>();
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
    } catch (const json::exception& e) {
        // "[json.exception.out_of_range.403] key 'x' not found": keep the words.
        const std::string what = e.what();
        const auto at = what.find("] ");
        throw ResultError(at == std::string::npos ? what : what.substr(at + 2));
    }
    if (r.segments.empty()) {
        throw ResultError("no segments");
    }
    return r;
}

BenchmarkResult ReadResultFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ResultError(path + ": cannot be read");
    }
    try {
        BenchmarkResult result = ResultFromJson(json::parse(in));
        const auto slash = path.find_last_of('/');
        const std::string csv =
            (slash == std::string::npos ? std::string{} : path.substr(0, slash + 1)) +
            kFrameTimesName;
        result.frames = ReadFrameTimesCsv(csv);
        return result;
    } catch (const json::parse_error& e) {
        const std::string what = e.what();
        const auto at = what.find("] ");
        throw ResultError(path +
                          ": not JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
    } catch (const ResultError& e) {
        throw ResultError(path + ": " + e.what());
    }
}
