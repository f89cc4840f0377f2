#pragma once

#include <cstdint>

namespace velotrine {

// How the pictures of a take fared, for its log and the record bar.
struct CaptureFrameCounts {
    std::int64_t delivered = 0; // written into the movie
    // Due but never written: the queue in front of the encoder or the grab buffers were full,
    // the writer refused the frame, the grab thread woke too far past its time, or the screen's
    // server still owed every grab the source lets it owe (the movie shows the previous picture
    // a frame longer there).
    std::int64_t dropped = 0;
    // Grabbed after their time had passed (by less than half an interval), or answered by the
    // screen's server after the next frame's time: in the movie, at the time they were asked for.
    std::int64_t late = 0;

    bool operator==(const CaptureFrameCounts&) const = default;
};

} // namespace velotrine
