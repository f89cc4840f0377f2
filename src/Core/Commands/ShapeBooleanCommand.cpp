#include "Core/Commands/ShapeBooleanCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <cmath>

namespace velotrine {

namespace {
constexpr double kFaintFill = 0.02;
constexpr double kFallbackFill = 0.55;
} // namespace

ShapeBooleanCommand::ShapeBooleanCommand(QList<QUuid> clipIDs, ShapeBooleanOp op, QSizeF canvasSize)
    : m_clipIDs(std::move(clipIDs))
    , m_op(op)
    , m_canvasSize(canvasSize)
{
}

QString ShapeBooleanCommand::name() const { return QStringLiteral("Shape") + ShapePathBoolean::displayWord(m_op); }

QList<TimelineClip> ShapeBooleanCommand::operands(const VelotrineProject& project) const
{
    const QList<TimelineClip>& clips = project.timeline.clips;
    QList<TimelineClip> result;
    for (const QUuid& id : m_clipIDs) {
        const auto found = std::find_if(
            clips.cbegin(), clips.cend(), [&](const TimelineClip& c) { return c.id == id && c.shapeStyle; });
        if (found != clips.cend())
            result.append(*found);
    }
    return result;
}

void ShapeBooleanCommand::validate(const VelotrineProject& project) const
{
    if (operands(project).size() < 2)
        CommandSupport::fail(QStringLiteral("Select at least two shapes"));
}

void ShapeBooleanCommand::execute(VelotrineProject& project)
{
    const QList<TimelineClip> sources = operands(project);
    if (sources.size() < 2)
        return;
    QList<QPainterPath> outlines;
    for (const TimelineClip& source : sources)
        outlines.append(ShapePathBoolean::canvasPath(source, m_canvasSize).value_or(QPainterPath()));
    const std::optional<QPainterPath> combined = ShapePathBoolean::combine(outlines, m_op);
    if (!combined)
        CommandSupport::fail(
            QStringLiteral("Could not %1 these shapes").arg(ShapePathBoolean::displayWord(m_op).toLower()));
    const QString empty = QStringLiteral("Resulting shape is empty");
    const QRectF bounds = combined->boundingRect();
    if (combined->isEmpty() || bounds.isEmpty())
        CommandSupport::fail(empty);
    // Whole points around the outline, plus one; the set operations leave rounding noise
    // on exact edges, which must not widen the box by a point.
    constexpr double kNoise = 1e-6;
    const double left = std::floor(bounds.left() + kNoise);
    const double top = std::floor(bounds.top() + kNoise);
    const QRectF box
        = QRectF(QPointF(left, top), QPointF(std::ceil(bounds.right() - kNoise), std::ceil(bounds.bottom() - kNoise)))
              .adjusted(-1, -1, 1, 1);
    if (box.width() <= 1 || box.height() <= 1)
        CommandSupport::fail(empty);
    const QList<PathPoint> points = ShapePathBoolean::pathPoints(*combined, box);
    if (points.size() < 3)
        CommandSupport::fail(empty);

    m_before.capture(project);
    m_previousClips = sources;
    const double width = std::max(m_canvasSize.width(), 1.0);
    const double height = std::max(m_canvasSize.height(), 1.0);
    TimelineClip result = sources.first();
    result.id = m_ids.run().next();
    result.kind = ClipKind::path;
    result.label = ShapePathBoolean::displayWord(m_op);
    ShapeClipStyle style = *result.shapeStyle;
    style.applyKind(ShapeClipStyle::Kind::path);
    style.pathPoints = points;
    if (style.fillOpacity < kFaintFill)
        style.fillOpacity = kFallbackFill;
    result.shapeStyle = style;
    result.transform = LayerTransform::identity;
    result.transform.x = box.center().x() / width;
    result.transform.y = box.center().y() / height;
    result.transform.width = box.width() / width;
    result.transform.height = box.height() / height;
    result.transform.cornerRadius = 0;
    result.transform.maskShape = LayerTransform::MaskShape::rectangle;
    m_createdID = result.id;

    m_removedIDs.clear();
    for (const TimelineClip& source : sources)
        m_removedIDs.append(source.id);
    const QSet<QUuid> removed(m_removedIDs.cbegin(), m_removedIDs.cend());
    project.timeline.clips.removeIf([&](const TimelineClip& c) { return removed.contains(c.id); });
    project.timeline.clips.append(result);
}

void ShapeBooleanCommand::undo(VelotrineProject& project)
{
    if (m_createdID && m_before.isCaptured())
        project.timeline.clips = m_before.clips();
}

} // namespace velotrine
