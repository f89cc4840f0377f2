#pragma once

#include "Core/Models/TimelineClip.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace velotrine {

struct GroupLayerFields;

// The dashed outline and the name badge of a selected compound group, painted by the stage
// over the canvas (canvas points, zoom 1). The outline runs along the group's chrome frame
// (the cut box grown by 44 points on every side), turned with the group's flat rotation; a
// group framed by inverted-mask members is outlined around them, unrotated. Main thread.
struct CanvasGroupOutline {
    QRectF frame; // unrotated, centred on the group
    double rotationDegrees = 0;
    double cornerRadius = 0; // points
    double opacity = 1;
    QString badge;
    bool maskGroup = false;

    // None while the group is not selected.
    static std::optional<CanvasGroupOutline> make(const GroupLayerFields& fields);
    // The label as it stands (an empty one stays empty), else "Mask group" or "Compound",
    // then " · " and the member count.
    static QString badgeText(const TimelineClip& group, int memberCount);
    void paint(QPainter& painter) const;

    static constexpr double kFrameMargin = 44;
    static constexpr double kLineWidth = 1.6;
    static constexpr double kBadgeInset = 6;
};

} // namespace velotrine
