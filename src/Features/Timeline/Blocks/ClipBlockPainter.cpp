#include "Features/Timeline/Blocks/ClipBlockPainter.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Blocks/ClipBlockLayout.h"
#include "Features/Timeline/Panel/TimelineDurationBadge.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <cmath>

namespace velotrine::ClipBlockPainter {

namespace {

const QFont& clipLabelFont(double size)
{
    static const QFont standard = VelotrineTheme::systemFont(10, QFont::DemiBold);
    static const QFont small = VelotrineTheme::systemFont(8, QFont::DemiBold);
    return size < 10 ? small : standard;
}

// Labels repeat across frames: each is laid out once per size and kept.
const QStaticText& clipLabelText(const QString& text, double size)
{
    static QHash<QString, QStaticText> cache[2];
    QHash<QString, QStaticText>& mine = cache[size < 10 ? 1 : 0];
    auto found = mine.constFind(text);
    if (found == mine.cend()) {
        if (mine.size() > 4096)
            mine.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), clipLabelFont(size));
        found = mine.insert(text, laidOut);
    }
    return *found;
}

// Cut labels by whole points of room: narrow blocks would otherwise shape their text anew on
// every frame.
const QStaticText& clipElidedLabelText(const QString& text, double size, double width)
{
    static QHash<QString, QStaticText> cache;
    const int room = int(width);
    const QString key = text + QChar(0) + QString::number(room) + (size < 10 ? QLatin1Char('s') : QLatin1Char('l'));
    auto found = cache.constFind(key);
    if (found == cache.cend()) {
        if (cache.size() > 8192)
            cache.clear();
        const QString elided = QFontMetricsF(clipLabelFont(size)).elidedText(text, Qt::ElideRight, room);
        QStaticText laidOut(elided);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), clipLabelFont(size));
        found = cache.insert(key, laidOut);
    }
    return *found;
}

// Under a plain translation at one device pixel per point, what repeats from frame to frame
// (bodies, labels) is drawn once into an image offset to its quarter pixel and stamped from then
// on: copying pixels costs less than filling a polygon or drawing glyphs.
struct ClipStampPlace {
    QPointF topLeft; // where the image goes, in the painter's points
    int quarterX = 0;
    int quarterY = 0;
    QPointF offset() const { return QPointF(quarterX / 4.0, quarterY / 4.0); }
};

bool clipStampsApply(const QPainter& painter)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return painter.transform().type() <= QTransform::TxTranslate && ratio == 1;
}

// The image whose content starts at offset() lands with `at` on its device pixel and quarter.
ClipStampPlace clipStampPlace(const QPainter& painter, QPointF at)
{
    const QPointF device = painter.transform().map(at);
    auto split = [](double value, double& whole) {
        whole = std::floor(value);
        const int quarter = int(std::lround((value - whole) * 4));
        if (quarter == 4) {
            whole += 1;
            return 0;
        }
        return quarter;
    };
    double wholeX = 0;
    double wholeY = 0;
    ClipStampPlace place;
    place.quarterX = split(device.x(), wholeX);
    place.quarterY = split(device.y(), wholeY);
    place.topLeft = at - (device - QPointF(wholeX, wholeY));
    return place;
}

struct ClipLabelStampKey {
    QString text;
    bool small = false;
    QRgb color = 0;
    bool shadow = false;
    int offsetX = 0;
    int offsetY = 0;
    bool operator==(const ClipLabelStampKey&) const = default;
};

size_t qHash(const ClipLabelStampKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.small, key.color, key.shadow, key.offsetX, key.offsetY);
}

constexpr int kClipLabelStampsKept = 2048;
constexpr int kClipLabelStampPad = 2;

