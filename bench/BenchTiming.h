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

// The times of a benchmark's rounds, ours against the baseline; the first rounds
// only warm up and are not kept.
class Rounds
{
public:
    Rounds(int warmUp, int measured) : m_warmUp(warmUp), m_count(warmUp + measured) {}

    int count() const { return m_count; }
    void add(int round, double oursMs, double baselineMs)
    {
        if (round < m_warmUp)
            return;
        m_ours.push_back(oursMs);
        m_baseline.push_back(baselineMs);
    }
    // "BENCH <name> ours_ms=<x> baseline_ms=<y> ratio=<x/y>" of the medians.
    void report(const char *name) const
    {
        const double oursMs = median(m_ours);
        const double baselineMs = median(m_baseline);
        std::printf("BENCH %s ours_ms=%.3f baseline_ms=%.3f ratio=%.3f\n", name, oursMs, baselineMs,
                    oursMs / baselineMs);
        std::fflush(stdout);
    }

private:
    int m_warmUp;
    int m_count;
    std::vector<double> m_ours;
    std::vector<double> m_baseline;
};

} // namespace BenchTiming
