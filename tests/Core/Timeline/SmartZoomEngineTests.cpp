#include "Core/Timeline/SmartZoomEngine.h"

#include "Support/InteractionTestEvents.h"
#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using Kind = InteractionEventKind;

InteractionEvent event(double time, Kind kind, double x, double y) { return test::interactionEvent(time, kind, x, y); }

InteractionTrack clicks(std::initializer_list<std::tuple<double, double, double>> points, Kind kind = Kind::click)
{
    InteractionTrack track;
    for (const auto& [time, x, y] : points)
        track.events.append(event(time, kind, x, y));
    return track;
}

SmartZoomSettings balanced()
{
    SmartZoomSettings settings;
    settings.preset = SmartZoomPreset::balanced;
    settings.zoomStrength = 0.52;
    settings.animationDuration = 0.7;
    return settings;
}

QList<ZoomBlock> generate(const InteractionTrack& track, const SmartZoomSettings& settings = balanced(),
    const QList<TimelineClip>& clips = {})
{
    return SmartZoomEngine().generate(track, settings, clips);
}

TEST(SmartZoomEngine, pointerMovesScrollsAndKeysMakeNoZoom)
{
    InteractionTrack track;
    for (int i = 0; i < 600; ++i)
        track.events.append(event(i / 60.0, i % 7 == 0 ? Kind::scroll : Kind::move, 0.5, 0.5));
    track.events.append(event(3, Kind::keyActivity, 0.5, 0.5));
    track.events.append(event(4, Kind::dragStart, 0.5, 0.5));
    track.events.append(event(4.5, Kind::drag, 0.5, 0.5));
    EXPECT_TRUE(generate(track).isEmpty());
    EXPECT_TRUE(generate(InteractionTrack {}).isEmpty());
}

TEST(SmartZoomEngine, aSingleCornerClickAimsInsideTheRecordingWithAMargin)
{
    const QList<ZoomBlock> zooms = generate(clicks({ { 5, 0.99, 0.02 } }));
    ASSERT_EQ(zooms.size(), 1);
    const ZoomBlock& zoom = zooms.first();
    EXPECT_NEAR(zoom.strength, 0.52, 1e-12);
    EXPECT_NEAR(zoom.targetX, 0.661, 0.001);
    EXPECT_NEAR(zoom.targetY, 0.339, 0.001);
    // Lead-in 0.32 s, stretched to the preset's 2 s minimum.
    EXPECT_NEAR(zoom.range.start.seconds, 4.68, 1e-9);
    EXPECT_NEAR(zoom.range.end.seconds, 6.68, 1e-9);
    const double a = std::log(1 + 1.35 * 0.52) / std::log(5.0);
    EXPECT_NEAR(zoom.entryDuration, (1.05 * a + 0.42) * 0.72, 1e-9);
    EXPECT_NEAR(zoom.exitDuration, 1.06 * (1.05 * a + 0.42) * 0.72, 1e-9);
    EXPECT_EQ(zoom.easing, ZoomEasing::easeInOut);
    EXPECT_EQ(zoom.bezier, (CubicBezierEasing { 0.33, 0, 0.2, 1 }));
    EXPECT_TRUE(zoom.easingLinked);
    EXPECT_EQ(zoom.exitBezier, (CubicBezierEasing { 0.33, 0, 0.2, 1 }));
    EXPECT_EQ(zoom.motionStyle, ZoomMotionStyle::smooth);
    EXPECT_FALSE(zoom.followCursor);
    EXPECT_FALSE(zoom.isManual);
    EXPECT_FALSE(zoom.scale || zoom.anchorX || zoom.anchorY);
    EXPECT_FALSE(zoom.id.isNull());
    EXPECT_NE(generate(clicks({ { 5, 0.99, 0.02 } })).first().id, zoom.id);
}

TEST(SmartZoomEngine, pixelPositionsAreNormalisedByTheCaptureSize)
{
    InteractionTrack track = clicks({ { 5, 960, 540 } });
    track.captureWidth = 1920;
    track.captureHeight = 1080;
    const QList<ZoomBlock> zooms = generate(track);
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_NEAR(zooms.first().targetX, 0.5, 1e-12);
    EXPECT_NEAR(zooms.first().targetY, 0.5, 1e-12);
}

