#pragma once

#include <barrier>
#include <cstddef>
#include <thread>
#include <vector>

namespace velotrine::test {

// What `each(i)` gives on each of `count` threads, released together so that they race for
// whatever they share, in the order of i.
template <typename Result, typename Each> std::vector<Result> resultsAtOnce(int count, Each each)
{
    std::barrier start(count);
    std::vector<Result> results(static_cast<std::size_t>(count));
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[std::size_t(i)] = each(i);
        });
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

} // namespace velotrine::test
