/*
 * Turns benchmark results into two SVG strings, a graph and a histogram, by appending elements in
 * drawing order, so later ones cover earlier ones. Both charts first ask ScaleMs for one scale
 * shared by all runs, which keeps the runs comparable. In the graph, X and Y map demo time and
 * milliseconds to picture units and clamp, so samples out of range land on the plot's edge.
 * RunTrace reduces a result's frames to one Column per unit of width before it draws them.
 */
#include "benchmark/ReportCharts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "benchmark/ReportText.h"
#include "benchmark/Stutter.h"
#include "scene/DemoScript.h"

namespace {

// Sizes are in SVG user units. The margins leave a plot 1000 - 64 - 24 = 912 wide and 340 - 12 -
// 34 = 294 high; the left one holds the value labels, the bottom one the time labels.
constexpr double kWidth = 1000.0;
constexpr double kHeight = 340.0;
constexpr double kLeft = 64.0;
constexpr double kRight = 24.0;
constexpr double kTop = 12.0;
constexpr double kBottom = 34.0;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;

std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// An axis value as people write it: "250", "2.5", "0.25".
std::string Label(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// 1, 2 or 5 times a power of ten, at least `value`.
double NiceCeiling(double value) {
    // Written as a negation so that NaN, like zero and negatives, gives 1. That keeps log10
    // defined and hands callers a scale they can divide by.
    if (!(value > 0.0)) {
        return 1.0;
    }
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    // 230 has power 100, passes over 100 and 200 and returns 500; 0.03 has power 0.01 and returns
    // 0.05. The step of 10 serves values such as 7, which gives 10.
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= value) {
            return step * power;
        }
    }
    return 10.0 * power;
}

// The graph's frame-time scale: room above the slowest 0.2 % of frames, so a
// single stall does not flatten the rest (slower frames touch the top).
double ScaleMs(const std::vector<ReportRun>& runs) {
    // Each result is measured on its own and the largest figure wins, so a long run cannot hide a
    // slower short one. A 99.8th percentile of 20 ms becomes 23 ms with the headroom, and the
    // scale 50 ms.
    double top = 0.0;
    for (const ReportRun& run : runs) {
        std::vector<double> ms;
        for (const FrameSample& f : run.result->frames) {
            ms.push_back(1000.0 * f.seconds);
        }
        if (ms.empty()) {
            for (const SegmentResult& s : run.result->segments) {
                ms.push_back(s.stats.p99Ms);
            }
        }
        std::sort(ms.begin(), ms.end());
        top = std::max(top, PercentileMs(ms, 0.998) * 1.15);
    }
    return NiceCeiling(top);
}

// The clamp bounds the result to 64..976; RunTrace depends on that for its column index.
double X(double demoTime) {
    return kLeft + kPlotWidth * std::clamp(demoTime / kDemoLength, 0.0, 1.0);
}
// SVG's y grows downwards, hence the 1 - ...: 0 ms lies at 306, the full scale at 12. The scale
// must be above zero, as NiceCeiling ensures.
double Y(double ms, double scale) {
    return kTop + kPlotHeight * (1.0 - std::clamp(ms / scale, 0.0, 1.0));
}

std::string SegmentBands(const std::vector<SegmentResult>& segments) {
    std::string svg;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double x0 = X(segments[i].segment.start);
        const double x1 = X(segments[i].segment.end);
        svg += "<rect x=\"" + Num(x0) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(x1 - x0) +
               "\" height=\"" + Num(kPlotHeight) + "\" fill=\"" +
               (i % 2 == 0 ? "#f3f4f6" : "#e8eaee") + "\"/>";
        // Turned by -90 degrees the text runs upwards, and the end anchor puts its last letter 6
        // units below the plot's top.
        svg += "<text transform=\"translate(" + Num((x0 + x1) / 2.0 + 4.0) + "," + Num(kTop + 6.0) +
               ") rotate(-90)\" text-anchor=\"end\" fill-opacity=\"0.75\">" +
               HtmlEscaped(segments[i].segment.name) + "</text>";
    }
    return svg;
}

