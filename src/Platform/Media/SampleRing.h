#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace velotrine {

// Interleaved stereo float frames held ahead of the preview's sound stream, in a ring of a
// fixed capacity: a push beyond it keeps what fits.
//
// Threads: none of its own; the owner guards it.
class SampleRing {
public:
    explicit SampleRing(std::size_t capacityFrames)
        : m_samples(capacityFrames * 2)
    {
    }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_samples.size() / 2; }
    void clear() { m_head = m_size = 0; }
    std::size_t space() const { return capacity() - m_size; }
    void push(const float* frames, std::size_t count)
    {
        count = std::min(count, capacity() - m_size);
        std::size_t tail = (m_head + m_size) % capacity();
        for (std::size_t left = count; left > 0;) {
            const std::size_t run = std::min(left, capacity() - tail);
            std::memcpy(&m_samples[tail * 2], frames, run * 2 * sizeof(float));
            frames += run * 2;
            left -= run;
            tail = (tail + run) % capacity();
        }
        m_size += count;
    }
    // The frames at the head that lie in one piece.
    std::pair<const float*, std::size_t> front() const
    {
        return { &m_samples[m_head * 2], std::min(m_size, capacity() - m_head) };
    }
    void pop(std::size_t count)
    {
        count = std::min(count, m_size);
        m_head = (m_head + count) % capacity();
        m_size -= count;
    }

private:
    std::vector<float> m_samples;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

} // namespace velotrine
