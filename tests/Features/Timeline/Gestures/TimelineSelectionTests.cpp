#include "Features/Timeline/Gestures/TimelineSelection.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

// Clips 1 and 2 share a link group; 3 to 6 follow 1 on screen#0; 7 is on screen#1.
struct SelectionFixture : test::PanelModelFixture {
    Qt::KeyboardModifiers held;
    SelectionFixture()
    {
        model.setModifierSource([this] { return held; });
        TimelineClip a = timelineClip(1, TrackKind::screen, 0, 1);
        TimelineClip linked = timelineClip(2, TrackKind::microphone, 0, 1, 0, ClipKind::microphoneAudio);
        a.linkGroupID = linked.linkGroupID = clipId(60);
        auto project = test::panelProject({ a, linked, timelineClip(5, TrackKind::screen, 4, 1),
            timelineClip(3, TrackKind::screen, 2, 1), timelineClip(4, TrackKind::screen, 3, 1),
            timelineClip(6, TrackKind::screen, 5, 1), timelineClip(7, TrackKind::screen, 2, 1, 1) });
        project->timeline.zooms = { test::zoomBlock(1, 0, 2), test::zoomBlock(2, 3, 4), test::zoomBlock(3, 5, 6) };
        setProject(project);
    }
    void click(int n, Qt::KeyboardModifiers modifiers = {})
    {
        held = modifiers;
        TimelineSelection::selectClip(model, test::clipNamed(model.project()->timeline.clips, n));
        held = {};
    }
    void clickZoom(int n, Qt::KeyboardModifiers modifiers = {})
    {
        held = modifiers;
        for (const ZoomBlock& zoom : model.project()->timeline.zooms)
            if (zoom.id == clipId(1000 + n))
                TimelineSelection::selectZoom(model, zoom);
        held = {};
    }
};

QSet<QUuid> clipIds(std::initializer_list<int> numbers)
{
    QSet<QUuid> out;
    for (int n : numbers)
        out.insert(clipId(n));
    return out;
}

