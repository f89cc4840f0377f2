#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include "Support/EventLoopWait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(TimelinePanelActions, aReportOfAVerbRunsItsEntry)
{
    EditorFixture editor(std::nullopt, false);
    TimelinePanelEvents& k = editor.timelineEvents();
    for (const EditorActionID id : { EditorActionID::split, EditorActionID::deleteSelection,
             EditorActionID::rippleDelete, EditorActionID::deleteBeforePlayhead, EditorActionID::deleteAfterPlayhead,
             EditorActionID::magnetGaps, EditorActionID::jumpStart, EditorActionID::freezeFrame,
             EditorActionID::addZoomAtPlayhead, EditorActionID::groupSelection, EditorActionID::linkSelection,
             EditorActionID::unlinkSelection, EditorActionID::addMarkerAtPlayhead,
             EditorActionID::addRangeMarkerFromPlayArea, EditorActionID::toggleVoiceoverRecord }) {
        editor.clearRuns();
        emit k.actionTriggered(id);
        EXPECT_EQ(editor.ran(), QList<EditorActionID> { id }) << EditorActionCatalog::entry(id).title.toStdString();
    }
}

// The panel's typed reports reach their collaborators: each changes the project or the state.
TEST(TimelinePanelActions, plainReportsReachTheirActions)
{
    struct Case {
        const char* name;
        std::function<void(EditorFixture&, const EditorProjectIDs&)> report;
        std::function<void(EditorFixture&, const EditorProjectIDs&, const VelotrineProject&)> check;
    };
    const auto clips = [](const VelotrineProject& project) { return project.timeline.clips.size(); };
    const std::vector<Case> cases = {
        { "a keyframe at the playhead",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                f.controller().mutate([&](EditorState& s) {
                    s.selection.selectClips({ ids.child });
                    s.playhead = 5;
                });
                emit f.timelineEvents().keyframeAddRequested();
            },
            [](EditorFixture& f, const EditorProjectIDs& ids, const VelotrineProject&) {
                EXPECT_EQ(f.clip(ids.child)->keyframes.size(), 1);
            } },
        { "a zoom where the lane was clicked",
            [](EditorFixture& f, const EditorProjectIDs&) { emit f.timelineEvents().zoomAddRequested(4.25); },
            [](EditorFixture& f, const EditorProjectIDs&, const VelotrineProject& now) {
                ASSERT_EQ(now.timeline.zooms.size(), 3);
                EXPECT_TRUE(std::any_of(now.timeline.zooms.cbegin(), now.timeline.zooms.cend(),
                    [](const ZoomBlock& zoom) { return std::abs(zoom.range.start.seconds - 4.25) < 1e-6; }));
                EXPECT_DOUBLE_EQ(f.state().playhead, 4.25);
            } },
        { "a muted lane",
            [](EditorFixture& f, const EditorProjectIDs&) {
                emit f.timelineEvents().laneMuted(TimelineLane { TrackKind::microphone, 0 }, true);
            },
            [](EditorFixture& f, const EditorProjectIDs& ids, const VelotrineProject&) {
                EXPECT_TRUE(f.clip(ids.mic)->isMuted);
                EXPECT_FALSE(f.clip(ids.screen)->isMuted);
            } },
        { "a hidden lane",
            [](EditorFixture& f, const EditorProjectIDs&) {
                emit f.timelineEvents().laneHidden(TimelineLane { TrackKind::screen, 1 }, true);
            },
            [](EditorFixture&, const EditorProjectIDs&, const VelotrineProject& now) {
                EXPECT_EQ(now.timeline.hiddenLanes, QStringList { QStringLiteral("screen#1") });
            } },
        { "a deleted lane",
            [](EditorFixture& f, const EditorProjectIDs&) {
                emit f.timelineEvents().laneDeleteRequested(TimelineLane { TrackKind::screen, 1 });
            },
            [&](EditorFixture& f, const EditorProjectIDs& ids, const VelotrineProject&) {
                EXPECT_FALSE(f.clip(ids.overlay));
                EXPECT_TRUE(f.clip(ids.screen));
            } },
        { "a title", [](EditorFixture& f, const EditorProjectIDs&) { emit f.timelineEvents().titleAddRequested(); },
            [&](EditorFixture& f, const EditorProjectIDs&, const VelotrineProject& now) {
                ASSERT_EQ(clips(now), 7);
                ASSERT_EQ(f.state().selection.clipIDs().size(), 1) << "the new title";
                EXPECT_EQ(f.clip(*f.state().selection.clipIDs().cbegin())->kind, ClipKind::title);
            } },
        { "a subtitle",
            [](EditorFixture& f, const EditorProjectIDs&) { emit f.timelineEvents().subtitleAddRequested(); },
            [&](EditorFixture& f, const EditorProjectIDs&, const VelotrineProject& now) {
                ASSERT_EQ(clips(now), 7);
                ASSERT_EQ(f.state().selection.clipIDs().size(), 1) << "the new subtitle";
                EXPECT_EQ(f.clip(*f.state().selection.clipIDs().cbegin())->kind, ClipKind::caption);
            } },
        { "an open group, then the top level",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                emit f.timelineEvents().compoundOpenRequested(ids.group);
                EXPECT_EQ(f.state().compoundEditStack, QList<QUuid> { ids.group });
                emit f.timelineEvents().compoundPathSelected(std::nullopt);
            },
            [](EditorFixture& f, const EditorProjectIDs&, const VelotrineProject&) {
                EXPECT_TRUE(f.state().compoundEditStack.isEmpty());
            } },
        { "pasted properties",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                TimelineClip source = *f.clip(ids.screen);
                source.volume = 0.25;
                emit f.timelineEvents().clipPropertiesCopied(source);
                emit f.timelineEvents().clipPropertiesPasted({ ClipPropertyChannels::volume }, { ids.mic });
            },
            [](EditorFixture& f, const EditorProjectIDs& ids, const VelotrineProject&) {
                EXPECT_DOUBLE_EQ(f.clip(ids.mic)->volume, 0.25);
                EXPECT_EQ(f.app().commandStack().undoStack().size(), 1);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorProjectIDs ids;
        EditorFixture editor(editorProject(ids), false);
        c.report(editor, ids);
        ASSERT_TRUE(editor.app().currentProject());
        c.check(editor, ids, *editor.app().currentProject());
    }
}

