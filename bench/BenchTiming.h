#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// Timing and the one report line of the screen benchmarks.
namespace BenchTiming {

inline double timed(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "BENCH <name> ours_ms=<x> baseline_ms=<y> ratio=<x/y>" of the medians.
inline void report(const char *name, const std::vector<double> &ours, const std::vector<double> &baseline)
{
    const double oursMs = median(ours);
    const double baselineMs = median(baseline);
    std::printf("BENCH %s ours_ms=%.3f baseline_ms=%.3f ratio=%.3f\n", name, oursMs, baselineMs, oursMs / baselineMs);
    std::fflush(stdout);
}

} // namespace BenchTiming
