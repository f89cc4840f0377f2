#pragma once

#include "Features/Timeline/Blocks/TransitionCutHandles.h"
#include "Features/Timeline/Gestures/ClipGestureHost.h"

#include <memory>

namespace velotrine {

// The press on a cut handle. On an empty handle a click adds a Dissolve. On a transition bar
// a click selects it, and past 2 points the drag stretches or shrinks its duration (0.12...2 s),
// shown live in the panel state and sent once at the release with the transition's id. A lost
// release leaves the transition as it was. Main thread.
class TransitionHandleGesture : public TimelineGesture {
public:
    TransitionHandleGesture(std::shared_ptr<const ClipGestureHost> host, TransitionCutPair pair);

    double minimumDistance() const override { return TransitionCutHandles::kDragDistance; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void click(const TimelinePointer& pointer) override;
    void cancel() override;

private:
    double duration(const TimelinePointer& pointer) const;
    void finish();

    std::shared_ptr<const ClipGestureHost> m_host;
    TransitionCutPair m_pair;
};

} // namespace velotrine
