#include "Features/Editor/Preview/PreviewLiveEdits.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Playback/FakeHostClock.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Preview/PreviewBindings.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class PreviewLiveEditsTest : public ::testing::Test {
protected:
    PreviewLiveEditsTest()
    {
        inputs.allTimelineClips
            = { test::screenClip(0, 10, 0), test::makeClip(TrackKind::overlays, ClipKind::title, 10, 5) };
    }
    test::FakeHostClock host;
    PlayheadClock clock;
    PreviewBindings bindings;
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    PreviewLiveEdits edits { inputs, bindings, state, clock };
};

TEST_F(PreviewLiveEditsTest, thePreviewListIsTheBaseListUntilAnOverrideOfOneOfItsClips)
{
    EXPECT_EQ(edits.previewClips().constData(), inputs.allTimelineClips.constData()) << "no copy";
    TimelineClip stranger = test::screenClip(0, 1, 0);
    state.liveClipOverrides.insert(stranger.id, stranger);
    EXPECT_EQ(edits.previewClips(), inputs.allTimelineClips);

    TimelineClip moved = inputs.allTimelineClips[1];
    moved.transform.x = 0.2;
    edits.setCanvasLive(moved);
    moved.transform.x = 0.3;
    edits.setCanvasLive(moved);
    EXPECT_EQ(state.liveClipOverrides.count(moved.id), 1);
    const QList<TimelineClip> shown = edits.previewClips();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_DOUBLE_EQ(shown[1].transform.x, 0.3);
    EXPECT_EQ(shown[0], inputs.allTimelineClips[0]);
}

TEST_F(PreviewLiveEditsTest, anUnchangedRefreshGetsTheSameListAndAnyChangeANewOne)
{
    TimelineClip moved = inputs.allTimelineClips[1];
    moved.transform.x = 0.2;
    edits.setCanvasLive(moved);
    const QList<TimelineClip> first = edits.previewClips();
    EXPECT_EQ(edits.previewClips().constData(), first.constData()) << "nothing changed: no copy";

    // Each change gives a new list showing it: the next live step, then a new base list.
    moved.transform.x = 0.3;
    edits.setCanvasLive(moved);
    const QList<TimelineClip> stepped = edits.previewClips();
    EXPECT_NE(stepped.constData(), first.constData());
    EXPECT_DOUBLE_EQ(stepped[1].transform.x, 0.3);
    inputs.allTimelineClips[0].transform.y = 0.7; // written in place: the held copy keeps the old one
    const QList<TimelineClip> rebased = edits.previewClips();
    EXPECT_DOUBLE_EQ(rebased[0].transform.y, 0.7);
    EXPECT_DOUBLE_EQ(rebased[1].transform.x, 0.3);
    inputs.allTimelineClips.append(test::makeClip(TrackKind::overlays, ClipKind::title, 20, 5));
    EXPECT_EQ(edits.previewClips().size(), 3);
    edits.dropCanvasLive(moved.id);
    EXPECT_EQ(edits.previewClips().constData(), inputs.allTimelineClips.constData());
}

TEST_F(PreviewLiveEditsTest, layersArePosedAtTheirTime)
{
    TimelineClip& title = inputs.allTimelineClips[1];
    LayerKeyframe first;
    first.id = QUuid::createUuid();
    first.time = 1;
    LayerKeyframe second;
    second.id = QUuid::createUuid();
    second.time = 3;
    title.keyframes = { first, second };
    inputs.selectedClipIDs = { title.id };
    inputs.selectedKeyframeIDs = { first.id, second.id };
    const TimelineClip freeze = test::freezeClip(4, 2, 1);

    const struct {
        const char* name;
        double sample;
        bool playing;
        double expected; // NaN: the clock's time
    } cases[] = {
        { "paused near the later keyframe", 12.5, false, 13 },
        { "paused halfway: the earlier keyframe", 12.0, false, 11 },
        { "playing: the clock", 12.5, true, std::nan("") },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        state.sampleTime = testCase.sample;
        bindings.setPlaying(testCase.playing);
        if (testCase.playing)
            clock.startPlaying(20, 1);
        host.advance(0.5);
        const double expected = std::isnan(testCase.expected) ? clock.seconds() : testCase.expected;
        EXPECT_DOUBLE_EQ(edits.layerPreviewTime(testCase.playing ? inputs.allTimelineClips[0] : title), expected);
        EXPECT_DOUBLE_EQ(edits.layerPreviewTime(freeze), 4.0) << "a freeze frame at its start";
    }
}

} // namespace
} // namespace velotrine
