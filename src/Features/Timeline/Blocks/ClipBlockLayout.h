#pragma once

#include "Features/Timeline/Panel/TimelineDragState.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class TimelineClipIndex;
struct TimelineClip;
struct TimelinePanelState;
struct VelotrineProject;

// What one block's layout reads: the project, the clip index, the drag state and the
// selections of the paint or hit test it is made for.
struct ClipBlockEnvironment {
    const VelotrineProject* project = nullptr;
    const TimelineClipIndex* index = nullptr;
    const TimelinePanelState* state = nullptr;
    const QSet<QUuid>* selectedClipIDs = nullptr;
    const QSet<QUuid>* selectedKeyframeIDs = nullptr;
    double pixelsPerSecond = 10;
    double timeOrigin = 0;
    // The height of the row the block is centred in.
    double laneHeight = 44;
};

// The pure layout of one clip block in row coordinates (x from the lane's leading edge, y from
// the row's top): its visual geometry, colours, label, which layers show, the diamonds, the
// hit zones and the tooltip. The painter and the hit map both read it. Main thread.
struct ClipBlockLayout {
    QUuid id;
    // g: what the block shows (the live preview while dragged); h: where its zones stay.
    ClipGeometry visual;
    ClipGeometry hit;
    double startX = 0;
    double endX = 0;
    double visualW = 1;
    double rowH = 44;
    double blockH = 38;
    double top = 3;
    bool abutsLeading = false;
    bool abutsTrailing = false;
    double leadingRadius = 4;
    double trailingRadius = 4;
    double drawnW = 1;
    double zoneX = 0;
    double zoneW = 14;
    double edgeW = 6;

    bool selected = false;
    bool audio = false;
    bool silent = false;
    bool liveDragging = false;
    bool locked = false;
    bool compact = false;
    bool isGroup = false;
    // 0.18 for a hidden clip, else 1.
    double opacity = 1;

    QColor fill;
    double fillOpacity = 0.55;
    QColor borderColor;
    double borderWidth = 1.5;
    QString label;
    double labelSize = 10;
    double labelPadding = 8;

    struct Layers {
        bool media = false;
        bool label = true;
        bool linkBadge = false;
        bool durationBadge = false;
        bool border = false;
        bool grips = false;
        bool diamonds = false;
    } layers;
    double badgeSeconds = 0;
    bool badgeCompact = false;

    struct Diamond {
        QUuid keyID;
        // In the block's own coordinates: x from its leading edge, y from its top.
        QPointF centre;
        bool selected = false;
    };
    QList<Diamond> diamonds;
    struct KeyHandle {
        QUuid keyID;
        QRectF rect; // row coordinates
    };
    // Only for a selected clip with keyframes, also in graphic rows.
    QList<KeyHandle> keyHandles;
    QString toolTip;

    // The visual block (drawnW wide) and, for a stub, its whole frame.
    QRectF visualRect() const { return QRectF(startX, top, compact ? visualW : drawnW, blockH); }
    QRectF zoneRect() const { return QRectF(zoneX, top, zoneW, blockH); }
    QRectF leadingEdgeRect() const { return QRectF(zoneX, top, edgeW, blockH); }
    QRectF trailingEdgeRect() const { return QRectF(zoneX + zoneW - edgeW, top, edgeW, blockH); }
    QRectF bodyRect() const { return QRectF(zoneX + edgeW, top, std::max(zoneW - 2 * edgeW, 0.0), blockH); }

    static ClipBlockLayout make(const TimelineClip& clip, const ClipBlockEnvironment& environment);
};

// The row height of a clip's own kind and track: 22 for captions, titles, shapes and paths and
// on the captions and key-display tracks, else 44.
double clipRowHeight(const TimelineClip& clip);
// A block or ghost in a row of `rowHeight`: 6 lower from 28 points up, else 2, at least 8.
double clipBlockHeight(double rowHeight);
// Whether the clip is drawn from its live drag state (previews, a move, a trim).
bool isLiveDragging(const QUuid& id, const TimelinePanelState& state);
// Whether stored neighbours on the clip's lane touch `visual` within 0.02 s, same parent only.
struct ClipAbuts {
    bool leading = false;
    bool trailing = false;
    bool operator==(const ClipAbuts&) const = default;
};
ClipAbuts clipAbuts(const ClipGeometry& visual, const TimelineClip& clip, const TimelineClipIndex& index);
// The geometry the clip's zones follow: where it was when its drag began, else `visual`.
ClipGeometry edgeHitGeometry(const TimelineClip& clip, const ClipGeometry& visual, const TimelinePanelState& state);
// The width of each trim zone of a block `width` wide, at most the handle width.
double clipEdgeHitWidth(double width, const TimelineClip* clip);
// Whether the clip's lane is locked.
bool isClipLocked(const TimelineClip& clip, const VelotrineProject* project);

inline constexpr double kClipStubBelowWidth = 18;
inline constexpr double kClipZoneMinimumWidth = 14;
inline constexpr double kClipAbutTolerance = 0.02;

} // namespace velotrine
