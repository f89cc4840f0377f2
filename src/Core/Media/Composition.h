#pragma once

#include "Core/Media/CompositionTime.h"

#include <QString>
#include <QTransform>

#include <deque>
#include <optional>
#include <vector>

namespace velotrine {

// The editable composition: our stand-in for a platform's mutable composition. A plain
// value, built by the timeline composition builder and read by the decoders of the preview,
// the export, freeze frames and transcripts. No decoding happens here.
//
// Semantics every reader must honour:
// - Times are integer ticks of 1/600 s (CompositionTime.h); seconds become ticks with
//   std::llround, half away from zero.
// - A track is an ordered list of segments laid end to end from time 0; a segment's start
//   is the sum of the target durations before it, and the track ends at the sum of all.
// - An empty segment plays nothing: no picture (the track shows nothing there) and silence.
// - A media segment plays the stream `streamIndex` of `filePath` from `source.start` for
//   `source.duration`, stretched or squeezed uniformly to `targetDuration`. At composition
//   time t inside the segment the source time is
//       source.start + (t - segmentStart) * source.duration / targetDuration.
//   A video reader shows the last frame presented at or before that source time (half a tick
//   of tolerance); an audio reader plays the source samples resampled by the same ratio.
//   A segment whose source duration is 0 shows its source start for its whole length.
//   An audio segment with `keepsPitch` is time-stretched at that ratio instead, so its
//   pitch stays as recorded.
// - Source times are on the stream's own timeline (the MediaTrack times of a probe). A
//   source range may reach up to half a tick beyond the end of the stream (both ends are
//   rounded to ticks): readers hold the last frame and give silence past the stream's end.
// - Nothing plays after the track's end; the composition lasts as long as its longest track.
//
// Editing, as the builder uses it:
// - insertTimeRange(source, at): splits the segment under `at` and shifts everything from
//   `at` on later by the source duration; inserting past the end pads with an empty segment.
// - insertEmptyTimeRange(range): the same with an empty segment.
// - scaleTimeRange(range, duration): the segments inside the range (split at its ends) are
//   rescaled to fill `duration` together; everything after the range shifts by the change.
// Splitting a media segment divides its source in proportion, rounded to whole ticks.
enum class CompositionMediaType { video, audio };

struct CompositionSegment {
    QString filePath; // empty for an empty segment
    int streamIndex = -1;
    CompositionTimeRange source;
    CompositionTicks targetDuration = 0;
    bool keepsPitch = false; // audio played at another speed keeps its pitch

    bool isEmpty() const { return filePath.isEmpty(); }
    bool operator==(const CompositionSegment&) const = default;
};

class CompositionTrack {
public:
    CompositionTrack(int trackId, CompositionMediaType mediaType);

    int trackId() const { return m_trackId; }
    CompositionMediaType mediaType() const { return m_mediaType; }
    const std::vector<CompositionSegment>& segments() const { return m_segments; }
    // Start tick of each segment, parallel to segments().
    const std::vector<CompositionTicks>& segmentStarts() const { return m_starts; }
    CompositionTicks end() const;
    CompositionTimeRange timeRange() const { return { 0, end() }; }

    // Orientation of the track's picture, natural -> display (video tracks).
    const QTransform& preferredTransform() const { return m_preferredTransform; }
    void setPreferredTransform(const QTransform& transform) { m_preferredTransform = transform; }

    // A range of duration 0 or less inserts nothing; `at` below 0 counts as 0.
    void insertTimeRange(const QString& filePath, int streamIndex, CompositionTimeRange source, CompositionTicks at,
        bool keepsPitch = false);
    void insertEmptyTimeRange(CompositionTimeRange range);
    // The part of `range` inside [0, end) is scaled; nothing happens when that part is empty.
    void scaleTimeRange(CompositionTimeRange range, CompositionTicks duration);

    // The index of the segment playing at `time` (start <= time < end), or nullopt outside.
    std::optional<std::size_t> segmentIndexAt(CompositionTicks time) const;

    // What plays at `seconds`: the segment and the source time inside it, or nullopt in an
    // empty segment or outside the track.
    struct SourcePosition {
        const CompositionSegment* segment = nullptr;
        double sourceSeconds = 0;
    };
    std::optional<SourcePosition> sourcePositionAt(double seconds) const;

    bool operator==(const CompositionTrack& other) const;

private:
    // Makes `time` a segment boundary and returns the index of the segment starting there
    // (segments().size() at or past the end).
    std::size_t splitAt(CompositionTicks time);
    void insertSegment(std::size_t index, CompositionSegment segment);
    void rebuildStarts(std::size_t from);

    int m_trackId;
    CompositionMediaType m_mediaType;
    std::vector<CompositionSegment> m_segments;
    std::vector<CompositionTicks> m_starts;
    QTransform m_preferredTransform;
};

class Composition {
public:
    // Adds an empty track; ids count 1, 2, 3... in the order tracks are added. The reference
    // stays valid while the composition lives (tracks are never removed).
    CompositionTrack& addTrack(CompositionMediaType mediaType);

    CompositionTrack* track(int trackId);
    const CompositionTrack* track(int trackId) const;
    const std::deque<CompositionTrack>& tracks() const { return m_tracks; }
    std::vector<const CompositionTrack*> tracks(CompositionMediaType mediaType) const;

    // The end of the longest track.
    CompositionTicks duration() const;

    bool operator==(const Composition&) const = default;

private:
    std::deque<CompositionTrack> m_tracks;
};

} // namespace velotrine
