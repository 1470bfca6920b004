#pragma once

// Medians of timed runs, for the benchmarks.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// The middle value (the upper of the two middle ones for an even count); 0 for no values.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median wall time of `runs` calls of `work`, in milliseconds.
template <typename Work>
double median_ms(int runs, Work&& work)
{
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return median(std::move(times));
}

}  // namespace bench
