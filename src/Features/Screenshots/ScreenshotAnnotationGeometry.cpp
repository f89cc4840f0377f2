#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace velotrine::ScreenshotAnnotationGeometry {

namespace {

using ScreenshotEditorModel::findMark;
using ScreenshotEditorModel::setSelectedID;

// Half-open: the left and top edges are inside, the right and bottom ones outside.
bool holds(const QRectF& box, QPointF point)
{
    return point.x() >= box.left() && point.x() < box.right() && point.y() >= box.top() && point.y() < box.bottom();
}

int graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QRectF spanned(QPointF a, QPointF b) { return QRectF(a, b).normalized(); }

Annotation newMark(const ScreenshotEditorState& state, Tool tool, QPointF start, QPointF end)
{
    Annotation mark;
    mark.id = QUuid::createUuid();
    mark.tool = tool;
    mark.start = start;
    mark.end = end;
    mark.fontSize = state.markFontSize;
    mark.colorHex = state.markColorHex;
    return mark;
}

void takeStyleOf(ScreenshotEditorState& state, const Annotation& mark)
{
    state.markFontSize = mark.fontSize;
    state.markColorHex = mark.colorHex;
}

void moveText(ScreenshotEditorState& state, QPointF start, QPointF current, QSizeF canvas)
{
    if (!state.movingTextID) {
        const std::optional<QUuid> hit = hitTestText(state, start, canvas);
        if (!hit)
            return;
        state.movingTextID = hit;
        const Annotation grabbed = *findMark(state, *hit);
        const QPointF corner = placedCorner(grabbed, textBoxSize(grabbed, false), canvas);
        state.moveGrabOffset = QSizeF(start.x() - corner.x(), start.y() - corner.y());
        setSelectedID(state, hit);
        ScreenshotEditorModel::commitEditing(state);
        takeStyleOf(state, grabbed);
    }
    Annotation* mark = findMark(state, *state.movingTextID);
    if (!mark)
        return;
    const QSizeF box = textBoxSize(*mark, false);
    const double x
        = std::clamp(current.x() - state.moveGrabOffset.width(), 0.0, std::max(canvas.width() - box.width(), 0.0));
    const double y
        = std::clamp(current.y() - state.moveGrabOffset.height(), 0.0, std::max(canvas.height() - box.height(), 0.0));
    mark->start = mark->end = normalized(QPointF(x, y), canvas);
}

} // namespace

QPointF normalized(QPointF point, QSizeF canvas)
{
    return QPointF(canvas.width() >= 1 ? point.x() / canvas.width() : point.x(),
        canvas.height() >= 1 ? point.y() / canvas.height() : point.y());
}

QPointF denormalized(QPointF point, QSizeF canvas)
{
    return QPointF(point.x() * canvas.width(), point.y() * canvas.height());
}

QPointF clamped(QPointF point, QSizeF canvas)
{
    return QPointF(std::clamp(point.x(), 0.0, std::max(0.0, canvas.width())),
        std::clamp(point.y(), 0.0, std::max(0.0, canvas.height())));
}

double boxFontSize(double fontSize) { return fontSize >= 12 ? fontSize : 12; }

QSizeF textBoxSize(const Annotation& mark, bool editing)
{
    const double size = boxFontSize(mark.fontSize);
    if (editing)
        return QSizeF(std::clamp(9 * size, 180.0, 420.0), size + 20);
    const int characters = graphemes(mark.text.isEmpty() ? QStringLiteral("Note") : mark.text);
    return QSizeF(std::max(2.2 * size, characters * size * 0.58 + 20), size + 14);
}

QPointF placedCorner(const Annotation& mark, QSizeF box, QSizeF canvas)
{
    const QPointF point = denormalized(mark.end, canvas);
    return QPointF(std::min(std::max(canvas.width() - box.width(), 0.0), std::max(point.x(), 0.0)),
        std::min(std::max(canvas.height() - box.height(), 0.0), std::max(point.y(), 0.0)));
}

QRectF textHitBounds(const ScreenshotEditorState& state, const Annotation& mark, QSizeF canvas)
{
    const QSizeF box = textBoxSize(mark, state.editingID == mark.id);
    return QRectF(placedCorner(mark, box, canvas), box);
}

std::optional<QUuid> hitTestText(const ScreenshotEditorState& state, QPointF point, QSizeF canvas)
{
    for (auto mark = state.shapes.crbegin(); mark != state.shapes.crend(); ++mark)
        if (mark->tool == Tool::text && holds(textHitBounds(state, *mark, canvas), point))
            return mark->id;
    return std::nullopt;
}

std::optional<QUuid> hitTestShape(const ScreenshotEditorState& state, QPointF point, QSizeF canvas)
{
    for (auto mark = state.shapes.crbegin(); mark != state.shapes.crend(); ++mark) {
        if (mark->tool == Tool::text || mark->tool == Tool::crop)
            continue;
        const QPointF a = denormalized(mark->start, canvas);
        const QPointF b = denormalized(mark->end, canvas);
        if (mark->tool != Tool::arrow) {
            const QRectF grown
                = spanned(a, b).adjusted(-kShapeHitMargin, -kShapeHitMargin, kShapeHitMargin, kShapeHitMargin);
            if (holds(grown, point))
                return mark->id;
            continue;
        }
        const QPointF d = b - a;
        const double lengthSquared = d.x() * d.x() + d.y() * d.y();
        QPointF nearest = a;
        if (lengthSquared > 0.001) {
            const QPointF offset = point - a;
            const double t = std::clamp((offset.x() * d.x() + offset.y() * d.y()) / lengthSquared, 0.0, 1.0);
            nearest = a + t * d;
        }
        if (std::hypot(point.x() - nearest.x(), point.y() - nearest.y()) < kArrowHitDistance)
            return mark->id;
    }
    return std::nullopt;
}

