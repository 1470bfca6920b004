#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace parquet {

// Runs task(i) for every i from 0 to count - 1 on up to `workers` threads, the calling thread
// being one of them, and returns when all have run. Each thread takes the next index from `order`
// (a permutation of the indices, larger tasks first, for a better balance) or, when `order` is
// empty, in increasing order. On one thread the first exception ends the run; on several, every
// task still runs and the exception of the lowest failing index is rethrown. A thread that cannot
// be started leaves its share to the others.
void run_tasks(size_t count, size_t workers, const std::function<void(size_t)>& task,
               std::span<const size_t> order = {});

}  // namespace parquet
