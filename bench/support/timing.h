#pragma once

// Medians of timed runs, for the benchmarks.

#include <algorithm>
#include <chrono>
#include <ctime>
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

// The process's CPU time so far, in milliseconds.
inline double process_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct WallAndCpu {
    double wall_ms = 0;
    double cpu_ms = 0;
};

// The medians of the wall time and of the process's CPU time of `runs` calls of `work`. On a
// machine busy with other work the wall time grows with the load; the CPU time shows what the
// work itself costs.
template <typename Work>
WallAndCpu median_wall_and_cpu_ms(int runs, Work&& work)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < runs; ++i) {
        const double cpu_start = process_cpu_ms();
        walls.push_back(median_ms(1, work));
        cpus.push_back(process_cpu_ms() - cpu_start);
    }
    return {median(std::move(walls)), median(std::move(cpus))};
}

}  // namespace bench
