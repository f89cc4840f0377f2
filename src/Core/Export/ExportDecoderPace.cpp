#include "Core/Export/ExportDecoderPace.h"

namespace velotrine {

bool ExportDecoderPace::wantsMoreThreads(std::int64_t index, double waitedSeconds, double clockSeconds)
{
    if (index == kFirstFrames) {
        m_waitedBefore = waitedSeconds;
        m_countingFrom = clockSeconds;
    } else if (!m_wants && index >= 3 * kFirstFrames && index % kFirstFrames == 0) {
        m_wants = waitedSeconds - m_waitedBefore >= kWaitShare * (clockSeconds - m_countingFrom);
    }
    return m_wants;
}

} // namespace velotrine
