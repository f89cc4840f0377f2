#pragma once

#include <cstddef>
#include <list>
#include <mutex>

namespace velotrine {

// The last few results of a costly computation by its inputs, compared by value: the texts of
// a frame are laid out and named again on every frame with the same words. `Hash` gives equal
// inputs equal numbers, so most entries are passed over without comparing them: a frame's
// texts are looked up in the order they were kept, each behind all the others. Thread-safe;
// the least recently used result goes beyond `capacity`. Two threads missing one input at
// once both compute it.
template <typename Inputs, typename Result, typename Hash> class RecentlyComputed {
public:
    explicit RecentlyComputed(std::size_t capacity)
        : m_capacity(capacity)
    {
    }

    template <typename Compute> Result get(const Inputs& inputs, Compute&& compute)
    {
        const std::size_t hash = Hash {}(inputs);
        {
            std::lock_guard lock(m_mutex);
            for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
                if (entry->hash == hash && entry->inputs == inputs) {
                    m_entries.splice(m_entries.begin(), m_entries, entry);
                    return m_entries.front().result;
                }
            }
        }
        Result result = compute();
        std::lock_guard lock(m_mutex);
        m_entries.push_front({ hash, inputs, result });
        if (m_entries.size() > m_capacity)
            m_entries.pop_back();
        return result;
    }

private:
    struct Entry {
        std::size_t hash;
        Inputs inputs;
        Result result;
    };
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::list<Entry> m_entries; // guarded by m_mutex, most recent first
};

} // namespace velotrine
