// The look table and the art of the cursor looks, drawn in code: the pictures are ours to
// make, and drawing them keeps the program free of bundled image files.

#include "Render/Cursor/CursorGlyph.h"

#include <QLinearGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace velotrine {

namespace {

using Glyph = CursorGlyph::Glyph;

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Indexed by CursorLook, in the order of its cases.
const std::array<CursorGlyph::LookInfo, 23> kLooks { {
    { "pointer", "CursorPointer", CursorLook::pointer, 0.04, 0, Glyph::arrow, kBlack, kWhite, 0.95 },
    { "mac_cursor", "CursorPointerOutline", CursorLook::macCursor, 0.04, 0, Glyph::arrow, kWhite, kBlack, 0.88 },
    { "windows", "CursorPointerBlack", CursorLook::windows, 0.04, 0, Glyph::arrow, kBlack, kWhite, 0.95 },
    { "hand_pointer", "CursorHand", CursorLook::handPointer, 0.33, 0.024, Glyph::hand, kWhite, kBlack, 0.88 },
    { "hand_pixel", "CursorPixel", CursorLook::handPixel, 0.349, 0.01, Glyph::hand, kBlack, kWhite, 0.95 },
    { "cursor_pointer_brand_1", nullptr, CursorLook::brandPointer1, 0.04, 0, Glyph::arrow, kBlack, kWhite, 0.95 },
    { "cursor_pointer_brand_2", nullptr, CursorLook::brandPointer2, 0.04, 0, Glyph::arrow, kBlack, kWhite, 0.95 },
    { "cursor_pointer_brand_3", nullptr, CursorLook::brandPointer3, 0.04, 0, Glyph::arrow, kBlack, kWhite, 0.95 },
    { "cursor_hand_brand", nullptr, CursorLook::brandHand, 0.53, 0.38, Glyph::hand, kWhite, kBlack, 0.88 },
    { "zephyrcut", nullptr, CursorLook::zephyrcut, 0.06, 0.5, Glyph::arrow, kBlack, kWhite, 0.95 },
    { nullptr, nullptr, CursorLook::ring, 0, 0, Glyph::ring, kWhite, kWhite, 0 },
    { nullptr, nullptr, CursorLook::system, 0.08, 0.04, Glyph::arrow, kWhite, kBlack, 0.88 },
    { "drag_dark", nullptr, CursorLook::dragDark, 0.53, 0.38, Glyph::hand, kBlack, kWhite, 0.95 },
    { "drag_light", nullptr, CursorLook::dragLight, 0.5, 0.4, Glyph::hand, kWhite, kBlack, 0.88 },
    { "drag_pixel", nullptr, CursorLook::dragPixel, 0.52, 0.42, Glyph::hand, kWhite, kBlack, 0.88 },
    { "drag_3d", nullptr, CursorLook::drag3d, 0.52, 0.4, Glyph::hand, kWhite, kBlack, 0.88 },
    { "mac_cursor", "CursorPointerOutline", CursorLook::macCursor, 0.04, 0, Glyph::arrow, kWhite, kBlack, 0.88 },
    { "pointer", "CursorPointer", CursorLook::pointer, 0.04, 0, Glyph::arrow, kBlack, kWhite, 0.95 },
    { "hand_pixel", "CursorPixel", CursorLook::handPixel, 0.349, 0.01, Glyph::hand, kBlack, kWhite, 0.95 },
    { "hand_pointer", "CursorHand", CursorLook::handPointer, 0.33, 0.024, Glyph::hand, kWhite, kBlack, 0.88 },
    { "3d_hand", nullptr, CursorLook::hand3d, 0.126, 0.04, Glyph::hand, kWhite, kBlack, 0.88 },
    { nullptr, nullptr, CursorLook::custom, 0.08, 0.04, Glyph::arrow, kWhite, kBlack, 0.88 },
    { "pointer", "CursorPointer", CursorLook::pointer, 0.04, 0, Glyph::arrow, kBlack, kWhite, 0.95 },
} };

constexpr double kPixelsPerUnit = 8; // picture resolution: 8 pixels per view-box unit

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath windowsArrowPath()
{
    return polygonPath(
        { { 3, 2 }, { 3, 24 }, { 8.2, 18.8 }, { 12, 27.5 }, { 15, 26.2 }, { 11.2, 17.6 }, { 17.5, 17.6 } });
}

// A dart pointing left, its tip on the middle of its left edge.
QPainterPath dartPath() { return polygonPath({ { 3, 16 }, { 28, 6.5 }, { 22.5, 16 }, { 28, 25.5 } }); }

// A closed hand seen from the back: palm, four folded fingers and the thumb.
QPainterPath fistPath()
{
    QPainterPath palm;
    palm.addRoundedRect(QRectF(9, 13, 16, 15), 5, 5);
    QPainterPath fingers;
    fingers.addRoundedRect(QRectF(9.2, 10, 17.2, 7), 2.6, 2.6);
    for (const double x : { 11.8, 16.0, 20.2, 24.0 })
        fingers.addEllipse(QPointF(x, 11.6), 2.6, 2.6);
    QPainterPath thumb;
    thumb.addEllipse(QPointF(8.6, 19.5), 3.0, 4.6);
    QPainterPath fist = palm.united(fingers).united(thumb).simplified();
    fist.setFillRule(Qt::WindingFill);
    return fist;
}

QPainterPath fistCreases()
{
    QPainterPath creases;
    for (const double x : { 13.9, 18.1, 22.1 }) {
        creases.moveTo(x, 10.2);
        creases.lineTo(x, 13.8);
    }
    return creases;
}

struct Art {
    QPainterPath path;
    QPainterPath details; // stroked only
    QPointF hotSpot; // view-box units
    QBrush fill;
    QColor outline;
    double outlineWidth = 1.4;
    bool pixelated = false;
};

QBrush gradient(const QColor& top, const QColor& bottom)
{
    QLinearGradient g(QPointF(0, 2), QPointF(0, 30));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The picture: the art with its hot spot at the fractions (hx, hy) of the picture, padded on
// the side that needs it, at kPixelsPerUnit or, given a longest side, at what fits it (pixel
// looks drawn coarse and enlarged).
QImage renderArt(const Art& art, double hx, double hy, int longestEdgePixels)
{
    const double half = art.outlineWidth / 2 + 0.2;
    const QRectF bounds = art.path.boundingRect().adjusted(-half, -half, half, half);
    // Padding grows a side by at most 30 %; beyond that the outline's edge is cut instead
    // (a hot spot on the picture's very edge, with the stroke reaching past it).
    auto span = [](double hot, double low, double high, double fraction) {
        const double natural = high - low;
        double size = natural;
        if (fraction > 0.001)
            size = std::max(size, (hot - low) / fraction);
        if (fraction < 0.999)
            size = std::max(size, (high - hot) / (1 - fraction));
        size = std::min(size, 1.3 * natural);
        return std::pair { hot - fraction * size, size };
    };
    const auto [x0, width] = span(art.hotSpot.x(), bounds.left(), bounds.right(), hx);
    const auto [y0, height] = span(art.hotSpot.y(), bounds.top(), bounds.bottom(), hy);

    const double fittedPixels = longestEdgePixels > 0 ? longestEdgePixels / std::max(width, height) : kPixelsPerUnit;
    const auto sizeAt = [&](double unitPixels) {
        return QSize(
            std::max(1, int(std::lround(width * unitPixels))), std::max(1, int(std::lround(height * unitPixels))));
    };
    const QSize size = sizeAt(art.pixelated ? 1.0 : fittedPixels);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, !art.pixelated);
        painter.scale(size.width() / width, size.height() / height);
        painter.translate(-x0, -y0);
        QPen pen(art.outline, art.outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.fillPath(art.path, art.fill);
        painter.strokePath(art.path, pen);
        if (!art.details.isEmpty()) {
            pen.setWidthF(art.outlineWidth * 0.8);
            painter.strokePath(art.details, pen);
        }
    }
    if (art.pixelated) {
        // Enlarged by whole pixels, so that the coarse pixels stay square, then brought down
        // to a longest side asked for.
        const int whole = std::max(1, int(std::ceil(fittedPixels)));
        image = image.scaled(size * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QSize target = sizeAt(fittedPixels);
        if (longestEdgePixels > 0 && image.size() != target)
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::optional<Art> artNamed(const QString& name)
{
    const QColor outlineOnDark = withAlpha(kWhite, 0.95);
    const QColor outlineOnLight = withAlpha(kBlack, 0.88);
    const QPainterPath arrow = CursorGlyph::arrowViewBoxPath();
    const QPainterPath hand = CursorGlyph::handViewBoxPath();
    const QPointF arrowTip(3, 2), fingerTip(12.4, 1.6), grip(17, 18.5);
    if (name == u"pointer" || name == u"CursorPointer")
        return Art { arrow, {}, arrowTip, kBlack, outlineOnDark };
    if (name == u"mac_cursor" || name == u"CursorPointerOutline")
        return Art { arrow, {}, arrowTip, kWhite, outlineOnLight };
    if (name == u"windows" || name == u"CursorPointerBlack")
        return Art { windowsArrowPath(), {}, arrowTip, kBlack, outlineOnDark };
    if (name == u"hand_pointer" || name == u"CursorHand")
        return Art { hand, {}, fingerTip, kWhite, outlineOnLight, 1.2 };
    if (name == u"hand_pixel" || name == u"CursorPixel")
        return Art { hand, {}, fingerTip, kBlack, outlineOnDark, 1.6, true };
    if (name == u"cursor_pointer_brand_1")
        return Art { arrow, {}, arrowTip, gradient(QColor(0x8E, 0x6C, 0xFF), QColor(0x4B, 0x3B, 0xFF)), kWhite };
    if (name == u"cursor_pointer_brand_2")
        return Art { arrow, {}, arrowTip, gradient(QColor(0xFF, 0x7A, 0x59), QColor(0xFF, 0x2D, 0x7A)), kWhite };
    if (name == u"cursor_pointer_brand_3")
        return Art { arrow, {}, arrowTip, gradient(QColor(0x2A, 0xD8, 0xC0), QColor(0x0A, 0x84, 0xFF)), kWhite };
    if (name == u"cursor_hand_brand")
        return Art { fistPath(), fistCreases(), grip, gradient(QColor(0x8E, 0x6C, 0xFF), QColor(0x4B, 0x3B, 0xFF)),
            kWhite, 1.2 };
    if (name == u"zephyrcut")
        return Art { dartPath(), {}, QPointF(3, 16), gradient(QColor(0x2C, 0x2C, 0x2E), kBlack), outlineOnDark };
    if (name == u"drag_dark")
        return Art { fistPath(), fistCreases(), grip, kBlack, outlineOnDark, 1.2 };
    if (name == u"drag_light")
        return Art { fistPath(), fistCreases(), grip, kWhite, outlineOnLight, 1.2 };
    if (name == u"drag_pixel")
        return Art { fistPath(), {}, grip, kWhite, outlineOnLight, 1.6, true };
    if (name == u"drag_3d")
        return Art { fistPath(), fistCreases(), grip, gradient(kWhite, QColor(0xC7, 0xC7, 0xCC)), outlineOnLight, 1.2 };
    if (name == u"3d_hand") {
        // Leaning right, so that the fingertip sits near the picture's left edge.
        QTransform lean;
        lean.translate(fingerTip.x(), fingerTip.y());
        lean.rotate(-30);
        lean.translate(-fingerTip.x(), -fingerTip.y());
        return Art { lean.map(hand), {}, fingerTip, gradient(kWhite, QColor(0xC7, 0xC7, 0xCC)), outlineOnLight, 1.2 };
    }
    return std::nullopt;
}

} // namespace

const CursorGlyph::LookInfo& CursorGlyph::lookInfo(CursorLook look)
{
    const auto index = std::size_t(look);
    return index < kLooks.size() ? kLooks[index] : kLooks[std::size_t(CursorLook::pointer)];
}

std::optional<QString> CursorGlyph::bundleFileName(CursorLook look)
{
    const char* name = lookInfo(look).bundleFileName;
    return name ? std::optional(QString::fromLatin1(name)) : std::nullopt;
}

std::optional<QImage> CursorGlyph::drawnPicture(const QString& name, int longestEdgePixels)
{
    for (const LookInfo& info : kLooks) {
        const bool bundle = info.bundleFileName && name == QLatin1String(info.bundleFileName);
        const bool catalog = info.catalogName && name == QLatin1String(info.catalogName);
        if (!bundle && !catalog)
            continue;
        if (const auto art = artNamed(name))
            return renderArt(*art, info.hotSpotX, info.hotSpotY, longestEdgePixels);
    }
    return std::nullopt;
}

QPainterPath CursorGlyph::arrowViewBoxPath()
{
    return polygonPath(
        { { 3, 2 }, { 3, 22.4 }, { 8.15, 17.55 }, { 11.7, 26.05 }, { 15.4, 24.4 }, { 11.7, 15.7 }, { 18.85, 15.7 } });
}

QPainterPath CursorGlyph::handViewBoxPath()
{
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    p.moveTo(12.4, 1.6);
    p.cubicTo(13.55, 1.25, 14.7, 2.15, 14.7, 3.55);
    p.lineTo(14.7, 12.85);
    p.cubicTo(15.2, 12.4, 16.05, 12.15, 16.85, 12.15);
    p.cubicTo(18.15, 12.15, 19.15, 13.2, 19.15, 14.5);
    p.cubicTo(19.15, 14.85, 19.05, 15.2, 18.9, 15.5);
    p.cubicTo(19.55, 15.15, 20.35, 15, 21.05, 15);
    p.cubicTo(22.45, 15, 23.5, 16.1, 23.5, 17.5);
    p.cubicTo(23.5, 17.85, 23.4, 18.2, 23.25, 18.5);
    p.cubicTo(23.9, 18.2, 24.7, 18.05, 25.4, 18.05);
    p.cubicTo(27.1, 18.05, 28.35, 19.45, 28.35, 21.3);
    p.lineTo(28.35, 23.9);
    p.cubicTo(28.35, 27.85, 25.2, 30.7, 20.7, 30.7);
    p.lineTo(16.85, 30.7);
    p.cubicTo(13.35, 30.7, 10.7, 28.7, 9.4, 25.45);
    p.cubicTo(8.3, 22.85, 8.15, 20.05, 8.85, 17.7);
    p.cubicTo(9.1, 16.75, 9.1, 15.75, 8.8, 14.85);
    p.lineTo(7.15, 4.85);
    p.cubicTo(6.85, 3.15, 8.05, 1.7, 9.8, 1.5);
    p.cubicTo(10.65, 1.4, 11.55, 1.45, 12.4, 1.6);
    p.closeSubpath();
    return p;
}

} // namespace velotrine
