#include "assets/PicturePrefetch.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "image/ReaderMessages.h"
#include "platform/ThreadCensus.h"

namespace {

// Finished results held before the workers wait for the main thread to take
// some: enough to keep it busy, few enough to bound the memory they hold.
constexpr std::size_t kMaxReady = 2;
constexpr int kMaxWorkers = 4;
constexpr int kWorkerNice = 10;

PicturePrefetch* gActive = nullptr;

int DefaultWorkers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(processors), 1, kMaxWorkers);
}

} // namespace

PicturePrefetch::PicturePrefetch(std::vector<PictureRequest> requests, int workers) {
    // The main thread frees what the workers allocate. glibc would give each
    // worker a heap of its own, where that memory stays (resident and unused
    // by anyone else) for the life of the process; with one heap for every
    // thread it serves the next allocation, whoever makes it.
    mallopt(M_ARENA_MAX, 1);
    jobs_.reserve(requests.size());
    for (PictureRequest& request : requests) {
        jobs_.push_back({std::move(request), State::Waiting, nullptr});
    }
    const int count = workers < 0 ? DefaultWorkers() : std::min(workers, kMaxWorkers);
    for (int i = 0; i < count && !jobs_.empty(); ++i) {
        try {
            workers_.emplace_back(&PicturePrefetch::Work, this);
            NameThread(workers_.back(), "orvanta-picture");
        } catch (const std::system_error&) {
            break; // fewer workers; the taking thread does the rest
        }
    }
}

PicturePrefetch::~PicturePrefetch() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void PicturePrefetch::Work() {
    // The main thread is the start-up's critical path: a worker takes a
    // processor only when the main thread does not need it. When workers
    // starve (a busy machine), the main thread runs the requests itself.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto next = jobs_.end();
        changed_.wait(lock, [&] {
            if (stopping_) {
                return true;
            }
            next = std::find_if(jobs_.begin(), jobs_.end(),
                                [](const Job& job) { return job.state == State::Waiting; });
            return next == jobs_.end() || ready_ < kMaxReady;
        });
        if (stopping_ || next == jobs_.end()) {
            return;
        }
        next->state = State::Running;
        const PictureRequest& request = next->request;
        lock.unlock();
        auto result = std::make_unique<PreparedPicture>(PreparePicture(request));
        lock.lock();
        next->result = std::move(result);
        next->state = State::Done;
        ++ready_;
        changed_.notify_all();
    }
}

std::unique_ptr<PreparedPicture> PicturePrefetch::Take(const PictureRequest& request) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
        return j.state != State::Taken && j.request == request;
    });
    if (job == jobs_.end()) {
        return nullptr;
    }
    if (job->state == State::Waiting) {
        job->state = State::Taken;
        lock.unlock();
        return std::make_unique<PreparedPicture>(PreparePicture(request));
    }
    changed_.wait(lock, [&] { return job->state == State::Done; });
    job->state = State::Taken;
    --ready_;
    changed_.notify_all();
    return std::move(job->result);
}

PicturePrefetch* ActivePicturePrefetch() {
    return gActive;
}

UsePicturePrefetch::UsePicturePrefetch(PicturePrefetch* prefetch) : outer_(gActive) {
    gActive = prefetch;
}

UsePicturePrefetch::~UsePicturePrefetch() {
    gActive = outer_;
}

PreparedPicture ObtainPicture(const PictureRequest& request) {
    std::unique_ptr<PreparedPicture> taken = gActive != nullptr ? gActive->Take(request) : nullptr;
    PreparedPicture picture = taken ? std::move(*taken) : PreparePicture(request);
    PrintReaderMessages(picture.readerMessages);
    return picture;
}
