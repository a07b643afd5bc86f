#include "benchmark/BenchmarkPlan.h"

#include <algorithm>
#include <cstdio>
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

} // namespace

int RunBenchmark(const BenchmarkPlan& plan, const PlayPath& play) {
    const std::vector<int> paths =
        plan.allPaths ? std::vector<int>{1, 2, 3} : std::vector<int>{plan.codePath};
    const bool several = plan.allPaths || plan.allApis;
    std::vector<BenchmarkResult> results;
    int exitCode = 0;
    for (const GraphicsApi api : PlannedApis(plan)) {
        for (const int path : paths) {
            // One path among all must be measured in itself; a single one in
            // the path the run starts in.
            RunSeries series(plan.speed, plan.runs, stderr, plan.allPaths ? path : 0);
            const std::optional<int> loopExit = play(api, path, series);
            if (!loopExit) {
                if (!plan.allPaths) {
                    std::fprintf(stderr, "%s: the device does not offer code path %d\n",
                                 plan.program, path);
                    return 1;
                }
                continue;
            }
            exitCode = std::max(exitCode, *loopExit);
            if (!series.Finished()) {
                return std::max(exitCode, 1);
            }
            if (!series.Whole()) {
                std::fprintf(stderr, "%s: %s: no results written\n", plan.program,
                             series.Shortfall());
                return 1;
            }
            const std::string dir = plan.dir +
                                    (plan.allApis ? "/" + std::string(ApiKey(api)) : "") +
                                    (plan.allPaths ? "/codepath-" + std::to_string(path) : "");
            const int published = PublishRun(plan.program, dir, series.Result(), series.Pictures());
            exitCode = std::max(exitCode, published);
            if (published == 0) {
                results.push_back(series.Result());
            }
        }
    }
    if (!several) {
        return exitCode;
    }
    if (results.empty()) {
        return std::max(exitCode, 1);
    }
    return std::max(exitCode, PublishPaths(plan.program, plan.dir, Title(plan), results));
}
