#include "Core/Utilities/ParallelParts.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace velotrine {

namespace {

constexpr int kMaxParts = 4;

} // namespace

int parallelPartsFor(qsizetype count)
{
    if (count < kParallelListMinimum)
        return 1;
    const int cores = std::max(1, QThread::idealThreadCount());
    return std::min(kMaxParts, cores);
}

PartRange partRange(qsizetype count, int parts, int part)
{
    return { count * part / parts, count * (part + 1) / parts };
}

void runInParts(int parts, const std::function<void(int part)>& body)
{
    std::vector<std::exception_ptr> failures(std::size_t(std::max(parts, 1)));
    const auto run = [&](int part) {
        try {
            body(part);
        } catch (...) {
            failures[std::size_t(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(std::max(parts - 1, 0)));
    for (int part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(run, part);
        } catch (const std::system_error&) {
            // No thread to be had: the part runs here, after the others were started.
            run(part);
        }
    }
    run(0);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace velotrine
