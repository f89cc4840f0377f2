#include "Core/Commands/ShapeBooleanCommand.h"

#include "EditHarness.h"

#include <cmath>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

constexpr double kWidth = 1920;
constexpr double kHeight = 1080;

TimelineClip rectangleAt(int n, double x, double y, double size = 0.2)
{
    TimelineClip clip = timelineClip(n, TrackKind::overlays, 1, 4, n, ClipKind::shape);
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.cornerRadius = 0;
    clip.shapeStyle = style;
    clip.transform = test::layerBox(x, y, size, size);
    return clip;
}

// The area in canvas points of a stored point list, mapped back through its box.
double areaOf(const TimelineClip& clip)
{
    const QList<PathPoint>& points = clip.shapeStyle->pathPoints;
    const double w = clip.transform.width * kWidth;
    const double h = clip.transform.height * kHeight;
    double twice = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const PathPoint& a = points[i];
        const PathPoint& b = points[(i + 1) % points.size()];
        twice += (a.x * w) * (b.y * h) - (b.x * w) * (a.y * h);
    }
    return std::abs(twice) / 2;
}

std::shared_ptr<ShapeBooleanCommand> combining(ShapeBooleanOp op, QList<QUuid> ids = { clipId(1), clipId(2) })
{
    return std::make_shared<ShapeBooleanCommand>(std::move(ids), op, QSizeF(kWidth, kHeight));
}

TEST(ShapeBooleanCommand, theFiveOperationsOnTwoOverlappingRectangles)
{
    const VelotrineProject project
        = test::projectWith({ rectangleAt(1, 0.3, 0.5), rectangleAt(2, 0.4, 0.5), test::numberedScreenClip(3, 0, 10) });
    struct Row {
        ShapeBooleanOp op;
        QString word;
        double area;
    };
    const Row rows[] = {
        { ShapeBooleanOp::union_, QStringLiteral("Union"), 124416 },
        { ShapeBooleanOp::intersect, QStringLiteral("Intersect"), 41472 },
        { ShapeBooleanOp::subtract, QStringLiteral("Subtract"), 41472 },
        { ShapeBooleanOp::exclude, QStringLiteral("Exclude"), 82944 },
        { ShapeBooleanOp::flatten, QStringLiteral("Flatten"), 124416 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word.toStdString());
        test::EditHarness harness(project);
        const auto command = combining(row.op);
        ASSERT_EQ(harness.perform(command), std::nullopt);
        EXPECT_EQ(harness.stack().log().last().name, QStringLiteral("Shape") + row.word);
        const QList<TimelineClip>& clips = harness.timeline().clips;
        ASSERT_EQ(clips.size(), 2);
        const TimelineClip& result = clips.last();
        EXPECT_EQ(result.id, *command->createdID());
        EXPECT_EQ(result.kind, ClipKind::path);
        EXPECT_EQ(result.label, row.word);
        EXPECT_EQ(result.shapeStyle->kind, ShapeClipStyle::Kind::path);
        EXPECT_NEAR(areaOf(result), row.area, row.area * 0.005);
        for (const PathPoint& point : result.shapeStyle->pathPoints) {
            EXPECT_GE(point.x, 0);
            EXPECT_LE(point.x, 1);
            EXPECT_GE(point.y, 0);
            EXPECT_LE(point.y, 1);
        }
        if (row.op == ShapeBooleanOp::union_) {
            EXPECT_NEAR(result.transform.x, 0.35, 1e-9);
            EXPECT_NEAR(result.transform.y, 0.5, 1e-9);
            EXPECT_NEAR(result.transform.width, 578 / kWidth, 1e-9);
            EXPECT_NEAR(result.transform.height, 218 / kHeight, 1e-9);
        }
        const QUuid firstID = *command->createdID();
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
        ASSERT_EQ(harness.redo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips.last().id, firstID);
    }
}

TEST(ShapeBooleanCommand, failuresAndTheResultsStyle)
{
    VelotrineProject project = test::projectWith(
        { rectangleAt(1, 0.2, 0.5, 0.1), rectangleAt(2, 0.8, 0.5, 0.1), test::numberedScreenClip(3, 0, 10) });
    project.timeline.clips[0].shapeStyle->fillOpacity = 0;
    test::EditHarness harness(project);
    EXPECT_EQ(harness.perform(combining(ShapeBooleanOp::intersect)), QStringLiteral("Resulting shape is empty"));
    EXPECT_EQ(harness.perform(combining(ShapeBooleanOp::union_, { clipId(1), clipId(3) })),
        QStringLiteral("Select at least two shapes"));

    // Disjoint shapes: one point list through both outlines, the faint fill made visible.
    ASSERT_EQ(harness.perform(combining(ShapeBooleanOp::union_)), std::nullopt);
    const TimelineClip& result = harness.timeline().clips.last();
    EXPECT_DOUBLE_EQ(result.shapeStyle->fillOpacity, 0.55);
    const QList<PathPoint>& points = result.shapeStyle->pathPoints;
    EXPECT_TRUE(std::any_of(points.cbegin(), points.cend(), [](const PathPoint& p) { return p.x < 0.2; }));
    EXPECT_TRUE(std::any_of(points.cbegin(), points.cend(), [](const PathPoint& p) { return p.x > 0.8; }));
}

TEST(ShapePathBoolean, rotationAndTheClosingRuleOfPathShapes)
{
    const QSizeF canvas(kWidth, kHeight);
    TimelineClip square = rectangleAt(1, 0.5, 0.5);
    const QRectF plain = ShapePathBoolean::canvasPath(square, canvas)->boundingRect();
    square.transform.rotation = 0.005;
    EXPECT_EQ(ShapePathBoolean::canvasPath(square, canvas)->boundingRect(), plain);
    square.transform.rotation = 45;
    const QRectF turned = ShapePathBoolean::canvasPath(square, canvas)->boundingRect();
    EXPECT_NEAR(turned.center().x(), plain.center().x(), 1e-6);
    EXPECT_NEAR(turned.center().y(), plain.center().y(), 1e-6);
    EXPECT_GT(turned.width(), plain.width() * 1.1);

    struct Row {
        double endGap;
        double fill;
        bool closed;
    };
    for (const Row& row : { Row { 0.03, 0, true }, Row { 0.05, 0, false }, Row { 0.05, 0.5, true } }) {
        TimelineClip path = timelineClip(2, TrackKind::overlays, 0, 4, 0, ClipKind::path);
        ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        style.fillOpacity = row.fill;
        style.pathPoints = { PathPoint { 0.1, 0.1, {}, {} }, PathPoint { 0.9, 0.5, {}, {} },
            PathPoint { 0.1 + row.endGap, 0.1, {}, {} } };
        path.shapeStyle = style;
        path.transform = test::layerBox(0.5, 0.5, 0.5, 0.5);
        const QPainterPath outline = *ShapePathBoolean::canvasPath(path, canvas);
        const QPointF first = outline.elementAt(0);
        const QPointF last = outline.elementAt(outline.elementCount() - 1);
        EXPECT_EQ(first == last, row.closed) << row.endGap << " " << row.fill;
    }
}

} // namespace
} // namespace velotrine
