#include "Render/Layers/LayerMotion.h"

#include "Core/Models/ColorHex.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/Fnv1a.h"
#include "Core/Utilities/LruCache.h"
#include "Platform/Imaging/DropShadow.h"
#include "Platform/Imaging/MaskedComposite.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/FeatheredPictureCache.h"
#include "Render/Layers/StrokePictureCache.h"
#include "Render/Masks/LayerMasks.h"
#include "Render/Text/StyledTextPainter.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velotrine {

namespace {

// The fixed colours drawn when a style's colour string does not read.
const QColor kFallbackFill(48, 176, 199); // teal
const QColor kFallbackPen(255, 149, 0); // orange, for pen paths
const QColor kFallbackStroke(255, 255, 255);

QColor colourOr(const QString& hex, const QColor& fallback, double alpha)
{
    return ColorHex::drawingColor(hex, fallback, alpha);
}

// Shadows by everything that shapes them, in the caches of the drawing thread: a layer that
// stands still (the screen plate of every export frame, a resting preview) casts its shadow
// from memory instead of blurring again. Thread-safe; 32 entries.
// A kept shadow and the rectangle inside it that is wholly transparent (where the layer
// itself stands), which drawing it over anything leaves as it was.
struct KeptShadow {
    QImage picture;
    QRect clear;
};

using KeptShadows = LruCache<std::uint64_t, KeptShadow>;
constexpr std::size_t kKeptShadowCount = 32;

KeptShadows& shadowCache()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<KeptShadows>(
        ExportFrameRenderer::KeptCacheKind::layerShadows, kKeptShadowCount);
}

// The largest band of rows around the middle one whose transparent run through the middle
// column spans the typical row's run; empty when the middle pixel is not transparent or the
// band is too small to be worth skipping.
QRect clearInterior(const QImage& shadow)
{
    const int w = shadow.width();
    const int h = shadow.height();
    const int cx = w / 2;
    std::vector<int> left(std::size_t(h), cx + 1);
    std::vector<int> right(std::size_t(h), cx);
    const auto row = [&](int y) { return reinterpret_cast<const QRgb*>(shadow.constScanLine(y)); };
    for (int y = 0; y < h; ++y) {
        const QRgb* line = row(y);
        if (line[cx] != 0)
            continue;
        int l = cx;
        while (l > 0 && line[l - 1] == 0)
            --l;
        int r = cx + 1;
        while (r < w && line[r] == 0)
            ++r;
        left[std::size_t(y)] = l;
        right[std::size_t(y)] = r;
    }
    const int cy = h / 2;
    const int l = left[std::size_t(cy)];
    const int r = right[std::size_t(cy)];
    if (r - l < 16)
        return {};
    int top = cy;
    while (top > 0 && left[std::size_t(top - 1)] <= l && right[std::size_t(top - 1)] >= r)
        --top;
    int bottom = cy + 1;
    while (bottom < h && left[std::size_t(bottom)] <= l && right[std::size_t(bottom)] >= r)
        ++bottom;
    if (bottom - top < 16)
        return {};
    return QRect(QPoint(l, top), QPoint(r - 1, bottom - 1));
}

// Draws a kept shadow at `at`. Over a plain source-over blit at whole pixels its clear middle
// changes nothing, so only the band around it is blended; otherwise the whole picture.
void drawKeptShadow(QPainter& painter, QPoint at, const KeptShadow& kept)
{
    const QTransform& m = painter.worldTransform();
    const bool wholePixels
        = m.type() <= QTransform::TxTranslate && m.dx() == std::floor(m.dx()) && m.dy() == std::floor(m.dy());
    if (kept.clear.isEmpty() || !wholePixels || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        painter.drawImage(at, kept.picture);
        return;
    }
    const QRect all = kept.picture.rect();
    const QRect& c = kept.clear;
    const QRect bands[] = {
        QRect(QPoint(0, 0), QPoint(all.right(), c.top() - 1)),
        QRect(QPoint(0, c.bottom() + 1), all.bottomRight()),
        QRect(QPoint(0, c.top()), QPoint(c.left() - 1, c.bottom())),
        QRect(QPoint(c.right() + 1, c.top()), QPoint(all.right(), c.bottom())),
    };
    for (const QRect& band : bands) {
        if (!band.isEmpty())
            painter.drawImage(at + band.topLeft(), kept.picture, band);
    }
}

