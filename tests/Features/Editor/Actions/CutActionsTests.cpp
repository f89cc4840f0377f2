// The trims at the playhead and Delete, run through the editor's table of entries as a menu
// item and a key run them.

#include "App/AppState.h"
#include "Core/Commands/CommandStack.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorSelection.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace velotrine::test {

namespace {

// The names of the commands recorded since `from`, oldest first.
QStringList commandsSince(AppState& app, qsizetype from)
{
    QStringList names;
    const auto& stack = app.commandStack().undoStack();
    for (qsizetype index = from; index < stack.size(); ++index)
        names.append(stack.at(index)->name());
    return names;
}

struct TrimCase {
    const char* name;
    bool before; // trim before the playhead, else after it
    double playhead;
    double start; // the one clip's span
    double end;
    bool trimmed;
};

} // namespace

// With nothing selected a trim takes the clips under the playhead and those that end (before)
// or start (after) at most 0.15 s from it on its own side; the trim before waits, silently, for a
// playhead past 0.05 s. Each case runs by the trim's entry and by the Delete entry's key (Backspace trims
// before, Delete after).
TEST(CutActions, aTrimWithNothingSelected_reachesClipsEndingOrStartingNearThePlayhead_andTrimsBeforeOnlyPastAFloor)
{
    const TrimCase cases[] = {
        { "before: a clip that ends 0.145 s before the playhead", true, 3, 1, 2.855, true },
        { "before: a clip that ends 0.155 s before it", true, 3, 1, 2.845, false },
        { "before: a clip that starts 0.145 s after it", true, 3, 3.145, 5, false },
        { "before: a clip across the playhead", true, 3, 2, 4, true },
        { "after: a clip that starts 0.145 s after the playhead", false, 3, 3.145, 5, true },
        { "after: a clip that starts 0.155 s after it", false, 3, 3.155, 5, false },
        { "after: a clip that ends 0.145 s before it", false, 3, 1, 2.855, false },
        { "after: a clip across the playhead", false, 3, 2, 4, true },
        { "before, the playhead at 0.05 s", true, 0.05, 0, 1, false },
        { "before, the playhead at 0.06 s", true, 0.06, 0, 1, true },
        { "after, the playhead at 0.05 s", false, 0.05, 0, 1, true },
    };
    for (const TrimCase& c : cases) {
        for (const bool byKey : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (byKey ? " (Delete's key)" : " (the trim's entry)"));
            VelotrineProject project = titledProject(QStringLiteral("Trims"));
            const QUuid id = QUuid::createUuid();
            project.timeline.clips.append(makeClip(id, TrackKind::overlays, ClipKind::title, c.start, c.end - c.start));
            EditorFixture fixture(project, false);
            fixture.controller().setPlayhead(c.playhead);
            ASSERT_DOUBLE_EQ(fixture.state().playhead, c.playhead);
            const TimelineClip before = *fixture.clip(id);
            if (byKey)
                fixture.controller().runAction(EditorActionID::deleteSelection,
                    { EditorActionTrigger::Source::key, c.before ? Qt::Key_Backspace : Qt::Key_Delete, {} });
            else
                fixture.controller().runAction(
                    c.before ? EditorActionID::deleteBeforePlayhead : EditorActionID::deleteAfterPlayhead);

            const TimelineClip* after = fixture.clip(id);
            EXPECT_EQ(!after || *after != before, c.trimmed);
            const QStringList expected = c.trimmed
                ? QStringList { c.before ? QStringLiteral("TrimSelectionBeforePlayhead")
                                         : QStringLiteral("TrimSelectionAfterPlayhead") }
                : QStringList {};
            EXPECT_EQ(commandsSince(fixture.app(), 0), expected);
            EXPECT_EQ(fixture.app().transientNotice(), std::nullopt) << "a trim that does nothing says nothing";
        }
    }
}

namespace {

// What Delete is given: which of the editor project's items are selected.
struct DeleteCase {
    const char* name;
    bool zoom = false; // the manual zoom block
    bool marker = false; // the bookmark 'Start'
    bool clip = false; // the clip on screen#1
    bool keyframe = false; // a keyframe of that clip
    bool keyEvent = false; // the recorded click
    bool lockZoomLane = false;
    bool lockClipLane = false;
    bool ripple = true;
    QStringList commands;
    bool selectionStays = false; // else nothing is selected afterwards
};

const QString kZooms = QStringLiteral("DeleteZooms");
const QString kMarkers = QStringLiteral("DeleteMarkers");

} // namespace