std::string Axes(double scale) {
    std::string svg;
    for (int i = 0; i <= 4; ++i) {
        const double ms = scale * i / 4.0;
        const double y = Y(ms, scale);
        svg += "<line x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kWidth - kRight) + "\" y1=\"" +
               Num(y) + "\" y2=\"" + Num(y) + "\" stroke=\"#d1d5db\" stroke-width=\"0.5\"/>";
        svg += "<text x=\"" + Num(kLeft - 6.0) + "\" y=\"" + Num(y + 4.0) +
               "\" text-anchor=\"end\">" + Label(ms) + " ms</text>";
    }
    for (int t = 0; t <= 135; t += 15) {
        svg += "<text x=\"" + Num(X(t)) + "\" y=\"" + Num(kHeight - 14.0) +
               "\" text-anchor=\"middle\">" + std::to_string(t) + " s</text>";
    }
    return svg;
}

// Per pixel column: fastest, mean and slowest frame, and the mean GPU time of
// the frames that have one.
struct Column {
    double low = std::numeric_limits<double>::max();
    double high = 0.0;
    double sum = 0.0;
    int count = 0;
    double gpuSum = 0.0;
    int gpuCount = 0;
};

// A tick at the top of the plot over each stutter, judged within each run.
std::string StutterMarks(const std::vector<FrameSample>& frames, const char* colour) {
    std::string path;
    std::size_t begin = 0;
    while (begin < frames.size()) {
        std::size_t end = begin;
        std::vector<double> ms;
        // Gathers neighbouring frames of the same run, so a run's frames must lie together in the
        // list. The first comparison is of a frame with itself, so each pass moves on by at least
        // one.
        while (end < frames.size() && frames[end].run == frames[begin].run) {
            ms.push_back(1000.0 * frames[end].seconds);
            ++end;
        }
        const std::vector<bool> stutters = StutterFrames(ms);
        for (std::size_t i = 0; i < stutters.size(); ++i) {
            if (stutters[i]) {
                path += "M" + Num(X(frames[begin + i].demoTime)) + " " + Num(kTop) + "v9";
            }
        }
        begin = end;
    }
    return path.empty() ? std::string{}
                        : "<path class=\"stutters\" d=\"" + path + "\" stroke=\"" + colour +
                              "\" stroke-width=\"1.5\"/>";
}

std::string RunTrace(const BenchmarkResult& result, double scale, const char* colour) {
    std::string line;
    if (result.frames.empty()) {
        // Two points at the same height make a flat stretch at the segment's median, joined to the
        // next one by the polyline.
        for (const SegmentResult& s : result.segments) {
            const std::string y = Num(Y(s.stats.medianMs, scale));
            line += Num(X(s.segment.start)) + "," + y + " " + Num(X(s.segment.end)) + "," + y + " ";
        }
        return "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
               "\" stroke-width=\"1.5\" points=\"" + line + "\"/>";
    }
    // X minus kLeft runs from 0 to 912 inclusive, as a frame at the very end of the demo yields
    // 912; hence 913 columns.
    std::vector<Column> columns(static_cast<std::size_t>(kPlotWidth) + 1);
    for (const FrameSample& f : result.frames) {
        const double ms = 1000.0 * f.seconds;
        Column& c = columns[static_cast<std::size_t>(X(f.demoTime) - kLeft)];
        c.low = std::min(c.low, ms);
        c.high = std::max(c.high, ms);
        c.sum += ms;
        ++c.count;
        // A negative GPU time marks a frame without one; it still counts for the other curves.
        if (f.gpuSeconds >= 0.0f) {
            c.gpuSum += 1000.0 * f.gpuSeconds;
            ++c.gpuCount;
        }
    }
    std::string top;
    std::string bottom;
    std::string gpu;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // An empty column adds no point: the lines bridge it, and the mean below never divides by
        // zero.
        if (c.count == 0) {
            continue;
        }
        const std::string x = Num(kLeft + static_cast<double>(i));
        line += x + "," + Num(Y(c.sum / c.count, scale)) + " ";
        top += x + "," + Num(Y(c.high, scale)) + " ";
        // Prepending lists the lower edge from right to left, so top followed by bottom runs round
        // the band as one closed outline.
        bottom = x + "," + Num(Y(c.low, scale)) + " " + bottom;
        if (c.gpuCount > 0) {
            gpu += x + "," + Num(Y(c.gpuSum / c.gpuCount, scale)) + " ";
        }
    }
    std::string svg = "<polygon fill=\"" + std::string(colour) +
                      "\" fill-opacity=\"0.22\" points=\"" + top + bottom +
                      "\"/><polyline fill=\"none\" stroke=\"" + colour +
                      "\" stroke-width=\"1.2\" points=\"" + line + "\"/>";
    if (!gpu.empty()) {
        svg += "<polyline class=\"gpu\" fill=\"none\" stroke=\"" + std::string(colour) +
               "\" stroke-width=\"1.2\" stroke-dasharray=\"4 3\" points=\"" + gpu + "\"/>";
    }
    return svg + StutterMarks(result.frames, colour);
}

