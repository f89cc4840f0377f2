#pragma once

#include "Features/Timeline/Gestures/ClipGestureHost.h"

#include <QHash>
#include <QUuid>

#include <memory>

namespace velotrine {

struct TimelineClip;
struct VelotrineProject;

// The press on a clip block's body. Past 6 points of travel it moves the clip with the rest of
// the selection, their linked clips and (with main linkage on) their companions, in time and
// across lanes, showing live previews; the release reports every moved clip once through
// onMoveClips. A release within the click slop with nothing changed selects the clip; a double
// click on a compound opens it. Alt held before the move engages draws a marquee instead; once
// a move runs, Alt changes nothing. Locked and missing clips never move. Main thread.
class ClipBodyGesture : public TimelineGesture {
public:
    ClipBodyGesture(std::shared_ptr<const ClipGestureHost> host, const QUuid& clipID);

    double minimumDistance() const override { return 0; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    bool doubleClick(const TimelinePointer& pointer) override;
    // A lost move drops its previews and reports nothing.
    void cancel() override;

    const QUuid& clipID() const { return m_clipID; }

    // Dead zones of vertical travel before a move leaves its lane, in lane pitches.
    static constexpr double kLayeredDeadZone = 0.18;
    static constexpr double kSingleLaneDeadZone = 0.35;
    // Horizontal travel below which a move never snaps.
    static constexpr double kSnapMinimumTravel = 2;
    // Starts that differ less than this count as unchanged.
    static constexpr double kUnchangedSeconds = 0.0008;
    // Clearing the selection is ignored this long after a committed move.
    static constexpr double kIgnoreClearSeconds = 0.35;

private:
    void beginMove();
    void updateMove(double dx, double dy, double pointerLaneX, Qt::KeyboardModifiers modifiers);
    void endMove(double distance);
    void updateMarquee(const TimelinePointer& pointer);
    void dropMoveChrome();
    const TimelineClip* movingClip(const QUuid& id) const;

    std::shared_ptr<const ClipGestureHost> m_host;
    QUuid m_clipID;
    bool m_pressed = false;
    double m_pressLaneX = 0;
    // The project the move began in, kept alive with its clips for the lookups of each update.
    std::shared_ptr<const VelotrineProject> m_project;
    QHash<QUuid, const TimelineClip*> m_clips;
};

} // namespace velotrine
