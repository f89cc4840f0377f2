#include "Features/Editor/Preview/PreviewPenTool.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/EditorSession.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A 1280 x 720 canvas; locations in its points.
class PreviewPenToolTest : public ::testing::Test {
protected:
    static constexpr QSizeF kCanvas { 1280, 720 };

    static QPointF at(double x, double y) { return { x * kCanvas.width(), y * kCanvas.height() }; }
    static PathPoint point(double x, double y)
    {
        PathPoint p;
        p.x = x;
        p.y = y;
        return p;
    }
    // One press from `from`, through each of `path`, released.
    void press(QPointF from, const QList<QPointF>& path = {})
    {
        tool.pressChanged(from, from, kCanvas);
        for (const QPointF& to : path)
            tool.pressChanged(from, to, kCanvas);
        tool.pressEnded(from, kCanvas, [this] { ++closes; });
    }
    const QList<PathPoint>& draft() const { return session.state().penDraftPoints; }

    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayerState state;
    PreviewPenTool tool { session, state };
    int closes = 0;
};

TEST_F(PreviewPenToolTest, aClickPlacesACornerPointAndADragBeyondTheThresholdCurvesIt)
{
    press(at(0.5, 0.5));
    ASSERT_EQ(draft().size(), 1);
    EXPECT_EQ(draft()[0], point(0.5, 0.5)) << "a click at the centre, without handles";
    EXPECT_FALSE(state.penStrokeAnchor) << "every press ends with the anchor reset";

    struct Case {
        const char* name;
        double drag;
        bool curved;
    };
    const QList<Case> cases = {
        { "0.01 leaves a corner point", 0.01, false },
        { "0.013 curves it", 0.013, true },
        { "0.1 to the right", 0.1, true },
    };
    for (const Case& c : cases) {
        PreviewSessionEdits::setPenDraftPoints(session, { point(0.2, 0.5) });
        press(at(0.5, 0.5), { at(0.5 + c.drag, 0.5) });
        ASSERT_EQ(draft().size(), 2) << c.name;
        const PathPoint& last = draft()[1];
        EXPECT_EQ(last.x, 0.5) << c.name << ": the point stays where the press began";
        ASSERT_EQ(last.handleOut.has_value(), c.curved) << c.name;
        if (!c.curved) {
            EXPECT_FALSE(draft()[0].handleOut) << c.name;
            continue;
        }
        EXPECT_NEAR(last.handleOut->dx, c.drag, 1e-9) << c.name;
        EXPECT_NEAR(last.handleOut->dy, 0, 1e-9) << c.name;
        EXPECT_NEAR(last.handleIn->dx, -c.drag, 1e-9) << c.name << ": mirrored";
        EXPECT_NEAR(draft()[0].handleOut->dx, 0.35 * c.drag, 1e-9) << c.name << ": the segment into it curves too";
    }
    // A previous point with a tangent keeps it.
    PathPoint shaped = point(0.2, 0.5);
    shaped.handleOut = PathTangent { 0, 0.2 };
    PreviewSessionEdits::setPenDraftPoints(session, { shaped });
    press(at(0.5, 0.5), { at(0.6, 0.5) });
    EXPECT_EQ(draft()[0].handleOut, shaped.handleOut);
    EXPECT_EQ(closes, 0);
}

TEST_F(PreviewPenToolTest, locationsAreClampedOntoTheCanvas)
{
    struct Case {
        QPointF location;
        QPointF expected;
    };
    const QList<Case> cases = {
        { { -50, 360 }, { 0, 0.5 } },
        { { 1400, 900 }, { 1, 1 } },
        { { 640, -1 }, { 0.5, 0 } },
    };
    for (const Case& c : cases) {
        PreviewSessionEdits::setPenDraftPoints(session, {});
        press(c.location);
        ASSERT_EQ(draft().size(), 1);
        EXPECT_EQ(QPointF(draft()[0].x, draft()[0].y), c.expected) << c.location.x() << ", " << c.location.y();
    }
    EXPECT_EQ(PreviewPenTool::normalised(QPointF(0.5, 0.25), QSizeF(1, 0)), QPointF(0.5, 0.25))
        << "a side of 1 or less does not divide";
}

TEST_F(PreviewPenToolTest, aClickOnTheFirstPointClosesTheDraftButADragThereBendsTheLastPoint)
{
    const QList<PathPoint> three = { point(0.2, 0.2), point(0.6, 0.2), point(0.6, 0.6) };
    PreviewSessionEdits::setPenDraftPoints(session, three);
    press(at(0.22, 0.21));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(draft(), three) << "a closing press adds nothing";

    press(at(0.22, 0.21), { at(0.22, 0.25) });
    EXPECT_EQ(closes, 1) << "dragged past 0.012 it does not close";
    ASSERT_EQ(draft().size(), 3) << "and adds nothing";
    ASSERT_TRUE(draft()[2].handleOut);
    EXPECT_NEAR(draft()[2].handleOut->dy, 0.04, 1e-9) << "it re-bends the last point to the drag";

    PreviewSessionEdits::setPenDraftPoints(session, { point(0.5, 0.5) });
    press(at(0.5, 0.5));
    EXPECT_EQ(closes, 1) << "one point cannot close";
    EXPECT_EQ(draft().size(), 2) << "a second point there";
}

TEST_F(PreviewPenToolTest, closingDropsARepeatedEndOnlyWhileThreePointsStay)
{
    struct Case {
        const char* name;
        QList<PathPoint> before;
        qsizetype after;
    };
    const QList<Case> cases = {
        { "four points ending on the first lose the repeat",
            { point(0.2, 0.2), point(0.6, 0.2), point(0.6, 0.6), point(0.21, 0.22) }, 3 },
        { "an end away from the first stays", { point(0.2, 0.2), point(0.6, 0.2), point(0.6, 0.6) }, 3 },
        { "two points are kept both", { point(0.2, 0.2), point(0.22, 0.2) }, 2 },
    };
    for (const Case& c : cases) {
        PreviewSessionEdits::setPenDraftPoints(session, c.before);
        const int before = closes;
        press(at(0.2, 0.2));
        EXPECT_EQ(closes, before + 1) << c.name;
        EXPECT_EQ(draft().size(), c.after) << c.name;
    }
}

TEST_F(PreviewPenToolTest, theDraftShowsItsPathPointsOutTangentsAndCloseTarget)
{
    PathPoint curved = point(0.5, 0.5);
    curved.handleOut = PathTangent { 0.2, 0 };
    curved.handleIn = PathTangent { -0.2, 0 };
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        PreviewPenTool::paintDraft(painter, { point(0.2, 0.2), curved }, kCanvas);
    }
    const auto lit = [&](QPointF p) { return image.pixelColor(p.toPoint()) != QColor(Qt::black); };
    EXPECT_TRUE(lit(at(0.2, 0.2))) << "the first point's dot";
    EXPECT_TRUE(lit(at(0.2, 0.2) + QPointF(7, 0))) << "inside the close target";
    EXPECT_TRUE(lit(at(0.7, 0.5))) << "the out-tangent's tip";
    EXPECT_FALSE(lit(at(0.3, 0.5))) << "in-handles are never drawn";
    EXPECT_TRUE(lit(at(0.275, 0.35))) << "the path, halfway along its curve";
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        image.save(out + QStringLiteral("/pen-draft.png"));
}

} // namespace
} // namespace velotrine::test
