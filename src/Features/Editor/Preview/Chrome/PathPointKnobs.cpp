#include "Features/Editor/Preview/Chrome/PathPointKnobs.h"

#include "Core/Models/ShapeClipStyle.h"

#include <cmath>

namespace velotrine {

int PathPointKnobs::editableCount(const QList<PathPoint>& points)
{
    // A closed path of three points too: its last knob would sit on the first and move nothing
    // (the closing copy overwrites it), so the shared spot moves the first point.
    return ShapeClipStyle::isClosed(points) ? int(points.size()) - 1 : int(points.size());
}

bool PathPointKnobs::isUsable(const std::optional<PathTangent>& handle)
{
    return handle && (std::abs(handle->dx) >= 0.00001 || std::abs(handle->dy) >= 0.00001);
}

PathTangent PathPointKnobs::defaultHandle(KnobKind kind, double boxWidth)
{
    const double dx = kDefaultHandleLength / std::max(boxWidth, 1.0);
    return { kind == KnobKind::handleIn ? -dx : dx, 0 };
}

PathPointKnobs::PathPointKnobs(const QList<PathPoint>& points, std::optional<int> selected, QSizeF box)
    : m_editable(editableCount(points))
    , m_selected(selected)
{
    const double w = box.width();
    const double h = box.height();
    for (int i = 0; i < m_editable; ++i) {
        const PathPoint& point = points[i];
        const QPointF anchor(point.x * w, point.y * h);
        const bool isSelected = selected == i;
        for (const KnobKind kind : { KnobKind::handleOut, KnobKind::handleIn }) {
            const std::optional<PathTangent>& handle = kind == KnobKind::handleOut ? point.handleOut : point.handleIn;
            std::optional<PathTangent> shown;
            bool isDefault = false;
            if (isUsable(handle)) {
                shown = handle;
            } else if (isSelected) {
                shown = defaultHandle(kind, w);
                isDefault = true;
            }
            if (shown)
                m_knobs.append({ kind, i, anchor + QPointF(shown->dx * w, shown->dy * h), anchor, isDefault });
        }
        m_knobs.append({ KnobKind::anchor, i, anchor, anchor, false });
    }
}

std::optional<PathPointKnobs::Knob> PathPointKnobs::hitTest(QPointF local) const
{
    const auto within = [&](const Knob& knob) {
        return std::hypot(local.x() - knob.centre.x(), local.y() - knob.centre.y()) <= kHitReach;
    };
    // Anchors lie above handles; among each, the later drawn lies above.
    for (auto it = m_knobs.crbegin(); it != m_knobs.crend(); ++it)
        if (it->kind == KnobKind::anchor && within(*it))
            return *it;
    for (auto it = m_knobs.crbegin(); it != m_knobs.crend(); ++it)
        if (it->kind != KnobKind::anchor && within(*it))
            return *it;
    return std::nullopt;
}

QString PathPointKnobs::tooltip(const Knob& knob) const
{
    switch (knob.kind) {
    case KnobKind::anchor: {
        QString text = QStringLiteral("Point ") + QString::number(knob.index + 1);
        if (m_editable >= 3)
            text += QStringLiteral(" · double-click path to add · ⌫ delete");
        return text;
    }
    case KnobKind::handleOut:
        return QStringLiteral("Curve out · Alt-drag to break symmetry");
    case KnobKind::handleIn:
        return QStringLiteral("Curve in");
    }
    return {};
}

} // namespace velotrine
