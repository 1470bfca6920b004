// A cap on the memory a read may take, shared by the threads that decode columns. Sizes come from the
// file, so every buffer is charged here before it is allocated.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "parquet/reader.h"

namespace parquet {

class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t max) : max_(max) {}

    void charge(uint64_t bytes) {
        uint64_t used = used_.load(std::memory_order_relaxed);
        for (;;) {
            if (bytes > max_ || used > max_ - bytes)
                throw Error("reading the file would take more than " + std::to_string(max_ >> 20) +
                            " MiB of memory");
            if (used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed)) return;
        }
    }
    void release(uint64_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

private:
    const uint64_t max_;
    std::atomic<uint64_t> used_{0};
};

// Holds a temporary charge for as long as the buffer it pays for lives.
class ScopedCharge {
public:
    explicit ScopedCharge(MemoryBudget& budget) : budget_(budget) {}
    ~ScopedCharge() { budget_.release(bytes_); }
    ScopedCharge(const ScopedCharge&) = delete;
    ScopedCharge& operator=(const ScopedCharge&) = delete;

    // Raises the charge to `bytes` (buffers are reused and only grow).
    void ensure(uint64_t bytes) {
        if (bytes <= bytes_) return;
        budget_.charge(bytes - bytes_);
        bytes_ = bytes;
    }

private:
    MemoryBudget& budget_;
    uint64_t bytes_ = 0;
};

}  // namespace parquet