// The shadows being made: a thread that needs one another thread is making waits for it, so
// the drawing workers of an export's first frames make the plate's shadow once, not each (a
// few full-frame pictures apiece, all at once).
struct ShadowsInTheMaking {
    std::mutex mutex;
    std::condition_variable made;
    std::unordered_set<std::uint64_t> keys; // guarded by mutex
};

ShadowsInTheMaking& shadowsInTheMaking()
{
    static ShadowsInTheMaking making;
    return making;
}

std::uint64_t shadowKey(const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    std::uint64_t hash = kFnv1aOffsetBasis;
    hash = fnv1aMixWord(hash, std::uint64_t(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        hash = fnv1aMixWord(hash, std::uint64_t(element.type));
        hash = fnv1aMixDouble(hash, element.x);
        hash = fnv1aMixDouble(hash, element.y);
    }
    hash = fnv1aMixWord(hash, color.rgba64());
    hash = fnv1aMixWord(hash, fill.rgba64());
    hash = fnv1aMixDouble(hash, offset.x());
    hash = fnv1aMixDouble(hash, offset.y());
    return fnv1aMixDouble(hash, blur);
}

double clampedOpacity(double opacity) { return std::clamp(std::isnan(opacity) ? 0.0 : opacity, 0.0, 1.0); }

// The content drawn at twice the box's shown size and mapped onto the projected corners; false
// when a step fails (the caller then takes the flat road).
bool drawPerspective(QPainter& painter, const QRectF& box, const LayerTransform& t, const LayerMotion::Content& content)
{
    const double shown = 2 * StyledTextPainter::shownScale(painter);
    const int pw = std::max(int(std::round(shown * box.width())), 2);
    const int ph = std::max(int(std::round(shown * box.height())), 2);
    QImage bitmap(pw, ph, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return false;
    bitmap.fill(Qt::transparent);
    {
        QPainter offscreen(&bitmap);
        offscreen.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        offscreen.scale(pw / box.width(), ph / box.height());
        content(offscreen, QRectF(0, 0, box.width(), box.height()));
    }
    const LayerMotion::Corners c = LayerMotion::projectedCorners(box, t);
    // Mirrored in the layer plane before the pose, as the outlines are: a mirrored corner of
    // the bitmap lands where its mirror image projects.
    QPolygonF target;
    if (t.flipHorizontal && t.flipVertical)
        target << c.br << c.bl << c.tl << c.tr;
    else if (t.flipHorizontal)
        target << c.tr << c.tl << c.bl << c.br;
    else if (t.flipVertical)
        target << c.bl << c.br << c.tr << c.tl;
    else
        target << c.tl << c.tr << c.br << c.bl;
    QTransform mapping;
    const QPolygonF source { QPointF(0, 0), QPointF(pw, 0), QPointF(pw, ph), QPointF(0, ph) };
    if (!QTransform::quadToQuad(source, target, mapping))
        return false;
    painter.save();
    painter.setTransform(mapping, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), bitmap);
    painter.restore();
    return true;
}

struct StrokeStyle {
    double width;
    bool round;
};

void strokeOutline(QPainter& painter, const QPainterPath& outline, const QColor& colour, const StrokeStyle& stroke,
    ShapeClipStyle::StrokeAlignment alignment, const std::function<void()>& refill)
{
    QPen pen(colour);
    pen.setCapStyle(stroke.round ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(stroke.round ? Qt::RoundJoin : Qt::MiterJoin);
    switch (alignment) {
    case ShapeClipStyle::StrokeAlignment::center:
        pen.setWidthF(stroke.width);
        StrokePictureCache::strokePath(painter, outline, pen);
        break;
    case ShapeClipStyle::StrokeAlignment::inside:
        painter.save();
        painter.setClipPath(outline, Qt::IntersectClip);
        pen.setWidthF(2 * stroke.width);
        StrokePictureCache::strokePath(painter, outline, pen);
        painter.restore();
        break;
    case ShapeClipStyle::StrokeAlignment::outside:
        pen.setWidthF(2 * stroke.width);
        StrokePictureCache::strokePath(painter, outline, pen);
        refill();
        break;
    }
}

} // namespace

void LayerMotion::drawPosed(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& t,
    const FilterContext* context, const Content& content)
{
    const QRectF b = box(t, canvasSize);
    painter.save();
    painter.setOpacity(clampedOpacity(t.opacity));
    if (isTilted(t) && context && drawPerspective(painter, b, t, content)) {
        painter.restore();
        return;
    }
    // Mirror in the layer plane, then rotate: the transform's last step applies first.
    const QPointF centre = b.center();
    painter.translate(centre);
    if (std::abs(t.rotation) > kAngleThreshold)
        painter.rotate(t.rotation);
    painter.scale(t.flipHorizontal ? -1 : 1, t.flipVertical ? -1 : 1);
    painter.translate(-centre);
    painter.translate(b.topLeft());
    content(painter, QRectF(0, 0, b.width(), b.height()));
    painter.restore();
}

void LayerMotion::drawTextLayer(QPainter& painter, const QSizeF& canvasSize, const TextClipStyle& style,
    const LayerTransform& t, double time, double clipStart, double clipEnd, const FilterContext* context,
    bool motionDisabled, std::optional<double> selectionBackdropRadius)
{
    drawTextLayer(painter, canvasSize, style, t,
        motionDisabled ? TextClipStyle::MotionSample {} : style.motionSample(time, clipStart, clipEnd),
        style.activeWordIndex(time, clipStart, clipEnd), context, selectionBackdropRadius);
}

void LayerMotion::drawTextLayer(QPainter& painter, const QSizeF& canvasSize, const TextClipStyle& style,
    const LayerTransform& t, const TextClipStyle::MotionSample& sample, std::optional<qsizetype> activeWord,
    const FilterContext* context, std::optional<double> selectionBackdropRadius)
{
    LayerTransform posed = t;
    posed.x += sample.offsetX;
    posed.y += sample.offsetY;
    posed.rotation += sample.rotation;
    posed.opacity = clampedOpacity(t.opacity * sample.opacity);
    drawPosed(painter, canvasSize, posed, context, [&](QPainter& target, const QRectF& rect) {
        if (std::abs(sample.scale - 1) > 0.001) {
            target.translate(rect.center());
            target.scale(sample.scale, sample.scale);
            target.translate(-rect.center());
        }
        if (selectionBackdropRadius)
            drawSelectionBackdrop(target, rect, *selectionBackdropRadius);
        StyledTextPainter::drawWithActiveWord(style, target, rect, canvasSize.height(), {}, activeWord);
    });
}

void LayerMotion::drawSelectionBackdrop(QPainter& painter, const QRectF& box, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor veil(Qt::white);
    veil.setAlphaF(kSelectionBackdropAlpha);
    painter.setBrush(veil);
    const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
    painter.drawRoundedRect(box, r, r);
    painter.restore();
}

void LayerMotion::drawShapeLayer(QPainter& painter, const QSizeF& canvasSize, const ShapeClipStyle& style,
    const LayerTransform& t, double canvasHeight, const FilterContext* context)
{
    if (style.blurRadius > 0.5 && context)
        return;
    if (style.kind == ShapeClipStyle::Kind::path && style.pathPoints.size() >= 2) {
        drawPathShapePreview(painter, style, t, canvasSize);
        return;
    }
    QPainterPath outline;
    if (isTilted(t)) {
        outline = tessellatedPosedPath(style, t, canvasSize, 64);
    } else {
        const QRectF b = box(t, canvasSize);
        QTransform place;
        place.translate(b.center().x(), b.center().y());
        if (std::abs(t.rotation) > kAngleThreshold)
            place.rotate(t.rotation);
        place.scale(t.flipHorizontal ? -1 : 1, t.flipVertical ? -1 : 1);
        place.translate(-b.width() / 2, -b.height() / 2);
        outline = place.map(style.cgPath(QRectF(0, 0, b.width(), b.height())));
    }
    outline.setFillRule(Qt::WindingFill);
    painter.save();
    painter.setOpacity(clampedOpacity(t.opacity));
    painter.setRenderHint(QPainter::Antialiasing);
    const bool fills = style.shouldFill() && !t.invertMask;
    const QRectF b = box(t, canvasSize);
    const double feather = shapeFeatherPoints(style, b.size());
    std::optional<SoftMaskShape> featherShape;
    if (MaskFeather::isSoft(feather) && !isTilted(t)) {
        // A box, rounded box or ellipse fades exactly inwards from its edge (the distance
        // field of its kind), measured in the box itself: draw there.
        const QRectF local(0, 0, b.width(), b.height());
        featherShape = shapeFeatherKind(style, local.size());
        QTransform place;
        place.translate(b.center().x(), b.center().y());
        if (std::abs(t.rotation) > kAngleThreshold)
            place.rotate(t.rotation);
        place.scale(t.flipHorizontal ? -1 : 1, t.flipVertical ? -1 : 1);
        place.translate(-b.width() / 2, -b.height() / 2);
        painter.setTransform(place, true);
        outline = style.cgPath(local);
        outline.setFillRule(Qt::WindingFill);
    }
    const QColor fillColour = colourOr(style.fillHex, kFallbackFill, style.fillOpacity);
    const QColor strokeColour = colourOr(style.strokeHex, kFallbackStroke, std::min(style.strokeOpacity, 1.0));
    const double width = style.strokeWidth * canvasSize.height() / std::max(canvasHeight, 1.0);
    const bool strokes = style.strokeWidth > 0.05 && style.strokeOpacity > 0.005 && width > 0.2;
    const bool round
        = style.kind == ShapeClipStyle::Kind::line || style.strokeJoin == ShapeClipStyle::StrokeJoin::round;
    const auto draw = [&](QPainter& target) {
        auto fill = [&] {
            if (fills)
                target.fillPath(outline, fillColour);
        };
        fill();
        if (strokes)
            strokeOutline(target, outline, strokeColour, { width, round }, style.strokeAlignment, fill);
    };
    FeatheredPictureCache::drawOutline(painter, outline, feather, featherShape,
        { int(fills), int(strokes), int(round), int(style.strokeAlignment) }, fillColour, strokeColour, width, draw);
    painter.restore();
}

double LayerMotion::shapeFeatherPoints(const ShapeClipStyle& style, const QSizeF& boxSize)
{
    return MaskFeather::radius(style.feather, boxSize.width(), boxSize.height());
}

std::optional<SoftMaskShape> LayerMotion::shapeFeatherKind(const ShapeClipStyle& style, const QSizeF& boxSize)
{
    using Kind = ShapeClipStyle::Kind;
    const bool perCorner = style.cornerRadiusTL || style.cornerRadiusTR || style.cornerRadiusBL || style.cornerRadiusBR;
    if ((style.kind == Kind::rectangle || style.kind == Kind::roundedRectangle) && !perCorner) {
        const double r = std::max(0.0, std::min(boxSize.width(), boxSize.height()) * style.cornerRadius);
        return r >= 0.5 ? SoftMaskShape::rounded(r) : SoftMaskShape::rectangle();
    }
    if (style.kind == Kind::ellipse || style.kind == Kind::circle)
        return SoftMaskShape::circle();
    return std::nullopt;
}

void LayerMotion::drawPathShapePreview(
    QPainter& painter, const ShapeClipStyle& style, const LayerTransform& t, const QSizeF& canvasSize)
{
    const QRectF b = box(t, canvasSize);
    const bool closed = ShapeClipStyle::isClosed(style.pathPoints);
    QPainterPath outline = ShapeClipStyle::path(style.pathPoints, b, closed);
    if (std::abs(t.rotation) > kAngleThreshold) {
        const QPointF pivot(canvasSize.width() * t.x, canvasSize.height() * t.y);
        QTransform turn;
        turn.translate(pivot.x(), pivot.y());
        turn.rotate(t.rotation);
        turn.translate(-pivot.x(), -pivot.y());
        outline = turn.map(outline);
    }
    outline.setFillRule(Qt::OddEvenFill);
    painter.save();
    painter.setOpacity(clampedOpacity(t.opacity));
    painter.setRenderHint(QPainter::Antialiasing);
    const bool fills = style.shouldFill();
    const QColor fill = colourOr(style.fillHex, kFallbackPen, style.fillOpacity);
    const QColor pen = colourOr(style.strokeHex, kFallbackPen, std::min(style.strokeOpacity, 1.0));
    const double width = style.strokeOpacity > 0.005 && style.strokeWidth > 0.05
        ? canvasSize.height() / 1080 * style.strokeWidth
        : 0.0;
    const StrokeStyle stroke { width, style.strokeJoin != ShapeClipStyle::StrokeJoin::sharp };
    const auto draw = [&](QPainter& target) {
        if (fills)
            target.fillPath(outline, fill);
        if (width > 0.2)
            strokeOutline(target, outline, pen, stroke, style.strokeAlignment, [&] {
                if (closed && fills)
                    target.fillPath(outline, fill);
            });
    };
    FeatheredPictureCache::drawOutline(painter, outline, shapeFeatherPoints(style, b.size()), std::nullopt,
        { int(fills), int(closed), int(stroke.round), int(style.strokeAlignment) }, fill, pen, width, draw);
    painter.restore();
}

void LayerMotion::drawImageContent(QPainter& painter, const QRectF& rect, const QImage& image, const LayerTransform& t)
{
    if (image.isNull())
        return;
    const double mediaAspect = double(image.width()) / std::max(image.height(), 1);
    const LayerFrameStyle::ContentLayout layout
        = LayerFrameStyle::contentLayout(rect.width(), rect.height(), t, mediaAspect);
    const QPainterPath maskPath = LayerFrameStyle::maskPath(t, rect);
    const SoftMaskShape kind = LayerMaskClip::kind(t, rect.size());
    const QRectF placed(rect.x() + layout.offsetX, rect.y() + layout.offsetY, layout.width, layout.height);
    LayerMaskClip::drawClipped(
        painter, maskPath, rect, featherPoints(t, rect.width(), rect.height()), kind, [&](QPainter& target) {
            target.setRenderHint(QPainter::SmoothPixmapTransform);
            target.drawImage(placed, image);
        });
}

void LayerMotion::drawImageLayer(QPainter& painter, const QSizeF& canvasSize, const QImage& image,
    const LayerTransform& t, const FilterContext* context)
{
    drawPosed(painter, canvasSize, t, context,
        [&](QPainter& target, const QRectF& rect) { drawImageContent(target, rect, image, t); });
}

void LayerMotion::fillInvertMask(
    QPainter& painter, const QSizeF& canvasSize, const LayerTransform& t, double extraFeather)
{
    if (!t.invertMask || !(canvasSize.width() > 0) || !(canvasSize.height() > 0))
        return;
    const QPainterPath hole = holePath(t, canvasSize);
    const QRectF b = box(t, canvasSize);
    const double feather = MaskFeather::radius(std::max(t.maskFeather, extraFeather), b.width(), b.height());
    const double alpha = clampedOpacity(t.invertMaskOpacity * t.opacity);
    const bool flat = !isTilted(t) && std::abs(t.rotation) < kAngleThreshold;
    const QRectF canvas(QPointF(), canvasSize);
    painter.save();
    painter.setOpacity(alpha);
    drawLayer(painter, canvas, [&](QPainter& layer) {
        layer.fillRect(canvas, Qt::black);
        layer.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        std::optional<QImage> mask;
        QRectF area;
        if (feather > MaskFeather::kHardEdge) {
            const double pad = FeatherMaskBitmap::pad(feather);
            if (flat) {
                const SoftMaskShape kind = LayerMaskClip::kind(t, b.size());
                const double radius = LayerFrameStyle::cornerRadius(t, b.width(), b.height());
                mask = FeatherMaskBitmap::make(LayerMaskClip::path(t, b.size(), radius), b.size(), feather, kind);
                area = b.adjusted(-pad, -pad, pad, pad);
            } else {
                mask = FeatherMaskBitmap::make(hole, canvasSize, feather, std::nullopt);
                area = canvas.adjusted(-pad, -pad, pad, pad);
            }
        }
        if (mask) {
            if (area.width() > 0.5 && area.height() > 0.5) {
                layer.setRenderHint(QPainter::SmoothPixmapTransform);
                layer.drawImage(area, *mask);
            }
            return;
        }
        layer.setRenderHint(QPainter::Antialiasing);
        QPainterPath cut = hole;
        cut.setFillRule(Qt::WindingFill);
        layer.fillPath(cut, Qt::white);
    });
    painter.restore();
}

namespace {

// The shadow of `path` outside it, in a picture of `area` (LayerMotion::fillDropShadow).
KeptShadow madeShadow(
    const QPainterPath& path, const QRect& area, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    QImage shape(std::max(area.width(), 2), std::max(area.height(), 2), QImage::Format_ARGB32_Premultiplied);
    if (shape.isNull())
        return {};
    shape.fill(Qt::transparent);
    const QPainterPath moved = path.translated(-area.topLeft());
    {
        QPainter bitmap(&shape);
        bitmap.setRenderHint(QPainter::Antialiasing);
        QPainterPath filled = moved;
        filled.setFillRule(Qt::WindingFill);
        bitmap.fillPath(filled, fill);
    }
    QImage shadow = dropShadowOf(shape, color, blur, offset);
    {
        // Only the shadow outside the shape remains.
        QPainter bitmap(&shadow);
        bitmap.setRenderHint(QPainter::Antialiasing);
        bitmap.setCompositionMode(QPainter::CompositionMode_Clear);
        QPainterPath filled = moved;
        filled.setFillRule(Qt::WindingFill);
        bitmap.fillPath(filled, Qt::transparent);
    }
    return KeptShadow { shadow, clearInterior(shadow) };
}

bool skipsDropShadow(const QColor& color, QPointF offset, double blur)
{
    return color.alphaF() <= 0.01 || !std::isfinite(blur)
        || (blur <= 0.25 && std::abs(offset.x()) <= 0.25 && std::abs(offset.y()) <= 0.25);
}

QRect dropShadowArea(const QPainterPath& path, QPointF offset, double blur)
{
    const double grow = std::ceil(std::abs(offset.x()) + 3 * blur + std::abs(offset.y()) + 4);
    return path.boundingRect().adjusted(-grow, -grow, grow, grow).toAlignedRect();
}

} // namespace

void LayerMotion::fillDropShadow(
    const QPainterPath& path, QPainter& painter, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    if (skipsDropShadow(color, offset, blur))
        return;
    const QRect area = dropShadowArea(path, offset, blur);
    const std::uint64_t key = shadowKey(path, color, offset, blur, fill);
    if (const std::optional<KeptShadow> cached = shadowCache().get(key)) {
        drawKeptShadow(painter, area.topLeft(), *cached);
        return;
    }
    ShadowsInTheMaking& making = shadowsInTheMaking();
    {
        std::unique_lock lock(making.mutex);
        making.made.wait(lock, [&] { return !making.keys.contains(key); });
        if (const std::optional<KeptShadow> cached = shadowCache().get(key)) {
            lock.unlock();
            drawKeptShadow(painter, area.topLeft(), *cached);
            return;
        }
        making.keys.insert(key);
    }
    struct Done {
        ShadowsInTheMaking& making;
        std::uint64_t key;
        ~Done()
        {
            {
                std::lock_guard lock(making.mutex);
                making.keys.erase(key);
            }
            making.made.notify_all();
        }
    } done { making, key };
    const KeptShadow kept = madeShadow(path, area, color, offset, blur, fill);
    if (kept.picture.isNull())
        return;
    shadowCache().insert(key, kept, std::size_t(kept.picture.sizeInBytes()));
    drawKeptShadow(painter, area.topLeft(), kept);
}

std::uint64_t LayerMotion::dropShadowKey(
    const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    return shadowKey(path, color, offset, blur, fill);
}

void LayerMotion::forgetDropShadow(std::uint64_t key) { shadowCache().remove(key); }

std::size_t LayerMotion::keptDropShadows() { return shadowCache().count(); }

void LayerMotion::fillDropShadowLater(const QPainterPath& path, QPainter& painter, const QColor& color, QPointF offset,
    double blur, const QColor& fill, const std::function<void()>& arrived)
{
    if (skipsDropShadow(color, offset, blur))
        return;
    const QRect area = dropShadowArea(path, offset, blur);
    const std::uint64_t key = shadowKey(path, color, offset, blur, fill);
    if (const std::optional<KeptShadow> cached = shadowCache().get(key)) {
        drawKeptShadow(painter, area.topLeft(), *cached);
        return;
    }
    ExportFrameRenderer::noteUnfinishedPicture();
    ShadowsInTheMaking& making = shadowsInTheMaking();
    {
        const std::lock_guard lock(making.mutex);
        if (making.keys.contains(key))
            return; // being made: it arrives
        making.keys.insert(key);
    }
    ExportFrameRenderer::startWithCaches([path, area, color, offset, blur, fill, key, arrived] {
        bool made = false;
        try {
            const KeptShadow kept = madeShadow(path, area, color, offset, blur, fill);
            if (!kept.picture.isNull()) {
                shadowCache().insert(key, kept, std::size_t(kept.picture.sizeInBytes()));
                made = true;
            }
        } catch (...) {
        }
        ShadowsInTheMaking& making = shadowsInTheMaking();
        {
            const std::lock_guard lock(making.mutex);
            making.keys.erase(key);
        }
        making.made.notify_all();
        if (made && arrived)
            arrived();
    });
}

} // namespace velotrine
