/*
 * Lays out several runs as a plain text table: a legend that gives each run a letter, a heading,
 * one row per segment of the first run, and the whole run as the last row. Frame rates come from
 * the same geometric means that CompareRuns divides, so a ratio column agrees with the fps columns
 * up to rounding. CompareResults runs once per later run before the rows are built, and each row
 * then picks its figure by index.
 */
#include "benchmark/CompareTable.h"

#include <cstdio>

#include "benchmark/CompareVerdict.h"

namespace {

std::string Cell(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Index 0, the first run, is A, which is why the headings can spell out "/A" and "vs A".
char Letter(std::size_t i) {
    return static_cast<char>('A' + i);
}

// " 0.97 0.91-1.03 same": the ratio, its interval and the verdict.
std::string RatioCells(const std::optional<Ratio>& r) {
    char text[64];
    if (!r || !(r->ratio > 0.0)) {
        std::snprintf(text, sizeof(text), " %6s %11s %-11s", "-", "-", "-");
    } else if (!r->low) {
        // With a single run on either side there is a ratio but no interval, so a dash fills that
        // column.
        std::snprintf(text, sizeof(text), " %6.3f %11s %-11s", r->ratio, "-",
                      VerdictText(r->verdict));
    } else {
        std::snprintf(text, sizeof(text), " %6.3f %5.3f-%5.3f %-11s", r->ratio, *r->low, *r->high,
                      VerdictText(r->verdict));
    }
    return text;
}

} // namespace

std::string CompareTable(const std::vector<ReportRun>& runs) {
    std::string table;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::size_t count = runs[i].result->runs.size();
        table += std::string(1, Letter(i)) + ": " + runs[i].label + " (" + std::to_string(count) +
                 (count == 1 ? " run" : " runs") + ")\n";
    }
    char head[96];
    std::snprintf(head, sizeof(head), "%-22s %13s", "segment", "demo time s");
    table += head;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        table += "     " + std::string(1, Letter(i)) + " fps";
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
        char block[64];
        std::snprintf(block, sizeof(block), "    %c/A  95 %% interval %c vs A%s", Letter(i),
                      Letter(i), i + 1 < runs.size() ? "     " : "");
        table += block;
    }
    table += "\n";
    // The first run sets the rows and their names, so `runs` must not be empty.
    const BenchmarkResult& first = *runs.front().result;
    std::vector<std::vector<ComparedFigure>> compared;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        compared.push_back(CompareResults(first, *runs[i].result));
    }
    // Row 0 is the whole run, row k + 1 segment k; the whole run comes last.
    const std::size_t rows = first.segments.size() + 1;
    for (std::size_t row = 1; row <= rows; ++row) {
        // With three segments rows is 4: rows 1 to 3 give figures 1 to 3, and row 4 wraps to 0,
        // the whole run.
        const std::size_t figure = row % rows;
        const bool whole = figure == 0;
        // Wraps round to a huge value on the whole-run row, so each use of k below is guarded by
        // `whole`.
        const std::size_t k = figure - 1;
        std::snprintf(head, sizeof(head), "%-22s %13s",
                      whole ? "whole run" : first.segments[k].segment.name.c_str(),
                      whole ? ""
                            : (Cell("%5.1f", first.segments[k].segment.start) + "-" +
                               Cell("%5.1f", first.segments[k].segment.end))
                                  .c_str());
        std::string line = head;
        for (const ReportRun& run : runs) {
            const BenchmarkResult& r = *run.result;
            // A later run may have fewer segments than the first; its fps cell is then a dash, as
            // is its ratio.
            const bool known = whole || k < r.segments.size();
            line += known
                        ? Cell(" %9.1f", whole ? WholeRunSpread(r).mean : SegmentSpread(r, k).mean)
                        : std::string("         -");
        }
        for (const std::vector<ComparedFigure>& figures : compared) {
            line += RatioCells(figures[figure].ratio);
        }
        // The verdict is padded to 11 characters, which would leave blanks at the line's end.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        table += line + "\n";
    }
    return table;
}
