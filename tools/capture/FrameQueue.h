#pragma once

// Hands rendered frames from the render thread to the encoder thread: a ring
// of slots made once, so that no frame allocates. The render thread fills the
// slot Back() gives it and pushes it; the encoder thread takes Front(), uses
// it and pops it. Both wait while there is nothing for them.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

template <class Slot> class FrameQueue {
  public:
    explicit FrameQueue(std::vector<Slot> slots) : slots_(std::move(slots)) {}

    // A free slot to fill; waits while the encoder holds every slot.
    Slot& Back() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return pushed_ - popped_ < slots_.size(); });
        return slots_[pushed_ % slots_.size()];
    }
    void Push() {
        {
            std::lock_guard lock(mutex_);
            ++pushed_;
        }
        changed_.notify_all();
    }
    // No more frames will come.
    void Close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

    // The oldest filled slot; null once the queue is closed and empty.
    Slot* Front() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return popped_ < pushed_ || closed_; });
        return popped_ < pushed_ ? &slots_[popped_ % slots_.size()] : nullptr;
    }
    void Pop() {
        {
            std::lock_guard lock(mutex_);
            ++popped_;
        }
        changed_.notify_all();
    }

  private:
    std::vector<Slot> slots_;
    std::size_t pushed_ = 0;
    std::size_t popped_ = 0;
    bool closed_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};
