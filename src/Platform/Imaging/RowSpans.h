#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace velotrine {

// For each row of a picture, the first pixel of a run and one past its last; (0, 0) for none.
using RowSpans = std::vector<std::pair<int, int>>;

inline bool isEmptySpan(std::pair<int, int> span) { return span.first >= span.second; }

// The least span holding both.
inline std::pair<int, int> spanUnion(std::pair<int, int> a, std::pair<int, int> b)
{
    if (isEmptySpan(a))
        return b;
    if (isEmptySpan(b))
        return a;
    return { std::min(a.first, b.first), std::max(a.second, b.second) };
}

// The pixels in both; (0, 0) for none.
inline std::pair<int, int> spanIntersection(std::pair<int, int> a, std::pair<int, int> b)
{
    const int first = std::max(a.first, b.first);
    const int end = std::min(a.second, b.second);
    return first < end ? std::pair { first, end } : std::pair { 0, 0 };
}

} // namespace velotrine
