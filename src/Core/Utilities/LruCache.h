#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace velotrine {

// A least-recently-used cache bounded by entry count and by total cost (bytes).
// Thread-safe: every member takes the cache's own mutex. Values are returned by copy,
// so store implicitly shared or small values (QImage, shared_ptr).
template <typename Key, typename Value, typename Hash = std::hash<Key>> class LruCache {
public:
    LruCache(std::size_t maxCount, std::size_t maxCost)
        : m_maxCount(maxCount)
        , m_maxCost(maxCost)
    {
    }

    std::optional<Value> get(const Key& key)
    {
        std::lock_guard lock(m_mutex); // guards everything below
        const auto found = m_index.find(key);
        if (found == m_index.end()) {
            if (isBeyond(key)) {
                ++m_hits;
                return m_beyond->value;
            }
            ++m_misses;
            return std::nullopt;
        }
        ++m_hits;
        m_order.splice(m_order.begin(), m_order, found->second);
        return found->second->value;
    }

    // The value without making it the most recent, so reading does not protect an entry.
    std::optional<Value> peek(const Key& key) const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return isBeyond(key) ? std::optional<Value>(m_beyond->value) : std::nullopt;
        return found->second->value;
    }

    bool contains(const Key& key) const
    {
        std::lock_guard lock(m_mutex);
        return m_index.find(key) != m_index.end() || isBeyond(key);
    }

    // An entry costlier than the whole budget is not kept.
    void insert(const Key& key, Value value, std::size_t cost)
    {
        std::lock_guard lock(m_mutex);
        if (isBeyond(key))
            m_beyond.reset();
        if (const auto found = m_index.find(key); found != m_index.end()) {
            m_cost -= found->second->cost;
            m_order.erase(found->second);
            m_index.erase(found);
        }
        store(key, std::move(value), cost);
    }

    // Keeps `value` unless the key holds one already, and returns the one kept: threads that
    // made a value for one key at once all go on with the same one, so what is keyed by its
    // identity (QImage::cacheKey) is not kept once per thread. An entry costlier than the whole
    // budget is not kept, and comes back as it was given.
    Value insertOrKept(const Key& key, Value value, std::size_t cost)
    {
        return keptOrStored(key, std::move(value), cost, false);
    }

    // insertOrKept for the one value in use that may cost more than the whole budget (a large
    // picture drawn on every frame): such a value is kept all the same, as the cache's only
    // entry beyond its budget, and the one beyond it before goes. So the cache holds at most
    // its budget and that one entry.
    Value insertOrKeptInUse(const Key& key, Value value, std::size_t cost)
    {
        return keptOrStored(key, std::move(value), cost, true);
    }

    // A new cost bound; entries beyond it go, least recent first.
    void setMaxCost(std::size_t maxCost)
    {
        std::lock_guard lock(m_mutex);
        m_maxCost = maxCost;
        while (!m_order.empty() && m_cost > m_maxCost) {
            const Entry& last = m_order.back();
            m_cost -= last.cost;
            m_index.erase(last.key);
            m_order.pop_back();
        }
    }

    // The most the one entry beyond the budget may cost (no bound until set); a dearer one is
    // not kept, and one kept already goes when it passes the new bound.
    void setMaxBeyondCost(std::size_t maxBeyondCost)
    {
        std::lock_guard lock(m_mutex);
        m_maxBeyondCost = maxBeyondCost;
        if (m_beyond && m_beyond->cost > m_maxBeyondCost)
            m_beyond.reset();
    }

    std::size_t maxCost() const
    {
        std::lock_guard lock(m_mutex);
        return m_maxCost;
    }

    void remove(const Key& key)
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_index.find(key); found != m_index.end()) {
            m_cost -= found->second->cost;
            m_order.erase(found->second);
            m_index.erase(found);
        }
        if (isBeyond(key))
            m_beyond.reset();
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_beyond.reset();
        m_order.clear();
        m_index.clear();
        m_cost = 0;
    }

    std::size_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_order.size() + (m_beyond ? 1 : 0);
    }
    // With the entry beyond the budget.
    std::size_t cost() const
    {
        std::lock_guard lock(m_mutex);
        return m_cost + (m_beyond ? m_beyond->cost : 0);
    }
    std::size_t hits() const
    {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }
    std::size_t misses() const
    {
        std::lock_guard lock(m_mutex);
        return m_misses;
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };

    // The caller holds the mutex.
    bool isBeyond(const Key& key) const { return m_beyond && m_beyond->key == key; }

    // The value the key holds, or `value` stored (as the one entry beyond the budget when
    // `inUse` and it costs more than the budget).
    Value keptOrStored(const Key& key, Value value, std::size_t cost, bool inUse)
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_index.find(key); found != m_index.end()) {
            m_order.splice(m_order.begin(), m_order, found->second);
            return found->second->value;
        }
        if (isBeyond(key))
            return m_beyond->value;
        if (inUse && cost > m_maxCost && cost <= m_maxBeyondCost && m_maxCount > 0) {
            m_beyond = Entry { key, value, cost };
            return value;
        }
        store(key, value, cost);
        return value;
    }

    // A key not in the cache; the caller holds the mutex.
    void store(const Key& key, Value value, std::size_t cost)
    {
        if (cost > m_maxCost || m_maxCount == 0)
            return;
        m_order.push_front(Entry { key, std::move(value), cost });
        m_index.emplace(key, m_order.begin());
        m_cost += cost;
        while (m_order.size() > m_maxCount || m_cost > m_maxCost) {
            const Entry& last = m_order.back();
            m_cost -= last.cost;
            m_index.erase(last.key);
            m_order.pop_back();
        }
    }

    mutable std::mutex m_mutex;
    std::list<Entry> m_order; // most recent first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
    std::optional<Entry> m_beyond; // insertOrKeptInUse's one entry over the budget
    std::size_t m_maxCount;
    std::size_t m_maxCost;
    std::size_t m_maxBeyondCost = std::size_t(-1);
    std::size_t m_cost = 0;
    std::size_t m_hits = 0;
    std::size_t m_misses = 0;
};

} // namespace velotrine
