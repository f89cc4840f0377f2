#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"
#include "Features/Editor/Preview/Chrome/PathPointDrag.h"
#include "Features/Editor/Preview/Chrome/PathPointKnobs.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using PathKnobKind = PathPointKnobs::KnobKind;

PathPoint pathKnobPoint(double x, double y, std::optional<PathTangent> in = {}, std::optional<PathTangent> out = {})
{
    return { x, y, in, out };
}

QList<PathPointKnobs::Knob> knobsOf(const PathPointKnobs& knobs, PathKnobKind kind)
{
    QList<PathPointKnobs::Knob> found;
    for (const PathPointKnobs::Knob& knob : knobs.knobs())
        if (knob.kind == kind)
            found.append(knob);
    return found;
}

TEST(PathPointKnobs, handlesShowWhereThePointHasThemAndDefaultsOnlyWhenSelected)
{
    const QSizeF box(200, 100);
    const QList<PathPoint> points { pathKnobPoint(0.2, 0.5), pathKnobPoint(0.5, 0.5, {}, PathTangent { 0.1, 0 }),
        pathKnobPoint(0.8, 0.5, PathTangent { 0.000005, -0.000009 }) };

    const PathPointKnobs none(points, std::nullopt, box);
    ASSERT_EQ(knobsOf(none, PathKnobKind::handleOut).size(), 1) << "only the real out handle";
    EXPECT_EQ(knobsOf(none, PathKnobKind::handleOut)[0].index, 1);
    EXPECT_EQ(knobsOf(none, PathKnobKind::handleOut)[0].centre, QPointF(120, 50));
    EXPECT_TRUE(knobsOf(none, PathKnobKind::handleIn).isEmpty()) << "a handle near zero counts as none";

    const PathPointKnobs selected(points, 0, box);
    QList<PathPointKnobs::Knob> outs = knobsOf(selected, PathKnobKind::handleOut);
    QList<PathPointKnobs::Knob> ins = knobsOf(selected, PathKnobKind::handleIn);
    ASSERT_EQ(outs.size(), 2);
    ASSERT_EQ(ins.size(), 1);
    EXPECT_EQ(outs[0].index, 0);
    EXPECT_EQ(outs[0].centre, QPointF(40 + 28, 50)) << "28 points to the right";
    EXPECT_TRUE(outs[0].isDefaultHandle);
    EXPECT_EQ(ins[0].centre, QPointF(40 - 28, 50)) << "and 28 to the left";
    EXPECT_EQ(ins[0].anchor, QPointF(40, 50));
}

struct EditableCase {
    const char* name;
    QList<PathPoint> points;
    int anchors;
};

TEST(PathPointKnobs, aClosedPathShowsNoKnobForItsRepeatedLastPoint)
{
    const PathPoint a = pathKnobPoint(0.1, 0.1);
    const EditableCase cases[] = {
        { "closed five points", { a, pathKnobPoint(0.9, 0.1), pathKnobPoint(0.9, 0.9), pathKnobPoint(0.1, 0.9), a },
            4 },
        { "closed three points", { a, pathKnobPoint(0.9, 0.5), a }, 2 },
        { "open four points", { a, pathKnobPoint(0.9, 0.1), pathKnobPoint(0.9, 0.9), pathKnobPoint(0.1, 0.9) }, 4 },
        { "ends 0.0021 apart stay open", { a, pathKnobPoint(0.9, 0.5), pathKnobPoint(0.1021, 0.1) }, 3 },
        { "two points", { a, pathKnobPoint(0.1, 0.1) }, 2 },
    };
    for (const EditableCase& c : cases) {
        const PathPointKnobs knobs(c.points, std::nullopt, QSizeF(100, 100));
        EXPECT_EQ(knobsOf(knobs, PathKnobKind::anchor).size(), c.anchors) << c.name;
    }
}

TEST(PathPointKnobs, tooltipsNameThePointAndTheGesture)
{
    const QList<PathPoint> three { pathKnobPoint(0.1, 0.1), pathKnobPoint(0.5, 0.5, {}, PathTangent { 0.1, 0 }),
        pathKnobPoint(0.9, 0.1) };
    const PathPointKnobs knobs(three, 1, QSizeF(100, 100));
    EXPECT_EQ(knobs.tooltip(knobsOf(knobs, PathKnobKind::anchor)[2]),
        QStringLiteral("Point 3 · double-click path to add · ⌫ delete"));
    EXPECT_EQ(knobs.tooltip(knobsOf(knobs, PathKnobKind::handleOut)[0]),
        QStringLiteral("Curve out · Alt-drag to break symmetry"));
    EXPECT_EQ(knobs.tooltip(knobsOf(knobs, PathKnobKind::handleIn)[0]), QStringLiteral("Curve in"));
    const PathPointKnobs two({ pathKnobPoint(0.1, 0.1), pathKnobPoint(0.9, 0.9) }, std::nullopt, QSizeF(100, 100));
    EXPECT_EQ(two.tooltip(knobsOf(two, PathKnobKind::anchor)[0]), QStringLiteral("Point 1"));
    EXPECT_EQ(two.tooltip(knobsOf(two, PathKnobKind::anchor)[1]), QStringLiteral("Point 2"));
}

