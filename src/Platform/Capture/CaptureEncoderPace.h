#pragma once

namespace velotrine {

// When the capture's encoder steps to a faster setting and back, judged from the frame queue in
// front of it (frames that wait to be encoded) each time a frame is taken off it. Counted in
// frames, never in wall time, so a take at any frame rate on any machine reads the same.
//
// Rung 0 is the setting the take asked for; each rung above it is faster. The encoder steps one
// rung faster when kBehindFrames frames in a row left at least half the queue waiting behind them,
// or at once when one left it full but for its own place (the next frame may be lost). It steps one rung back only
// after kCaughtUpFrames frames in a row found the queue empty: the gap between the two is the hysteresis that keeps it
// from swinging. After a step it holds for kSettleFrames frames, the time the new setting takes to drain what waits,
// before it judges again.
class CaptureEncoderPace {
public:
    static constexpr int kBehindFrames = 3;
    static constexpr int kCaughtUpFrames = 150;
    static constexpr int kSettleFrames = 15;

    enum class Step { stay, faster, slower };

    // `queueLimit`: the frames the queue holds at most (at least 1); `rungCount`: the settings
    // there are, the asked one included (1: the pace never steps).
    CaptureEncoderPace(int queueLimit, int rungCount);

    // A frame was taken off the queue with `framesWaiting` still behind it; says whether the
    // encoder steps before it encodes that frame. rung() has moved by then.
    Step observe(int framesWaiting);

    int rung() const { return m_rung; }
    // Steps taken to a faster rung so far.
    int fasterSteps() const { return m_fasterSteps; }

private:
    int m_queueLimit;
    int m_rungCount;
    int m_rung = 0;
    int m_behindRun = 0;
    int m_emptyRun = 0;
    int m_settling = 0;
    int m_fasterSteps = 0;
};

} // namespace velotrine
