#include "Features/Screenshots/ScreenshotCanvasPainter.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ColorHex.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"
#include "Features/Screenshots/ScreenshotComposite.h"
#include "Features/Screenshots/ScreenshotCrop.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine::ScreenshotCanvasPainter {

namespace {

using ScreenshotEditorModel::Tool;
namespace Geometry = ScreenshotAnnotationGeometry;

constexpr qreal kPreviewOpacity = 0.7;
constexpr qreal kHighlightOpacity = 0.35;
constexpr qreal kSelectionRingWidth = 1.5;
constexpr qreal kSelectionRingRadius = 4;
constexpr qreal kEditBackingRadius = 6;
constexpr qreal kLabelInset = 4;
// Beside the insets: the line edit's own margin of 2 on each side and room for the cursor.
constexpr qreal kNoteFieldRoom = 2 * kNoteFieldInsetX + 2 * 2 + 2;

QColor markColor(const Annotation& mark, Qt::GlobalColor fallback)
{
    return ColorHex::color(mark.colorHex).value_or(QColor(fallback));
}

void strokeShape(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width, Qt::PenCapStyle cap,
    Qt::PenJoinStyle join)
{
    QPen pen(color, width, Qt::SolidLine, cap, join);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

// A border drawn inside the edge of `box`.
void strokeInside(QPainter& painter, const QRectF& box, qreal radius, const QColor& color, qreal width)
{
    const QRectF inner = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.strokePath(continuousRoundedRect(inner, std::max(0.0, radius - width / 2)), QPen(color, width));
}

void paintNote(QPainter& painter, const Annotation& mark, const ScreenshotEditorState& state, QSizeF canvas)
{
    if (state.editingID == mark.id) {
        // The line edit lies over this backing and draws the words.
        const QRectF field = noteFieldBox(state, mark, canvas);
        painter.fillPath(continuousRoundedRect(field, kEditBackingRadius), QColor(0, 0, 0, 140));
        strokeInside(painter, field, kEditBackingRadius, QColor(255, 255, 255, 89), 1);
        return;
    }
    const QSizeF size = Geometry::textBoxSize(mark, false);
    const QRectF box(Geometry::placedCorner(mark, size, canvas), size);
    if (state.selectedID == mark.id)
        strokeInside(painter, box, kSelectionRingRadius,
            withOpacity(VelotrineChromeContext::palette().brandAccent, 0.9), kSelectionRingWidth);
    const QFont font = noteFont(mark.fontSize);
    const QRectF textBox = box.adjusted(kLabelInset, 0, -kLabelInset, 0);
    const QString words = QFontMetricsF(font).elidedText(
        mark.text.isEmpty() ? QStringLiteral("Note") : mark.text, Qt::ElideRight, textBox.width());
    painter.setFont(font);
    // Plain text only: the words are the user's.
    painter.setPen(QColor(0, 0, 0, 115));
    painter.drawText(textBox.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, words);
    painter.setPen(markColor(mark, Qt::red));
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, words);
}

} // namespace

QRectF shownBox(const Annotation& mark, QSizeF canvas)
{
    const QRectF span
        = QRectF(Geometry::denormalized(mark.start, canvas), Geometry::denormalized(mark.end, canvas)).normalized();
    const bool highlight = mark.tool == Tool::highlight;
    const QSizeF smallest = highlight ? QSizeF(8, 18) : QSizeF(2, 2);
    QRectF box(QPointF(), span.size().expandedTo(smallest));
    box.moveCenter(span.center());
    return box;
}

QRect paintedArea(const Annotation& mark, QSizeF canvas)
{
    if (mark.tool != Tool::arrow)
        return shownBox(mark, canvas).adjusted(-3, -3, 3, 3).toAlignedRect();
    // The head reaches at most 18 back from the end point.
    const QRectF shaft
        = QRectF(Geometry::denormalized(mark.start, canvas), Geometry::denormalized(mark.end, canvas)).normalized();
    return shaft.adjusted(-21, -21, 21, 21).toAlignedRect();
}

