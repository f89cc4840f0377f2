#pragma once

#include "Features/Timeline/Gestures/ClipGestureHost.h"

#include <QHash>
#include <QUuid>

#include <memory>

namespace velotrine {

// The press on a keyframe diamond of a clip block. Past 6 points of horizontal travel it drags
// the diamond with the clip's other selected keyframes by one offset, kept inside the clip,
// sending the live times on every move and the final times once at the release. A release
// within 5 points, or a drag that never moved, is a click that selects the keyframe (Ctrl:
// additively). A drag that sent live times and ends without a commit sends the original times
// back, live and committed, so nothing stays moved. Main thread.
class KeyframeDragGesture : public TimelineGesture {
public:
    KeyframeDragGesture(std::shared_ptr<const ClipGestureHost> host, const QUuid& clipID, const QUuid& keyID);

    double minimumDistance() const override { return 0; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void cancel() override;

    // An update whose offset exceeds this marks the drag as moved.
    static constexpr double kMovedSeconds = 0.001;

private:
    bool begin(const TimelinePointer& pointer);
    QHash<QUuid, double> shifted(double dx) const;
    // Sends the origins back when live times went out and no commit follows.
    void withdrawLiveTimes();
    void finish();

    std::shared_ptr<const ClipGestureHost> m_host;
    QUuid m_clipID;
    QUuid m_keyID;
    // This press's own record, so a document change that resets the shared buffer in the
    // middle of the drag (the live times change the project) neither restarts nor compounds it.
    bool m_began = false;
    bool m_didMove = false;
    bool m_sentLive = false;
    double m_clipDuration = 0;
    QHash<QUuid, double> m_origins;
};

} // namespace velotrine
