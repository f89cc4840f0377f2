#include "Features/EditorSession/EditorSelection.h"

#include <functional>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

const QUuid kA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const QUuid kB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));
const QUuid kC = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000c}"));

// Clips A and B (focus A), keyframe C anchored, zoom B, bookmark C, key chip A with the lane,
// transition B: something in every lane.
EditorSelection everyLane()
{
    EditorSelection selection;
    selection.selectClips({ kA, kB }, kA);
    selection.selectKeyframes({ kC }, kC);
    selection.selectZooms({ kB }, kB);
    selection.selectMarkers({ kC }, kC);
    selection.selectKeyEvents({ kA }, kA, true);
    selection.selectTransition(kB);
    return selection;
}

struct Case {
    const char* name;
    std::function<void(EditorSelection&)> operation;
    // What the operation leaves of everyLane().
    std::function<void(EditorSelection&)> expected;
};

TEST(EditorSelection, eachOperationChangesOnlyWhatItNames)
{
    const Case cases[] = {
        { "select only clip keeps bookmarks and key chips", [](EditorSelection& s) { s.selectOnlyClip(kC); },
            [](EditorSelection& s) {
                s.selectClips({ kC }, kC);
                s.clearZooms();
                s.clearKeyframes();
                s.selectTransition(std::nullopt);
                s.selectKeyDisplay(false);
            } },
        { "select clips keeps the other lanes", [](EditorSelection& s) { s.selectClips({ kC }, kC); },
            [](EditorSelection& s) {
                s.selectClips({ kC });
                s.focusClip(kC);
            } },
        { "select clips without a focus keeps the focus", [](EditorSelection& s) { s.selectClips({ kC }); },
            [](EditorSelection& s) { s.selectClips({ kC }, kA); } },
        { "extend adds and moves the focus when asked", [](EditorSelection& s) { s.extendClips({ kC }, kC); },
            [](EditorSelection& s) {
                s.selectClips({ kA, kB, kC }, kC);
            } },
        { "extend without a focus keeps it", [](EditorSelection& s) { s.extendClips({ kC }); },
            [](EditorSelection& s) {
                s.selectClips({ kA, kB, kC }, kA);
            } },
        { "toggle on adds and focuses", [](EditorSelection& s) { s.toggleClip(kC); },
            [](EditorSelection& s) {
                s.selectClips({ kA, kB, kC }, kC);
            } },
        { "toggle off the focused clip moves the focus to the rest", [](EditorSelection& s) { s.toggleClip(kA); },
            [](EditorSelection& s) { s.selectClips({ kB }, kB); } },
        { "toggle off another clip keeps the focus", [](EditorSelection& s) { s.toggleClip(kB); },
            [](EditorSelection& s) { s.selectClips({ kA }, kA); } },
        { "deselect the focused clip moves the focus", [](EditorSelection& s) { s.deselectClips({ kA }); },
            [](EditorSelection& s) { s.selectClips({ kB }, kB); } },
        { "deselect every clip leaves no focus",
            [](EditorSelection& s) {
                s.deselectClips({ kA, kB });
            },
            [](EditorSelection& s) { s.clearClips(); } },
        { "retain drops what the test refuses, the focus too",
            [](EditorSelection& s) { s.retainClips([](const QUuid& id) { return id != kA; }); },
            [](EditorSelection& s) { s.selectClips({ kB }, kB); } },
        { "a plain keyframe click takes that key alone", [](EditorSelection& s) { s.clickKeyframe(kA, false); },
            [](EditorSelection& s) { s.selectKeyframes({ kA }, kA); } },
        { "an additive keyframe click adds", [](EditorSelection& s) { s.clickKeyframe(kA, true); },
            [](EditorSelection& s) {
                s.selectKeyframes({ kA, kC }, kA);
            } },
        { "an additive click on a selected key takes it out", [](EditorSelection& s) { s.clickKeyframe(kC, true); },
            [](EditorSelection& s) { s.selectKeyframes({}, kC); } },
        { "a keyframe range keeps the anchor",
            [](EditorSelection& s) {
                s.selectKeyframes({ kA, kB });
            },
            [](EditorSelection& s) {
                s.selectKeyframes({ kA, kB }, kC);
            } },
        { "deselect key events lets the lane go", [](EditorSelection& s) { s.deselectKeyEvents({ kA }); },
            [](EditorSelection& s) { s.selectKeyEvents({}, std::nullopt, false); } },
        { "deselect another transition keeps this one", [](EditorSelection& s) { s.deselectTransition(kA); },
            [](EditorSelection&) {} },
        { "deselect this transition", [](EditorSelection& s) { s.deselectTransition(kB); },
            [](EditorSelection& s) { s.selectTransition(std::nullopt); } },
        { "clear keyframes drops the anchor", [](EditorSelection& s) { s.clearKeyframes(); },
            [](EditorSelection& s) { s.selectKeyframes({}, std::nullopt); } },
        { "clear zooms", [](EditorSelection& s) { s.clearZooms(); },
            [](EditorSelection& s) { s.selectZooms({}, std::nullopt); } },
        { "clear markers", [](EditorSelection& s) { s.clearMarkers(); },
            [](EditorSelection& s) { s.selectMarkers({}, std::nullopt); } },
        { "clear everything", [](EditorSelection& s) { s.clear(); },
            [](EditorSelection& s) { s = EditorSelection(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSelection actual = everyLane();
        c.operation(actual);
        EditorSelection expected = everyLane();
        c.expected(expected);
        EXPECT_EQ(actual.clipIDs(), expected.clipIDs());
        EXPECT_EQ(actual.focusedClipID(), expected.focusedClipID());
        EXPECT_EQ(actual.keyframeIDs(), expected.keyframeIDs());
        EXPECT_EQ(actual.keyframeAnchor(), expected.keyframeAnchor());
        EXPECT_EQ(actual.zoomIDs(), expected.zoomIDs());
        EXPECT_EQ(actual.markerIDs(), expected.markerIDs());
        EXPECT_EQ(actual.keyEventIDs(), expected.keyEventIDs());
        EXPECT_EQ(actual.keyDisplaySelected(), expected.keyDisplaySelected());
        EXPECT_EQ(actual.transitionID(), expected.transitionID());
        EXPECT_TRUE(actual == expected);
    }
}

TEST(EditorSelection, answersWhatIsSelected)
{
    struct Answer {
        const char* name;
        std::function<void(EditorSelection&)> select;
        bool forDelete;
        bool any;
        int count;
    };
    const Answer answers[] = {
        { "nothing", [](EditorSelection&) {}, false, false, 0 },
        { "two clips",
            [](EditorSelection& s) {
                s.selectClips({ kA, kB }, kA);
            },
            true, true, 2 },
        { "a transition alone", [](EditorSelection& s) { s.selectTransition(kA); }, false, true, 1 },
        { "the key display lane alone", [](EditorSelection& s) { s.selectKeyDisplay(true); }, false, true, 1 },
        // The lane counts through its chips, not beside them.
        { "the lane with two chips",
            [](EditorSelection& s) {
                s.selectKeyEvents({ kA, kB }, kA, true);
            },
            true, true, 2 },
        { "a keyframe and a bookmark",
            [](EditorSelection& s) {
                s.selectKeyframes({ kA }, kA);
                s.selectMarkers({ kB }, kB);
            },
            true, true, 2 },
        { "every lane", [](EditorSelection& s) { s = everyLane(); }, true, true, 7 },
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        EditorSelection selection;
        a.select(selection);
        EXPECT_EQ(!selection.nothingSelectedForDelete(), a.forDelete);
        EXPECT_EQ(selection.hasTimelineSelection(), a.any);
        EXPECT_EQ(selection.count(), a.count);
    }
}

} // namespace
} // namespace velotrine::test
