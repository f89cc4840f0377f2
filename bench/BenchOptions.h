#pragma once

// The option every benchmark takes: `--smoke` runs its smallest case once, so the test run can
// check that it still runs to its end (scripts/run-tests.sh runs them all so). Its figures then
// mean nothing.

#include <cstring>

namespace velotrine::bench {

namespace detail {
inline bool smokeRun = false;
} // namespace detail

// Takes `--smoke` out of the arguments, so the benchmark's own keep their places; the first
// thing main does, before an application object reads them.
inline void readOptions(int& argc, char** argv)
{
    if (argc < 1)
        return;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            detail::smokeRun = true;
        else
            argv[kept++] = argv[i];
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
}

inline bool smokeRun() { return detail::smokeRun; }

// A count or size of the benchmark: `full` when it measures, `smoke` in a smoke run.
template <typename T> T fullOrSmoke(T full, T smoke) { return detail::smokeRun ? smoke : full; }

} // namespace velotrine::bench
