#include "Core/Timeline/CropInteraction.h"

#include "Core/Timeline/CropAspectMath.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

QPointF clampedToPicture(QPointF point) { return { std::clamp(point.x(), 0.0, 1.0), std::clamp(point.y(), 0.0, 1.0) }; }

QRectF spannedCropRect(QPointF a, QPointF b)
{
    return { std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()) };
}

} // namespace

CropInteraction::CropInteraction(QSizeF mediaSize, std::optional<double> displayAspect)
    : m_mediaSize(mediaSize)
{
    setDisplayAspect(displayAspect);
}

void CropInteraction::setDisplayAspect(std::optional<double> ratio) { m_ratio = ratio; }

std::optional<double> CropInteraction::effectiveRatio() const
{
    if (m_ratio && *m_ratio > 0)
        return m_ratio;
    return std::nullopt;
}

CropInteraction::DragMode CropInteraction::hitTest(QPointF point, QSizeF pictureSize) const
{
    const double padX = std::max(kCornerZone / std::max(pictureSize.width(), 1.0), 0.05);
    const double padY = std::max(kCornerZone / std::max(pictureSize.height(), 1.0), 0.05);
    const QRectF& r = m_cropRect;
    const struct {
        QPointF corner;
        DragMode mode;
    } corners[] = {
        { { r.left(), r.top() }, DragMode::resizeTL },
        { { r.left() + r.width(), r.top() }, DragMode::resizeTR },
        { { r.left(), r.top() + r.height() }, DragMode::resizeBL },
        { { r.left() + r.width(), r.top() + r.height() }, DragMode::resizeBR },
    };
    std::optional<DragMode> best;
    double bestDistance = 0;
    for (const auto& entry : corners) {
        const double dx = (point.x() - entry.corner.x()) / padX;
        const double dy = (point.y() - entry.corner.y()) / padY;
        const double distance = dx * dx + dy * dy;
        // Strictly nearer only: on a tie the earlier corner stays.
        if (distance <= 1 && (!best || distance < bestDistance)) {
            best = entry.mode;
            bestDistance = distance;
        }
    }
    if (best)
        return *best;
    const bool inside = point.x() >= r.left() && point.x() < r.left() + r.width() && point.y() >= r.top()
        && point.y() < r.top() + r.height();
    return inside ? DragMode::move : DragMode::create;
}

QRectF CropInteraction::enforceAspect(const QRectF& rect, std::optional<QPointF> anchor) const
{
    const std::optional<double> ratio = effectiveRatio();
    if (!ratio)
        return rect;
    QRectF made = CropAspectMath::growToRatio(rect, CropAspectMath::normalisedRatio(*ratio, m_mediaSize));
    if (anchor) {
        if (anchor->x() > made.x() + made.width() / 2)
            made.moveLeft(anchor->x() - made.width());
        if (anchor->y() > made.y() + made.height() / 2)
            made.moveTop(anchor->y() - made.height());
    }
    return made;
}

QRectF CropInteraction::sanitize(const QRectF& rect) const
{
    const std::optional<double> ratio = effectiveRatio();
    return ratio ? CropAspectMath::sanitize(rect, *ratio, m_mediaSize) : CropAspectMath::sanitizeFree(rect);
}

void CropInteraction::applyAspectPreset()
{
    if (const std::optional<double> ratio = effectiveRatio())
        m_cropRect = CropAspectMath::fittedRect(*ratio, m_mediaSize, m_cropRect);
}

void CropInteraction::press(QPointF point, QSizeF pictureSize)
{
    m_dragOrigin = point;
    m_dragStartCrop = m_cropRect;
    m_dragMode = hitTest(point, pictureSize);
    move(point);
}

