#include "Features/Editor/Preview/CanvasGuidesPainter.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/CanvasRulerMetrics.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Preview/CanvasGuidesOverlay.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/EditorSession/CanvasSnapSession.h"
#include "Platform/Imaging/DeviceLay.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace velotrine {

namespace {

constexpr double kRulerMinSpacing = 52;
constexpr double kMajorTick = 9;
constexpr double kMinorTick = 4;
constexpr double kNumberStartInset = 16;
constexpr double kNumberEndInset = 18;
constexpr double kGutter = CanvasGuidesOverlay::kGutter;

QColor guideHairline() { return withOpacity(VelotrineChromeContext::palette().primaryLabel, 0.12); }

// Qt blends a narrow translucent fill row by row, at many times the cost of an image row:
// a vertical line is a column image of its colour (kept per colour and device size), copied
// onto the whole device pixels the fill would cover.
void fillGuideLine(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    const QTransform device = painter.deviceTransform();
    if (rect.width() >= rect.height() || device.type() > QTransform::TxScale || device.m11() <= 0
        || device.m22() <= 0) {
        painter.fillRect(rect, colour);
        return;
    }
    const QRectF mapped = device.mapRect(rect);
    const int left = qRound(mapped.left());
    const int top = qRound(mapped.top());
    const int width = qRound(mapped.right()) - left;
    const int height = qRound(mapped.bottom()) - top;
    if (width <= 0 || height <= 0)
        return; // as the fill: nothing covers a whole pixel
    static std::map<std::tuple<QRgb, int, int>, QImage> columns; // main thread only
    const std::tuple<QRgb, int, int> key(colour.rgba(), width, height);
    auto found = columns.find(key);
    if (found == columns.end()) {
        if (columns.size() >= 32)
            columns.clear();
        QImage column(width, height, QImage::Format_ARGB32_Premultiplied);
        column.fill(colour);
        found = columns.emplace(key, std::move(column)).first;
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    DeviceLay::draw(painter, QPoint(left, top), found->second);
    painter.restore();
}

const QFont& rulerNumberFont()
{
    static const QFont font = VelotrineTheme::systemFont(8, QFont::Medium, true);
    return font;
}

const QFont& guideBadgeFont()
{
    static const QFont font = VelotrineTheme::systemFont(9, QFont::DemiBold, true);
    return font;
}

} // namespace

QSizeF CanvasGuidesPainter::badgeSize(const QString& text)
{
    const QSizeF textSize = QFontMetricsF(guideBadgeFont()).size(Qt::TextSingleLine, text);
    return QSizeF(textSize.width() + 10, textSize.height() + 4);
}

QRectF CanvasGuidesPainter::lineRect(bool vertical, double at, double thickness, double w, double h)
{
    return vertical ? QRectF(at - thickness / 2, 0, thickness, h) : QRectF(0, at - thickness / 2, w, thickness);
}

double CanvasGuidesPainter::clampedFraction(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

QString CanvasGuidesPainter::badgeText(const CanvasGuide& guide, const CanvasSettings& canvas)
{
    const std::int64_t span = guide.orientation == CanvasGuide::Orientation::horizontal ? canvas.height : canvas.width;
    return QString::asprintf("%lld px", static_cast<long long>(CanvasRulerMetrics::pixel(guide.position, span)));
}

QList<CanvasGuidesPainter::RulerMark> CanvasGuidesPainter::rulerMarks(double length, std::int64_t spanPixels)
{
    QList<RulerMark> marks;
    const std::int64_t span = std::max<std::int64_t>(spanPixels, 2);
    if (!(length > 0))
        return marks;
    const std::int64_t major = CanvasRulerMetrics::step(span, length, kRulerMinSpacing);
    const std::int64_t minor = major >= 5 ? major / 5 : 1;
    const double scale = length / double(span);
    for (std::int64_t value = 0; value <= span; value += minor) {
        RulerMark mark;
        mark.position = double(value) * scale;
        mark.major = value % major == 0;
        mark.length = mark.major ? kMajorTick : kMinorTick;
        if (mark.major && value > 0 && mark.position >= kNumberStartInset && mark.position <= length - kNumberEndInset)
            mark.number = value;
        marks.append(mark);
    }
    return marks;
}

void CanvasGuidesPainter::drawPixelRuler(QPainter& painter, QSizeF size, std::int64_t spanPixels, Qt::Orientation axis)
{
    const bool horizontal = axis == Qt::Horizontal;
    const double length = horizontal ? size.width() : size.height();
    const double across = horizontal ? size.height() : size.width();
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    const QPen majorPen(withOpacity(primary, 0.5), 1);
    const QPen minorPen(withOpacity(primary, 0.22), 1);
    const QColor numberColor = withOpacity(primary, 0.72);
    const QList<RulerMark> marks = rulerMarks(length, spanPixels);
    painter.save();
    painter.setFont(rulerNumberFont());
    for (const RulerMark& mark : marks) {
        painter.setPen(mark.major ? majorPen : minorPen);
        // From the inner edge, the one touching the canvas.
        if (horizontal)
            painter.drawLine(QPointF(mark.position, across), QPointF(mark.position, across - mark.length));
        else
            painter.drawLine(QPointF(across, mark.position), QPointF(across - mark.length, mark.position));
        if (!mark.number)
            continue;
        const QString text = QString::asprintf("%lld", static_cast<long long>(*mark.number));
        painter.setPen(numberColor);
        const QRectF box(-40, -8, 80, 16);
        painter.save();
        if (horizontal) {
            painter.translate(mark.position, 7);
        } else {
            painter.translate(8, mark.position);
            painter.rotate(-90); // reads from bottom to top
        }
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter.restore();
    }
    painter.restore();
}

const QPixmap& CanvasGuidesPainter::rulerStrip(
    Qt::Orientation axis, double deviceScale, const CanvasGuidesOverlay& overlay)
{
    const QSizeF canvasSize = overlay.canvasSize();
    const bool horizontal = axis == Qt::Horizontal;
    Strip& strip = horizontal ? m_topStrip : m_leftStrip;
    const CanvasSettings& s = overlay.effective();
    const StripKey key { horizontal ? canvasSize.width() : canvasSize.height(), horizontal ? s.width : s.height,
        deviceScale, VelotrineChromeContext::palette() };
    if (strip.key == key)
        return strip.pixmap;
    const QSizeF size = horizontal ? QSizeF(key.length, kGutter) : QSizeF(kGutter, key.length);
    QPixmap pixmap(QSize(std::max(1, int(std::ceil(size.width() * deviceScale))),
        std::max(1, int(std::ceil(size.height() * deviceScale)))));
    pixmap.setDevicePixelRatio(deviceScale);
    pixmap.fill(VelotrineChromeContext::palette().surface);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QPen(guideHairline(), 1));
        // The hairline along the edge touching the canvas.
        if (horizontal)
            painter.drawLine(QPointF(0, kGutter - 0.5), QPointF(size.width(), kGutter - 0.5));
        else
            painter.drawLine(QPointF(kGutter - 0.5, 0), QPointF(kGutter - 0.5, size.height()));
        drawPixelRuler(painter, size, key.span, axis);
    }
    strip.key = key;
    strip.pixmap = pixmap;
    return strip.pixmap;
}

