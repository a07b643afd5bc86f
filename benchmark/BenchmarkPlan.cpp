#include "benchmark/BenchmarkPlan.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int RunBenchmark(const BenchmarkPlan& plan, const PlayPath& play) {
    const std::vector<int> paths =
        plan.allPaths ? std::vector<int>{1, 2, 3} : std::vector<int>{plan.codePath};
    std::vector<BenchmarkResult> results;
    int exitCode = 0;
    for (const int path : paths) {
        // One path among all must be measured in itself; a single one in the
        // path the run starts in.
        RunSeries series(plan.speed, plan.runs, stderr, plan.allPaths ? path : 0);
        const std::optional<int> loopExit = play(path, series);
        if (!loopExit) {
            if (!plan.allPaths) {
                std::fprintf(stderr, "%s: the device does not offer code path %d\n", plan.program,
                             path);
                return 1;
            }
            continue;
        }
        exitCode = std::max(exitCode, *loopExit);
        if (!series.Finished()) {
            return std::max(exitCode, 1);
        }
        if (!series.Whole()) {
            std::fprintf(stderr, "%s: %s: no results written\n", plan.program, series.Shortfall());
            return 1;
        }
        const std::string dir =
            plan.allPaths ? plan.dir + "/codepath-" + std::to_string(path) : plan.dir;
        const int published = PublishRun(plan.program, dir, series.Result(), series.Pictures());
        exitCode = std::max(exitCode, published);
        if (published == 0) {
            results.push_back(series.Result());
        }
    }
    if (!plan.allPaths) {
        return exitCode;
    }
    if (results.empty()) {
        return std::max(exitCode, 1);
    }
    return std::max(exitCode, PublishPaths(plan.program, plan.dir, results));
}