TEST(TimelinePanelActions, reportsThatActOnTheEditorAndTheProject)
{
    struct Case {
        const char* name;
        std::function<void(EditorFixture&, const EditorProjectIDs&)> run;
    };
    const std::vector<Case> cases = {
        { "extract audio without source media",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                TimelineClip orphan = makeClip(
                    QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 1, 0, QUuid::createUuid());
                emit f.timelineEvents().audioExtractionRequested(orphan, true);
                EXPECT_EQ(f.app().errorMessage(), QStringLiteral("This clip has no source media to extract."));
                EXPECT_FALSE(f.state().isImportingMedia);
                f.app().setErrorMessage(std::nullopt);
                // The source's file is missing: the extraction starts and says so when it ends.
                emit f.timelineEvents().audioExtractionRequested(f.app().currentProject()->timeline.clips[0], false);
                EXPECT_NE(f.app().errorMessage(), QStringLiteral("This clip has no source media to extract."));
                EXPECT_TRUE(waitUntil([&] { return !f.state().isImportingMedia && f.app().errorMessage(); }));
                EXPECT_EQ(f.app().currentProject()->timeline.clips.size(), 6);
                EXPECT_EQ(ids.screen, f.app().currentProject()->timeline.clips[0].id);
            } },
        { "remove the selected transition, then another",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                TimelinePanelEvents& k = f.timelineEvents();
                f.controller().mutate([&](EditorState& s) { s.selection.selectTransition(ids.transitionA); });
                const std::uint64_t revision = f.app().previewRevision();
                emit k.transitionRemoved(ids.transitionB);
                EXPECT_EQ(f.state().selection.transitionID(), ids.transitionA);
                EXPECT_EQ(f.app().currentProject()->timeline.transitions.size(), 1);
                emit k.transitionRemoved(ids.transitionA);
                EXPECT_FALSE(f.state().selection.transitionID());
                EXPECT_TRUE(f.app().currentProject()->timeline.transitions.isEmpty());
                EXPECT_EQ(f.app().previewRevision(), revision + 2);
            } },
        { "delete the focused bookmark",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                f.controller().mutate([&](EditorState& s) {
                    s.selection.selectMarkers({ ids.markerA, ids.markerB }, ids.markerA);
                });
                emit f.timelineEvents().markersDeleted({});
                EXPECT_EQ(f.app().currentProject()->timeline.markers.size(), 2);
                emit f.timelineEvents().markersDeleted({ ids.markerA });
                EXPECT_EQ(f.app().currentProject()->timeline.markers.size(), 1);
                EXPECT_EQ(f.state().selection.markerIDs(), QSet<QUuid> { ids.markerB });
                EXPECT_EQ(f.state().selection.focusedMarkerID(), ids.markerB);
                emit f.timelineEvents().markersDeleted({ ids.markerB });
                EXPECT_FALSE(f.state().selection.focusedMarkerID());
            } },
        { "paste with a choice of properties",
            [](EditorFixture& f, const EditorProjectIDs&) {
                TimelinePanelEvents& k = f.timelineEvents();
                f.controller().mutate([](EditorState& s) { s.pastePropertyChannels = {}; });
                emit k.pastePropertiesChooserRequested();
                EXPECT_FALSE(f.state().showPastePropertiesSheet);
                EXPECT_TRUE(f.state().pastePropertyChannels.isEmpty());
                emit k.clipPropertiesCopied(f.app().currentProject()->timeline.clips[0]);
                EXPECT_TRUE(f.controller().timelineInputs().hasClipPropertiesClipboard);
                f.controller().mutate([](EditorState& s) { s.pastePropertyChannels = {}; });
                emit k.pastePropertiesChooserRequested();
                EXPECT_TRUE(f.state().showPastePropertiesSheet);
                EXPECT_EQ(f.state().pastePropertyChannels.rawValue, 63);
            } },
        { "breadcrumb of the open groups",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                f.controller().mutate([&](EditorState& s) {
                    s.compoundEditStack = { ids.group, QUuid::createUuid(), ids.innerGroup };
                });
                const EditorTimelineInputs& in = f.controller().timelineInputs();
                ASSERT_EQ(in.compoundPath.size(), 2);
                EXPECT_EQ(in.compoundPath[0], (CompoundPathEntry { ids.group, QStringLiteral("Intro") }));
                EXPECT_EQ(in.compoundPath[1], (CompoundPathEntry { ids.innerGroup, QStringLiteral("Compound") }));
                EXPECT_EQ(in.timeOrigin, 6);
                EXPECT_EQ(in.scopedDuration, 2);
                EXPECT_TRUE(in.hideUtilityLanes);
                EXPECT_EQ(in.sourceClips->size(), f.app().currentProject()->timeline.clips.size());
                EXPECT_TRUE(in.project->timeline.clips.isEmpty());
                f.controller().mutate([&](EditorState& s) { s.compoundEditStack = { ids.group }; });
                ASSERT_EQ(f.controller().timelineInputs().project->timeline.clips.size(), 2);
                EXPECT_TRUE(f.controller().timelineInputs().hideUtilityLanes);
                f.controller().mutate([&](EditorState& s) { s.compoundEditStack.clear(); });
                EXPECT_FALSE(f.controller().timelineInputs().scopedDuration);
                EXPECT_EQ(f.controller().timelineInputs().timeOrigin, 0);
            } },
        { "export sheet blocks the panel's outside scrolling",
            [](EditorFixture& f, const EditorProjectIDs&) {
                EXPECT_FALSE(f.controller().timelineInputs().blocksExternalScroll);
                f.controller().sheets().openExport();
                EXPECT_TRUE(f.controller().timelineInputs().blocksExternalScroll);
                ASSERT_TRUE(f.view->sheets()->exportSheet());
                f.view->sheets()->exportSheet()->reject();
                QApplication::processEvents();
                EXPECT_FALSE(f.state().showExport);
                EXPECT_FALSE(f.controller().timelineInputs().blocksExternalScroll);
            } },
        { "snapping switched on snaps a parked playhead",
            [](EditorFixture& f, const EditorProjectIDs&) {
                // 4.02 s lies 0.02 s after the group's start, within the snapping reach at 60 points a second.
                f.controller().setSnapEnabled(false);
                f.controller().setPlayhead(4.02);
                f.controller().setSnapEnabled(false);
                EXPECT_DOUBLE_EQ(f.state().playhead, 4.02);
                f.controller().setSnapEnabled(true);
                EXPECT_TRUE(f.app().editorSettings().snapEnabled());
                EXPECT_DOUBLE_EQ(f.state().playhead, 4);
                EXPECT_EQ(f.hooks->reanchors, QList<double> { 4 });
            } },
        { "jump to a bookmark",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                f.controller().mutate([](EditorState& s) { s.isPlaying = true; });
                emit f.timelineEvents().markerJumpRequested(ids.markerB);
                EXPECT_EQ(f.state().playhead, 6);
                EXPECT_FALSE(f.state().isPlaying);
                EXPECT_EQ(f.state().selection.focusedMarkerID(), ids.markerB);
                EXPECT_EQ(f.state().selection.markerIDs(), QSet<QUuid> { ids.markerB });
            } },
        { "ungroup a group",
            [](EditorFixture& f, const EditorProjectIDs& ids) {
                // The group is selected, then ungrouped: its members take its place in the selection.
                emit f.timelineEvents().ungroupRequested(ids.group);
                EXPECT_FALSE(f.clip(ids.group)) << "the group is gone";
                EXPECT_FALSE(f.clip(ids.child)->parentID);
                EXPECT_EQ(f.state().selection.clipIDs(), (QSet<QUuid> { ids.child, ids.innerGroup }));
            } },
        { "lock a lane, undoable",
            [](EditorFixture& f, const EditorProjectIDs&) {
                emit f.timelineEvents().laneLocked(TimelineLane { TrackKind::screen, 1 }, true);
                EXPECT_TRUE(f.app().currentProject()->timeline.lockedLanes.contains(QStringLiteral("screen#1")));
                EXPECT_TRUE(f.controller().timelineInputs().canUndo);
                emit f.timelineEvents().undoRequested();
                EXPECT_TRUE(f.app().currentProject()->timeline.lockedLanes.isEmpty());
                EXPECT_TRUE(f.controller().timelineInputs().canRedo);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorProjectIDs ids;
        EditorFixture editor(editorProject(ids));
        c.run(editor, ids);
    }
}

