#include "Features/Editor/Preview/Chrome/CanvasLayerResizeChrome.h"

#include "Features/EditorSession/CanvasSnapSession.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine::test {
namespace {

// A chrome over a 200 × 100 point box on a 1000 × 500 point canvas, recording its reports.
class CanvasLayerResizeChromeTest : public ::testing::Test {
protected:
    CanvasLayerResizeChromeTest()
    {
        config.box = QRectF(400, 200, 200, 100);
        config.canvasSize = QSizeF(1000, 500);
        config.clip.id = QUuid::createUuid();
        config.clip.transform.x = 0.5;
        config.clip.transform.y = 0.5;
        config.clip.transform.width = 0.2;
        config.clip.transform.height = 0.2;
        config.minWidth = config.minHeight = 0.08;
        config.showsRadiusHandle = true;
        config.showsEdgeHandles = true;
        config.onLive = [this](const TimelineClip& clip) { live.append(clip); };
        config.onCommit = [this](const TimelineClip& before, const TimelineClip& after) {
            commits.append({ before, after });
        };
    }

    double committedRotationAfter(double degrees)
    {
        chrome.beginRotate(config, QPointF(500, 250), QPointF(600, 250));
        chrome.applyRotateDegrees(degrees);
        chrome.end();
        return commits.last().second.transform.rotation;
    }

