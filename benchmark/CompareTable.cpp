#include "benchmark/CompareTable.h"

#include <cstdio>

namespace {

std::string Cell(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string Row(const std::string& name, const std::string& time,
                const std::vector<const FrameStats*>& stats) {
    char head[96];
    std::snprintf(head, sizeof(head), "%-22s %13s", name.c_str(), time.c_str());
    std::string line = head;
    for (const FrameStats* s : stats) {
        line += s != nullptr ? Cell(" %9.1f", s->averageFps) : std::string("         -");
    }
    for (std::size_t i = 1; i < stats.size(); ++i) {
        const bool known = stats[0] != nullptr && stats[i] != nullptr && stats[0]->averageFps > 0.0;
        line += known ? Cell(" %7.2f", stats[i]->averageFps / stats[0]->averageFps)
                      : std::string("       -");
    }
    return line + "\n";
}

} // namespace

std::string CompareTable(const std::vector<ReportRun>& runs) {
    std::string table;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        table += std::string(1, static_cast<char>('A' + i)) + ": " + runs[i].label + "\n";
    }
    char head[96];
    std::snprintf(head, sizeof(head), "%-22s %13s", "segment", "demo time s");
    table += head;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        table += "     " + std::string(1, static_cast<char>('A' + i)) + " fps";
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
        table += "     " + std::string(1, static_cast<char>('A' + i)) + "/A";
    }
    table += "\n";
    const auto& first = runs.front().result->segments;
    for (std::size_t k = 0; k < first.size(); ++k) {
        std::vector<const FrameStats*> stats;
        for (const ReportRun& run : runs) {
            const auto& segments = run.result->segments;
            stats.push_back(k < segments.size() ? &segments[k].stats : nullptr);
        }
        table +=
            Row(first[k].segment.name,
                Cell("%5.1f", first[k].segment.start) + "-" + Cell("%5.1f", first[k].segment.end),
                stats);
    }
    std::vector<const FrameStats*> whole;
    for (const ReportRun& run : runs) {
        whole.push_back(&run.result->summary);
    }
    return table + Row("whole run", "", whole);
}