void CanvasGuidesPainter::paint(QPainter& painter, double deviceScale, const CanvasGuidesOverlay& overlay)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const CanvasSettings& s = overlay.effective();
    const double w = overlay.canvasSize().width();
    const double h = overlay.canvasSize().height();
    painter.save();
    // The gutter mask: layers reaching past the top or left edge do not show through.
    const auto [top, left] = PreviewStageGeometry::rulerGutter(QRectF(0, 0, w, h), kGutter);
    painter.fillRect(top, palette.surface);
    painter.fillRect(left, palette.surface);
    // The lines run the canvas's full extent: filled on whole device pixels they cost a span
    // fill each, antialiased many times more.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (s.snapToGuides)
        paintSnapLines(painter, overlay);
    if (s.showGuides)
        paintGuides(painter, overlay);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRulers(painter, deviceScale, overlay);
    if (s.showGuides)
        paintBadges(painter, overlay);
    painter.restore();
}

void CanvasGuidesPainter::paintSnapLines(QPainter& painter, const CanvasGuidesOverlay& overlay) const
{
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    const double w = overlay.canvasSize().width();
    const double h = overlay.canvasSize().height();
    const CanvasSnapSession* snap = overlay.snapSession();
    for (const bool vertical : { true, false }) {
        const std::optional<double> line
            = snap ? (vertical ? snap->activeVertical() : snap->activeHorizontal()) : std::nullopt;
        for (const double fraction : { 0.0, 0.5, 1.0 }) {
            const bool active = line && std::abs(*line - fraction) < CanvasGuidesOverlay::kActiveTolerance;
            const bool centre = std::abs(fraction - 0.5) < 0.001;
            const double opacity = active ? 0.55 : centre ? 0.18 : 0.08;
            const double thickness = active || centre ? 1.25 : 1;
            fillGuideLine(painter, lineRect(vertical, vertical ? fraction * w : fraction * h, thickness, w, h),
                withOpacity(primary, opacity));
        }
    }
}

