/*
 * Spreads an index range over short-lived threads that claim blocks from a shared atomic counter.
 * The worker count is process-wide and is read once per call.
 */
#include "Parallel.h"

#include <atomic>
#include <thread>
#include <vector>

namespace datagen {

namespace {
std::atomic<int> gWorkers{2};
}

void SetWorkerCount(int workers) {
    gWorkers = workers < 1 ? 1 : workers;
}
int WorkerCount() {
    return gWorkers;
}

void ParallelFor(int count, const std::function<void(int)>& body) {
    const int workers = gWorkers;
    if (workers <= 1 || count < 2) {
        for (int i = 0; i < count; ++i) {
            body(i);
        }
        return;
    }
    // Small blocks handed out on demand balance rows of uneven cost.
    constexpr int kBlock = 4;
    std::atomic<int> next{0};
    auto run = [&] {
        for (;;) {
            // Each fetch_add claims a distinct block, so no index runs twice; the last block is
            // cut at count.
            int start = next.fetch_add(kBlock);
            if (start >= count) {
                return;
            }
            int end = start + kBlock < count ? start + kBlock : count;
            for (int i = start; i < end; ++i) {
                body(i);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t) {
        threads.emplace_back(run);
    }
    // The calling thread works too, hence workers - 1 threads above. Joining keeps the captured
    // locals alive until all are done.
    run();
    for (auto& t : threads) {
        t.join();
    }
}

} // namespace datagen