TEST(TimelinePanelActions, dropsNeedAPackage_andRunOnALaterTurnForTheSameProject)
{
    {
        EditorFixture editor(std::nullopt, false);
        emit editor.timelineEvents().filesDropped({ QStringLiteral("/tmp/a.mov") }, TrackKind::broll, 0, 2);
        EXPECT_EQ(editor.app().errorMessage(), QStringLiteral("Open a project before importing media"));
        EXPECT_FALSE(editor.state().isImportingMedia);
    }
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    editor.holdPosts = true;
    emit editor.timelineEvents().filesDropped({ QStringLiteral("/tmp/a.mov") }, TrackKind::broll, 1, 2.5);
    // The import marks itself running once it starts, on a later turn.
    EXPECT_FALSE(editor.state().isImportingMedia);
    ASSERT_EQ(editor.posted.size(), 1);
    bool imported = false;
    QObject::connect(&editor.controller(), &EditorController::stateChanged, &editor.controller(),
        [&] { imported = imported || editor.state().isImportingMedia; });
    editor.runPosted();
    EXPECT_TRUE(imported) << "the import of the dropped file ran";
    EXPECT_TRUE(waitUntil([&] { return !editor.state().isImportingMedia; }));

    // A drop or a backfill whose project was replaced before it ran is dropped; the new
    // project's own backfill still runs.
    editor.holdPosts = true;
    editor.controller().lifecycle().appear();
    emit editor.timelineEvents().mediaDropped({ ids.media }, std::nullopt, 0, 1);
    emit editor.timelineEvents().filesDropped({ QStringLiteral("/tmp/b.mov") }, std::nullopt, 0, 1);
    // The other project holds a picture whose size is not yet known.
    VelotrineProject other = editorProject({});
    const MediaReference picture = unmeasuredPicture();
    other.media.append(picture);
    const QString package = editor.harness.writePackage(QStringLiteral("Other.zephyrcut"), other);
    writePicture(package, picture);
    imported = false;
    await(editor.app().openProject(package));
    const qsizetype clipsBefore = editor.app().currentProject()->timeline.clips.size();
    editor.runPosted();
    EXPECT_FALSE(imported) << "neither the drop nor the import ran";
    EXPECT_EQ(editor.app().currentProject()->timeline.clips.size(), clipsBefore);
    EXPECT_TRUE(waitUntil([&] { return editor.mediaWidth(picture.id) == 8; })) << "the new project's backfill ran";
}

TEST(TimelinePanelActions, theWindowsActionsFollowTheStateOncePerTurn_andExportLikeTheToolbar)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    QApplication::processEvents();
    const EditorWindowActions& actions = editor.controller().session().actions();
    QAction* copy = actions.action(EditorActionID::copySelection);
    ASSERT_FALSE(copy->isEnabled());
    int changes = 0;
    QObject::connect(copy, &QAction::changed, copy, [&] { ++changes; });
    for (int i = 0; i < 5; ++i)
        editor.controller().mutate([i](EditorState& s) { s.selection.selectClips({ QUuid::createUuid() }); });
    EXPECT_EQ(changes, 0);
    QApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(copy->isEnabled());

    editor.controller().mutate([](EditorState& s) { s.isPlaying = true; });
    editor.clearRuns();
    actions.action(EditorActionID::exportProject)->trigger();
    EXPECT_EQ(editor.ran(), (QList<EditorActionID> { EditorActionID::stopPlayback, EditorActionID::exportProject }));
    EXPECT_FALSE(editor.state().isPlaying);
    EXPECT_TRUE(editor.state().showExport);
}

} // namespace
} // namespace velotrine::test
