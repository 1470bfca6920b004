/*
 * Hands out task indices through one atomic counter shared by the calling thread and those it
 * starts, and keeps each exception in the slot of its index until all threads are joined.
 */
#include "parquet/parallel.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace parquet {

void run_tasks(size_t count, size_t workers, const std::function<void(size_t)>& task,
               std::span<const size_t> order)
{
    if (workers <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i)
            task(i);
        return;
    }
    std::vector<std::exception_ptr> errors(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t n = next++; n < count; n = next++) {
            const size_t i = order.empty() ? n : order[n];
            try {
                task(i);
            } catch (...) {
                // Threads claim different indices, so they write different slots without a lock.
                // An exception leaving a thread's function would end the process.
                errors[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);  // so that only starting a thread can fail below
    try {
        for (size_t t = 1; t < workers && t < count; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Out of threads: the ones running, and this one, share the work.
    }
    work();
    // The threads use this function's locals by reference, so they must end before it returns or
    // throws.
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

}  // namespace parquet
