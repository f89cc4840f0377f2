#include "Core/Timeline/CanvasSnapEngine.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

CanvasGuide guide(CanvasGuide::Orientation orientation, double position)
{
    return { QUuid::createUuid(), orientation, position };
}

const auto V = CanvasGuide::Orientation::vertical;
const auto H = CanvasGuide::Orientation::horizontal;

TEST(CanvasSnapEngine, builtInPositions_areEdgesAndCentreThenTheGuidesInOrder)
{
    const CanvasSnapEngine::Lines lines
        = CanvasSnapEngine::builtInPositions({ guide(V, 0.7), guide(H, 0.2), guide(V, 0.3) });
    EXPECT_EQ(lines.vertical, (QList<double> { 0, 0.5, 1, 0.7, 0.3 }));
    EXPECT_EQ(lines.horizontal, (QList<double> { 0, 0.5, 1, 0.2 }));
}

struct MoveCase {
    const char* name;
    LayerTransform layer;
    QList<CanvasGuide> guides;
    double threshold;
    std::optional<double> vertical;
    double expectedX;
};

TEST(CanvasSnapEngine, snapMove_picksTheNearestEdgeOrCentre)
{
    const MoveCase cases[] = {
        // Centre at 0.503: centre-to-centre counts 0.003 - 0.004 -> 0 and beats the left edge
        // lying 0.001 from a guide.
        { "centre bonus", test::layerBox(0.503, 0.3, 0.2, 0.1), { guide(V, 0.404) }, 0.004, 0.5, 0.5 },
        // Left edge 0.003 from 0, right edge 0.002 from a guide at 0.305: the right edge wins.
        { "nearer edge", test::layerBox(0.153, 0.3, 0.3, 0.1), { guide(V, 0.305) }, 0.01, 0.305, 0.155 },
        // A threshold of 0 still snaps within 0.002 ...
        { "zero threshold", test::layerBox(0.2, 0.3, 0.2, 0.1), { guide(V, 0.1015) }, 0, 0.1015, 0.2015 },
        // ... and not beyond.
        { "too far", test::layerBox(0.2, 0.3, 0.2, 0.1), { guide(V, 0.1025) }, 0, std::nullopt, 0.2 },
        // Equal distances: the earlier line in the list stays.
        { "tie", test::layerBox(0.25, 0.3, 0.125, 0.1), { guide(V, 0.1796875), guide(V, 0.3203125) }, 0.02, 0.1796875,
            0.2421875 },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasSnapEngine::Result r = CanvasSnapEngine::snapMove(c.layer, c.guides, true, c.threshold);
        EXPECT_EQ(r.snappedVertical.has_value(), c.vertical.has_value());
        if (c.vertical && r.snappedVertical) {
            EXPECT_NEAR(*r.snappedVertical, *c.vertical, 1e-12);
        }
        EXPECT_NEAR(r.transform.x, c.expectedX, 1e-12);
        EXPECT_FALSE(r.snappedHorizontal) << "y 0.3 with height 0.1 lies on no horizontal line";
        EXPECT_DOUBLE_EQ(r.transform.y, 0.3);
    }
}

TEST(CanvasSnapEngine, snapMove_snapsEachAxisOnItsOwn_andClampsFarMoves)
{
    const CanvasSnapEngine::Result r
        = CanvasSnapEngine::snapMove(test::layerBox(0.11, 0.945, 0.2, 0.1), { guide(H, 0.5) }, true, 0.018);
    EXPECT_NEAR(r.transform.x, 0.1, 1e-12) << "left edge onto 0";
    EXPECT_NEAR(r.transform.y, 0.95, 1e-12) << "bottom edge onto 1";
    EXPECT_EQ(r.snappedVertical, 0.0);
    EXPECT_EQ(r.snappedHorizontal, 1.0);

    const CanvasSnapEngine::Result far = CanvasSnapEngine::snapMove(test::layerBox(9, -7, 0.001, 10), {}, true, 0.018);
    EXPECT_DOUBLE_EQ(far.transform.x, 3);
    EXPECT_DOUBLE_EQ(far.transform.y, -2);
    EXPECT_DOUBLE_EQ(far.transform.width, 0.02);
    EXPECT_DOUBLE_EQ(far.transform.height, 4);
}

TEST(CanvasSnapEngine, disabledSnapping_onlyClamps)
{
    for (const bool resize : { false, true }) {
        const LayerTransform near = test::layerBox(0.501, 5, 0.2, 0.2);
        const CanvasSnapEngine::Result r = resize ? CanvasSnapEngine::snapResize(near, {}, false, 0.1)
                                                  : CanvasSnapEngine::snapMove(near, {}, false, 0.1);
        EXPECT_DOUBLE_EQ(r.transform.x, 0.501);
        EXPECT_DOUBLE_EQ(r.transform.y, 3);
        EXPECT_FALSE(r.snappedVertical);
        EXPECT_FALSE(r.snappedHorizontal);
    }
}

TEST(CanvasSnapEngine, snapResize_movesOneEdgeOntoCentreLinesAndGuides_neverTheCanvasEdges)
{
    // Left edge at 0.005 is near the canvas edge 0, which does not attract; the right edge at
    // 0.495 snaps to the centre line.
    const CanvasSnapEngine::Result centre
        = CanvasSnapEngine::snapResize(test::layerBox(0.25, 0.5, 0.49, 0.2), {}, true, 0.01);
    EXPECT_EQ(centre.snappedVertical, 0.5);
    EXPECT_NEAR(centre.transform.x - centre.transform.width / 2, 0.005, 1e-12);
    EXPECT_NEAR(centre.transform.x + centre.transform.width / 2, 0.5, 1e-12);

    // The left edge already on a guide (distance 0) takes the pass: the right edge, 0.004 from
    // the centre line, stays.
    const CanvasSnapEngine::Result fixed
        = CanvasSnapEngine::snapResize(test::layerBox(0.348, 0.5, 0.3, 0.2), { guide(V, 0.198) }, true, 0.01);
    EXPECT_EQ(fixed.snappedVertical, 0.198);
    EXPECT_NEAR(fixed.transform.x + fixed.transform.width / 2, 0.498, 1e-12);

    // Top edge onto a horizontal guide; the size follows.
    const CanvasSnapEngine::Result top
        = CanvasSnapEngine::snapResize(test::layerBox(0.7, 0.6, 0.2, 0.4), { guide(H, 0.41) }, true, 0.018);
    EXPECT_EQ(top.snappedHorizontal, 0.41);
    EXPECT_NEAR(top.transform.height, 0.39, 1e-12);
    EXPECT_NEAR(top.transform.y, 0.605, 1e-12);
}

TEST(CanvasSnapEngine, snapResize_keepsAtLeastFivePercent)
{
    // The left edge snaps past the right edge: the box keeps 0.05 from the new left edge.
    const CanvasSnapEngine::Result r
        = CanvasSnapEngine::snapResize(test::layerBox(0.52, 0.3, 0.02, 0.02), {}, true, 0.02);
    EXPECT_EQ(r.snappedVertical, 0.5);
    EXPECT_NEAR(r.transform.width, 0.05, 1e-12);
    EXPECT_NEAR(r.transform.x, 0.525, 1e-12);
    EXPECT_NEAR(r.transform.height, 0.05, 1e-12);
}

} // namespace
} // namespace velotrine
