#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Actions/EditorActionCatalog.h"
#include "Features/Editor/Actions/EditorWindowActions.h"
#include "Features/Editor/Shell/EditorShellFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(TimelinePanelActions, plainReportsReachTheirActions)
{
    EditorFixture editor(std::nullopt, false);
    TimelinePanelEvents& k = editor.timelineEvents();
    const QUuid clip = QUuid::createUuid();
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        { [&] { emit k.actionTriggered(EditorActionID::split); }, "splitSelected()" },
        { [&] { emit k.actionTriggered(EditorActionID::deleteSelection); }, "deleteSelected()" },
        { [&] { emit k.actionTriggered(EditorActionID::rippleDelete); }, "rippleDeleteSelected()" },
        { [&] { emit k.actionTriggered(EditorActionID::deleteBeforePlayhead); }, "deleteBeforePlayhead()" },
        { [&] { emit k.actionTriggered(EditorActionID::deleteAfterPlayhead); }, "deleteAfterPlayhead()" },
        { [&] { emit k.actionTriggered(EditorActionID::magnetGaps); }, "closeGapsNow()" },
        { [&] { emit k.actionTriggered(EditorActionID::jumpStart); }, "jumpToPlaybackStart()" },
        { [&] { emit k.actionTriggered(EditorActionID::freezeFrame); }, "freezeFrame()" },
        { [&] { emit k.keyframeAddRequested(); }, "addKeyframeAtPlayhead()" },
        { [&] { emit k.zoomAddRequested(4.25); }, "addZoom(4.25,none,none)" },
        { [&] { emit k.actionTriggered(EditorActionID::addZoomAtPlayhead); }, "addZoom(0,none,none)" },
        { [&] {
             emit k.laneMuted(TimelineLane { TrackKind::music, 0 }, true);
         },
            "muteLane(music#0,true)" },
        { [&] {
             emit k.laneHidden(TimelineLane { TrackKind::camera, 1 }, false);
         },
            "hideLane(camera#1,false)" },
        { [&] {
             emit k.laneDeleteRequested(TimelineLane { TrackKind::screen, 2 });
         },
            "deleteLane(screen#2)" },
        { [&] { emit k.titleAddRequested(); }, "addTitleAtPlayhead(title)" },
        { [&] { emit k.subtitleAddRequested(); }, "addTitleAtPlayhead(subtitle)" },
        { [&] { emit k.imageOverlayAddRequested(); }, "addImageOverlayAtPlayhead()" },
        { [&] { emit k.actionTriggered(EditorActionID::groupSelection); }, "groupSelectedLayers()" },
        { [&] { emit k.actionTriggered(EditorActionID::linkSelection); }, "linkSelectedClips()" },
        { [&] { emit k.actionTriggered(EditorActionID::unlinkSelection); }, "unlinkSelectedClips()" },
        { [&] { emit k.compoundOpenRequested(clip); }, "openCompound(" + uuidString(clip) + ")" },
        { [&] { emit k.compoundPathSelected(std::nullopt); }, "selectCompoundPath(none)" },
        { [&] { emit k.actionTriggered(EditorActionID::addMarkerAtPlayhead); }, "addMarkerAtPlayhead()" },
        { [&] { emit k.actionTriggered(EditorActionID::addRangeMarkerFromPlayArea); }, "addRangeMarkerFromPlayArea()" },
        { [&] { emit k.actionTriggered(EditorActionID::toggleVoiceoverRecord); }, "toggleVoiceoverRecord()" },
        { [&] { emit k.clipPropertiesPasted({ 3 }, { clip }); }, "pasteClipProperties(3,[" + uuidString(clip) + "])" },
    };
    for (const auto& [call, expected] : cases) {
        editor.clearCalls();
        call();
        EXPECT_EQ(editor.calls, QStringList { expected }) << expected.toStdString();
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
                EXPECT_TRUE(f.calls.isEmpty());
                f.app().setErrorMessage(std::nullopt);
                emit f.timelineEvents().audioExtractionRequested(f.app().currentProject()->timeline.clips[0], false);
                EXPECT_EQ(f.calls,
                    QStringList { "extractAudioFromVideo(Media/screen.mov,false," + uuidString(ids.screen) + ")" });
                EXPECT_FALSE(f.app().errorMessage());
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
                f.controller().openExport();
                EXPECT_TRUE(f.controller().timelineInputs().blocksExternalScroll);
                ASSERT_TRUE(f.view->sheets()->exportSheet());
                f.view->sheets()->exportSheet()->reject();
                QApplication::processEvents();
                EXPECT_FALSE(f.state().showExport);
                EXPECT_FALSE(f.controller().timelineInputs().blocksExternalScroll);
            } },
        { "snapping switched on snaps a parked playhead",
            [](EditorFixture& f, const EditorProjectIDs&) {
                f.controller().setSnapEnabled(false);
                EXPECT_TRUE(f.calls.isEmpty());
                f.controller().setSnapEnabled(true);
                EXPECT_TRUE(f.app().editorSettings().snapEnabled());
                EXPECT_EQ(f.calls, QStringList { "snapParkedPlayhead()" });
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
                emit f.timelineEvents().ungroupRequested(ids.group);
                EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { ids.group });
                EXPECT_EQ(f.state().selection.focusedClipID(), ids.group);
                EXPECT_EQ(f.calls, QStringList { "ungroupSelectedLayers()" });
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
        editor.clearCalls();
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
    editor.clearCalls();
    emit editor.timelineEvents().filesDropped({ QStringLiteral("/tmp/a.mov") }, TrackKind::broll, 1, 2.5);
    // The import marks itself running; a drop dropped later leaves nothing set.
    EXPECT_FALSE(editor.state().isImportingMedia);
    EXPECT_TRUE(editor.calls.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(editor.calls, QStringList { "importMediaFromFinder([/tmp/a.mov],true,broll,1,2.5)" });

    // A drop or a backfill whose project was replaced before it ran is dropped; the new
    // project's own backfill still runs.
    editor.clearCalls();
    editor.holdPosts = true;
    editor.controller().appear();
    emit editor.timelineEvents().mediaDropped({ ids.media }, std::nullopt, 0, 1);
    emit editor.timelineEvents().filesDropped({ QStringLiteral("/tmp/b.mov") }, std::nullopt, 0, 1);
    await(editor.app().openProject(editor.harness.writePackage(QStringLiteral("Other.zephyrcut"), editorProject({}))));
    editor.runPosted();
    EXPECT_TRUE(editor.calls.filter(QStringLiteral("MediaOnTimeline")).isEmpty())
        << editor.calls.join(' ').toStdString();
    EXPECT_TRUE(editor.calls.filter(QStringLiteral("importMedia")).isEmpty());
    EXPECT_EQ(editor.calls.filter(QStringLiteral("backfillAllMediaDimensionsIfNeeded")).size(), 1);
    EXPECT_FALSE(editor.state().isImportingMedia);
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

    editor.clearCalls();
    actions.action(EditorActionID::exportProject)->trigger();
    EXPECT_EQ(editor.calls, QStringList { "pausePlaybackNow()" });
    EXPECT_TRUE(editor.state().showExport);
}

} // namespace
} // namespace velotrine::test