TEST(PathPointKnobs, anchorsWinOverHandlesWithinTheir36PointCircle)
{
    // The selected point's default out handle ends 28 to the right: a press 14 right of the
    // anchor lies within both circles and takes the anchor.
    const PathPointKnobs knobs({ pathKnobPoint(0.5, 0.5), pathKnobPoint(0.9, 0.9) }, 0, QSizeF(200, 200));
    const auto onBoth = knobs.hitTest(QPointF(114, 100));
    ASSERT_TRUE(onBoth);
    EXPECT_EQ(onBoth->kind, PathKnobKind::anchor);
    const auto onHandle = knobs.hitTest(QPointF(100 + 28 + 17, 100));
    ASSERT_TRUE(onHandle);
    EXPECT_EQ(onHandle->kind, PathKnobKind::handleOut);
    EXPECT_FALSE(knobs.hitTest(QPointF(100 + 28 + 19, 100)));
}

TEST(PathPointKnobs, theBridgePassesThroughExactlyOnTheKnobs)
{
    CanvasChromeConfig config;
    config.box = QRectF(50, 50, 200, 200);
    config.pathChrome = true;
    config.pathPointEditing = true;
    config.hidePathBounds = true;
    config.pathPoints = { pathKnobPoint(0.5, 0.5), pathKnobPoint(0.9, 0.9) };
    config.selectedPathPoint = 0;
    const CanvasChromeGeometry geometry(config, QTransform());
    for (const QPointF local : { QPointF(100, 100), QPointF(114, 100), QPointF(100 - 28 - 17, 100),
             QPointF(100 + 28 + 19, 100), QPointF(180, 180 + 18.5), QPointF(100, 130) })
        EXPECT_EQ(geometry.passesThrough(local), geometry.pathKnobs().hitTest(local).has_value())
            << local.x() << "," << local.y();
}

struct DragCase {
    const char* name;
    PathKnobKind kind;
    QPointF delta; // canvas points
    double rotation;
    bool alt;
    PathPoint expected;
};

// A box of 480 x 270 points; the edited point is the middle one of an open path.
TEST(PathPointDrag, eachStepTurnsTheTravelIntoTheLayersAxesAndTheBox)
{
    const QSizeF box(480, 270);
    const PathPoint start = pathKnobPoint(0.5, 0.5, PathTangent { -0.05, 0 }, PathTangent { 0.05, 0 });
    const DragCase cases[] = {
        { "anchor right and down", PathKnobKind::anchor, { 20, 20 }, 0, false,
            pathKnobPoint(0.5 + 20.0 / 480, 0.5 + 20.0 / 270, PathTangent { -0.05, 0 }, PathTangent { 0.05, 0 }) },
        { "anchor on a layer turned 90", PathKnobKind::anchor, { 20, 20 }, 90, false,
            pathKnobPoint(0.5 + 20.0 / 480, 0.5 - 20.0 / 270, PathTangent { -0.05, 0 }, PathTangent { 0.05, 0 }) },
        { "anchor held at 1.05", PathKnobKind::anchor, { 5000, 0 }, 0, false,
            pathKnobPoint(1.05, 0.5, PathTangent { -0.05, 0 }, PathTangent { 0.05, 0 }) },
        { "anchor held at -0.05", PathKnobKind::anchor, { 0, -5000 }, 0, false,
            pathKnobPoint(0.5, -0.05, PathTangent { -0.05, 0 }, PathTangent { 0.05, 0 }) },
        { "out handle mirrors the in handle", PathKnobKind::handleOut, { 0.15 * 480, 0.1 * 270 }, 0, false,
            pathKnobPoint(0.5, 0.5, PathTangent { -0.2, -0.1 }, PathTangent { 0.2, 0.1 }) },
        { "out handle with Alt leaves the in handle", PathKnobKind::handleOut, { 0.15 * 480, 0.1 * 270 }, 0, true,
            pathKnobPoint(0.5, 0.5, PathTangent { -0.05, 0 }, PathTangent { 0.2, 0.1 }) },
        { "in handle mirrors the out handle", PathKnobKind::handleIn, { -0.15 * 480, 0 }, 0, false,
            pathKnobPoint(0.5, 0.5, PathTangent { -0.2, 0 }, PathTangent { 0.2, 0 }) },
    };
    for (const DragCase& c : cases) {
        const QList<PathPoint> points { pathKnobPoint(0.1, 0.1), start, pathKnobPoint(0.9, 0.9) };
        const PathTangent startHandle = c.kind == PathKnobKind::handleOut ? *start.handleOut
            : c.kind == PathKnobKind::handleIn                            ? *start.handleIn
                                                                          : PathTangent {};
        const QList<PathPoint> edited
            = PathPointDrag::edited(points, 1, c.kind, start, startHandle, c.delta, c.rotation, box, c.alt);
        const PathPoint& got = edited[1];
        EXPECT_NEAR(got.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-9) << c.name;
        ASSERT_TRUE(got.handleIn && got.handleOut) << c.name;
        EXPECT_NEAR(got.handleIn->dx, c.expected.handleIn->dx, 1e-9) << c.name;
        EXPECT_NEAR(got.handleIn->dy, c.expected.handleIn->dy, 1e-9) << c.name;
        EXPECT_NEAR(got.handleOut->dx, c.expected.handleOut->dx, 1e-9) << c.name;
        EXPECT_NEAR(got.handleOut->dy, c.expected.handleOut->dy, 1e-9) << c.name;
        EXPECT_EQ(edited[0], points[0]) << c.name << ": the other points stay";
    }
}

