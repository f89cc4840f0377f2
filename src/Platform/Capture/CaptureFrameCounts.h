#pragma once

#include <cstdint>

namespace velotrine {

// How the pictures of a take fared, for its log and the record bar.
struct CaptureFrameCounts {
    std::int64_t delivered = 0; // written into the movie
    // Due but never written: the queue in front of the encoder or the grab buffers were full,
    // the writer refused the frame, or the grab before ran too far past its time (the movie
    // shows the previous picture a frame longer there).
    std::int64_t dropped = 0;
    // Grabbed after their time had passed (by less than half an interval), because the grab
    // before ran long: in the movie, at the time they were grabbed.
    std::int64_t late = 0;

    bool operator==(const CaptureFrameCounts&) const = default;
};

} // namespace velotrine