    CanvasChromeConfig config;
    CanvasLayerResizeChrome chrome;
    QList<TimelineClip> live;
    QList<std::pair<TimelineClip, TimelineClip>> commits;
};

TEST_F(CanvasLayerResizeChromeTest, committedRotation_isNormalisedIntoAHalfTurnEachWay)
{
    const std::pair<double, double> cases[] = { { 190, -170 }, { -540, -180 }, { 720, 0 }, { 45, 45 }, { -190, 170 } };
    for (const auto& [ended, committed] : cases)
        EXPECT_DOUBLE_EQ(committedRotationAfter(ended), committed) << ended;
    EXPECT_EQ(CanvasLayerResizeChrome::normalisedRotation(std::numeric_limits<double>::quiet_NaN(), 30), 30);
    EXPECT_EQ(CanvasLayerResizeChrome::normalisedRotation(
                  std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()),
        0);
}

TEST_F(CanvasLayerResizeChromeTest, radiusDrag_roundsInwardAndTurnsASquareOrPathMaskRounded)
{
    struct Case {
        const char* name;
        LayerTransform::MaskShape mask;
        double startRadius;
        QPointF movement;
        double expectedRadius;
        LayerTransform::MaskShape expectedMask;
    };
    using Mask = LayerTransform::MaskShape;
    const Case cases[] = {
        { "10 right and 10 down on the top-leading handle", Mask::rounded, 0, { 10, 10 }, 0.2, Mask::rounded },
        { "capped at half the short side", Mask::rounded, 0, { 100, 100 }, 0.5, Mask::rounded },
        { "outward stops at square", Mask::rounded, 0, { -10, -10 }, 0, Mask::rounded },
        { "a path mask becomes rounded", Mask::path, 0, { 10, 10 }, 0.2, Mask::rounded },
        { "a square mask becomes rounded", Mask::rectangle, 0, { 10, 10 }, 0.2, Mask::rounded },
        { "a circle stays a circle", Mask::circle, 0, { 10, 10 }, 0.2, Mask::circle },
    };
    for (const Case& c : cases) {
        config.clip.transform.maskShape = c.mask;
        config.clip.transform.cornerRadius = c.startRadius;
        config.cornerRadius = 0;
        ASSERT_TRUE(chrome.beginRadius(config, 0, QPointF(300, 300), 1)) << c.name;
        chrome.radiusStep(QPointF(300, 300) + c.movement);
        chrome.end();
        EXPECT_NEAR(commits.last().second.transform.cornerRadius, c.expectedRadius, 1e-9) << c.name;
        EXPECT_EQ(commits.last().second.transform.maskShape, c.expectedMask) << c.name;
        EXPECT_EQ(commits.last().first.transform.maskShape, c.mask) << c.name;
    }
}

TEST_F(CanvasLayerResizeChromeTest, radiusDrag_atViewZoomTwoMovesHalfAsFar)
{
    ASSERT_TRUE(chrome.beginRadius(config, 3, QPointF(300, 300), 2));
    chrome.radiusStep(QPointF(280, 280)); // the bottom-trailing handle moved 20 up and left
    chrome.end();
    EXPECT_NEAR(commits.last().second.transform.cornerRadius, 0.2, 1e-9);
}

TEST_F(CanvasLayerResizeChromeTest, resizeWithAlt_neitherSnapsNorTouchesTheLines)
{
    CanvasSnapSession session;
    CanvasSnapConfig snap;
    snap.enabled = true;
    snap.threshold = 0.05;
    snap.session = &session;
    session.setActiveVertical(0.25);
    session.setActiveHorizontal(0.75);
    // Dragging the bottom-trailing corner so the right edge ends 0.004 beyond the centre line.
    config.clip.transform.x = 0.35;
    ASSERT_TRUE(chrome.beginResize(config, CanvasLayerResizeChrome::Corner::bottomTrailing, QPointF(0, 0), 1));
    chrome.resizeStep(QPointF(54, 0), snap, Qt::AltModifier);
    EXPECT_NEAR(live.last().transform.width, 0.2 + 0.054, 1e-9);
    EXPECT_EQ(session.activeVertical(), 0.25);
    EXPECT_EQ(session.activeHorizontal(), 0.75);
    // Without Alt the same step snaps, and both lines are published.
    chrome.resizeStep(QPointF(54, 0), snap, Qt::NoModifier);
    EXPECT_NE(live.last().transform.width, 0.2 + 0.054);
    EXPECT_NE(session.activeVertical(), std::optional<double>(0.25));
    EXPECT_EQ(session.activeHorizontal(), std::nullopt);
    chrome.end();
    EXPECT_EQ(commits.size(), 1);
}

TEST_F(CanvasLayerResizeChromeTest, resizeWithSnapping_keepsEverySideAtLeastTheSnapMinimum)
{
    CanvasSnapConfig snap;
    snap.enabled = true;
    config.minWidth = config.minHeight = 0.03;
    ASSERT_TRUE(chrome.beginResize(config, CanvasLayerResizeChrome::Corner::topLeading, QPointF(0, 0), 1));
    chrome.resizeStep(QPointF(190, 95), snap, Qt::NoModifier);
    EXPECT_GE(live.last().transform.width, 0.05 - 1e-12);
    EXPECT_GE(live.last().transform.height, 0.05 - 1e-12);
    // With Alt the chrome's own minimum applies.
    chrome.resizeStep(QPointF(190, 95), snap, Qt::AltModifier);
    EXPECT_NEAR(live.last().transform.width, 0.03, 1e-9);
    EXPECT_NEAR(live.last().transform.height, 0.03, 1e-9);
}

TEST_F(CanvasLayerResizeChromeTest, stepsWithoutTheirGesture_andNonFiniteInput_changeNothing)
{
    chrome.resizeStep(QPointF(10, 10), CanvasSnapConfig::disabled(), Qt::NoModifier);
    chrome.radiusStep(QPointF(10, 10));
    chrome.applyRotateDegrees(30);
    chrome.end();
    EXPECT_TRUE(live.isEmpty());
    EXPECT_TRUE(commits.isEmpty());

    ASSERT_TRUE(chrome.beginRotate(config, QPointF(500, 250), QPointF(600, 250)));
    EXPECT_FALSE(chrome.beginResize(config, CanvasLayerResizeChrome::Corner::topLeading, QPointF(0, 0), 1));
    chrome.radiusStep(QPointF(10, 10)); // not this gesture's kind
    chrome.applyRotateDegrees(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(live.isEmpty());
    chrome.applyRotateDegrees(40);
    chrome.applyRotateDegrees(std::numeric_limits<double>::infinity());
    chrome.end();
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.last().second.transform.rotation, 40);
    EXPECT_EQ(commits.last().first.transform.rotation, 0);
}

TEST_F(CanvasLayerResizeChromeTest, rotatePointerSteps_coalescePerTurnAccumulateAndSnapOnlyWhatTheyReport)
{
    config.clip.transform.rotation = 7;
    const QPointF centre(500, 250);
    const auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return centre + QPointF(100 * std::cos(a), 100 * std::sin(a));
    };
    ASSERT_TRUE(chrome.beginRotate(config, centre, at(0)));
    // Ten moves inside one turn of the event loop: one live step, with the last angle.
    for (int i = 1; i <= 10; ++i)
        chrome.rotatePointerStep(at(i * 0.5), true);
    EXPECT_TRUE(live.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(live.size(), 1);
    EXPECT_NEAR(live.last().transform.rotation, 15, 1e-9); // 12 snapped with Shift
    chrome.rotatePointerStep(at(5.5), false);
    QCoreApplication::processEvents();
    EXPECT_NEAR(live.last().transform.rotation, 12.5, 1e-9); // the tracked angle stayed unsnapped
    // Two full turns in quarter steps add 720.
    for (int quarter = 1; quarter <= 8; ++quarter)
        chrome.rotatePointerStep(at(5.5 + quarter * 90), false);
    chrome.end(); // the pending step is flushed before the commit
    EXPECT_NEAR(live.last().transform.rotation, 12.5 + 720, 1e-9);
    EXPECT_NEAR(commits.last().second.transform.rotation, 12.5, 1e-9);
}

TEST_F(CanvasLayerResizeChromeTest, revert_reportsNothingAndNamesTheClip)
{
    ASSERT_TRUE(chrome.beginResize(config, CanvasLayerResizeChrome::Corner::bottomTrailing, QPointF(0, 0), 1));
    chrome.resizeStep(QPointF(50, 50), CanvasSnapConfig::disabled(), Qt::NoModifier);
    EXPECT_EQ(chrome.revert(), config.clip.id);
    EXPECT_FALSE(chrome.isRunning());
    chrome.end();
    EXPECT_TRUE(commits.isEmpty());
}

} // namespace
} // namespace velotrine::test
