#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <utility>

namespace velotrine {

// The last few results of a costly computation by its inputs, compared by value: the texts of
// a frame are laid out and named again on every frame with the same words. Thread-safe; the
// least recently used result goes beyond `capacity`. Two threads missing one input at once
// both compute it.
template <typename Inputs, typename Result> class RecentlyComputed {
public:
    explicit RecentlyComputed(std::size_t capacity)
        : m_capacity(capacity)
    {
    }

    template <typename Compute> Result get(const Inputs& inputs, Compute&& compute)
    {
        {
            std::lock_guard lock(m_mutex);
            for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
                if (entry->first == inputs) {
                    m_entries.splice(m_entries.begin(), m_entries, entry);
                    return m_entries.front().second;
                }
            }
        }
        Result result = compute();
        std::lock_guard lock(m_mutex);
        m_entries.emplace_front(inputs, result);
        if (m_entries.size() > m_capacity)
            m_entries.pop_back();
        return result;
    }

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::list<std::pair<Inputs, Result>> m_entries; // guarded by m_mutex, most recent first
};

} // namespace velotrine
