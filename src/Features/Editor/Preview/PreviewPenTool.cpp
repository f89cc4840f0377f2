#include "Features/Editor/Preview/PreviewPenTool.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/EditorSession.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

double penDistance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

QPointF penPosition(const PathPoint& point) { return { point.x, point.y }; }

// A circle of `diameter` whose border of `width` lies inside it.
void penInsideBorderedDot(
    QPainter& painter, QPointF centre, double diameter, const QColor& fill, const QColor& border, double width)
{
    const double r = diameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(border, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r - width / 2, r - width / 2);
}

} // namespace

PreviewPenTool::PreviewPenTool(EditorSession& session, PreviewPlayerState& state)
    : m_session(session)
    , m_state(state)
{
}

QPointF PreviewPenTool::normalised(QPointF location, const QSizeF& canvas)
{
    double x = location.x();
    double y = location.y();
    if (canvas.width() > 1)
        x /= canvas.width();
    if (canvas.height() > 1)
        y /= canvas.height();
    return { std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0) };
}

bool PreviewPenTool::isZeroHandle(const std::optional<PathTangent>& handle)
{
    return !handle || (std::abs(handle->dx) < kZeroHandle && std::abs(handle->dy) < kZeroHandle);
}

void PreviewPenTool::pressChanged(QPointF start, QPointF current, const QSizeF& canvas)
{
    const QPointF s = normalised(start, canvas);
    const QPointF d = normalised(current, canvas) - s;
    QList<PathPoint> points = m_session.state().penDraftPoints;
    bool changed = false;
    if (!m_state.penStrokeAnchor) {
        m_state.penStrokeAnchor = s;
        m_state.penStrokeCurved = false;
        m_state.penStrokeCloses = points.size() >= 2 && penDistance(s, penPosition(points.first())) < kCloseRadius;
        if (m_state.penStrokeCloses)
            return; // a closing press adds no point
        PathPoint point;
        point.x = s.x();
        point.y = s.y();
        points.append(point);
        changed = true;
    }
    if (std::hypot(d.x(), d.y()) > kCurveThreshold) {
        m_state.penStrokeCurved = true;
        if (!points.isEmpty()) {
            PathPoint& last = points.last();
            last.handleOut = PathTangent { d.x(), d.y() };
            last.handleIn = PathTangent { -d.x(), -d.y() };
            if (points.size() >= 2) {
                PathPoint& previous = points[points.size() - 2];
                if (isZeroHandle(previous.handleOut))
                    previous.handleOut = PathTangent { kPreviousHandleShare * d.x(), kPreviousHandleShare * d.y() };
            }
            changed = true;
        }
    }
    if (changed && points != m_session.state().penDraftPoints)
        PreviewSessionEdits::setPenDraftPoints(m_session, points);
}

void PreviewPenTool::pressEnded(QPointF start, const QSizeF& canvas, const std::function<void()>& onClose)
{
    const QPointF s = normalised(start, canvas);
    const bool unseen = !m_state.penStrokeAnchor;
    QList<PathPoint> points = m_session.state().penDraftPoints;
    // Decided by the draft as the press found it: a point this press placed on the first one
    // does not close.
    const bool startsOnFirst = unseen ? points.size() >= 2 && penDistance(s, penPosition(points.first())) < kCloseRadius
                                      : m_state.penStrokeCloses;
    const bool closing = startsOnFirst && !m_state.penStrokeCurved;
    m_state.penStrokeAnchor.reset();
    m_state.penStrokeCurved = false;
    m_state.penStrokeCloses = false;
    if (closing) {
        // The last point only repeats the first; it goes while three points stay, so a short
        // draft closed on its start is not thrown away below two points.
        if (points.size() >= 4
            && penDistance(penPosition(points.last()), penPosition(points.first())) < kDuplicateEndRadius) {
            points.removeLast();
            PreviewSessionEdits::setPenDraftPoints(m_session, points);
        }
        if (onClose)
            onClose();
        return;
    }
    if (unseen) {
        PathPoint point;
        point.x = s.x();
        point.y = s.y();
        points.append(point);
        PreviewSessionEdits::setPenDraftPoints(m_session, points);
    }
}

void PreviewPenTool::paintDraft(QPainter& painter, const QList<PathPoint>& points, const QSizeF& canvas)
{
    if (points.isEmpty())
        return;
    const QColor accent = VelotrineChromeContext::palette().brandAccent;
    const auto at = [&](double x, double y) { return QPointF(x * canvas.width(), y * canvas.height()); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (points.size() >= 2) {
        QPen line(accent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        line.setMiterLimit(10);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ShapeClipStyle::path(points, QRectF(QPointF(0, 0), canvas), false));
    }
    QColor handleColour = accent;
    handleColour.setAlphaF(0.55f);
    QColor white(Qt::white);
    white.setAlphaF(0.95f);
    for (const PathPoint& point : points) {
        const QPointF anchor = at(point.x, point.y);
        if (!isZeroHandle(point.handleOut)) {
            const QPointF tip = at(point.x + point.handleOut->dx, point.y + point.handleOut->dy);
            painter.setPen(QPen(handleColour, 1));
            painter.drawLine(anchor, tip);
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawEllipse(tip, 4, 4);
        }
        penInsideBorderedDot(painter, anchor, 10, white, accent, 1.5);
    }
    if (points.size() >= 2) {
        QColor target = accent;
        target.setAlphaF(0.35f);
        penInsideBorderedDot(painter, at(points.first().x, points.first().y), 16, target, accent, 2.5);
    }
    painter.restore();
}

} // namespace velotrine
