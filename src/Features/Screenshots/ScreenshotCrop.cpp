#include "Features/Screenshots/ScreenshotCrop.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ScreenshotCrop {

namespace {

QRectF integral(const QRectF& rect)
{
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

QSizeF pointsOf(const QImage& image) { return QSizeF(image.width(), image.height()) / image.devicePixelRatio(); }

} // namespace

std::optional<QRectF> shownRect(const ScreenshotEditorState& state, QSizeF canvas)
{
    if (state.dragStart && state.dragCurrent)
        return QRectF(*state.dragStart, *state.dragCurrent).normalized();
    if (!state.cropDraft)
        return std::nullopt;
    const ScreenshotEditorModel::CropDraft& draft = *state.cropDraft;
    if (draft.canvasSize.width() <= 0 || draft.canvasSize.height() <= 0 || draft.canvasSize == canvas)
        return draft.rect;
    const double sx = canvas.width() / draft.canvasSize.width();
    const double sy = canvas.height() / draft.canvasSize.height();
    return QRectF(draft.rect.x() * sx, draft.rect.y() * sy, draft.rect.width() * sx, draft.rect.height() * sy);
}

QPointF actionBarCentre(const QRectF& rect, QSizeF canvas)
{
    return QPointF(rect.center().x(), std::min(rect.bottom() + 28, canvas.height() - 22));
}

std::optional<QRectF> imageRect(const ScreenshotEditorModel::CropDraft& draft, QSizeF imagePoints)
{
    const QRectF& r = draft.rect;
    const QSizeF canvas = draft.canvasSize;
    if (!(r.width() > 8 && r.height() > 8 && canvas.width() > 1 && canvas.height() > 1))
        return std::nullopt;
    const double kx = imagePoints.width() / canvas.width();
    const double ky = imagePoints.height() / canvas.height();
    const QRectF scaled = integral(QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky))
                              .intersected(QRectF(QPointF(0, 0), imagePoints));
    if (!(scaled.width() > 2 && scaled.height() > 2))
        return std::nullopt;
    return scaled;
}

std::optional<QImage> cut(const QImage& image, const QRectF& points)
{
    if (image.isNull())
        return std::nullopt;
    const QSizeF size = pointsOf(image);
    const QRectF clipped = integral(points.intersected(QRectF(QPointF(0, 0), size)));
    if (!(clipped.width() > 2 && clipped.height() > 2))
        return std::nullopt;
    const double sx = image.width() / std::max(size.width(), 1.0);
    const double sy = image.height() / std::max(size.height(), 1.0);
    const QRect pixels
        = QRectF(clipped.x() * sx, clipped.y() * sy, clipped.width() * sx, clipped.height() * sy).toAlignedRect();
    QImage result = image.copy(pixels);
    if (result.isNull())
        return std::nullopt;
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

std::optional<QImage> applyCrop(ScreenshotEditorState& state, const QImage& image)
{
    if (image.isNull() || !state.cropDraft)
        return std::nullopt;
    const ScreenshotEditorModel::CropDraft draft = *state.cropDraft;
    const std::optional<QRectF> points = imageRect(draft, pointsOf(image));
    if (!points)
        return std::nullopt;
    std::optional<QImage> cropped = cut(image, *points);
    if (!cropped)
        return std::nullopt;

    const double ox = draft.rect.x() / draft.canvasSize.width();
    const double oy = draft.rect.y() / draft.canvasSize.height();
    const double nw = std::max(draft.rect.width() / draft.canvasSize.width(), 0.0001);
    const double nh = std::max(draft.rect.height() / draft.canvasSize.height(), 0.0001);
    const auto mapped = [&](QPointF p) { return QPointF((p.x() - ox) / nw, (p.y() - oy) / nh); };
    const auto outside = [](QPointF p) { return p.x() < -0.05 || p.x() > 1.05 || p.y() < -0.05 || p.y() > 1.05; };
    const auto pinned = [](QPointF p) { return QPointF(std::clamp(p.x(), 0.0, 1.0), std::clamp(p.y(), 0.0, 1.0)); };
    QList<ScreenshotEditorModel::Annotation> kept;
    for (ScreenshotEditorModel::Annotation mark : state.shapes) {
        const QPointF start = mapped(mark.start);
        const QPointF end = mapped(mark.end);
        if (outside(start) || outside(end))
            continue;
        mark.start = pinned(start);
        mark.end = pinned(end);
        kept.append(mark);
    }
    state.shapes = kept;
    state.cropDraft.reset();
    state.dragStart.reset();
    state.dragCurrent.reset();
    ScreenshotEditorModel::setSelectedID(state, std::nullopt);
    ScreenshotEditorModel::setEditingID(state, std::nullopt);
    state.tool = ScreenshotEditorModel::Tool::arrow;
    return cropped;
}

} // namespace velotrine::ScreenshotCrop
