#pragma once

#include "Core/Utilities/LruCache.h"

#include <cstddef>
#include <optional>

namespace velotrine {

// The last few results of a costly computation by its inputs, compared by value: the texts of
// a frame are laid out and named again on every frame with the same words. `Hash` gives equal
// inputs equal numbers. Thread-safe; the least recently used result goes beyond `capacity`.
// Two threads missing one input at once both compute it.
template <typename Inputs, typename Result, typename Hash> class RecentlyComputed {
public:
    explicit RecentlyComputed(std::size_t capacity)
        : m_results(capacity, capacity)
    {
    }

    template <typename Compute> Result get(const Inputs& inputs, Compute&& compute)
    {
        if (std::optional<Result> kept = m_results.get(inputs))
            return *kept;
        Result result = compute();
        m_results.insert(inputs, result, 1); // each result costs one of the capacity
        return result;
    }

private:
    LruCache<Inputs, Result, Hash> m_results;
};

} // namespace velotrine
