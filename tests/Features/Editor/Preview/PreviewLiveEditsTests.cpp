#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/Editor/Playback/FakeHostClock.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <gtest/gtest.h>

#include <functional>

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
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PlayheadClock& clock = session.clock();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    PreviewLiveEdits edits { inputs, session, state, clock };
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

// A drag's steps reuse the list before the last once it is let go, changing only the clips
// either list replaces; a list still held is never changed.
TEST_F(PreviewLiveEditsTest, everyStepShowsTheBaseWithTheLiveClipsAndAHeldListStaysAsItWas)
{
    for (int i = 0; i < 6; ++i)
        inputs.allTimelineClips.append(test::makeClip(TrackKind::overlays, ClipKind::title, 10, 5));
    const QList<TimelineClip> base = inputs.allTimelineClips;
    const auto posed = [&](int index, double x) {
        TimelineClip clip = base[index];
        clip.transform.x = x;
        return clip;
    };
    const auto expected = [&] {
        QList<TimelineClip> clips = base;
        for (TimelineClip& clip : clips)
            clip = state.liveClipOverrides.value(clip.id, clip);
        return clips;
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    const QList<Step> steps {
        { "one moved", [&] { edits.setCanvasLive(posed(2, 0.1)); } },
        { "moved on", [&] { edits.setCanvasLive(posed(2, 0.2)); } },
        { "moved again", [&] { edits.setCanvasLive(posed(2, 0.3)); } },
        { "a second one", [&] { edits.setCanvasLive(posed(5, 0.4)); } },
        { "the first dropped", [&] { edits.dropCanvasLive(base[2].id); } },
        { "the second moved", [&] { edits.setCanvasLive(posed(5, 0.5)); } },
        { "a third", [&] { edits.setCanvasLive(posed(7, 0.6)); } },
        { "the first back", [&] { edits.setCanvasLive(posed(2, 0.7)); } },
        { "one lengthened",
            [&] {
                TimelineClip longer = base[3];
                longer.duration = MediaTime(9);
                state.liveClipOverrides.insert(longer.id, longer);
            } },
        { "moved beside it", [&] { edits.setCanvasLive(posed(2, 0.8)); } },
        { "the lengthened one dropped", [&] { edits.dropCanvasLive(base[3].id); } },
        { "moved once more", [&] { edits.setCanvasLive(posed(5, 0.9)); } },
    };
    QList<TimelineClip> held;
    QList<TimelineClip> heldAsShown;
    const TimelineClip* twoStepsAgo = nullptr;
    const TimelineClip* oneStepAgo = nullptr;
    bool reused = false;
    for (const Step& step : steps) {
        step.apply();
        const QList<TimelineClip> shown = edits.previewClips();
        EXPECT_EQ(shown, expected()) << step.name;
        // The committed list's index serves exactly while the shown list indexes as it does.
        EXPECT_EQ(
            edits.keepsCommittedIndex(), TimelineClipIndex::fingerprint(shown) == TimelineClipIndex::fingerprint(base))
            << step.name;
        reused = reused || shown.constData() == twoStepsAgo;
        twoStepsAgo = oneStepAgo;
        oneStepAgo = shown.constData();
        if (QByteArray(step.name) == "a second one") {
            held = shown;
            heldAsShown = expected();
        }
        EXPECT_EQ(held, heldAsShown) << step.name;
    }
    EXPECT_TRUE(reused);
    EXPECT_EQ(inputs.allTimelineClips, base);
}

// A clip whose id stands twice in the base list is replaced at both places in every step,
// also in the steps that change the list before the last in place.
TEST_F(PreviewLiveEditsTest, everyPlaceOfARepeatedIdShowsItsLiveClip)
{
    for (int i = 0; i < 4; ++i)
        inputs.allTimelineClips.append(test::makeClip(TrackKind::overlays, ClipKind::title, 10, 5));
    inputs.allTimelineClips.append(inputs.allTimelineClips[3]);
    const QList<TimelineClip> base = inputs.allTimelineClips;
    for (const double x : { 0.1, 0.2, 0.3, 0.4, 0.5 }) {
        TimelineClip moved = base[3];
        moved.transform.x = x;
        edits.setCanvasLive(moved);
        TimelineClip other = base[4];
        other.transform.y = x;
        edits.setCanvasLive(other);
        const QList<TimelineClip> shown = edits.previewClips();
        ASSERT_EQ(shown.size(), base.size());
        for (const qsizetype i : { qsizetype(3), base.size() - 1 })
            EXPECT_DOUBLE_EQ(shown[i].transform.x, x) << i;
        EXPECT_DOUBLE_EQ(shown[4].transform.y, x);
        for (const qsizetype i : { 0, 1, 2, 5 })
            EXPECT_EQ(shown[i], base[i]) << i;
    }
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
        PreviewSessionEdits::setPlaying(session, testCase.playing);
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
