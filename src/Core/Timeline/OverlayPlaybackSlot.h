#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QString>

#include <utility>

namespace velotrine {

// The clip that is on screen in each lane at a time, and the slot the layer views are built
// from. The preview and the video export both choose through these functions, so they switch
// clips at the same instants. Pure; safe on any thread.
struct OverlayPlaybackSlot {
    // Lane key, "#" and the upper-case UUID of the clip's media (or of the clip without
    // media): clips cut from one medium that follow each other keep one slot.
    QString id;
    TimelineClip clip;
    double motionStart = 0; // timeline seconds: the run of seamlessly joined clips
    double motionEnd = 0;

    bool operator==(const OverlayPlaybackSlot&) const = default;

    // Whether the clip claims the time among the peers of its lane (other lanes and the clip
    // itself are ignored). Text claims [start, end) exactly; other clips get a small lead-in
    // and a tail, or hand over to a follower that starts within 1/300 s of their end.
    static bool containsPlayhead(double time, const TimelineClip& clip, const QList<TimelineClip>& peers);
    static bool containsPlayhead(double time, const TimelineClip& clip, const QList<const TimelineClip*>& peers);
    // The time lies in a hairline gap (over 1 µs, up to 1/300 s) between consecutive clips.
    static bool bridgesPictureGap(double time, const QList<TimelineClip>& clips);
    // At most one clip per lane (or the one clip held across a hairline gap). A freeze frame
    // wins its lane; otherwise the later start takes over, except where the same medium
    // continues. Ordered by track, then layer index, then start, so every caller agrees.
    static QList<TimelineClip> preferredActiveClips(double time, const QList<TimelineClip>& clips);
    // The span of the run of same-lane, same-media clips joined within 1/600 s that holds
    // the clip.
    static std::pair<double, double> continuousMotionSpan(const TimelineClip& clip, const QList<TimelineClip>& clips);
    // The slots of the active clips, by layer index (stable); a repeated id keeps the first.
    // (Named so because Qt takes `slots` as a keyword.)
    static QList<OverlayPlaybackSlot> activeSlots(double time, const QList<TimelineClip>& clips);

    // "overlays#2": the track's stored name and the layer index.
    static QString laneKey(const TimelineClip& clip);
};

// Consistent with equality: equal slots hash alike (the clip by its identity and span).
size_t qHash(const OverlayPlaybackSlot& slot, size_t seed = 0);

} // namespace velotrine
