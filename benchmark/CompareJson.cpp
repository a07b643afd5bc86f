/*
 * Turns a comparison of benchmark results into the JSON of compare.json. Each result after the
 * first goes through CompareResults against the first, and the figures that come back are split:
 * the front one is the whole run, the rest are the segments in the first result's order. A figure
 * without a usable ratio keeps its keys, with null as their values.
 */
#include "benchmark/CompareJson.h"

#include <cmath>

#include "benchmark/CompareVerdict.h"

using nlohmann::ordered_json;

namespace {

// Four decimals; a ratio those would round to 0 (the low end of a very wide
// interval, on a loaded machine) keeps four significant digits, as a ratio is
// never 0.
ordered_json Rounded(double value) {
    const double decimals = std::round(value * 10000.0) / 10000.0;
    if (decimals != 0.0 || value <= 0.0) {
        return decimals;
    }
    // 0.0000123456 has a log10 near -4.9, so floor gives -5, the unit is 10^8, and 1234.56 rounds
    // to 1235, which comes back as 0.00001235.
    const double unit = std::pow(10.0, 3.0 - std::floor(std::log10(value)));
    return std::round(value * unit) / unit;
}

ordered_json FigureJson(const ComparedFigure& figure) {
    ordered_json json = {{"name", figure.name}};
    const bool known = figure.ratio && figure.ratio->ratio > 0.0;
    json["ratio"] = known ? Rounded(figure.ratio->ratio) : ordered_json(nullptr);
    json["low"] = known && figure.ratio->low ? Rounded(*figure.ratio->low) : ordered_json(nullptr);
    json["high"] =
        known && figure.ratio->high ? Rounded(*figure.ratio->high) : ordered_json(nullptr);
    // An unknown verdict becomes null here, not the "cannot tell" that VerdictText gives the
    // table.
    json["verdict"] = known && figure.ratio->verdict != Verdict::Unknown
                          ? ordered_json(VerdictText(figure.ratio->verdict))
                          : ordered_json(nullptr);
    return json;
}

ordered_json Side(const ReportRun& run, const std::string& file) {
    return {{"file", file}, {"label", run.label}, {"runs", run.result->runs.size()}};
}

} // namespace

// Needs at least one run and a file for each run, as both are indexed unchecked; a single run
// gives an empty "results" array.
ordered_json CompareJson(const std::vector<ReportRun>& runs,
                         const std::vector<std::string>& files) {
    ordered_json later = ordered_json::array();
    for (std::size_t i = 1; i < runs.size(); ++i) {
        const std::vector<ComparedFigure> figures =
            CompareResults(*runs.front().result, *runs[i].result);
        ordered_json segments = ordered_json::array();
        for (std::size_t k = 1; k < figures.size(); ++k) {
            segments.push_back(FigureJson(figures[k]));
        }
        ordered_json entry = Side(runs[i], files[i]);
        ordered_json whole = FigureJson(figures.front());
        whole.erase("name");
        entry["wholeRun"] = whole;
        entry["segments"] = segments;
        later.push_back(entry);
    }
    return {{"schema", kCompareSchema},
            {"method", kCompareMethod},
            {"first", Side(runs.front(), files.front())},
            {"results", later}};
}
