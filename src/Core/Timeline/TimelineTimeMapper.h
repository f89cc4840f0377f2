#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>

#include <optional>

namespace velotrine {

// Recording time (seconds from the start of the screen recording) to timeline time and
// back, through the main screen clips (screen track, layer 0, not a group). Everything
// recorded alongside the screen is placed on the timeline through it. A moment cut out of
// the timeline maps to nothing; callers placing recorded events skip those.
//
// Pure functions of their arguments; any thread.
namespace TimelineTimeMapper {

// The main screen clips of `clips` in start order; equal starts keep the array order.
QList<TimelineClip> mainScreenClips(const QList<TimelineClip>& clips);

// The timeline time that shows a source moment, or nothing when no main screen clip shows
// it. When several clips show the moment, the one earliest on the timeline wins. The result
// never leaves that clip's span. `screenClips` may hold any clips: the main ones are picked.
std::optional<double> timelineTime(double sourceSeconds, const QList<TimelineClip>& screenClips);

// The source moment shown at a timeline time, or nothing in a gap, before the first or after
// the last main screen clip. At a cut the earlier clip answers with its last moment.
std::optional<double> sourceTime(double timelineSeconds, const QList<TimelineClip>& screenClips);

// The main screen clips picked and sorted once, for callers that map many times against one
// timeline (every recorded event, every frame).
class MainSpine {
public:
    MainSpine() = default;
    explicit MainSpine(const QList<TimelineClip>& clips)
        : m_clips(mainScreenClips(clips))
    {
    }

    // A spine of the clips as given, sorted by start (stable) but not picked: for recordings
    // that other clips show (a voiceover through the microphone clips).
    static MainSpine ofClips(QList<TimelineClip> clips);

    const QList<TimelineClip>& clips() const { return m_clips; }
    bool isEmpty() const { return m_clips.isEmpty(); }

    std::optional<double> timelineTime(double sourceSeconds) const;
    std::optional<double> sourceTime(double timelineSeconds) const;

private:
    QList<TimelineClip> m_clips; // main screen clips (or the clips given) in start order
};

} // namespace TimelineTimeMapper

} // namespace velotrine