// The label's text (and its shadow half a point below) at `at`, the painter's font set.
void clipLabelDraw(
    QPainter& painter, const QStaticText& laidOut, QPointF at, double size, const QColor& color, bool withShadow)
{
    const QColor shadow = withOpacity(Qt::black, 0.75);
    if (!clipStampsApply(painter)) {
        if (withShadow) {
            painter.setPen(shadow);
            painter.drawStaticText(at + QPointF(0, 0.5), laidOut);
        }
        painter.setPen(color);
        painter.drawStaticText(at, laidOut);
        return;
    }
    const ClipStampPlace place = clipStampPlace(painter, at);
    const ClipLabelStampKey key { laidOut.text(), size < 10, color.rgba(), withShadow, place.quarterX, place.quarterY };
    static QHash<ClipLabelStampKey, QImage> stamps;
    auto found = stamps.constFind(key);
    if (found == stamps.cend()) {
        if (stamps.size() >= kClipLabelStampsKept)
            stamps.clear();
        const QSizeF extent = laidOut.size();
        const QSize pixels(int(std::ceil(extent.width())) + 2 * kClipLabelStampPad + 1,
            int(std::ceil(extent.height() + 0.5)) + 2 * kClipLabelStampPad + 1);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter inner(&image);
            inner.setFont(painter.font());
            inner.setRenderHints(painter.renderHints());
            const QPointF origin = QPointF(kClipLabelStampPad, kClipLabelStampPad) + place.offset();
            if (withShadow) {
                inner.setPen(shadow);
                inner.drawStaticText(origin + QPointF(0, 0.5), laidOut);
            }
            inner.setPen(color);
            inner.drawStaticText(origin, laidOut);
        }
        found = stamps.insert(key, image);
    }
    painter.drawImage(place.topLeft - QPointF(kClipLabelStampPad, kClipLabelStampPad), *found);
}

// One line at the leading edge (or centred), cut with an ellipsis when it does not fit; the
// shadow is an offset copy.
void paintClipLabel(QPainter& painter, const QString& text, const QRectF& box, double size, const QColor& color,
    bool withShadow, bool centred)
{
    if (box.width() <= 4 || text.isEmpty())
        return;
    painter.setFont(clipLabelFont(size));
    const QStaticText& whole = clipLabelText(text, size);
    const QStaticText& laidOut
        = whole.size().width() <= box.width() ? whole : clipElidedLabelText(text, size, box.width());
    const double x = centred ? box.center().x() - laidOut.size().width() / 2 : box.left();
    clipLabelDraw(
        painter, laidOut, QPointF(x, box.center().y() - laidOut.size().height() / 2), size, color, withShadow);
}

void paintClipLinkBadge(QPainter& painter, const QRectF& block)
{
    constexpr double kSymbol = 9;
    constexpr double kPad = 4;
    const double diameter = kSymbol + 2 * kPad;
    const QRectF circle(block.right() - kPad - diameter, block.top() + kPad, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::black, 0.45));
    painter.drawEllipse(circle);
    SystemSymbol::paint(painter, SystemSymbol::Name::link, circle, kSymbol, SystemSymbol::Weight::bold, Qt::white);
}

void paintClipDiamonds(QPainter& painter, const ClipBlockLayout& block, const QRectF& rect)
{
    const QColor yellow = VelotrineTheme::systemColor(VelotrineTheme::SystemColor::yellow);
    const QColor shadow = withOpacity(Qt::black, 0.45);
    for (const ClipBlockLayout::Diamond& diamond : block.diamonds) {
        const double size = diamond.selected ? 9 : 7;
        const double weight = diamond.selected ? 2.8 : 2.2;
        const QPointF centre = rect.topLeft() + diamond.centre;
        const QRectF box(centre.x() - size / 2, centre.y() - size / 2, size, size);
        LucideIcon::paint(painter, Lucide::Icon::diamond, box.translated(0, 0.5), weight, shadow);
        LucideIcon::paint(painter, Lucide::Icon::diamond, box, weight, diamond.selected ? yellow : QColor(Qt::white));
    }
}