QFont noteFont(double fontSize)
{
    return VelotrineTheme::systemFont(std::isfinite(fontSize) && fontSize > 0 ? fontSize : 12, QFont::Bold);
}

QRectF noteFieldBox(const ScreenshotEditorState& state, const Annotation& mark, QSizeF canvas)
{
    QSizeF size = Geometry::textBoxSize(mark, true);
    const qreal words = std::ceil(QFontMetricsF(noteFont(mark.fontSize)).horizontalAdvance(state.draftText));
    size.setWidth(std::max(size.width(), std::min(words + kNoteFieldRoom, canvas.width())));
    return QRectF(Geometry::placedCorner(mark, size, canvas), size);
}

std::optional<Annotation> previewMark(const ScreenshotEditorState& state, QSizeF canvas)
{
    if (state.tool == Tool::text || state.tool == Tool::crop || !state.dragStart || !state.dragCurrent)
        return std::nullopt;
    Annotation mark;
    mark.tool = state.tool;
    mark.start = Geometry::normalized(*state.dragStart, canvas);
    mark.end = Geometry::normalized(*state.dragCurrent, canvas);
    mark.fontSize = state.markFontSize;
    mark.colorHex = state.markColorHex;
    return mark;
}

void paintMark(
    QPainter& painter, const Annotation& mark, const ScreenshotEditorState& state, QSizeF canvas, bool preview)
{
    const bool selected = !preview && state.selectedID == mark.id;
    painter.save();
    painter.setOpacity(preview ? kPreviewOpacity : 1);
    switch (mark.tool) {
    case Tool::arrow:
        strokeShape(painter,
            ScreenshotComposite::arrowPath(
                Geometry::denormalized(mark.start, canvas), Geometry::denormalized(mark.end, canvas), 10, 18),
            markColor(mark, Qt::red), selected ? 3.5 : 3, Qt::RoundCap, Qt::RoundJoin);
        break;
    case Tool::rectangle:
    case Tool::circle: {
        QPainterPath outline;
        if (mark.tool == Tool::rectangle)
            outline.addRect(shownBox(mark, canvas));
        else
            outline.addEllipse(shownBox(mark, canvas));
        strokeShape(painter, outline, markColor(mark, Qt::red), selected ? 3 : 2.5, Qt::FlatCap, Qt::MiterJoin);
        break;
    }
    case Tool::highlight:
        painter.fillRect(shownBox(mark, canvas), withOpacity(markColor(mark, Qt::yellow), kHighlightOpacity));
        break;
    case Tool::text:
        paintNote(painter, mark, state, canvas);
        break;
    case Tool::crop:
        break;
    }
    painter.restore();
}

void paintMarks(QPainter& painter, const ScreenshotEditorState& state, QSizeF canvas)
{
    for (const Annotation& mark : state.shapes)
        paintMark(painter, mark, state, canvas, false);
}

bool hasOverlay(const ScreenshotEditorState& state)
{
    return state.tool == Tool::crop || (state.dragStart && state.dragCurrent && state.tool != Tool::text);
}

void paintOverlay(QPainter& painter, const ScreenshotEditorState& state, QSizeF canvas)
{
    if (state.tool == Tool::crop)
        paintCropOverlay(painter, state, canvas);
    else if (const std::optional<Annotation> preview = previewMark(state, canvas))
        paintMark(painter, *preview, state, canvas, true);
}

void paintCropOverlay(QPainter& painter, const ScreenshotEditorState& state, QSizeF canvas)
{
    const QRectF whole(QPointF(0, 0), canvas);
    const std::optional<QRectF> rect = ScreenshotCrop::shownRect(state, canvas);
    if (!rect) {
        painter.fillRect(whole, QColor(0, 0, 0, 64));
        return;
    }
    QPainterPath shade;
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(whole);
    shade.addRect(*rect);
    painter.fillPath(shade, QColor(0, 0, 0, 115));
    painter.save();
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect->adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace velotrine::ScreenshotCanvasPainter
