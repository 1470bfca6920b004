// A cap on the memory a read may take, shared by the threads that decode columns. Sizes come from
// the file, so every buffer is charged here before it is allocated.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "parquet/reader.h"

namespace parquet {

class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t max) : _max(max) { }

    void charge(uint64_t bytes)
    {
        uint64_t used = _used.load(std::memory_order_relaxed);
        for (;;) {
            if (bytes > _max || used > _max - bytes)
                throw Error("reading the file would take more than " + std::to_string(_max >> 20)
                            + " MiB of memory");
            if (_used.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed))
                return;
        }
    }
    void release(uint64_t bytes) { _used.fetch_sub(bytes, std::memory_order_relaxed); }

private:
    const uint64_t _max;
    std::atomic<uint64_t> _used{0};
};

// Holds a temporary charge for as long as the buffer it pays for lives.
class ScopedCharge {
public:
    explicit ScopedCharge(MemoryBudget& budget) : _budget(budget) { }
    ~ScopedCharge() { _budget.release(_bytes); }
    ScopedCharge(const ScopedCharge&) = delete;
    ScopedCharge& operator=(const ScopedCharge&) = delete;

    // Raises the charge to `bytes` (buffers are reused and only grow).
    void ensure(uint64_t bytes)
    {
        if (bytes <= _bytes)
            return;
        _budget.charge(bytes - _bytes);
        _bytes = bytes;
    }

private:
    MemoryBudget& _budget;
    uint64_t _bytes = 0;
};

}  // namespace parquet
