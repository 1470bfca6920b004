#pragma once

// The points a start-up benchmark program reports to bench_start_up: "at NAME NANOSECONDS" on
// standard output, the steady clock's reading, which every process on the machine shares.

#include <chrono>
#include <cstdio>

namespace bench {

inline void start_up_point(const char* name)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::printf("at %s %lld\n", name, static_cast<long long>(ns));
    std::fflush(stdout);
}

}  // namespace bench