std::string Svg(const std::string& body, double height) {
    return "<svg width=\"" + Num(kWidth) + "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " +
           Num(kWidth) + " " + Num(height) + "\">" + body + "</svg>";
}

} // namespace

const char* RunColour(std::size_t run) {
    static const char* const kColours[] = {"#2563eb", "#dc2626", "#16a34a", "#9333ea", "#ea580c"};
    return kColours[run % (sizeof(kColours) / sizeof(kColours[0]))];
}

// The first result supplies the bands, so runs must not be empty; ReportHtml returns before this
// call when it is.
std::string FrameTimeGraph(const std::vector<ReportRun>& runs) {
    const double scale = ScaleMs(runs);
    std::string body = SegmentBands(runs.front().result->segments) + Axes(scale);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        body += RunTrace(*runs[i].result, scale, RunColour(i));
    }
    body += "<text x=\"" + Num(kLeft + kPlotWidth / 2.0) + "\" y=\"" + Num(kHeight - 1.0) +
            "\" text-anchor=\"middle\">demo time; dashed: GPU time where the driver times it; "
            "ticks at the top: stutters</text>";
    return Svg(body, kHeight);
}

std::string FrameTimeHistogram(const std::vector<ReportRun>& runs) {
    constexpr int kBins = 60;
    constexpr double kHistHeight = 220.0;
    constexpr double kPlot = kHistHeight - kTop - kBottom;
    const double scale = ScaleMs(runs);
    std::vector<std::vector<double>> shares(runs.size(), std::vector<double>(kBins, 0.0));
    double tallest = 0.0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& frames = runs[r].result->frames;
        for (const FrameSample& f : frames) {
            // With a scale of 50 ms a 12 ms frame gives 12 / 50 * 60 = 14.4 and goes to bin 14.
            // Each frame adds its percentage of its own result, so results with different frame
            // counts can be compared.
            const int bin =
                std::min(kBins - 1, static_cast<int>(1000.0 * f.seconds / scale * kBins));
            shares[r][static_cast<std::size_t>(std::max(bin, 0))] += 100.0 / frames.size();
        }
        tallest = std::max(tallest, *std::max_element(shares[r].begin(), shares[r].end()));
    }
    // Results without frames leave their shares at 0; if no result has any, NiceCeiling gives 1
    // and the divisions by top stay defined.
    const double top = NiceCeiling(tallest);
    std::string body;
    for (int i = 0; i <= 2; ++i) {
        const double share = top * i / 2.0;
        const double y = kTop + kPlot * (1.0 - share / top);
        body += "<line x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kWidth - kRight) + "\" y1=\"" +
                Num(y) + "\" y2=\"" + Num(y) + "\" stroke=\"#d1d5db\" stroke-width=\"0.5\"/>";
        body += "<text x=\"" + Num(kLeft - 6.0) + "\" y=\"" + Num(y + 4.0) +
                "\" text-anchor=\"end\">" + Label(share) + " %</text>";
    }
    const double binWidth = kPlotWidth / kBins;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (int b = 0; b < kBins; ++b) {
            const double h = kPlot * shares[r][static_cast<std::size_t>(b)] / top;
            if (h <= 0.0) {
                continue;
            }
            // A bin is 912 / 60 = 15.2 units wide, and a unit off each side leaves a bar of 13.2.
            // Bars of several runs share one place, so a lower opacity lets those behind show
            // through.
            body += "<rect x=\"" + Num(kLeft + b * binWidth + 1.0) + "\" y=\"" +
                    Num(kTop + kPlot - h) + "\" width=\"" + Num(binWidth - 2.0) + "\" height=\"" +
                    Num(h) + "\" fill=\"" + RunColour(r) + "\" fill-opacity=\"" +
                    (runs.size() > 1 ? "0.55" : "0.85") + "\"/>";
        }
    }
    for (int i = 0; i <= 4; ++i) {
        body += "<text x=\"" + Num(kLeft + kPlotWidth * i / 4.0) + "\" y=\"" +
                Num(kHistHeight - 14.0) + "\" text-anchor=\"middle\">" + Label(scale * i / 4.0) +
                (i == 4 ? "+ ms" : " ms") + "</text>";
    }
    return Svg(body, kHistHeight);
}
