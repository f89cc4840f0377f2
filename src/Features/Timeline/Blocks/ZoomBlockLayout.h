#pragma once

#include "Features/Timeline/Panel/TimelineDragState.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

struct TimelinePanelState;
struct TimelineRowContext;
struct VelotrineProject;
struct ZoomBlock;

// The pure layout of the zoom lane in row coordinates (x from the lane's leading edge, y from
// the row's top): where each block is drawn and where it takes the pointer, its handles, ramps
// and label, and the hover ghost. The painter, the hit map and the drags all read it. Main
// thread.
namespace ZoomBlockLayout {

// The recording's picture on the timeline (SmartZoomEngine::pictureSpan): computed once per
// paint, hit test or drag by the caller, since it walks every clip.
using PictureSpan = std::optional<std::pair<double, double>>;
PictureSpan pictureSpanOf(const VelotrineProject* project);

// Where the block is drawn: its live drag preview, else its stored range clamped into the
// picture and, where the picture allows, at least 0.2 s long.
ZoomGeometry resolvedZoom(const ZoomBlock& zoom, const TimelinePanelState& state, const PictureSpan& span);
// Where the block takes the pointer: while its edge is dragged or it is moved, where it was
// when that drag began; else `visual`.
ZoomGeometry zoomHitGeometry(const ZoomBlock& zoom, const ZoomGeometry& visual, const TimelinePanelState& state);

// "ZOOM 2×" for a block the user placed, "SMART 1.5×" for a generated one.
QString label(const ZoomBlock& zoom);

struct Block {
    QUuid id;
    ZoomGeometry visual;
    ZoomGeometry hit;
    bool selected = false;
    // The coloured face and the gesture area, both vertically centred in the row.
    QRectF face;
    QRectF hitRect;
    double handleWidth = 6;
    double entryRampWidth = 2;
    double exitRampWidth = 2;
    bool showsBadge = false;

    QRectF leadingHandle() const { return { hitRect.left(), hitRect.top(), handleWidth, hitRect.height() }; }
    QRectF trailingHandle() const
    {
        return { hitRect.right() - handleWidth, hitRect.top(), handleWidth, hitRect.height() };
    }
};

Block layout(const ZoomBlock& zoom, const TimelineRowContext& row, const TimelinePanelState& state,
    const PictureSpan& span, bool selected);
// Blocks of `zooms` whose face or hit area meets row x `left`...`right`, in document order.
QList<Block> layoutVisible(const QList<ZoomBlock>& zooms, const TimelineRowContext& row,
    const TimelinePanelState& state, const PictureSpan& span, const QSet<QUuid>& selected, double left, double right);

// min(max((hit width − 16) / 2, 6), 10): the width of each edge handle.
double handleWidth(double hitWidth);
double blockHeight(double rowHeight);

// The "Add" ghost at the hovered lane x: none without a hover, on a locked lane, or with the
// hovered time within 0.02 s of a stored block. `laneWidth` is the lane's whole width.
struct Ghost {
    QRectF rect;
    double seconds = 0;
};
std::optional<Ghost> hoverGhost(
    std::optional<double> hoverX, double hoverSeconds, const VelotrineProject* project, const TimelineRowContext& row);
// Whether `seconds` lies on a stored block or within 0.02 s of one.
bool isNearBlock(const QList<ZoomBlock>& zooms, double seconds);

inline constexpr double kNearBlockSeconds = 0.02;
inline constexpr double kMinimumWidth = 14;
inline constexpr double kGhostMinimumWidth = 36;
// The ghost spans at most this long a stretch of timeline.
inline constexpr double kGhostSeconds = 3.4 * 0.45;

} // namespace ZoomBlockLayout

} // namespace velotrine