// Delete takes selected keyframes alone, else selected key events alone, else the zoom
// blocks, the bookmarks and the clips, each as an undo step of its own in that order, and
// then clears the selection.
TEST(CutActions, deleteRemovesZoomsThenBookmarksThenClips_asStepsOfTheirOwn_orKeyframesOrKeyEventsAlone)
{
    const DeleteCase cases[] = {
        { "zoom, bookmark and clip", true, true, true, false, false, false, false, true,
            { kZooms, kMarkers, QStringLiteral("RippleDeleteClips") } },
        { "the same without ripple edits", true, true, true, false, false, false, false, false,
            { kZooms, kMarkers, QStringLiteral("DeleteClips") } },
        { "bookmark and clip", false, true, true, false, false, false, false, true,
            { kMarkers, QStringLiteral("RippleDeleteClips") } },
        { "zoom and bookmark", true, true, false, false, false, false, false, true, { kZooms, kMarkers } },
        { "zoom and clip with the zoom lane locked", true, false, true, false, false, true, false, true,
            { QStringLiteral("RippleDeleteClips") } },
        { "a clip on a locked lane", false, false, true, false, false, false, true, true, {} },
        { "keyframe and clip", false, false, true, true, false, false, false, true, { QStringLiteral("ModifyClip") },
            true },
        { "key event, zoom and clip", true, false, true, false, true, false, false, true,
            { QStringLiteral("DeleteInteractionEvents") }, true },
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorProjectIDs ids;
        VelotrineProject project = editorProject(ids);
        const QUuid keyframe = QUuid::createUuid();
        for (TimelineClip& clip : project.timeline.clips)
            if (clip.id == ids.overlay) {
                LayerKeyframe key;
                key.id = keyframe;
                key.time = 1;
                clip.keyframes.append(key);
            }
        if (c.lockZoomLane)
            project.timeline.lockedLanes.append(EditorSelectionRules::zoomLaneID());
        if (c.lockClipLane)
            project.timeline.lockedLanes.append(TimelineLane::of(TrackKind::screen, 1).id());
        const QUuid click = project.interactions.events.first().id;
        EditorFixture fixture(project, false);
        fixture.app().editorSettings().setRippleEditsEnabled(c.ripple);
        fixture.holdPosts = true;
        const auto some = [](bool chosen, const QUuid& id) { return chosen ? QSet<QUuid> { id } : QSet<QUuid> {}; };
        fixture.controller().mutate([&](EditorState& s) {
            s.selection.selectZooms(some(c.zoom, ids.manualZoom));
            s.selection.selectMarkers(some(c.marker, ids.markerA));
            s.selection.selectClips(some(c.clip, ids.overlay));
            s.selection.selectKeyframes(some(c.keyframe, keyframe));
            if (c.keyEvent)
                s.selection.selectKeyEvents({ click }, click, false);
        });
        const EditorSelection chosen = fixture.state().selection;

        // The menu item's run waits for the next turn, as a context menu's does.
        fixture.controller().runAction(EditorActionID::deleteSelection);
        EXPECT_TRUE(commandsSince(fixture.app(), 0).isEmpty());
        fixture.runPosted();

        EXPECT_EQ(commandsSince(fixture.app(), 0), c.commands);
        const VelotrineProject& now = *fixture.app().currentProject();
        const bool zoomDeleted = c.commands.contains(kZooms);
        EXPECT_EQ(std::none_of(now.timeline.zooms.cbegin(), now.timeline.zooms.cend(),
                      [&](const ZoomBlock& zoom) { return zoom.id == ids.manualZoom; }),
            zoomDeleted);
        EXPECT_EQ(std::none_of(now.timeline.markers.cbegin(), now.timeline.markers.cend(),
                      [&](const TimelineMarker& marker) { return marker.id == ids.markerA; }),
            c.commands.contains(kMarkers));
        const bool clipDeleted = c.commands.contains(QStringLiteral("DeleteClips"))
            || c.commands.contains(QStringLiteral("RippleDeleteClips"));
        EXPECT_EQ(fixture.clip(ids.overlay) == nullptr, clipDeleted);
        const EditorSelection& after = fixture.state().selection;
        if (c.selectionStays) {
            EXPECT_EQ(after.clipIDs(), chosen.clipIDs());
            EXPECT_EQ(after.zoomIDs(), chosen.zoomIDs());
            EXPECT_TRUE(after.keyframeIDs().isEmpty());
            EXPECT_TRUE(after.keyEventIDs().isEmpty());
        } else {
            EXPECT_TRUE(after.clipIDs().isEmpty());
            EXPECT_TRUE(after.zoomIDs().isEmpty());
            EXPECT_TRUE(after.markerIDs().isEmpty());
            EXPECT_TRUE(after.keyframeIDs().isEmpty());
            EXPECT_TRUE(after.keyEventIDs().isEmpty());
        }
    }
}

} // namespace velotrine::test
