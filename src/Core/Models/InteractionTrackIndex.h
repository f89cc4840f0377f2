#pragma once

// Lookup tables over one interaction track, so that sampling the cursor for a frame costs
// a few binary searches instead of walks over every event (a one-hour recording holds
// about 216,000 pointer samples, and a following zoom samples the pointer 11 times per
// frame).
//
// The results are those of the literal walks over the events in their stored order. Binary
// search needs times that never decrease; the tables check that once. A track out of time
// order (an older or hand-edited file) is never sorted: its queries walk the events as
// stored (Lookup::scan), slower but with the same answers.
//
// Tables are immutable once built and shared between threads. `of()` keeps the last few
// tracks' tables in a process-wide cache keyed by the identity of the track's event and
// sprite lists. The cache holds a copy of the track: Qt's lists are copy-on-write, so while
// the copy lives no other holder can change those lists in place (a write detaches it), and
// an identical key always means identical content.

#include "Core/Models/InteractionTrack.h"
#include "Core/Timeline/TimelineTimeMapper.h"

#include <QPointF>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velotrine {

class InteractionTrackIndex {
public:
    enum class Lookup {
        search, // binary searches; requires events in time order
        scan, // the literal walks over the stored order
    };

    // The tables of `track`, from the cache or built now (linear in the events). Any thread.
    static std::shared_ptr<const InteractionTrackIndex> of(const InteractionTrack& track);

    // Builds the tables; `search` falls back to `scan` when the events are out of order.
    InteractionTrackIndex(const InteractionTrack& track, Lookup lookup);

    const InteractionTrack& track() const { return m_track; }
    Lookup lookup() const { return m_lookup; }
    // Recording seconds of every event, in stored order.
    const std::vector<double>& times() const { return m_times; }
    // The key presses that show as chips (keyActivity with a non-empty label), ascending
    // event indices.
    const std::vector<int>& keyPresses() const { return m_keyPresses; }

    std::optional<InteractionTrack::CursorSample> cursorSample(
        double timelineSeconds, const CursorEnhancement& settings, const QList<TimelineClip>& screenClips) const;
    std::optional<QPointF> followFocusPosition(double timelineSeconds, const QList<TimelineClip>& screenClips,
        double smoothing, double minimumSmoothing, bool constrainToSegment) const;

    // The running cluster of resting places after one motion event (see lastSignificantMotion).
    struct RestCluster {
        int start = -1; // event index that began the cluster
        double sumX = 0;
        double sumY = 0;
        int count = 0;
    };

    // The mapping of one set of screen clips, with the tables that depend on it.
    struct Spine;

private:
    std::shared_ptr<const Spine> spineFor(const QList<TimelineClip>& screenClips) const;

    double time(int event) const { return m_times[static_cast<size_t>(event)]; }
    QPointF position(int event) const { return m_positions[static_cast<size_t>(event)]; }
    InteractionEventKind kind(int event) const { return m_track.events[event].kind; }

    // A probe time T and, when searching, the number of events with time <= T + 0.001 (the
    // past is then a prefix), found once per sample.
    struct Past {
        double probe = 0;
        int count = -1;
    };
    Past pastAt(double probe) const;
    // The last event of `members` (ascending event indices) with time <= T + 0.001, or -1.
    int lastPast(const std::vector<int>& members, const Past& past) const;
    bool isPointerDragging(const Past& past) const;
    bool hasUpcomingDrag(int event) const;
    int lastSignificantMotion(const Past& past) const;
    // lastSignificantMotion of the past events whose timeline time is before `before`.
    int lastSignificantMotionBefore(const Past& past, double before, const Spine& spine) const;
    // The first motion after T + 0.001 at least 0.018 from `from`, looking no further than
    // `horizon` seconds after T (a later one answers no question of the callers); or -1.
    int nextSignificantMotion(double probe, QPointF from, double horizon) const;
    const CapturedCursor* resolvedSprite(const Past& past, int preferred) const;
    std::optional<QPointF> interpolatedPointerPosition(double probe, double smoothing, bool constrain) const;
    // Index into m_path of the first path event, from 1 on, at or after `probe`.
    qsizetype pathSegmentEnd(double probe) const;

    InteractionTrack m_track; // shares the lists of the track it was built from
    Lookup m_lookup;
    std::vector<double> m_times;
    std::vector<QPointF> m_positions; // normalised
    std::vector<int> m_path; // pointerPathEvents
    std::vector<double> m_pathTimes;
    std::vector<int> m_anchors; // any kind but keyActivity and cursorHide
    std::vector<int> m_presses; // click ... dragEnd: the drag state
    std::vector<int> m_pointers; // move ... dragEnd and cursorShow
    std::vector<int> m_motions; // move, dragStart, drag
    std::vector<double> m_motionTimes;
    std::vector<RestCluster> m_restClusters; // after each of m_motions (search only)
    std::vector<double> m_dragTimes; // of dragStart and drag
    std::vector<int> m_clicks; // click, doubleClick
    std::vector<int> m_scrolls; // scrolls of |dx| + |dy| >= 0.35
    std::vector<int> m_spriteEvents; // pointer events and cursorShow with a known sprite
    std::vector<int> m_spriteOf; // per event: index into cursorSprites or -1
    std::vector<int> m_keyPresses; // labelled keyActivity

    mutable std::mutex m_spineMutex;
    mutable std::vector<std::shared_ptr<const Spine>> m_spines; // guarded by m_spineMutex; most recent last
};

} // namespace velotrine
