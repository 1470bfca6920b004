// The wheel search against the best known sizes, and the exhaustive check's speed.
//   bench_wheels [budget-ms]
// For pools of 10 to 20 numbers and "3 if 3" and "4 if 4": the size found within the budget (2 s
// by default), the Schönheim bound and the published best known size where the table has one;
// every wheel is checked. Then the time the largest requests (30 numbers) take against the
// budget, and the check of a 30-number pool with m = 6, median of several runs.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/timing.h"
#include "wheels/known_wheel_sizes.h"
#include "wheels/wheel.h"
#include "wheels/wheel_search.h"

namespace {

wheels::NumberMask first_numbers(int v)
{
    std::vector<int> numbers;
    for (int n = 1; n <= v; ++n)
        numbers.push_back(n);
    return wheels::mask_of(numbers);
}

}  // namespace

int main(int argc, char* argv[])
{
    using namespace wheels;
    const int budget_ms = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::printf("%-6s %-6s %8s %10s %10s %8s %10s %7s\n", "pool", "t if m", "found", "Schonheim",
                "best known", "over %", "moves", "check");
    for (const int t : {3, 4}) {
        for (int v = 10; v <= 20; ++v) {
            SearchOptions options;
            options.pool = first_numbers(v);
            options.guarantee = {t, t};
            options.time_budget = std::chrono::milliseconds(budget_ms);
            const SearchResult r = build_wheel(options);
            const CheckResult c = check(options.pool, r.tickets, options.guarantee);
            const auto known = best_known(v, options.guarantee);
            char known_text[16] = "-";
            char over[16] = "-";
            if (known) {
                std::snprintf(known_text, sizeof known_text, "%llu",
                              (unsigned long long)known->size);
                std::snprintf(over, sizeof over, "%.1f",
                              100.0 * (double(r.tickets.size()) / double(known->size) - 1.0));
            }
            std::printf("%-6d %d if %d %8zu %10llu %10s %8s %10llu %7s\n", v, t, t,
                        r.tickets.size(), (unsigned long long)schonheim_bound(v, kTicketSize, t),
                        known_text, over, (unsigned long long)r.moves,
                        c.holds() ? "holds" : "FAILS");
        }
    }

    // The largest requests keep to the budget too: their time from the call to the wheel.
    std::printf("\n");
    for (const Guarantee g : {Guarantee{3, 6}, Guarantee{4, 6}, Guarantee{5, 5}}) {
        SearchOptions o;
        o.pool = first_numbers(30);
        o.guarantee = g;
        o.time_budget = std::chrono::milliseconds(budget_ms);
        SearchResult r;
        const double ms = bench::median_ms(1, [&] { r = build_wheel(o); });
        std::printf("build, 30-number pool, %d if %d: %zu tickets in %.0f ms (budget %d ms), %s\n",
                    g.t, g.m, r.tickets.size(), ms, budget_ms,
                    check(o.pool, r.tickets, g).holds() ? "holds" : "FAILS");
    }

    SearchOptions options;
    options.pool = first_numbers(30);
    options.guarantee = {3, 6};
    options.time_budget = std::chrono::milliseconds(budget_ms);
    const SearchResult wheel = build_wheel(options);
    CheckResult c;
    const double ms = bench::median_ms(7, [&] { c = check(options.pool, wheel.tickets, {3, 6}); });
    std::printf("\ncheck, 30-number pool, m = 6: %llu subsets, %zu tickets (3 if 6), %s: %.1f ms "
                "(median of 7)\n",
                (unsigned long long)c.subsets_checked, wheel.tickets.size(),
                c.holds() ? "holds" : "fails", ms);
    CheckResult c4;
    const double ms4 = bench::median_ms(7, [&] {
        c4 = check(options.pool, wheel.tickets, {4, 6});
    });
    std::printf("check, 30-number pool, 4 if 6 on the same tickets: %s, %.1f ms (median of 7)\n",
                c4.holds() ? "holds" : "fails", ms4);
    return 0;
}