TEST(SmartZoomEngine, clustersJoinWithinTheWindowInclusiveAndMergeWhenClose)
{
    const SmartZoomEngine::Tuning preset = SmartZoomEngine::tuning(SmartZoomPreset::balanced);
    const auto normalised = [](const InteractionTrack& track) { return track.events; }; // already fractions
    const QList<InteractionEvent> joined = normalised(clicks({ { 1.0, 0.4, 0.4 }, { 3.4, 0.4, 0.4 } }));
    EXPECT_EQ(SmartZoomEngine::cluster(joined, preset.distance, preset.timeWindow).size(), 1);
    const QList<InteractionEvent> apart = normalised(clicks({ { 1.0, 0.4, 0.4 }, { 3.41, 0.4, 0.4 } }));
    const auto two = SmartZoomEngine::cluster(apart, preset.distance, preset.timeWindow);
    ASSERT_EQ(two.size(), 2);
    const auto merged = SmartZoomEngine::coalesceClusters(two, preset.minimumGap); // 2.41 < 2.7, same place
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged.first().events.size(), 2);
    EXPECT_EQ(merged.first().start, 1.0);
    EXPECT_EQ(merged.first().end, 3.41);

    const QList<InteractionEvent> far = normalised(clicks({ { 1.0, 0.1, 0.1 }, { 1.5, 0.9, 0.9 } }));
    const auto split = SmartZoomEngine::cluster(far, preset.distance, preset.timeWindow);
    ASSERT_EQ(split.size(), 2);
    EXPECT_EQ(SmartZoomEngine::coalesceClusters(split, preset.minimumGap).size(), 1); // gap 0.5 < 1.65
    const QList<InteractionEvent> later = normalised(clicks({ { 1.0, 0.1, 0.1 }, { 3.0, 0.9, 0.9 } }));
    EXPECT_EQ(SmartZoomEngine::coalesceClusters(
                  SmartZoomEngine::cluster(later, preset.distance, preset.timeWindow), preset.minimumGap)
                  .size(),
        2); // 2 s apart and far: not merged

    const auto centred = SmartZoomEngine::cluster(
        normalised(clicks({ { 1, 0.2, 0.4 }, { 1.2, 0.3, 0.5 }, { 1.4, 0.4, 0.6 } })), 0.34, 2.4);
    ASSERT_EQ(centred.size(), 1);
    EXPECT_NEAR(centred.first().centroidX, 0.3, 1e-12);
    EXPECT_NEAR(centred.first().centroidY, 0.5, 1e-12);
}

TEST(SmartZoomEngine, moreActionsZoomDeeperUpToALimit)
{
    const double one = generate(clicks({ { 5, 0.5, 0.5 } })).first().strength;
    const double three = generate(clicks({ { 5, 0.5, 0.5 }, { 5.5, 0.5, 0.5 }, { 6, 0.5, 0.5 } })).first().strength;
    EXPECT_NEAR(three - one, 0.04, 1e-12);
    InteractionTrack many;
    for (int i = 0; i < 20; ++i)
        many.events.append(event(5 + i * 0.1, Kind::doubleClick, 0.5, 0.5));
    EXPECT_NEAR(generate(many).first().strength, 0.52 + 0.08, 1e-12);
    SmartZoomSettings deep = balanced();
    deep.zoomStrength = 2;
    EXPECT_NEAR(generate(many, deep).first().strength, 0.78, 1e-12);
    SmartZoomSettings faint = balanced();
    faint.zoomStrength = 0.05; // strength 0.05: no zoom at all
    EXPECT_TRUE(generate(clicks({ { 5, 0.5, 0.5 } }), faint).isEmpty());
}

TEST(SmartZoomEngine, aLongClusterIsCutToThePresetsLongestBlock)
{
    InteractionTrack track;
    for (double t = 10; t <= 20.001; t += 2)
        track.events.append(event(t, Kind::click, 0.5, 0.5));
    const QList<ZoomBlock> zooms = generate(track);
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_NEAR(zooms.first().range.start.seconds, 13.02, 1e-9);
    EXPECT_NEAR(zooms.first().range.end.seconds, 17.42, 1e-9);
}

TEST(SmartZoomEngine, eachPresetTunesTheClustering)
{
    // Two clicks 1.5 s apart at the same place share a cluster with every preset.
    for (SmartZoomPreset preset : { SmartZoomPreset::minimal, SmartZoomPreset::subtle, SmartZoomPreset::balanced,
             SmartZoomPreset::dynamic, SmartZoomPreset::cursorFocus }) {
        SmartZoomSettings settings = balanced();
        settings.preset = preset;
        const SmartZoomEngine::Tuning tuning = SmartZoomEngine::tuning(preset);
        const QList<ZoomBlock> zooms = generate(clicks({ { 5, 0.5, 0.5 }, { 6.5, 0.5, 0.5 } }), settings);
        ASSERT_EQ(zooms.size(), 1);
        EXPECT_NEAR(zooms.first().strength, tuning.strengthBase + 0.02, 1e-12);
        EXPECT_GE(zooms.first().range.end.seconds - zooms.first().range.start.seconds, tuning.minimumLength - 1e-9);
    }
}

