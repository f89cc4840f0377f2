#pragma once

#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// Zoom-block geometry: the zoom camera's ramps and the rules that keep the blocks of the
// zoom lane apart and sized. Pure functions of their arguments; any thread; nothing throws,
// bad input is absorbed by the clamps stated below.
struct ZoomLayout {
    struct TransitionDurations {
        double entry = 0; // seconds
        double exit = 0; // seconds
    };

    // How an edited range is being changed (see clampRange).
    enum class ResizeMode {
        move, // the whole block moves, its length stays
        leading, // the start edge moves, the end stays
        trailing, // the end edge moves, the start stays
        fit, // both edges are pulled into the free space around the block
    };

    // Shared by every range rule: the shortest block, the gap kept between neighbours and the
    // slack allowed when comparing with a neighbour's edge.
    static constexpr double kMinimumBlockSeconds = 0.2;
    static constexpr double kSpacingSeconds = 0.04;
    static constexpr double kEdgeToleranceSeconds = 0.001;

    // Full magnification of a block of this strength: 1 + 1.35 x max(strength, 0.05).
    static double magnification(double strength);

    // Entry and exit of a block as drawn: each at least 0.05 s, both scaled down together
    // so that at least 8 % of the block (never more than 0.12 s) is left as hold.
    static TransitionDurations effectiveTransitionDurations(const ZoomBlock& zoom);

    // 0 outside [start, end] (and for an empty range), rising linearly over the effective
    // entry, 1 in the hold, falling linearly over the effective exit; within 0…1.
    static double linearProgress(double timeSeconds, const ZoomBlock& zoom);

    // Room for a new block at or after preferredStart, at least 0.2 s long and at most
    // max(preferredDuration, 0.2), 0.04 s clear of every block and ending 0.04 s before the
    // limit max(preferredStart + 0.2, timelineEnd). Nothing when no gap of 0.2 s is left.
    static std::optional<MediaRange> fitNewRange(
        double preferredStart, double preferredDuration, const QList<ZoomBlock>& among, double timelineEnd);

    // An edited range of the block `id`, kept 0.04 s from the nearest other block ending
    // before it and the nearest starting after it (blocks in `excluding` move with it and are
    // ignored; blocks the range already overlaps restrain nothing) and inside the optional
    // timeline end. Returns `range` unchanged when less than 0.1999 s would be left.
    static MediaRange clampRange(const MediaRange& range, const QUuid& id, const QList<ZoomBlock>& among,
        const QSet<QUuid>& excluding, std::optional<double> timelineEnd, ResizeMode mode);

    // A non-overlapping layout in start order: blocks are placed in turn (manual ones first
    // when preferringManual, then by start, equal starts by id text), each at its own place
    // when free, else in the next gap, shortened to it if need be. Blocks without room are
    // dropped.
    static QList<ZoomBlock> resolveOverlaps(const QList<ZoomBlock>& zooms, bool preferringManual);
    // As resolveOverlaps, but a block without room becomes a 0.2 s block after the others.
    static QList<ZoomBlock> resolveOverlapsPreservingAll(const QList<ZoomBlock>& zooms, bool preferringManual);

    // Two transition durations (each first clamped to 0.05…8 s) scaled down together to leave
    // a hold of 8 % of the block, at most 0.12 s; a block under 0.12 s counts as 0.12 s.
    static TransitionDurations clampTransitions(double entry, double exit, double blockDuration);
    // The transitions a motion style suggests for a magnification, fitted into the block.
    static TransitionDurations suggestedTransition(ZoomMotionStyle style, double magnification, double blockDuration);
    // "2×" or "1.7×": the magnification to one decimal, whole numbers without it.
    static QString magnificationLabel(double strength);
};

} // namespace velotrine
