#pragma once

#include <functional>

namespace datagen {

// Number of worker threads ParallelFor uses (at least 1).
void SetWorkerCount(int workers);
int WorkerCount();

// Calls body(i) for every i in [0, count), spread over the worker threads in
// interleaved blocks. Each i must write only its own output, so the result does not
// depend on the number of workers.
void ParallelFor(int count, const std::function<void(int)>& body);

} // namespace datagen
