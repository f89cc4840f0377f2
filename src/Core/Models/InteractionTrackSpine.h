#pragma once

// The part of an interaction track's tables that depends on the timeline's screen clips:
// the mapping between recording and timeline time, and event times mapped through it. Built
// once per set of clips (InteractionTrackIndex keeps the last two); immutable afterwards.

#include "Core/Models/InteractionTrackIndex.h"

#include <optional>
#include <utility>
#include <vector>

namespace velotrine {

struct InteractionTrackIndex::Spine {
    Spine(const InteractionTrackIndex& index, const QList<TimelineClip>& screenClips);

    // Whether these clips map time exactly as the ones the spine was built from.
    bool matches(const QList<TimelineClip>& screenClips) const;

    // Timeline to recording time; the timeline time itself when unmapped or without clips.
    double sourceOf(double timelineSeconds) const;
    // Recording to timeline time; nothing when a clip list was given and no clip shows it.
    std::optional<double> mappedTimelineOf(double sourceSeconds) const;
    // As mappedTimelineOf, the recording time itself when unmapped.
    double timelineOf(double sourceSeconds) const { return mappedTimelineOf(sourceSeconds).value_or(sourceSeconds); }

    // The last click or double click (highest event index) whose timeline time c satisfies
    // -0.02 <= probe - c <= 0.22, with its timeline time; clicks that do not map are skipped.
    std::optional<std::pair<int, double>> clickNear(const InteractionTrackIndex& index, double probe) const;

    enum class Match { before, atOrAfter };
    // The first motion index in [from, end) whose timeline time is before (or at or after)
    // `bound`, else `end`; skips blocks of motions by their range of times (search only).
    size_t nextMotion(size_t from, size_t end, double bound, Match match) const;

    // The clip fields the mapping reads, of the main screen clips in the order given.
    struct ClipKey {
        double start = 0;
        double duration = 0;
        double sourceIn = 0;
        double speed = 1;
        bool reversed = false;
        bool frozen = false;
        bool operator==(const ClipKey&) const = default;
    };

    bool clipsGiven = false;
    std::vector<ClipKey> key;
    TimelineTimeMapper::MainSpine mapper;
    // Search tables (empty for a scanning index): per motion event of the index its timeline
    // time, the least and greatest of those per block of 64 and of 4096 motions; the mappable
    // clicks by (timeline time, index).
    std::vector<double> motionTimeline;
    std::vector<double> blockMinimum;
    std::vector<double> blockMaximum;
    std::vector<double> superMinimum;
    std::vector<double> superMaximum;
    std::vector<std::pair<double, int>> clicksByTimeline;
};

} // namespace velotrine
