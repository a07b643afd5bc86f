/*
 * Expands a plan into configurations, one for each planned API and code path, and plays their
 * series in rounds through the caller's `play`. Publishing is a separate phase after the rounds,
 * so each early return inside them leaves without touching a results folder. The exit code is
 * gathered with std::max: a later success cannot hide an earlier failure. The joint report comes
 * last and covers the configurations whose own folder was published.
 */
#include "benchmark/BenchmarkPlan.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* ApiKey(GraphicsApi api) {
    return api == GraphicsApi::Vulkan ? "vulkan" : "gl";
}

// The APIs the runs draw with: with allApis, Vulkan only where it can run.
std::vector<GraphicsApi> PlannedApis(const BenchmarkPlan& plan) {
    if (!plan.allApis) {
        return {plan.api};
    }
    // OpenGL goes in unconditionally, so the list is never empty; a machine without Vulkan costs a
    // message, not the exit code.
    std::vector<GraphicsApi> apis{GraphicsApi::OpenGl};
    if (std::string why; GraphicsApiAvailable(GraphicsApi::Vulkan, plan.gpu, why)) {
        apis.push_back(GraphicsApi::Vulkan);
    } else {
        std::fprintf(stderr, "%s: no Vulkan run: %s\n", plan.program, why.c_str());
    }
    return apis;
}

const char* Title(const BenchmarkPlan& plan) {
    if (plan.allApis && plan.allPaths) {
        return "Orvanta benchmark: every API and code path";
    }
    return plan.allApis ? "Orvanta benchmark: every API" : "Orvanta benchmark: every code path";
}

// One API and code path with its series of runs.
struct Configuration {
    GraphicsApi api;
    int path;
    std::string folder; // below the results folder: "", "gl", "vulkan/codepath-2"...
    RunSeries series;
    bool skipped = false; // the device does not offer the path
};

// The API is the outer loop and the path the inner one: with both flags and Vulkan present this
// gives gl/codepath-1 to gl/codepath-3, then the three of vulkan. The same order sets the turns
// within a round and the order of the results.
std::vector<Configuration> Configurations(const BenchmarkPlan& plan) {
    const std::vector<int> paths =
        plan.allPaths ? std::vector<int>{1, 2, 3} : std::vector<int>{plan.codePath};
    const bool several = plan.allPaths || plan.allApis;
    // Taken once, before the loops, so that all series taking turns share one start time instead
    // of each having its own.
    const RunSeries::Clock::time_point epoch = RunSeries::Clock::now();
    std::vector<Configuration> configurations;
    for (const GraphicsApi api : PlannedApis(plan)) {
        for (const int path : paths) {
            std::string folder = plan.allApis ? ApiKey(api) : "";
            if (plan.allPaths) {
                folder +=
                    (folder.empty() ? "" : "/") + std::string("codepath-") + std::to_string(path);
            }
            // One path among all must be measured in itself; a single one in
            // the path the run starts in.
            configurations.push_back(
                {api, path, folder,
                 RunSeries(plan.speed, plan.runs, stderr, plan.allPaths ? path : 0)});
            if (several) {
                configurations.back().series.TakeTurns(folder + ": ", epoch);
            }
        }
    }
    return configurations;
}

} // namespace

int RunBenchmark(const BenchmarkPlan& plan, const PlayPath& play) {
    std::vector<Configuration> configurations = Configurations(plan);
    int exitCode = 0;
    // Turn by turn until every configuration has its runs (a single one
    // plays all of its runs in its one turn).
    for (bool more = true; more;) {
        more = false;
        for (Configuration& c : configurations) {
            if (c.skipped || c.series.Done()) {
                continue;
            }
            if (plan.stopRequested()) {
                return 1;
            }
            const std::optional<int> loopExit = play(c.api, c.path, c.series);
            // No exit code means the path was refused. That ends a plan with a single path, but
            // among all paths it only drops this configuration from later rounds and from
            // publishing.
            if (!loopExit) {
                if (!plan.allPaths) {
                    std::fprintf(stderr, "%s: the device does not offer code path %d\n",
                                 plan.program, c.path);
                    return 1;
                }
                c.skipped = true;
                continue;
            }
            exitCode = std::max(exitCode, *loopExit);
            // Asked again because a stop may arrive while `play` runs; the result is at least 1
            // even if the program's loop returned 0.
            if (!c.series.Finished() || plan.stopRequested()) {
                return std::max(exitCode, 1);
            }
            if (!c.series.Whole()) {
                std::fprintf(stderr, "%s: %s: no results written\n", plan.program,
                             c.series.Shortfall());
                return 1;
            }
            more = more || !c.series.Done();
        }
    }
    std::vector<BenchmarkResult> results;
    for (const Configuration& c : configurations) {
        if (c.skipped) {
            continue;
        }
        const std::string dir = plan.dir + (c.folder.empty() ? "" : "/" + c.folder);
        const int published = PublishRun(plan.program, dir, c.series.Result(), c.series.Pictures());
        exitCode = std::max(exitCode, published);
        // A folder that failed stays out of the joint report, while the remaining configurations
        // are still published.
        if (published == 0) {
            results.push_back(c.series.Result());
        }
    }
    if (!plan.allPaths && !plan.allApis) {
        return exitCode;
    }
    // Reached when every configuration was skipped or failed to publish; skipping alone leaves
    // exitCode at 0, hence the 1.
    if (results.empty()) {
        return std::max(exitCode, 1);
    }
    return std::max(exitCode, PublishPaths(plan.program, plan.dir, Title(plan), results));
}
