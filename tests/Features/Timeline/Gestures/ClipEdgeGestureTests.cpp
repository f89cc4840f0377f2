#include "Features/Timeline/Gestures/ClipEdgeGesture.h"

#include "Core/EditorSettingsStore.h"

#include "ClipGestureFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineLane kTrimScreen { TrackKind::screen, 0 };
const TimelineLane kTrimBroll { TrackKind::broll, 0 };
const TimelineLane kTrimOverlays { TrackKind::overlays, 0 };

// Clips of 2, 3 and 4 s from time 0 on three lanes; a 1 s clip at 1 s for single trims.
QList<TimelineClip> trimClips()
{
    return { timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::broll, 0, 3),
        timelineClip(3, TrackKind::overlays, 0, 4), timelineClip(4, TrackKind::screen, 5, 1) };
}

struct TrimmedClip {
    int clip;
    double start;
    double duration;
};

TEST(ClipEdgeGesture, trimsTheClipOrTheSelectionByTheSameAmount)
{
    struct Case {
        const char* name;
        std::function<void(test::ClipGestureArea&)> setUp;
        TimelineLane lane;
        // The lane x of the press, on a handle.
        double laneX;
        QList<QPoint> path;
        QList<TrimmedClip> expected;
        QSet<QUuid> selectedAfter;
    };
    const QSet<QUuid> all { clipId(1), clipId(2), clipId(3) };
    auto selectAll = [all](test::ClipGestureArea& f) { f.session.setSelectedClipIDs(all); };
    const Case cases[] = {
        { "a trailing edge dragged far left stops at the minimum", {}, kTrimScreen, 609, { { -200, 0 } },
            { { 4, 5, 0.05 } }, { clipId(4) } },
        { "a leading edge at the scope start dragged left does nothing", {}, kTrimScreen, 14, { { -50, 0 } }, {},
            { clipId(1) } },
        { "three selected: the trailing edge +50 pt", selectAll, kTrimBroll, 309, { { 50, 0 } },
            { { 1, 0, 2.5 }, { 2, 0, 3.5 }, { 3, 0, 4.5 } }, all },
        { "three selected: the leading edge +300 pt keeps every end", selectAll, kTrimBroll, 14, { { 300, 0 } },
            { { 1, 1.95, 0.05 }, { 2, 2.95, 0.05 }, { 3, 2.95, 1.05 } }, all },
        { "dragged 8 pt and released 3 pt from the press: a click", {}, kTrimBroll, 309, { { 8, 0 }, { 3, 0 } }, {},
            { clipId(2) } },
        { "snapping onto the playhead within 18 pt",
            [](auto& f) {
                f.session.setSnapEnabled(true);
                f.session.setPlayhead(MediaTime(6.3));
            },
            kTrimScreen, 609, { { 15, 0 } }, { { 4, 5, 1.3 } }, { clipId(4) } },
        { "an unselected clip trims alone and becomes the selection",
            [](auto& f) {
                f.session.setSelectedClipIDs({ clipId(1), clipId(3) });
            },
            kTrimBroll, 309, { { 50, 0 } }, { { 2, 0, 3.5 } }, { clipId(2) } },
        { "inside a group no trimmed clip ends past its end",
            [selectAll](auto& f) {
                selectAll(f);
                TimelinePanelInputs inputs = f.model.inputs();
                inputs.scopedDuration = 5;
                f.model.setInputs(inputs);
            },
            kTrimScreen, 209, { { 500, 0 } }, { { 1, 0, 3 }, { 2, 0, 4 }, { 3, 0, 5 } }, all },
        { "a clip of a locked lane never trims; its release selects it",
            [](auto& f) {
                auto project = std::make_shared<VelotrineProject>(*f.model.project());
                project->timeline.lockedLanes = { kTrimScreen.id() };
                f.setProject(project);
            },
            kTrimScreen, 609, { { -50, 0 } }, {}, { clipId(4) } },
    };
    for (const Case& c : cases) {
        test::ClipGestureArea f(trimClips());
        if (c.setUp)
            c.setUp(f);
        f.drag(f.at(c.lane, c.laneX, 22), c.path);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(f.trims.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(f.trims.size(), 1) << c.name;
            ASSERT_EQ(f.trims[0].size(), c.expected.size()) << c.name;
            for (int i = 0; i < c.expected.size(); ++i) {
                EXPECT_EQ(f.trims[0][i].clipID, clipId(c.expected[i].clip)) << c.name;
                EXPECT_NEAR(f.trims[0][i].newStart.seconds, c.expected[i].start, 1e-9) << c.name;
                EXPECT_NEAR(f.trims[0][i].newDuration.seconds, c.expected[i].duration, 1e-9) << c.name;
            }
        }
        EXPECT_EQ(f.session.selectedClipIDs(), c.selectedAfter) << c.name;
        const TimelinePanelState& s = f.model.state();
        EXPECT_TRUE(s.clipPreview.isEmpty()) << c.name << ": no preview left";
        EXPECT_EQ(s.clipMoveBuffer, ClipMoveBuffer()) << c.name;
        EXPECT_FALSE(s.dragSession) << c.name;
    }
}

TEST(ClipEdgeGesture, withMainLinkage_aMainEdgeTrimsTheTakesOwnSoundSharingItsEdges)
{
    // The screen recording 0-2 s with its microphone and clicks over the same span, a system
    // audio clip of another span and an overlay over it.
    const QList<TimelineClip> clips { timelineClip(1, TrackKind::screen, 0, 2),
        timelineClip(2, TrackKind::microphone, 0, 2), timelineClip(3, TrackKind::interactionSounds, 0, 2),
        timelineClip(4, TrackKind::systemAudio, 0, 1.5), timelineClip(5, TrackKind::overlays, 0, 2) };
    for (const bool linkage : { true, false }) {
        SCOPED_TRACE(linkage ? "linkage on" : "linkage off");
        test::ClipGestureArea f(clips);
        f.session.setMainLinkageEnabled(linkage);
        f.session.setMainLinkageTracks(EditorSettingsStore::defaultMainLinkageTracks());
        f.drag(f.at(kTrimScreen, 14, 22), { { 50, 0 } });
        ASSERT_EQ(f.trims.size(), 1);
        QList<QUuid> trimmed;
        for (const BatchTrimClipsCommand::Item& item : f.trims[0]) {
            trimmed.append(item.clipID);
            EXPECT_NEAR(item.newStart.seconds, f.trims[0][0].newStart.seconds, 1e-9) << "one shift for all";
        }
        EXPECT_EQ(trimmed, linkage ? (QList<QUuid> { clipId(1), clipId(2), clipId(3) }) : QList<QUuid> { clipId(1) });
    }
}

TEST(ClipEdgeGesture, aLostReleaseDropsThePreviewsAndReportsNothing)
{
    test::ClipGestureArea f(trimClips());
    const QPoint from = f.at(kTrimScreen, 609, 22);
    f.press(from);
    f.move(from + QPoint(-30, 0));
    const TimelinePanelState& s = f.model.state();
    EXPECT_NEAR(s.clipPreview.value(clipId(4)).duration, 0.7, 1e-9);
    EXPECT_EQ(f.viewport()->cursor().shape(), Qt::SizeHorCursor);
    QEvent lost(QEvent::WindowDeactivate);
    QApplication::sendEvent(f.viewport(), &lost);
    f.release(from + QPoint(-30, 0));
    EXPECT_TRUE(f.trims.isEmpty());
    EXPECT_TRUE(s.clipPreview.isEmpty());
    EXPECT_EQ(s.clipMoveBuffer, ClipMoveBuffer());
}

} // namespace
} // namespace velotrine
