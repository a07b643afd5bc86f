/*
 * Builds the report page as one string: ReportHtml writes the head and subtitle, then appends the
 * sections from top to bottom, each from a helper that returns finished HTML. A run's index in the
 * list is its identity throughout: it picks the colour that ties table headers, bars and chart
 * curves together. Names and labels from the results pass through HtmlEscaped where they enter the
 * markup, while numbers and fixed words go in as they are. The results are read through the runs'
 * pointers, which must stay valid for the whole call.
 */
#include "benchmark/ReportHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "benchmark/CompareVerdict.h"
#include "benchmark/ReportCharts.h"
#include "benchmark/ReportText.h"

namespace {

// The class names are tied to the markup below by spelling, so a rename must reach both. The
// absolute whisker is placed within FpsBar's relative wrapper, and the verdict colours depend on
// the words from VerdictText. The svg text rule also gives the charts' labels their font and
// colour, as their elements name none.
const char* const kStyle = R"(
body{font:14px/1.4 system-ui,sans-serif;margin:24px;color:#1f2937;background:#fff}
h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 8px}
.sub{color:#6b7280;margin-bottom:16px}
table{border-collapse:collapse;display:block;overflow-x:auto;max-width:100%}td,th{padding:3px 10px;text-align:left;vertical-align:middle}
th{background:#f3f4f6;font-weight:600}tr:nth-child(even) td{background:#fafafa}
td.num{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
.cards{display:flex;flex-wrap:wrap;gap:10px;margin:6px 0 12px}
.card{border:1px solid #e5e7eb;border-radius:8px;padding:8px 14px;min-width:110px}
.card b{display:block;font-size:22px}.card span{color:#6b7280;font-size:12px}
.run{display:inline-block;width:12px;height:12px;border-radius:3px;margin-right:6px;vertical-align:-1px}
.bar{height:12px;border-radius:3px;min-width:1px}
img.thumb{display:block;width:128px;border-radius:4px}
.whisker{position:absolute;top:5px;height:2px;background:#111827}
td.verdict.faster{color:#15803d;font-weight:600}td.verdict.slower{color:#b91c1c;font-weight:600}
svg text{font:11px system-ui,sans-serif;fill:#374151}
svg{max-width:100%;height:auto}
)";

// Rounds to the given number of decimals; text beyond 63 characters would be cut.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

std::string RunSwatch(std::size_t run) {
    return "<span class=\"run\" style=\"background:" + std::string(RunColour(run)) + "\"></span>";
}

std::string MachineTable(const std::vector<ReportRun>& runs) {
    // Pairs a heading with a function that gets the cell's text from one result. The lambdas
    // capture nothing and so convert to plain function pointers. They return raw text because the
    // loop below escapes each cell; escaping in a lambda as well would show entities on the page.
    struct Row {
        const char* name;
        std::string (*value)(const BenchmarkResult&);
    };
    static const Row rows[] = {
        {"CPU", [](const BenchmarkResult& r) { return r.machine.cpuModel; }},
        {"Cores", [](const BenchmarkResult& r) { return std::to_string(r.machine.cores); }},
        {"Memory",
         [](const BenchmarkResult& r) {
             // Dividing as double keeps the fraction: 17179869184 bytes over 2^30 gives "16.0
             // GiB".
             return Fixed(static_cast<double>(r.machine.memoryBytes) / (1u << 30), 1) + " GiB";
         }},
        {"Kernel", [](const BenchmarkResult& r) { return r.machine.kernel; }},
        {"Distribution", [](const BenchmarkResult& r) { return r.machine.distribution; }},
        {"API", [](const BenchmarkResult& r) { return ApiTitle(r.machine.graphics); }},
        {"Device", [](const BenchmarkResult& r) { return r.machine.graphics.device; }},
        {"Vendor", [](const BenchmarkResult& r) { return r.machine.graphics.vendor; }},
        {"Driver",
         [](const BenchmarkResult& r) {
             return r.machine.graphics.driver + " " + r.machine.graphics.driverVersion;
         }},
        {"Presentation",
         [](const BenchmarkResult& r) {
             const Presentation& p = r.machine.presentation;
             return p.target + ", " + p.presentMode + ", swap interval " +
                    std::to_string(p.swapInterval);
         }},
        {"Display server",
         [](const BenchmarkResult& r) { return r.machine.presentation.displayServer; }},
        {"Size",
         [](const BenchmarkResult& r) {
             return std::to_string(r.settings.width) + " x " + std::to_string(r.settings.height) +
                    (r.settings.fullscreen ? ", full screen" : ", window");
         }},
        {"Code path", [](const BenchmarkResult& r) { return std::to_string(r.settings.codePath); }},
        {"Speed", [](const BenchmarkResult& r) { return Fixed(r.settings.speed, 2); }},
        {"Program",
         [](const BenchmarkResult& r) { return r.settings.program + " " + r.settings.version; }},
    };
    std::string html = "<table><tr><th></th>";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        html += "<th>" + RunSwatch(i) + HtmlEscaped(runs[i].label) + "</th>";
    }
    html += "</tr>";
    for (const Row& row : rows) {
        html += "<tr><th>" + std::string(row.name) + "</th>";
        for (const ReportRun& run : runs) {
            html += "<td>" + HtmlEscaped(row.value(*run.result)) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

// Neither argument is escaped here, so a caller that passes text from a result must escape it
// first.
std::string Card(const std::string& value, const std::string& what) {
    return "<div class=\"card\"><b>" + value + "</b><span>" + what + "</span></div>";
}

// "312.4 – 340.1": the 95 % interval of the runs' average frame rates.
std::string IntervalText(const Spread& spread) {
    return Fixed(spread.low, 1) + " – " + Fixed(spread.high, 1);
}

std::string Headline(const ReportRun& run, std::size_t index) {
    const FrameStats& s = run.result->summary;
    const std::size_t runs = run.result->runs.size();
    // Collects the cards that depend on the data: the interval and deviation need more than one
    // timed run, and stutters and GPU share appear only when the summary holds them.
    std::string spread = Card(std::to_string(runs), runs == 1 ? "run" : "runs");
    if (runs > 1) {
        const Spread whole = WholeRunSpread(*run.result);
        spread += Card(IntervalText(whole), "average fps, 95 % interval") +
                  Card(Fixed(whole.sd, 1), "fps standard deviation");
    }
    if (s.stutters) {
        spread += Card(std::to_string(*s.stutters), "stutters");
    }
    if (s.gpuBusyShare) {
        spread += Card(Fixed(100.0 * *s.gpuBusyShare, 0) + " %",
                       (std::string("GPU busy, ") + BoundLabel(*s.gpuBusyShare)).c_str());
    }
    // The average comes from WholeRunSpread, like the interval card, so the two belong together;
    // the lows and percentiles come from the summary.
    return "<div>" + RunSwatch(index) + HtmlEscaped(run.label) + "</div><div class=\"cards\">" +
           spread + Card(Fixed(WholeRunSpread(*run.result).mean, 1), "average fps") +
           Card(Fixed(s.low1PercentFps, 1), "1 % low fps") +
           Card(Fixed(s.low01PercentFps, 1), "0.1 % low fps") +
           Card(Fixed(s.medianMs, 2), "median frame ms") +
           Card(Fixed(s.p95Ms, 2), "95th percentile ms") +
           Card(Fixed(s.p99Ms, 2), "99th percentile ms") +
           Card(Fixed(s.maxMs, 1), "slowest frame ms") + Card(std::to_string(s.frames), "frames") +
           Card(Fixed(s.seconds, 1), "seconds") +
           Card(Fixed(run.result->startupMs, 0), "start-up ms") + "</div>";
}

// One run's cells of a segment: its frame rate (with the runs' 95 %
// interval when there are several), lows, medians, stutters and GPU share.
std::string SegmentCells(const BenchmarkResult& r, std::size_t k) {
    // k must be a valid segment of r, which SegmentTable checks before the call. A value without
    // data becomes a dash rather than a missing cell, so the number of cells is the same for every
    // result.
    const FrameStats& s = r.segments[k].stats;
    std::string html = "<td class=\"num\">" + Fixed(SegmentSpread(r, k).mean, 1) + "</td>";
    html += "<td class=\"num\">" +
            (r.runs.size() > 1 ? IntervalText(SegmentSpread(r, k)) : std::string("–")) + "</td>";
    html +=
        "<td class=\"num\">" + Fixed(s.low1PercentFps, 1) + "</td><td class=\"num\">" +
        Fixed(s.medianMs, 2) + "</td><td class=\"num\">" + Fixed(s.p99Ms, 2) +
        "</td><td class=\"num\">" + std::to_string(s.frames) + "</td><td class=\"num\">" +
        (s.stutters ? std::to_string(*s.stutters) : std::string("–")) + "</td><td class=\"num\">" +
        (s.gpuBusyShare ? Fixed(100.0 * *s.gpuBusyShare, 0) + " % " + BoundLabel(*s.gpuBusyShare)
                        : std::string("–")) +
        "</td>";
    return html;
}
// Must equal the cells SegmentCells writes and the headings SegmentTable gives each run.
// SegmentTable writes this many blanks for a run without the segment, and a mismatch would push
// later runs under the wrong headings.
constexpr int kSegmentColumns = 8;

// A bar for the frame rate with a whisker over the runs' 95 % interval.
std::string FpsBar(const BenchmarkResult& r, std::size_t k, std::size_t run, double best) {
    // Bar and whisker are both percentages of best, so they share one axis. With best at 400, a
    // mean of 300 gives a bar of 75.0 %, and an interval of 290 to 310 a whisker that starts at
    // 72.5 % and is 5.0 % wide.
    const double fps = SegmentSpread(r, k).mean;
    std::string bar = "<div style=\"position:relative\"><div class=\"bar\" style=\"width:" +
                      Fixed(best > 0.0 ? 100.0 * fps / best : 0.0, 1) +
                      "%;background:" + RunColour(run) + "\"></div>";
    if (r.runs.size() > 1 && best > 0.0) {
        const Spread spread = SegmentSpread(r, k);
        const double low = std::clamp(100.0 * spread.low / best, 0.0, 100.0);
        const double high = std::clamp(100.0 * spread.high / best, 0.0, 100.0);
        // The least width of 0.3 % keeps a very narrow interval visible.
        bar += "<div class=\"whisker\" style=\"left:" + Fixed(low, 1) +
               "%;width:" + Fixed(std::max(high - low, 0.3), 1) + "%\"></div>";
    }
    return bar + "</div>";
}

std::string SegmentTable(const std::vector<ReportRun>& runs,
                         const std::vector<std::string>& thumbnails) {
    double best = 0.0;
    for (const ReportRun& run : runs) {
        for (std::size_t k = 0; k < run.result->segments.size(); ++k) {
            // Takes the upper end of the interval rather than the mean, so whiskers that reach
            // past their bars still fit within 100 %. One best for all runs and segments keeps the
            // bars comparable down the table.
            best = std::max(best, SegmentSpread(*run.result, k).high);
        }
    }
    const bool pictures = !thumbnails.empty();
    std::string html = "<table><tr>";
    html += pictures ? "<th></th>" : "";
    html += "<th>Segment</th><th>Demo time</th>";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        html += "<th>" + RunSwatch(i) +
                "fps</th><th>95 % interval</th><th>1 % low</th><th>median ms</th>"
                "<th>p99 ms</th><th>frames</th><th>stutters</th><th>GPU busy</th>";
    }
    html += "<th style=\"width:220px\">average fps</th></tr>";
    // The first result's segments define the rows. Other results are matched by position, not by
    // name, and segments they have beyond these get no row.
    const std::vector<SegmentResult>& first = runs.front().result->segments;
    for (std::size_t k = 0; k < first.size(); ++k) {
        html += "<tr>";
        // Once there are pictures at all, each row gets this cell, with or without an image,
        // because the header has a column for it.
        if (pictures) {
            html += "<td>" +
                    (k < thumbnails.size() && !thumbnails[k].empty()
                         ? "<img class=\"thumb\" alt=\"\" src=\"" + thumbnails[k] + "\">"
                         : std::string{}) +
                    "</td>";
        }
        html += "<td>" + HtmlEscaped(first[k].segment.name) + "</td><td class=\"num\">" +
                Fixed(first[k].segment.start, 1) + " – " + Fixed(first[k].segment.end, 1) +
                " s</td>";
        std::string bars;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const BenchmarkResult& r = *runs[i].result;
            if (k >= r.segments.size()) {
                for (int c = 0; c < kSegmentColumns; ++c) {
                    html += "<td></td>";
                }
                continue;
            }
            html += SegmentCells(r, k);
            bars += FpsBar(r, k, i, best);
        }
        html += "<td>" + bars + "</td></tr>";
    }
    return html + "</table>";
}

// Each later result against the first, the whole run and every segment: the
// ratio of frame rates, its 95 % interval and the verdict.
std::string ComparisonTables(const std::vector<ReportRun>& runs) {
    std::string html = "<p class=\"sub\">" + std::string(kCompareMethod) + "</p>";
    for (std::size_t i = 1; i < runs.size(); ++i) {
        html += "<table><tr><th></th><th>" + RunSwatch(i) + "/ " + RunSwatch(0) +
                "ratio</th><th>95 % interval</th><th>verdict</th></tr>";
        for (const ComparedFigure& figure : CompareResults(*runs.front().result, *runs[i].result)) {
            html += "<tr><td>" + HtmlEscaped(figure.name) + "</td>";
            // The negated test also catches a NaN ratio. Such a figure keeps its row, with dashes
            // in place of numbers.
            if (!figure.ratio || !(figure.ratio->ratio > 0.0)) {
                html += "<td class=\"num\">–</td><td class=\"num\">–</td><td>–</td></tr>";
                continue;
            }
            const Ratio& r = *figure.ratio;
            // Only low is tested before both ends are read, so the two must be set together.
            // VerdictText's word doubles as the CSS class, which is how kStyle colours faster and
            // slower; Unknown gets a fixed class name that kStyle leaves plain.
            html += "<td class=\"num\">" + Fixed(r.ratio, 3) + "</td><td class=\"num\">" +
                    (r.low ? Fixed(*r.low, 3) + " – " + Fixed(*r.high, 3) : std::string("–")) +
                    "</td><td class=\"verdict " +
                    (r.verdict == Verdict::Unknown ? "unknown" : VerdictText(r.verdict)) + "\">" +
                    VerdictText(r.verdict) + "</td></tr>";
        }
        html += "</table>";
    }
    return html;
}

// Each run's start-up step by step, with a bar for its share; runs written
// before the steps were kept show only their total.
std::string StartupTable(const std::vector<ReportRun>& runs) {
    std::string html = "<table><tr><th>Step</th>";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        html += "<th>" + RunSwatch(i) + "ms</th><th style=\"width:160px\"></th>";
    }
    html += "</tr>";
    // Runs one pass beyond the last step, and that pass is the total. Each lookup by step is
    // guarded by total, so the extra index is never used.
    for (int step = 0; step <= kStartupStepCount; ++step) {
        const bool total = step == kStartupStepCount;
        html += "<tr><td>" +
                std::string(total ? "<b>start-up</b>" : kStartupStepNames[step].label) + "</td>";
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const BenchmarkResult& r = *runs[i].result;
            if (!total && !r.startup) {
                html += "<td class=\"num\">–</td><td></td>";
                continue;
            }
            const double ms = total ? r.startupMs : r.startup->stepMs[step];
            // The share is of the run's own start-up: 120 ms out of 800 ms gives 15.0 %. A total
            // of zero gives bars of no share, and the cap holds a step longer than the total
            // inside its cell.
            const double share =
                r.startupMs > 0.0 ? std::min(100.0, 100.0 * ms / r.startupMs) : 0.0;
            html += "<td class=\"num\">" + Fixed(ms, 1) + "</td><td><div class=\"bar\" " +
                    "style=\"width:" + Fixed(share, 1) + "%;background:" + RunColour(i) +
                    "\"></div></td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

} // namespace

std::string ReportHtml(const std::string& title, const std::vector<ReportRun>& runs,
                       const std::vector<std::string>& thumbnails) {
    // The policy admits just what the page uses: inline styles for swatches and bars, and data:
    // images for the thumbnails. A script, web font or linked picture added later would be blocked
    // by the browser.
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "img-src data:; style-src 'unsafe-inline'\">"
                       "<title>" +
                       HtmlEscaped(title) + "</title><style>" + kStyle + "</style></head><body>";
    html += "<h1>" + HtmlEscaped(title) + "</h1><div class=\"sub\">The demo's 135 seconds";
    // Speed and number of timed runs in the subtitle are the first result's; MachineTable and
    // Headline show those of the others.
    html += runs.empty() ? "" : " at speed " + Fixed(runs.front().result->settings.speed, 2);
    html += "; frame times as measured, every frame";
    html += runs.empty()
                ? std::string{}
                : ", of " + std::to_string(runs.front().result->runs.size()) +
                      (runs.front().result->runs.size() == 1 ? " timed run" : " timed runs");
    html += ".</div>";
    // The sections below read runs.front(), so an empty list ends here with a complete, closed
    // page.
    if (runs.empty()) {
        return html + "</body></html>\n";
    }
    html += "<h2>Machine and settings</h2>" + MachineTable(runs);
    html += "<h2>Whole run</h2>";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        html += Headline(runs[i], i);
    }
    html += "<h2>Frame time over the story</h2>" + FrameTimeGraph(runs);
    html += "<h2>Frame-time histogram</h2>" + FrameTimeHistogram(runs);
    html += "<h2>Segments</h2>" + SegmentTable(runs, thumbnails);
    // The first result is the baseline, so the order of runs decides which way the ratios read.
    if (runs.size() > 1) {
        html += "<h2>Against " + HtmlEscaped(runs.front().label) + "</h2>" + ComparisonTables(runs);
    }
    html += "<h2>Start-up</h2>" + StartupTable(runs);
    return html + "</body></html>\n";
}