TEST(PathPointDrag, theClosingCopyFollowsTheFirstPointOfAClosedPath)
{
    const PathPoint a = pathKnobPoint(0.1, 0.1);
    const QList<PathPoint> closed { a, pathKnobPoint(0.9, 0.1), pathKnobPoint(0.9, 0.9), pathKnobPoint(0.1, 0.9), a };
    const QList<PathPoint> moved
        = PathPointDrag::edited(closed, 0, PathKnobKind::anchor, a, {}, QPointF(48, 27), 0, QSizeF(480, 270), false);
    EXPECT_NEAR(moved[0].x, 0.2, 1e-9);
    EXPECT_EQ(moved[4], moved[0]);
    // The first point's in handle shapes the closing curve: the copy carries it too.
    const QList<PathPoint> curved = PathPointDrag::edited(
        closed, 0, PathKnobKind::handleIn, a, { -28.0 / 480, 0 }, QPointF(0, 27), 0, QSizeF(480, 270), false);
    ASSERT_TRUE(curved[4].handleIn);
    EXPECT_EQ(curved[4], curved[0]);
    // An open path has no copy to keep.
    QList<PathPoint> open = closed;
    open.last() = pathKnobPoint(0.2, 0.9);
    EXPECT_EQ(
        PathPointDrag::edited(open, 0, PathKnobKind::anchor, a, {}, QPointF(48, 27), 0, QSizeF(480, 270), false).last(),
        open.last());
}

TEST(PathPointDrag, aDefaultHandleDragStoresBothHandlesAndAClickCommitsAnEqualPair)
{
    CanvasChromeConfig config;
    config.box = QRectF(0, 0, 480, 270);
    config.clip.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    config.clip.shapeStyle->pathPoints = { pathKnobPoint(0.5, 0.5), pathKnobPoint(0.9, 0.9) };
    QList<TimelineClip> lives;
    QList<std::pair<TimelineClip, TimelineClip>> commits;
    config.onLive = [&](const TimelineClip& clip) { lives.append(clip); };
    config.onCommit = [&](const TimelineClip& before, const TimelineClip& after) { commits.append({ before, after }); };
    const PathPointKnobs knobs(config.clip.shapeStyle->pathPoints, 0, config.box.size());
    const PathPointKnobs::Knob out = knobsOf(knobs, PathKnobKind::handleOut).first();

    PathPointDrag drag;
    ASSERT_TRUE(drag.begin(config, out, QPointF(100, 100)));
    EXPECT_FALSE(drag.begin(config, out, QPointF(100, 100))) << "one drag at a time";
    drag.step(QPointF(100, 127), false);
    drag.end();
    ASSERT_EQ(lives.size(), 1);
    ASSERT_EQ(commits.size(), 1);
    const PathPoint& point = commits[0].second.shapeStyle->pathPoints[0];
    ASSERT_TRUE(point.handleOut && point.handleIn);
    EXPECT_NEAR(point.handleOut->dx, 28.0 / 480, 1e-9);
    EXPECT_NEAR(point.handleOut->dy, 0.1, 1e-9);
    EXPECT_NEAR(point.handleIn->dx, -28.0 / 480, 1e-9);
    EXPECT_NEAR(point.handleIn->dy, -0.1, 1e-9);
    EXPECT_EQ(commits[0].first, config.clip);

    ASSERT_TRUE(drag.begin(config, out, QPointF(100, 100)));
    drag.end();
    ASSERT_EQ(commits.size(), 2);
    EXPECT_EQ(commits[1].first, commits[1].second) << "a click without movement";
    EXPECT_FALSE(drag.isRunning());
}

} // namespace
} // namespace velotrine::test
