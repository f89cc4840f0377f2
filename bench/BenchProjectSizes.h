#pragma once

// One gesture's steps on a large and on a small project, in drags that alternate between the
// two so that a change in the shared machine's load falls on both sizes alike: the p50 and p95
// of each size and their ratio, printed from the same run.
//
// Instructions per step, repeatable on a busy machine: under callgrind each step's costs (of
// every thread) are dumped apart, named for the project's size, so that
//   valgrind --tool=callgrind --combine-dumps=yes --dump-instr=no BENCH --rounds 1 --sizes-only
// gives one part per step ("desc: Trigger: Client Request: large project step", "totals: N").
#include "BenchTiming.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS ((void)0)
#define CALLGRIND_DUMP_STATS_AT(label) ((void)(label))
#endif

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace velotrine::bench {

// The wall time of one step (ms).
using TimedStep = double (*)(const std::function<void()>& step);

// The wall time of a step, its costs dumped under callgrind with `label`.
inline double measuredStep(const std::function<void()>& step, const char* label)
{
    CALLGRIND_ZERO_STATS;
    const Clock::time_point start = Clock::now();
    step();
    const double ms = elapsedMs(start);
    CALLGRIND_DUMP_STATS_AT(label);
    return ms;
}

inline double stepOnLargeProject(const std::function<void()>& step) { return measuredStep(step, "large project step"); }

inline double stepOnSmallProject(const std::function<void()>& step) { return measuredStep(step, "small project step"); }

// The drags on one project, each its steps in order (ms). The first drag on a project warms
// its caches and is not counted, but its first step is the cold first step.
struct GestureSteps {
    std::vector<std::vector<double>> drags;
    double coldFirstStep = 0;

    void addDrag(const std::vector<double>& drag, bool warmUp)
    {
        if (drag.empty())
            return;
        if (warmUp)
            coldFirstStep = drag.front();
        else
            drags.push_back(drag);
    }
    std::vector<double> steps() const
    {
        std::vector<double> all;
        for (const std::vector<double>& drag : drags)
            all.insert(all.end(), drag.begin(), drag.end());
        return all;
    }
};

// The options the two benchmarks share: `--rounds N` counted drags on each size after the
// warm-up drag (at least 1), and `--sizes-only` to run the size comparison alone (what
// callgrind counts).
struct SizeOptions {
    int rounds = 5;
    bool sizesOnly = false;

    static SizeOptions parse(int argc, char** argv, int defaultRounds)
    {
        SizeOptions options;
        options.rounds = defaultRounds;
        for (int i = 1; i < argc; ++i) {
            const QByteArray argument(argv[i]);
            if (argument == "--sizes-only")
                options.sizesOnly = true;
            else if (argument == "--rounds" && i + 1 < argc)
                options.rounds = std::max(1, QByteArray(argv[++i]).toInt());
        }
        return options;
    }
};

// The mean, p50, p95 and first steps of each size (`smallLabel` follows the small project's
// figure names), then the ratios of the large project's p50 and p95 to the small one's: over
// all steps, and the median of the ratios of the drags made one after the other (the same
// load on both).
inline void printSizeComparison(const char* gesture, const GestureSteps& large, const GestureSteps& small,
    const char* smallLabel, qsizetype largeClips, qsizetype smallClips)
{
    const auto mean = [](const std::vector<double>& values) {
        double total = 0;
        for (const double value : values)
            total += value;
        return values.empty() ? 0 : total / double(values.size());
    };
    const auto print = [&](const GestureSteps& drags, const char* label) {
        const std::vector<double> steps = drags.steps();
        std::printf("%s step%s, mean: %.3f ms\n", gesture, label, mean(steps));
        std::printf("%s step%s, p50: %.3f ms\n", gesture, label, percentile(steps, 0.5));
        std::printf("%s step%s, p95: %.3f ms\n", gesture, label, percentile(steps, 0.95));
        std::printf("%s first step%s (first drag, cold): %.3f ms\n", gesture, label, drags.coldFirstStep);
        double worstFirst = 0;
        for (const std::vector<double>& drag : drags.drags)
            worstFirst = std::max(worstFirst, drag.front());
        std::printf(
            "%s first step%s, worst of %zu more drags: %.3f ms\n", gesture, label, drags.drags.size(), worstFirst);
        std::printf("%s steps%s: %zu (after a warm-up drag)\n", gesture, label, steps.size());
    };
    print(large, "");
    print(small, smallLabel);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    for (const double fraction : { 0.5, 0.95 }) {
        std::vector<double> paired;
        for (std::size_t i = 0; i < std::min(large.drags.size(), small.drags.size()); ++i)
            paired.push_back(ratio(percentile(large.drags[i], fraction), percentile(small.drags[i], fraction)));
        std::printf("%s step p%.0f, %lld clips to %lld: %.2f (median of %zu paired drags: %.2f)\n", gesture,
            100 * fraction, static_cast<long long>(largeClips), static_cast<long long>(smallClips),
            ratio(percentile(large.steps(), fraction), percentile(small.steps(), fraction)), paired.size(),
            median(paired));
    }
}

} // namespace velotrine::bench