void clipBlockFillPolygon(QPainter& painter, const QPolygonF& polygon, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(polygon, Qt::WindingFill);
}

// A body as drawn once: its size, quarter-pixel offset, corner radii and colour.
struct ClipBodyStampKey {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    int leading = 0;
    int trailing = 0;
    QRgb color = 0;
    bool operator==(const ClipBodyStampKey&) const = default;
};

size_t qHash(const ClipBodyStampKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.offsetX, key.offsetY, key.leading, key.trailing, key.color);
}

constexpr int kClipBodyStampWidest = 1024;
constexpr int kClipBodyStampsKept = 512;

// Bodies repeat at a few sizes and colours: stamped where stamps apply, else the polygon.
void clipBlockFillBody(QPainter& painter, const QRectF& rect, double leading, double trailing, const QColor& color)
{
    const bool plain = clipStampsApply(painter) && painter.testRenderHint(QPainter::Antialiasing)
        && rect.width() <= kClipBodyStampWidest && rect.width() > 0 && rect.height() > 0;
    if (!plain) {
        clipBlockFillPolygon(painter, bodyPolygon(rect, leading, trailing), color);
        return;
    }
    const ClipStampPlace place = clipStampPlace(painter, rect.topLeft());
    const QPointF offset = place.offset();
    const ClipBodyStampKey key { int(std::lround(rect.width() * 4)), int(std::lround(rect.height() * 4)),
        place.quarterX, place.quarterY, int(std::lround(leading * 16)), int(std::lround(trailing * 16)), color.rgba() };
    static QHash<ClipBodyStampKey, QImage> stamps;
    auto found = stamps.constFind(key);
    if (found == stamps.cend()) {
        if (stamps.size() >= kClipBodyStampsKept)
            stamps.clear();
        const QSize size(int(std::ceil(offset.x() + rect.width())) + 1, int(std::ceil(offset.y() + rect.height())) + 1);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter inner(&image);
            inner.setRenderHint(QPainter::Antialiasing);
            clipBlockFillPolygon(inner, bodyPolygon(QRectF(offset, rect.size()), leading, trailing), color);
        }
        found = stamps.insert(key, image);
    }
    painter.drawImage(place.topLeft, *found);
}

} // namespace

QPolygonF bodyPolygon(const QRectF& r, double leading, double trailing)
{
    // Corners of four straight segments each: at these radii no curve needs flattening on every
    // paint, and the eye sees a round corner.
    static const std::array<QPointF, 5> kQuarter = [] {
        std::array<QPointF, 5> out;
        for (int i = 0; i < 5; ++i) {
            const double angle = M_PI / 2 * i / 4;
            out[std::size_t(i)] = QPointF(std::cos(angle), std::sin(angle));
        }
        return out;
    }();
    const double half = std::min(r.width(), r.height()) / 2;
    const double l = std::clamp(leading, 0.0, half);
    const double t = std::clamp(trailing, 0.0, half);
    QPolygonF polygon;
    polygon.reserve(20);
    // Each corner from its first side to its second, clockwise from the top-right.
    auto corner = [&](QPointF centre, double radius, double sx, double sy, bool reversed) {
        if (radius <= 0) {
            polygon.append(centre);
            return;
        }
        for (int i = 0; i < 5; ++i) {
            const QPointF& u = kQuarter[std::size_t(reversed ? 4 - i : i)];
            polygon.append(centre + QPointF(sx * u.x() * radius, sy * u.y() * radius));
        }
    };
    corner(QPointF(r.right() - t, r.top() + t), t, 1, -1, true);
    corner(QPointF(r.right() - t, r.bottom() - t), t, 1, 1, false);
    corner(QPointF(r.left() + l, r.bottom() - l), l, -1, 1, true);
    corner(QPointF(r.left() + l, r.top() + l), l, -1, -1, false);
    return polygon;
}

