#pragma once

#include "Platform/Imaging/SampledColumns.h"

#include <utility>

namespace velotrine {

// What one canvas row's scaled draw read of its picture: the first and last of the picture's
// rows (first > last: none) and where across them.
struct RowSample {
    std::pair<int, int> rows { 1, 0 };
    SampledColumns columns;
};

} // namespace velotrine