void CropInteraction::move(QPointF point)
{
    const QPointF origin = m_dragOrigin;
    const QRectF& start = m_dragStartCrop;
    switch (m_dragMode) {
    case DragMode::none:
        return;
    case DragMode::create:
        m_loupeFocusNorm = clampedToPicture(point);
        m_cropRect = sanitize(enforceAspect(spannedCropRect(origin, point), origin));
        return;
    case DragMode::move: {
        m_loupeFocusNorm.reset();
        QRectF moved = start.translated(point - origin);
        if (moved.left() < 0)
            moved.moveLeft(0);
        if (moved.top() < 0)
            moved.moveTop(0);
        if (moved.left() + moved.width() > 1)
            moved.moveLeft(1 - moved.width());
        if (moved.top() + moved.height() > 1)
            moved.moveTop(1 - moved.height());
        m_cropRect = sanitize(moved);
        return;
    }
    default:
        break;
    }
    const double minX = start.left();
    const double minY = start.top();
    const double maxX = start.left() + start.width();
    const double maxY = start.top() + start.height();
    QPointF first;
    QPointF second;
    switch (m_dragMode) {
    case DragMode::resizeTL:
        first = point;
        second = { maxX, maxY };
        break;
    case DragMode::resizeTR:
        first = { minX, point.y() };
        second = { point.x(), maxY };
        break;
    case DragMode::resizeBL:
        first = { point.x(), minY };
        second = { maxX, point.y() };
        break;
    default:
        first = { minX, minY };
        second = point;
        break;
    }
    m_cropRect = sanitize(enforceAspect(spannedCropRect(first, second), std::nullopt));
}

void CropInteraction::release()
{
    m_dragMode = DragMode::none;
    m_loupeFocusNorm.reset();
}

bool CropInteraction::showsLoupeMode() const { return m_dragMode != DragMode::none && m_dragMode != DragMode::move; }

std::optional<QPointF> CropInteraction::activeLoupeFocus() const
{
    const QRectF& r = m_cropRect;
    switch (m_dragMode) {
    case DragMode::create:
        return m_loupeFocusNorm;
    case DragMode::resizeTL:
        return QPointF(r.left(), r.top());
    case DragMode::resizeTR:
        return QPointF(r.left() + r.width(), r.top());
    case DragMode::resizeBL:
        return QPointF(r.left(), r.top() + r.height());
    case DragMode::resizeBR:
        return QPointF(r.left() + r.width(), r.top() + r.height());
    default:
        return std::nullopt;
    }
}

QRectF CropInteraction::pictureRect(QSizeF stageSize, QSizeF mediaSize)
{
    const QRectF inset(kStageInset, kStageInset, std::max(stageSize.width() - 2 * kStageInset, 0.0),
        std::max(stageSize.height() - 2 * kStageInset, 0.0));
    const double aspect = std::max(mediaSize.width(), 1.0) / std::max(mediaSize.height(), 1.0);
    double width = inset.width();
    double height = width / aspect;
    if (height > inset.height()) {
        height = inset.height();
        width = height * aspect;
    }
    return { inset.center().x() - width / 2, inset.center().y() - height / 2, width, height };
}

QPointF CropInteraction::loupeCentre(const QRectF& picture, QPointF focus, QSizeF stageSize)
{
    const QPointF f = clampedToPicture(focus);
    const QPointF c(picture.left() + f.x() * picture.width(), picture.top() + f.y() * picture.height());
    const QPointF v = picture.center() - c;
    const double length = std::hypot(v.x(), v.y());
    const QPointF offset = length < 1 ? QPointF(0, kLoupeOffset) : v / length * kLoupeOffset;
    const QPointF centre = c + offset;
    return { std::clamp(centre.x(), kLoupeMargin, std::max(stageSize.width() - kLoupeMargin, kLoupeMargin)),
        std::clamp(centre.y(), kLoupeMargin, std::max(stageSize.height() - kLoupeMargin, kLoupeMargin)) };
}

long long CropInteraction::roundedProduct(double value)
{
    constexpr double kLimit = 9007199254740992.0; // 2^53
    if (std::isnan(value))
        return 0;
    return static_cast<long long>(std::round(std::clamp(value, -kLimit, kLimit)));
}

QString CropInteraction::summary(const QRectF& rect, QSizeF mediaSize)
{
    const double w = mediaSize.width();
    const double h = mediaSize.height();
    return QString::number(roundedProduct(rect.width() * w)) + QChar(0x00D7)
        + QString::number(roundedProduct(rect.height() * h)) + QStringLiteral("  @ ")
        + QString::number(roundedProduct(rect.x() * w)) + QLatin1Char(',')
        + QString::number(roundedProduct(rect.y() * h));
}

} // namespace velotrine
