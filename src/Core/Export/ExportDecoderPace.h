#pragma once

#include <cstdint>

namespace velotrine {

// Whether the export's source decoders, which start on one thread each, should take more:
// once the loop has waited on them for kWaitShare of the clock time since its first frames,
// weighed every kFirstFrames frames from the third such run on. The first frames are waited
// for whatever the pace; a key frame or a busy moment now and then is absorbed by the
// read-ahead, a slower pace is not. Once it asks, it keeps asking.
class ExportDecoderPace {
public:
    static constexpr std::int64_t kFirstFrames = 30;
    static constexpr double kWaitShare = 0.05;

    // Before reading frame `index` (0, 1, 2, ... in turn): the loop's waits so far and the
    // clock, in seconds.
    bool wantsMoreThreads(std::int64_t index, double waitedSeconds, double clockSeconds);

private:
    double m_waitedBefore = 0;
    double m_countingFrom = 0;
    bool m_wants = false;
};

} // namespace velotrine
