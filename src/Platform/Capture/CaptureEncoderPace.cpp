#include "Platform/Capture/CaptureEncoderPace.h"

#include <algorithm>

namespace velotrine {

CaptureEncoderPace::CaptureEncoderPace(int queueLimit, int rungCount)
    : m_queueLimit(std::max(1, queueLimit))
    , m_rungCount(std::max(1, rungCount))
{
}

CaptureEncoderPace::Step CaptureEncoderPace::observe(int framesWaiting)
{
    if (m_settling > 0) {
        --m_settling;
        return Step::stay;
    }
    // Full: every place but the one this frame left is taken, so the next frame may be lost.
    const bool full = framesWaiting > 0 && framesWaiting >= m_queueLimit - 1;
    const bool behind = framesWaiting > 0 && 2 * framesWaiting >= m_queueLimit;
    m_behindRun = behind ? m_behindRun + 1 : 0;
    m_emptyRun = framesWaiting == 0 ? m_emptyRun + 1 : 0;
    Step step = Step::stay;
    if ((full || m_behindRun >= kBehindFrames) && m_rung + 1 < m_rungCount) {
        ++m_rung;
        ++m_fasterSteps;
        step = Step::faster;
    } else if (m_emptyRun >= kCaughtUpFrames && m_rung > 0) {
        --m_rung;
        step = Step::slower;
    }
    if (step != Step::stay) {
        m_behindRun = 0;
        m_emptyRun = 0;
        m_settling = kSettleFrames;
    }
    return step;
}

} // namespace velotrine