TEST(SmartZoomEngine, eventsAreMappedThroughTheScreenClipsAndCutOnesDropped)
{
    // Source 10..20 at timeline 0..10, source 30..40 at 10..20.
    const QList<TimelineClip> clips
        = { test::numberedScreenClip(1, 0, 10, 10), test::numberedScreenClip(2, 10, 10, 30) };
    const InteractionTrack track = clicks({ { 2, 0.5, 0.5 }, { 14, 0.5, 0.5 }, { 25, 0.2, 0.8 }, { 35, 0.8, 0.2 } });
    const QList<ZoomBlock> zooms = generate(track, balanced(), clips);
    ASSERT_EQ(zooms.size(), 2);
    EXPECT_NEAR(zooms[0].range.start.seconds, 4 - 0.32, 1e-9);
    EXPECT_NEAR(zooms[1].range.start.seconds, 15 - 0.32, 1e-9);
    EXPECT_EQ(zooms[0].targetX, 0.5);
    EXPECT_NEAR(zooms[1].targetX, 0.661, 0.001); // the click at (0.8, 0.2), not the cut one
    EXPECT_NEAR(zooms[1].targetY, 0.339, 0.001);
}

TEST(SmartZoomEngine, blocksAreFittedIntoThePictureSpan)
{
    const QList<ZoomBlock> zooms
        = generate(clicks({ { 5, 0.5, 0.5 } }), balanced(), { test::numberedScreenClip(1, 0, 6) });
    ASSERT_EQ(zooms.size(), 1);
    EXPECT_NEAR(zooms.first().range.start.seconds, 4.68, 1e-9);
    EXPECT_NEAR(zooms.first().range.end.seconds, 6, 1e-9);

    // Cut to 0.82 s: entry and exit at most 45 % of it.
    const QList<ZoomBlock> cut
        = generate(clicks({ { 5, 0.5, 0.5 } }), balanced(), { test::numberedScreenClip(1, 0, 5.5) });
    ASSERT_EQ(cut.size(), 1);
    EXPECT_NEAR(cut.first().range.end.seconds, 5.5, 1e-9);
    EXPECT_NEAR(cut.first().entryDuration, 0.45 * 0.82, 1e-9);
    EXPECT_NEAR(cut.first().exitDuration, 0.45 * 0.82, 1e-9);

    // A picture of 0.1 s leaves less than 0.2 s: no block.
    EXPECT_TRUE(
        generate(clicks({ { 5.05, 0.5, 0.5 } }), balanced(), { test::numberedScreenClip(1, 5, 0.1, 5) }).isEmpty());
}

TEST(SmartZoomEngine, coalesceZoomsMergesNearNeighbours)
{
    const auto pair = [](double gap, double targetDistance) {
        ZoomBlock a = test::zoomBlock(1, 2, 4);
        a.targetX = 0.4;
        a.strength = 0.3;
        a.entryDuration = 0.5;
        a.exitDuration = 0.9;
        ZoomBlock b = test::zoomBlock(2, 4 + gap, 7);
        b.targetX = 0.4 + targetDistance;
        b.strength = 0.6;
        b.entryDuration = 0.7;
        b.exitDuration = 0.6;
        return SmartZoomEngine::coalesceZooms({ b, a }, 3.0);
    };
    const QList<ZoomBlock> near = pair(0.2, 0.9);
    ASSERT_EQ(near.size(), 1);
    EXPECT_EQ(near.first().id, test::zoomBlock(1, 0, 0).id);
    EXPECT_EQ(near.first().range.start.seconds, 2);
    EXPECT_EQ(near.first().range.end.seconds, 7);
    EXPECT_EQ(near.first().strength, 0.6);
    EXPECT_NEAR(near.first().targetX, 0.4 + 0.45, 1e-12);
    EXPECT_EQ(near.first().entryDuration, 0.7);
    EXPECT_EQ(near.first().exitDuration, 0.9);
    EXPECT_EQ(pair(1.5, 0.1).size(), 1); // 1.5 < 0.65 x 3 and targets close
    EXPECT_EQ(pair(1.5, 0.2).size(), 2);
    EXPECT_EQ(pair(2.0, 0.1).size(), 2);
}

TEST(SmartZoomEngine, pictureSpanCoversTheMainClipsOrElseTheScreenTrack)
{
    EXPECT_FALSE(SmartZoomEngine::pictureSpan({}));
    EXPECT_FALSE(SmartZoomEngine::pictureSpan({ test::numberedScreenClip(1, 2, 0.05) }));
    const auto main = SmartZoomEngine::pictureSpan({ test::numberedScreenClip(1, 4, 2),
        test::numberedScreenClip(2, 1, 1), test::timelineClip(3, TrackKind::screen, 0, 20, 1) });
    ASSERT_TRUE(main);
    EXPECT_EQ(*main, std::pair(1.0, 6.0));
    const auto layered = SmartZoomEngine::pictureSpan(
        { test::timelineClip(3, TrackKind::screen, 3, 5, 1), test::timelineClip(4, TrackKind::music, 0, 20),
            test::timelineClip(5, TrackKind::screen, 1, 1, 0, ClipKind::group) });
    ASSERT_TRUE(layered);
    EXPECT_EQ(*layered, std::pair(1.0, 8.0));
    EXPECT_FALSE(SmartZoomEngine::pictureSpan({ test::timelineClip(4, TrackKind::music, 0, 20) }));
}

} // namespace
} // namespace velotrine