void CanvasGuidesPainter::paintGuides(QPainter& painter, const CanvasGuidesOverlay& overlay) const
{
    const QColor cyan = VelotrineChromeContext::palette().guide;
    const double w = overlay.canvasSize().width();
    const double h = overlay.canvasSize().height();
    for (const CanvasGuide& guide : overlay.effective().guides) {
        const bool active = overlay.isActive(guide);
        const bool vertical = guide.orientation == CanvasGuide::Orientation::vertical;
        const double at = clampedFraction(guide.position) * (vertical ? w : h);
        // The guide line, then its handle's visible line over it.
        const QColor colour = withOpacity(cyan, active ? 1.0 : 0.65);
        fillGuideLine(painter, lineRect(vertical, at, 1.25, w, h), colour);
        fillGuideLine(painter, lineRect(vertical, at, active ? 2 : 1, w, h), colour);
    }
}

void CanvasGuidesPainter::paintRulers(QPainter& painter, double deviceScale, const CanvasGuidesOverlay& overlay)
{
    const bool showRulers = overlay.effective().showRulers;
    if (showRulers) {
        painter.drawPixmap(QPointF(0, -kGutter), rulerStrip(Qt::Horizontal, deviceScale, overlay));
        painter.drawPixmap(QPointF(-kGutter, 0), rulerStrip(Qt::Vertical, deviceScale, overlay));
    }
    // The corner's icon is a stroked path: drawn once, then laid on each tick as the strips are.
    const CornerKey key { showRulers, deviceScale, VelotrineChromeContext::palette() };
    if (m_corner.key != key) {
        const int side = std::max(1, int(std::ceil(kGutter * deviceScale)));
        QPixmap pixmap(side, side);
        pixmap.setDevicePixelRatio(deviceScale);
        pixmap.fill(Qt::transparent);
        QPainter corner(&pixmap);
        corner.setRenderHint(QPainter::Antialiasing);
        corner.translate(kGutter, kGutter);
        paintCorner(corner, showRulers);
        corner.end();
        m_corner = { key, pixmap };
    }
    painter.drawPixmap(QPointF(-kGutter, -kGutter), m_corner.pixmap);
}

void CanvasGuidesPainter::paintCorner(QPainter& painter, bool showRulers)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QRectF corner(-kGutter, -kGutter, kGutter, kGutter);
    painter.fillRect(corner, palette.surface);
    painter.setPen(QPen(guideHairline(), 1));
    if (showRulers) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(corner.adjusted(0.5, 0.5, -0.5, -0.5));
        QRectF icon(0, 0, 8, 8);
        icon.moveCenter(corner.center());
        LucideIcon::paint(painter, Lucide::Icon::x, icon, 2.4, palette.secondaryLabel);
        return;
    }
    // The show-rulers button.
    painter.drawLine(QPointF(-0.5, -kGutter), QPointF(-0.5, 0));
    painter.drawLine(QPointF(-kGutter, -0.5), QPointF(0, -0.5));
    QRectF icon(0, 0, 10, 10);
    icon.moveCenter(corner.center());
    LucideIcon::paint(painter, Lucide::Icon::ruler, icon, 2.2, palette.secondaryLabel);
}

void CanvasGuidesPainter::paintBadges(QPainter& painter, const CanvasGuidesOverlay& overlay) const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const CanvasSettings& s = overlay.effective();
    const QSizeF canvasSize = overlay.canvasSize();
    painter.setFont(guideBadgeFont());
    for (const CanvasGuide& guide : s.guides) {
        const bool moving = overlay.dragGuideID() == guide.id;
        const QString text = badgeText(guide, s);
        QRectF badge(QPointF(0, 0), badgeSize(text));
        badge.moveCenter(QPointF(0, 0));
        const bool vertical = guide.orientation == CanvasGuide::Orientation::vertical;
        const double position = clampedFraction(guide.position);
        painter.save();
        // Centred in the gutter; a horizontal guide's badge turned a quarter turn counter-clockwise.
        if (vertical) {
            painter.translate(position * canvasSize.width(), -kGutter / 2);
        } else {
            painter.translate(-kGutter / 2, position * canvasSize.height());
            painter.rotate(-90);
        }
        QPainterPath shape;
        shape.addRoundedRect(badge, 4, 4);
        const QColor fill = moving ? palette.guide : palette.controlFill;
        painter.fillPath(shape, withOpacity(fill, fill.alphaF() * 0.92));
        if (!moving) {
            painter.setPen(QPen(withOpacity(palette.guide, 0.45), 1));
            painter.setBrush(Qt::NoBrush);
            QPainterPath border;
            border.addRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
            painter.drawPath(border);
        }
        painter.setPen(moving ? QColor(Qt::white) : withOpacity(palette.primaryLabel, 0.9));
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter.restore();
    }
}

} // namespace velotrine
