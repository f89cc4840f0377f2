// The zoom placement preview's plate, crop, viewfinder, pointer mapping and follow focus.

#include "Core/Timeline/ZoomPreviewGeometry.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Models/ZoomBlock.h"
#include "Core/Timeline/ZoomLayout.h"
#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

using test::numberedScreenClip;
using test::zoomBlock;

constexpr double kTwoTimes = 0.7407407; // 1 + 1.35 s = 2

VelotrineProject screenProject()
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.canvas.isPolished = false;
    project.canvas.fitMode = CanvasSettings::FitMode::cover;
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    return project;
}

void expectNear(const QPointF& actual, const QPointF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

TEST(ZoomPreviewGeometry, withoutAProjectItFallsBackToAPlainCanvasAndTheTarget)
{
    const ZoomPreviewGeometry geometry = ZoomPreviewGeometry::make(nullptr, 1, QSizeF(16, 9));
    EXPECT_EQ(geometry.canvasSize(), QSizeF(1920, 1080));
    EXPECT_FALSE(geometry.canvasLayout());
    EXPECT_EQ(geometry.mergedPlateTransform(), LayerTransform::identity);
    EXPECT_DOUBLE_EQ(geometry.plateCornerRadiusUnit(), 0.012);
    ZoomBlock following = zoomBlock(1, 0, 5);
    following.followCursor = true;
    expectNear(geometry.focusCapturePoint(nullptr, 1, &following, QPointF(0.3, 0.7), kTwoTimes, std::nullopt),
        QPointF(0.3, 0.7), "the target");
}

TEST(ZoomPreviewGeometry, theViewfinderIsTheMagnifiedShareOfThePlateKeptInsideTheRecording)
{
    const VelotrineProject project = screenProject();
    const ZoomPreviewGeometry geometry = ZoomPreviewGeometry::make(&project, 1, QSizeF(1920, 1080));
    EXPECT_EQ(geometry.visualPlate(), QRectF(0, 0, 1920, 1080));
    const double magnification = ZoomPreviewGeometry::magnification(1, nullptr, kTwoTimes);
    EXPECT_NEAR(magnification, 2, 1e-6);
    struct Case {
        QPointF focus, origin;
    } cases[] = {
        { { 0.9, 0.1 }, { 0.5, 0 } }, // held inside at the corner
        { { 0.5, 0.5 }, { 0.25, 0.25 } }, { { -3, 7 }, { 0, 0.5 } }, // far outside the recording
    };
    for (const Case& c : cases) {
        const ZoomPreviewGeometry::Viewfinder viewfinder = geometry.viewfinder(magnification, c.focus);
        EXPECT_NEAR(viewfinder.size.width(), 0.5, 1e-6);
        EXPECT_NEAR(viewfinder.size.height(), 0.5, 1e-6);
        expectNear(viewfinder.origin, c.origin, "origin");
    }

    // A portrait recording stretched over a landscape plate: the plate shows all of its width.
    VelotrineProject filled = project;
    filled.canvas.fitMode = CanvasSettings::FitMode::fill;
    const ZoomPreviewGeometry portrait = ZoomPreviewGeometry::make(&filled, 1, QSizeF(1080, 1920));
    const ZoomPreviewGeometry::Viewfinder tall = portrait.viewfinder(1, QPointF(0.5, 0.5));
    EXPECT_NEAR(tall.size.width(), 1, 1e-6);
    EXPECT_NEAR(tall.size.height(), (1080.0 / 1920) * (1080.0 / 1920), 1e-6);
}

TEST(ZoomPreviewGeometry, theCanvasCropMergesIntoThePlateAndBoundsTheTargets)
{
    VelotrineProject project = screenProject();
    project.canvas.cropLeft = 0.6; // counts as 0.45
    project.canvas.cropTop = 0.1;
    const ZoomPreviewGeometry geometry = ZoomPreviewGeometry::make(&project, 1, QSizeF(1920, 1080));
    EXPECT_DOUBLE_EQ(geometry.mergedPlateTransform().cropLeft, 0.45);
    EXPECT_DOUBLE_EQ(geometry.mergedPlateTransform().cropTop, 0.1);
    EXPECT_NEAR(
        geometry.contentAspect().width() / geometry.contentAspect().height(), (1920 * 0.55) / (1080 * 0.9), 1e-9);

    const QRectF plateInView(20, 10, 200, 100);
    struct Case {
        QPointF location, capture;
    } cases[] = {
        { { 20, 10 }, { 0.45, 0.1 } }, // the crop's top-left corner
        { { 220, 110 }, { 1, 1 } },
        { { 120, 60 }, { 0.725, 0.55 } },
        { { -500, 60 }, { 0.45, 0.55 } }, // off the plate: its nearest edge
        { { 120, 9000 }, { 0.725, 1 } },
    };
    for (const Case& c : cases)
        expectNear(geometry.captureFromViewPoint(c.location, plateInView), c.capture, "capture point");
}

TEST(ZoomPreviewGeometry, theCornerFractionFollowsThePlatesMask)
{
    VelotrineProject project = screenProject();
    project.canvas.cornerRadius = 48;
    struct Case {
        LayerTransform::MaskShape shape;
        double radius, expected;
    } cases[] = {
        { LayerTransform::MaskShape::rectangle, 0.2, 0 }, { LayerTransform::MaskShape::circle, 0.2, 0.5 },
        { LayerTransform::MaskShape::rounded, 0.2, 0.2 },
        { LayerTransform::MaskShape::rounded, 0.001, 48.0 / 1920 }, // too small: the canvas's
    };
    for (const Case& c : cases) {
        project.timeline.clips.first().transform.maskShape = c.shape;
        project.timeline.clips.first().transform.cornerRadius = c.radius;
        EXPECT_DOUBLE_EQ(ZoomPreviewGeometry::make(&project, 1, QSizeF(16, 9)).plateCornerRadiusUnit(), c.expected);
    }
    project.timeline.clips.clear();
    EXPECT_DOUBLE_EQ(ZoomPreviewGeometry::make(&project, 1, QSizeF(16, 9)).plateCornerRadiusUnit(), 48.0 / 1920);
}

TEST(ZoomPreviewGeometry, aFollowingZoomLooksAtThePointerOnceItIsInAndAtTheBasePointWithout)
{
    VelotrineProject project = screenProject();
    ZoomBlock zoom = zoomBlock(1, 2, 6);
    zoom.followCursor = true;
    zoom.strength = kTwoTimes;
    zoom.targetX = 0.5;
    zoom.targetY = 0.5;
    const ZoomPreviewGeometry geometry = ZoomPreviewGeometry::make(&project, 4, QSizeF(1920, 1080));
    const QPointF target(0.5, 0.5);

    for (const double t : { 1.0, 2.5, 4.0, 5.9 }) {
        expectNear(geometry.focusCapturePoint(&project, t, &zoom, target, zoom.strength, std::nullopt),
            QPointF(0.5, 0.5), "no pointer events: the base point");
    }

    // The pointer rests near the right edge of the recording for the whole take.
    for (int i = 0; i <= 100; ++i) {
        InteractionEvent move;
        move.time = MediaTime(i * 0.1);
        move.kind = InteractionEventKind::move;
        move.x = 0.97;
        move.y = 0.5;
        project.interactions.events.append(move);
    }
    const QPointF fullyIn = geometry.focusCapturePoint(&project, 4, &zoom, target, zoom.strength, std::nullopt);
    EXPECT_NEAR(fullyIn.x(), 0.75, 1e-6) << "the viewfinder stops at the recording's edge";
    EXPECT_NEAR(fullyIn.y(), 0.5, 1e-6);
    expectNear(geometry.focusCapturePoint(&project, 1, &zoom, target, zoom.strength, std::nullopt), QPointF(0.5, 0.5),
        "before the zoom");
    const double entryEnd = 2 + ZoomLayout::effectiveTransitionDurations(zoom).entry;
    const double early = 2 + (entryEnd - 2) * 0.3;
    const QPointF entering = geometry.focusCapturePoint(&project, early, &zoom, target, zoom.strength, std::nullopt);
    EXPECT_GT(entering.x(), 0.5) << "on its way to the pointer";
    EXPECT_LT(entering.x(), fullyIn.x());
    expectNear(geometry.focusCapturePoint(&project, 4, &zoom, target, zoom.strength, QPointF(0.1, 0.2)),
        QPointF(0.1, 0.2), "a target being placed wins");
}

TEST(ZoomPreviewGeometry, outsideNumbersGiveFiniteGeometry)
{
    VelotrineProject project = screenProject();
    project.canvas.width = 0;
    project.canvas.height = -5;
    const ZoomPreviewGeometry geometry = ZoomPreviewGeometry::make(&project, 1, QSizeF(0, 0));
    EXPECT_EQ(geometry.canvasSize(), QSizeF(2, 2));
    const ZoomPreviewGeometry::Viewfinder viewfinder
        = geometry.viewfinder(std::numeric_limits<double>::quiet_NaN(), QPointF(0.5, 0.5));
    EXPECT_TRUE(std::isfinite(viewfinder.size.width()) && std::isfinite(viewfinder.origin.x()));
}

} // namespace
} // namespace velotrine
