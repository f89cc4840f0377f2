// The follow of a cursor-following zoom, the one home shared by the camera and the zoom
// placement preview: the sampled pointer (eleven cosine-weighted samples, 0.08 s ahead, the
// half window by pan speed) and the window that keeps the pointer inside its safe band.

#include "Core/Timeline/ZoomFollow.h"

#include "Core/Models/InteractionTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velotrine {
namespace {

// A pointer moving right at 0.05 of the frame a second, sampled at 60 Hz for 12 s, at a
// height of 0.4.
InteractionTrack steadilyMovingPointer()
{
    InteractionTrack track;
    track.captureWidth = 1920;
    track.captureHeight = 1080;
    for (int i = 0; i <= 720; ++i) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime(i / 60.0);
        move.kind = InteractionEventKind::move;
        move.x = 0.05 + 0.05 * i / 60.0;
        move.y = 0.4;
        track.events.append(move);
    }
    return track;
}

// The rule written out: the weighted mean of the pointer's x at max(t + 2Lh, 0) + 0.08 for
// L = -0.5 … 0.5 in tenths, weights 0.5 + 0.5 cos(pi L), h = 0.045 + 0.165 (1 - pan speed).
double expectedFollowSampleX(double seconds, double panSpeed)
{
    const double half = 0.045 + 0.165 * (1 - std::clamp(panSpeed, 0.0, 1.0));
    double sum = 0;
    double weights = 0;
    for (int k = 0; k <= 10; ++k) {
        const double offset = k / 10.0 - 0.5;
        const double weight = 0.5 + 0.5 * std::cos(std::numbers::pi * offset);
        const double source = std::max(seconds + 2 * offset * half, 0.0) + 0.08;
        sum += weight * (0.05 + 0.05 * source);
        weights += weight;
    }
    return sum / weights;
}

TEST(ZoomFollow, thePointerIsElevenCosineWeightedSamplesAheadOfThePlayhead)
{
    const InteractionTrack track = steadilyMovingPointer();
    const struct {
        double seconds;
        double panSpeed;
    } cases[] = {
        { 5, 1 }, // h 0.045
        { 5, 0 }, // h 0.21
        { 5, 0.5 },
        { 5, -3 }, // clamped to 0
        { 0.05, 0 }, // early samples held at 0: the window is lopsided
        { 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.seconds << " pan " << c.panSpeed);
        const std::optional<QPointF> pointer = ZoomFollow::sampledCursor(c.seconds, track, {}, {}, c.panSpeed);
        ASSERT_TRUE(pointer);
        EXPECT_NEAR(pointer->x(), expectedFollowSampleX(c.seconds, c.panSpeed), 2e-4);
        EXPECT_NEAR(pointer->y(), 0.4, 1e-9);
    }
    EXPECT_FALSE(ZoomFollow::sampledCursor(5, InteractionTrack {}, {}, {}, 1)) << "no events, no pointer";
}

// At 2× the window is half the frame; the band the pointer may move in without moving the
// window is the window less a margin of max(f, 0.28) of it on each side, with f = (1 - safe
// zone) / 2 for a safe zone of at least 0.2 (taken up to 0.7), else 0.4.
TEST(ZoomFollow, theWindowMovesOnlyToKeepThePointerInsideItsSafeBand)
{
    const struct {
        double safeZone;
        double pointerX;
        double windowX;
    } cases[] = {
        { 0.4, 0.7, 0.6 }, // margin 0.3 × 0.5 = 0.15: the band ends at 0.6
        { 0.4, 0.58, 0.5 }, // inside the band: the window stays on its target
        { 0.1, 0.7, 0.65 }, // below 0.2: margin share 0.4
        { 0.9, 0.7, 0.59 }, // 0.7 at most: (1 - 0.7) / 2 = 0.15, raised to 0.28
        { 0.2, 0.7, 0.65 }, // (1 - 0.2) / 2 = 0.4
        { 0.4, 0.3, 0.4 }, // the left edge of the band
        { 0.4, 1.4, 0.75 }, // the pointer clamped to the frame, the window kept inside it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "safe zone " << c.safeZone << " pointer " << c.pointerX);
        const ZoomFollow::Follow follow = ZoomFollow::follow(
            QPointF(c.pointerX, 0.5), QPointF(0.5, 0.5), 2, ZoomLayout::ContentBounds {}, c.safeZone, std::nullopt);
        EXPECT_NEAR(follow.followed.x(), c.windowX, 1e-9);
        EXPECT_NEAR(follow.followed.y(), 0.5, 1e-9);
    }
    // A target by the edge is held half a window inside the frame.
    const ZoomFollow::Follow edge = ZoomFollow::follow(
        QPointF(0.95, 0.02), QPointF(0.95, 0.02), 2, ZoomLayout::ContentBounds {}, 0.4, std::nullopt);
    EXPECT_NEAR(edge.followed.x(), 0.75, 1e-9);
    EXPECT_NEAR(edge.followed.y(), 0.25, 1e-9);
}

} // namespace
} // namespace velotrine