QPainterPath bodyPath(const QRectF& rect, double leadingRadius, double trailingRadius)
{
    QPainterPath path;
    path.addPolygon(bodyPolygon(rect, leadingRadius, trailingRadius));
    path.closeSubpath();
    return path;
}

void paintLowerLayers(QPainter& painter, const ClipBlockLayout& block, const MediaLayer& media)
{
    const QRectF rect = block.visualRect();
    clipBlockFillBody(
        painter, rect, block.leadingRadius, block.trailingRadius, withOpacity(block.fill, block.fillOpacity));
    if (media && block.layers.media)
        media(painter);
    // The label is cut to fit, so it needs no clip.
    if (block.layers.label)
        paintClipLabel(painter, block.label, rect.adjusted(block.labelPadding, 0, -block.labelPadding, 0),
            block.labelSize, Qt::white, true, false);
}

void paintUpperLayers(QPainter& painter, const ClipBlockLayout& block)
{
    // Only the chrome of a selected or keyed block needs the block's clip, and most blocks are
    // plain.
    const ClipBlockLayout::Layers& layers = block.layers;
    if (!(layers.linkBadge || layers.durationBadge || layers.border || layers.grips || layers.diamonds))
        return;
    const QRectF rect = block.visualRect();
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (layers.linkBadge)
        paintClipLinkBadge(painter, rect);
    if (layers.durationBadge)
        TimelineDurationBadge::paintSelectedDurationBadge(painter, rect, block.badgeSeconds, block.badgeCompact);
    if (layers.border) {
        const double inset = block.borderWidth / 2;
        QPen pen(block.borderColor, block.borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(bodyPath(rect.adjusted(inset, inset, -inset, -inset),
                               std::max(block.leadingRadius - inset, 0.0), std::max(block.trailingRadius - inset, 0.0)),
            pen);
    }
    if (layers.grips)
        paintGrips(painter, rect);
    if (layers.diamonds)
        paintClipDiamonds(painter, block, rect);
    painter.restore();
}

void paint(QPainter& painter, const ClipBlockLayout& block, const LowerLayers& lower)
{
    const double opacity = painter.opacity();
    if (block.opacity != 1)
        painter.setOpacity(opacity * block.opacity);
    if (block.compact) {
        clipBlockFillBody(painter, block.visualRect(), 4, 4, withOpacity(block.fill, 0.7));
        painter.setOpacity(opacity);
        return;
    }
    if (lower)
        lower(painter);
    else
        paintLowerLayers(painter, block);
    paintUpperLayers(painter, block);
    painter.setOpacity(opacity);
}

void paintGhost(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& label)
{
    painter.save();
    clipBlockFillPolygon(painter, bodyPolygon(rect, 4, 4), withOpacity(fill, 0.45));
    painter.setClipRect(rect, Qt::IntersectClip);
    paintClipLabel(painter, label, rect.adjusted(8, 0, -8, 0), 10, withOpacity(Qt::white, 0.9), false, true);
    QPen dashed(withOpacity(Qt::white, 0.7), 1);
    dashed.setDashPattern({ 4, 3 });
    painter.strokePath(bodyPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5), dashed);
    painter.restore();
}

void paintGrips(QPainter& painter, const QRectF& block)
{
    namespace M = TimelinePanelMetrics;
    const double columnH = M::kRowHeight - 8;
    const double columnTop = block.center().y() - columnH / 2;
    const QRectF columns[] = { QRectF(block.left(), columnTop, M::kHandleWidth, columnH),
        QRectF(block.right() - M::kHandleWidth, columnTop, M::kHandleWidth, columnH) };
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::white, 0.9));
    for (const QRectF& column : columns) {
        const QRectF grip(column.center().x() - 1.5, column.top() + 8, 3, column.height() - 16);
        painter.drawRoundedRect(grip, 2, 2);
    }
}

} // namespace velotrine::ClipBlockPainter