TEST(TimelineSelection, clicksFollowTheModifiers)
{
    struct Step {
        int clip;
        Qt::KeyboardModifiers modifiers;
        QSet<QUuid> selected;
        std::optional<int> focused;
        std::optional<int> anchor;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const QList<Case> cases = {
        { "a plain click takes the link group", { { 1, {}, clipIds({ 1, 2 }), 1, 1 } } },
        { "Ctrl adds only the clip", { { 1, ctrl, clipIds({ 1 }), 1, 1 } } },
        { "Ctrl on the only selected clip empties, the anchor stays",
            { { 3, ctrl, clipIds({ 3 }), 3, 3 }, { 3, ctrl, {}, std::nullopt, 3 } } },
        { "Ctrl away from the focus keeps the focus",
            { { 3, ctrl, clipIds({ 3 }), 3, 3 }, { 4, ctrl, clipIds({ 3, 4 }), 4, 4 },
                { 3, ctrl, clipIds({ 4 }), 4, 4 } } },
        { "Ctrl on the focus moves it to the earliest left",
            { { 5, ctrl, clipIds({ 5 }), 5, 5 }, { 6, ctrl, clipIds({ 5, 6 }), 6, 6 },
                { 3, ctrl, clipIds({ 3, 5, 6 }), 3, 3 }, { 3, ctrl, clipIds({ 5, 6 }), 5, 3 } } },
        { "Shift three clips right of the anchor takes the range",
            { { 3, {}, clipIds({ 3 }), 3, 3 }, { 6, shift, clipIds({ 3, 4, 5, 6 }), 6, 3 },
                { 4, shift, clipIds({ 3, 4 }), 4, 3 } } },
        { "Shift includes clips by start, not by stored order",
            { { 1, {}, clipIds({ 1, 2 }), 1, 1 }, { 4, shift, clipIds({ 1, 3, 4 }), 4, 1 } } },
        { "Shift on another lane starts afresh",
            { { 3, {}, clipIds({ 3 }), 3, 3 }, { 7, shift, clipIds({ 7 }), 7, 7 } } },
        { "Shift on the anchor itself", { { 3, {}, clipIds({ 3 }), 3, 3 }, { 3, shift, clipIds({ 3 }), 3, 3 } } },
        { "Shift without an anchor is a plain click", { { 1, shift, clipIds({ 1, 2 }), 1, 1 } } },
        { "Ctrl wins over Shift", { { 3, {}, clipIds({ 3 }), 3, 3 }, { 6, ctrl | shift, clipIds({ 3, 6 }), 6, 6 } } },
    };
    for (const Case& c : cases) {
        SelectionFixture f;
        int i = 0;
        for (const Step& step : c.steps) {
            f.click(step.clip, step.modifiers);
            EXPECT_EQ(f.session.selectedClipIDs(), step.selected) << c.name << " step " << i;
            EXPECT_EQ(
                f.session.focusedClipID(), step.focused ? std::optional<QUuid>(clipId(*step.focused)) : std::nullopt)
                << c.name << " step " << i;
            EXPECT_EQ(f.model.state().selectionAnchorClip,
                step.anchor ? std::optional<QUuid>(clipId(*step.anchor)) : std::nullopt)
                << c.name << " step " << i;
            ++i;
        }
    }
}

TEST(TimelineSelection, eachKindOfClickClearsTheOtherKinds)
{
    SelectionFixture f;
    TimelineTestSession& b = f.session;
    auto fill = [&] {
        b.setSelectedZoomIDs({ clipId(1001) });
        b.setFocusedZoomID(clipId(1001));
        b.setSelectedKeyframeIDs({ clipId(500) });
        b.setSelectedKeyEventIDs({ clipId(600) });
        b.setFocusedKeyEventID(clipId(600));
        b.setKeyDisplaySelected(true);
        b.setSelectedMarkerIDs({ clipId(700) });
        b.setSelectedTransitionID(clipId(800));
    };
    fill();
    f.model.state().dropTargetLane = TimelineLane::of(TrackKind::screen, 0);
    f.click(3);
    EXPECT_TRUE(b.selectedZoomIDs().isEmpty());
    EXPECT_FALSE(b.focusedZoomID());
    EXPECT_TRUE(b.selectedKeyframeIDs().isEmpty());
    EXPECT_TRUE(b.selectedKeyEventIDs().isEmpty());
    EXPECT_FALSE(b.focusedKeyEventID());
    EXPECT_FALSE(b.keyDisplaySelected());
    EXPECT_EQ(b.selectedMarkerIDs(), clipIds({ 700 })) << "bookmarks stay";
    EXPECT_EQ(b.selectedTransitionID(), clipId(800)) << "the transition stays";
    EXPECT_FALSE(f.model.state().dropTargetLane) << "the drag chrome goes";

    fill();
    b.setSelectedClipIDs(clipIds({ 3 }));
    b.setFocusedClipID(clipId(3));
    f.clickZoom(2);
    EXPECT_EQ(b.selectedZoomIDs(), clipIds({ 1002 }));
    EXPECT_TRUE(b.selectedClipIDs().isEmpty());
    EXPECT_FALSE(b.focusedClipID());
    EXPECT_TRUE(b.selectedKeyEventIDs().isEmpty());
    EXPECT_FALSE(b.keyDisplaySelected());
    EXPECT_EQ(b.selectedKeyframeIDs(), clipIds({ 500 })) << "zoom clicks keep the keyframes";
    EXPECT_EQ(b.selectedTransitionID(), clipId(800));
}

TEST(TimelineSelection, zoomClicksAndEnsuring)
{
    SelectionFixture f;
    TimelineTestSession& b = f.session;
    f.clickZoom(1);
    f.clickZoom(3, Qt::ShiftModifier);
    EXPECT_EQ(b.selectedZoomIDs(), clipIds({ 1001, 1002, 1003 }));
    EXPECT_EQ(b.focusedZoomID(), clipId(1003));
    EXPECT_EQ(f.model.state().selectionAnchorZoom, clipId(1001));
    f.clickZoom(3, Qt::ControlModifier);
    EXPECT_EQ(b.selectedZoomIDs(), clipIds({ 1001, 1002 }));
    EXPECT_EQ(b.focusedZoomID(), clipId(1001)) << "the earliest left";

    const ZoomBlock& second = f.model.project()->timeline.zooms[1];
    TimelineSelection::ensureZoomSelected(f.model, second);
    EXPECT_EQ(b.selectedZoomIDs(), clipIds({ 1001, 1002 })) << "an already selected block keeps the selection";
    TimelineSelection::ensureZoomSelected(f.model, f.model.project()->timeline.zooms[2]);
    EXPECT_EQ(b.selectedZoomIDs(), clipIds({ 1003 }));

    f.calls.calls.clear();
    const TimelineClip& clip = test::clipNamed(f.model.project()->timeline.clips, 3);
    TimelineSelection::ensureClipSelected(f.model, clip);
    EXPECT_EQ(b.selectedClipIDs(), clipIds({ 3 }));
    EXPECT_TRUE(b.selectedZoomIDs().isEmpty());
    b.setSelectedClipIDs(clipIds({ 3, 4 }));
    TimelineSelection::ensureClipSelected(f.model, clip);
    EXPECT_EQ(b.selectedClipIDs(), clipIds({ 3, 4 }));
    EXPECT_EQ(f.calls.calls.count(QStringLiteral("focus")), 2) << "the edit surface every time";
}

} // namespace
} // namespace velotrine
