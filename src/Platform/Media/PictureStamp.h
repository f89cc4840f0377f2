#pragma once

#include <cstdint>

namespace velotrine {

// Which picture a pooled buffer holds, as the code that wrote it names it: the picture
// `ordinal` of the run of pictures `run` (DecodedRowChanges). Run 0: nothing known.
struct PictureStamp {
    std::uint64_t run = 0;
    std::int64_t ordinal = 0;
    bool operator==(const PictureStamp&) const = default;
};

} // namespace velotrine
