#pragma once

// Counts the calls of the global allocation functions made by one thread.
// Only test programs that compile CountingAllocator.cpp have the counting
// functions; elsewhere the counter stays at zero.

class AllocationCounter {
  public:
    // Counts this thread's allocations from now until destruction.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long Count() const;

  private:
    long start_;
};
