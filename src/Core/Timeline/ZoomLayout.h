#pragma once

#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// Zoom-block geometry: the zoom camera (the screen plate's magnification, fixed point and
// visible window at a time, with cursor follow and motion blur) and the rules that keep the
// blocks of the zoom lane apart and sized. Pure functions of their arguments, called for
// every previewed and exported frame from any thread at once; nothing throws, bad input is
// absorbed by the clamps stated below.
//
// Coordinates are fractions 0…1, origin top-left, y down: capture coordinates (of the
// recording; zoom targets and pointer positions), crop-window coordinates (of the part the
// content crop leaves) and plate coordinates (of the screen plate; the camera's window and
// anchor).
struct ZoomLayout {
    // The camera at one time. windowMin = anchor x (1 - 1/scale) on both axes.
    struct Frame {
        double scale = 1; // magnification of the plate, at least 1
        double anchorX = 0.5; // the plate point that stays fixed under the magnification
        double anchorY = 0.5;
        double windowMinX = 0; // top-left of the visible window, which is 1/scale wide and high
        double windowMinY = 0;
        double motionBlur = 0; // Gaussian radius, 0 for none
        static Frame identity();
        bool operator==(const Frame&) const = default;
    };

    // Where the capture sits on the plate: the plate's size (points or pixels), the screen
    // content's crop, fit and offsets, and the recording's width over height. Absent means
    // the capture fills the plate, so capture and plate coordinates coincide.
    struct PlateContext {
        double plateWidth = 0;
        double plateHeight = 0;
        LayerTransform contentTransform;
        double mediaAspect = 16.0 / 9.0;
        bool operator==(const PlateContext&) const = default;
    };

    // The part of the plate covered by screen content (plate coordinates); the window stays
    // inside it.
    struct ContentBounds {
        double minX = 0;
        double minY = 0;
        double maxX = 1;
        double maxY = 1;
    };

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
    static double linearProgress(double seconds, const ZoomBlock& zoom);

    // The camera at a timeline time. The active block is the first of `zooms` containing t;
    // none, or t more than 0.002 s past the last main screen clip, gives the identity. A block
    // with followCursor follows the recorded pointer of `interactions` (may be null) once its
    // zoom-in has all but finished, with panSpeed (0…1, 1 follows closely) and
    // safeZoneFraction (the window's free band) of the project's zoom settings.
    static Frame frame(double seconds, const QList<ZoomBlock>& zooms, const InteractionTrack* interactions,
        const QList<TimelineClip>& screenClips, const CursorEnhancement& cursorSettings, double panSpeed,
        double safeZoneFraction, const ContentBounds& content, const std::optional<PlateContext>& plateContext);

    // Eased zoom progress 0…1 of one block: 0 outside [start, end] and for an empty range.
    static double progress(double seconds, const ZoomBlock& zoom);
    // How far the focus has moved from the centre to the target (by motion style).
    static double focusMix(double seconds, const ZoomBlock& zoom, double scaleProgress);
    // Slide blocks only: up to 18, growing with the zoom's speed and depth.
    static double motionBlurRadius(double seconds, const ZoomBlock& zoom);
    // A capture point (clamped to 0…1 with a context) in plate coordinates.
    static QPointF plateFocusPoint(double captureX, double captureY, const std::optional<PlateContext>& plateContext);
    // Where to draw the magnified media, in the same units as its unzoomed destination: that
    // destination scaled by the frame's scale about the plate's origin and shifted so that the
    // window's top-left corner lands on the plate's.
    static QPointF zoomedMediaOrigin(QPointF destOrigin, QPointF plateOrigin, QSizeF plateSize, const Frame& frame);
    // The zoom inspector's viewfinder: the point a following block aims at, in capture
    // coordinates, at the inspector's `scale`, moved from the target towards the followed
    // pointer by `lock` (0…1). Nothing unless t lies in the block, the block follows the
    // cursor, its progress exceeds 0.001 and the pointer is known around t.
    static std::optional<QPointF> followCapturePoint(double seconds, const ZoomBlock& zoom,
        const InteractionTrack& interactions, const QList<TimelineClip>& screenClips,
        const CursorEnhancement& cursorSettings, double panSpeed, double safeZoneFraction,
        const std::optional<PlateContext>& plateContext, double scale, double lock);

    // The entry curve at a fraction 0…1 of the entry, and the exit curve at the remaining
    // fraction of the exit (falling from 1 to 0 along the entry's shape when linked).
    static double zoomInCurve(double fraction, const ZoomBlock& zoom);
    static double zoomOutCurve(double remaining, const ZoomBlock& zoom);
    // The control points of those curves ((0, 0, 1, 1) for the straight ones).
    static CubicBezierEasing resolvedInBezier(const ZoomBlock& zoom);
    static CubicBezierEasing resolvedOutBezier(const ZoomBlock& zoom);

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