void dragChanged(ScreenshotEditorState& state, QPointF start, QPointF current, QSizeF canvas)
{
    const QPointF s = clamped(start, canvas);
    const QPointF c = clamped(current, canvas);
    if (state.tool == Tool::text || state.movingTextID) {
        moveText(state, s, c, canvas);
        return;
    }
    if (state.tool == Tool::crop) {
        state.dragStart = s;
        state.dragCurrent = c;
        state.cropDraft = ScreenshotEditorModel::CropDraft { spanned(s, c), canvas };
        return;
    }
    if (!state.dragStart)
        state.dragStart = s;
    state.dragCurrent = c;
}

void dragEnded(ScreenshotEditorState& state, QPointF start, QPointF end, QSizeF canvas)
{
    if (state.movingTextID) {
        state.movingTextID.reset();
        state.moveGrabOffset = QSizeF();
        state.dragStart.reset();
        state.dragCurrent.reset();
        return;
    }
    const QPointF from = clamped(state.dragStart.value_or(start), canvas);
    const QPointF to = clamped(end, canvas);
    state.dragStart.reset();
    state.dragCurrent.reset();
    if (state.tool == Tool::text)
        return;
    if (state.tool == Tool::crop) {
        const QRectF rect = spanned(from, to);
        if (rect.width() > kSmallestCropSide && rect.height() > kSmallestCropSide)
            state.cropDraft = ScreenshotEditorModel::CropDraft { rect, canvas };
        return;
    }
    const Annotation mark = newMark(state, state.tool, normalized(from, canvas), normalized(to, canvas));
    state.shapes.append(mark);
    setSelectedID(state, mark.id);
}

void tap(ScreenshotEditorState& state, QPointF point, QSizeF canvas)
{
    if (state.tool == Tool::crop)
        return;
    const QPointF p = clamped(point, canvas);
    if (state.editingID) {
        if (const Annotation* edited = findMark(state, *state.editingID))
            if (!holds(textHitBounds(state, *edited, canvas), p))
                ScreenshotEditorModel::commitEditing(state);
        return;
    }
    if (const std::optional<QUuid> note = hitTestText(state, p, canvas)) {
        setSelectedID(state, note);
        takeStyleOf(state, *findMark(state, *note));
        state.tool = Tool::text;
        return;
    }
    if (const std::optional<QUuid> shape = hitTestShape(state, p, canvas)) {
        setSelectedID(state, shape);
        const Annotation& mark = *findMark(state, *shape);
        state.markColorHex = mark.colorHex;
        state.tool = mark.tool;
        return;
    }
    if (state.tool != Tool::text) {
        setSelectedID(state, std::nullopt);
        return;
    }
    Annotation note = newMark(state, Tool::text, {}, {});
    const QSizeF box = textBoxSize(note, true);
    const double x = std::min(p.x(), std::max(canvas.width() - box.width(), 0.0));
    const double y = std::min(p.y(), std::max(canvas.height() - box.height(), 0.0));
    note.start = note.end = QPointF(x / std::max(canvas.width(), 1.0), y / std::max(canvas.height(), 1.0));
    state.shapes.append(note);
    setSelectedID(state, note.id);
    ScreenshotEditorModel::beginEditing(state, note.id);
}

void doubleTap(ScreenshotEditorState& state, QPointF point, QSizeF canvas)
{
    if (const std::optional<QUuid> note = hitTestText(state, clamped(point, canvas), canvas))
        ScreenshotEditorModel::beginEditing(state, *note);
}

void chooseTool(ScreenshotEditorState& state, Tool tool)
{
    if (state.tool == Tool::crop && tool != Tool::crop)
        state.cropDraft.reset();
    if (tool != Tool::text)
        ScreenshotEditorModel::commitEditing(state);
    state.tool = tool;
}

void applyStyleToSelection(ScreenshotEditorState& state)
{
    const std::optional<QUuid> target = state.selectedID ? state.selectedID : state.editingID;
    Annotation* mark = target ? findMark(state, *target) : nullptr;
    if (!mark)
        return;
    mark->colorHex = state.markColorHex;
    if (mark->tool == Tool::text)
        mark->fontSize = state.markFontSize;
}

void applyColor(ScreenshotEditorState& state, const QString& hex)
{
    state.markColorHex = hex;
    applyStyleToSelection(state);
}

void applyFontSize(ScreenshotEditorState& state, double size)
{
    state.markFontSize = size;
    applyStyleToSelection(state);
}

void clearAll(ScreenshotEditorState& state)
{
    state.shapes.clear();
    state.cropDraft.reset();
    state.movingTextID.reset();
    state.dragStart.reset();
    state.dragCurrent.reset();
    setSelectedID(state, std::nullopt);
    ScreenshotEditorModel::setEditingID(state, std::nullopt);
    state.textFieldFocused = false;
}

bool showsSizeControl(const ScreenshotEditorState& state)
{
    if (state.tool == Tool::text || state.editingID)
        return true;
    const Annotation* selected = ScreenshotEditorModel::selectedMark(state);
    return selected && selected->tool == Tool::text;
}

} // namespace velotrine::ScreenshotAnnotationGeometry
