#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Support/EventLoopWait.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// How often the open project's stored timeline scale changes.
struct ZoomWrites {
    explicit ZoomWrites(AppState& app)
        : m_app(app)
        , m_last(app.currentProject()->timeline.editorPixelsPerSecond)
    {
        // Scoped to this counter: the state outlives it.
        QObject::connect(&app, &AppState::currentProjectChanged, &m_scope, [this] {
            if (!m_app.currentProject() || m_app.currentProject()->timeline.editorPixelsPerSecond == m_last)
                return;
            m_last = m_app.currentProject()->timeline.editorPixelsPerSecond;
            ++count;
        });
    }

    int count = 0;

private:
    QObject m_scope;
    AppState& m_app;
    double m_last;
};

QTimer* zoomSaveTimer(EditorFixture& editor)
{
    return editor.controller().findChild<QTimer*>(QStringLiteral("velotrine-zoom-save"));
}

// The promise of 600 ms is the timer's: precise timers never fire early, so its type and
// interval are checked instead of the wall clock.
TEST(EditorController, aBurstOfZoomChangesIsSavedOnce_600msAfterTheLast_withoutHistory)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    ZoomWrites writes(editor.app());
    QTimer* timer = zoomSaveTimer(editor);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 600);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer->isSingleShot());
    for (int i = 1; i <= 10; ++i) {
        // Stopped in between, so each change is seen to start the delay again.
        timer->stop();
        editor.controller().setTimelineZoom(60 + 8 * i);
        QApplication::processEvents();
        EXPECT_TRUE(timer->isActive()) << i;
    }
    EXPECT_EQ(writes.count, 0);
    ASSERT_TRUE(waitUntil([&] { return writes.count > 0; }, 30000));
    EXPECT_FALSE(timer->isActive()) << "no second save is pending";
    QApplication::processEvents();
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(editor.app().currentProject()->timeline.editorPixelsPerSecond, 140);
    EXPECT_FALSE(editor.app().commandStack().canUndo());
    EXPECT_TRUE(editor.app().isAutosavePending());
}

TEST(EditorController, noZoomSaveWhilePlaying_norForAChangeWithinHalfAPoint)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    ZoomWrites writes(editor.app());
    QTimer* timer = zoomSaveTimer(editor);
    ASSERT_TRUE(timer);
    QSignalSpy fired(timer, &QTimer::timeout);
    editor.controller().setTimelineZoom(60.4);
    ASSERT_TRUE(fired.wait(30000));
    EXPECT_EQ(writes.count, 0);
    editor.controller().mutate([](EditorState& s) { s.isPlaying = true; });
    editor.controller().setTimelineZoom(90);
    ASSERT_TRUE(fired.wait(30000));
    QApplication::processEvents();
    EXPECT_EQ(writes.count, 0);
    EXPECT_EQ(editor.app().currentProject()->timeline.editorPixelsPerSecond, 60);
}

TEST(EditorController, restoringTheZoomClampsTheStoredScale)
{
    for (const auto& [stored, restored] :
        std::vector<std::pair<double, double>> { { 0.1, 0.5 }, { 500, 200 }, { 120, 120 } }) {
        EditorProjectIDs ids;
        VelotrineProject project = editorProject(ids);
        project.timeline.editorPixelsPerSecond = stored;
        EditorFixture editor(project);
        EXPECT_EQ(editor.state().timelineZoom, restored) << stored;
    }
    EditorFixture empty;
    empty.controller().setTimelineZoom(30);
    empty.controller().restoreTimelineZoom();
    EXPECT_EQ(empty.state().timelineZoom, 60);
}

TEST(EditorController, appearingHealsOverlapsWithoutClosingGaps_andSyncsTheAnimationPanel)
{
    EditorProjectIDs ids;
    VelotrineProject project = editorProject(ids);
    // Two broll clips overlap on one lane; a gap lies before the second music clip.
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    project.timeline.clips.append(makeClip(first, TrackKind::broll, ClipKind::broll, 0, 4));
    project.timeline.clips.append(makeClip(second, TrackKind::broll, ClipKind::broll, 2, 4));
    project.timeline.clips.append(makeClip(QUuid::createUuid(), TrackKind::music, ClipKind::music, 0, 2));
    const QUuid late = QUuid::createUuid();
    project.timeline.clips.append(makeClip(late, TrackKind::music, ClipKind::music, 5, 2));
    // A picture whose size is not yet known, which appearing reads.
    const MediaReference picture = unmeasuredPicture();
    project.media.append(picture);
    EditorFixture editor(project, false);
    writePicture(*editor.app().currentPackageURL(), picture);
    editor.app().editorSettings().setShowTimelineAnimationPanel(true);
    editor.view->show();
    QApplication::processEvents();

    const auto clip = [&](const QUuid& id) {
        for (const TimelineClip& c : editor.app().currentProject()->timeline.clips)
            if (c.id == id)
                return c;
        return TimelineClip {};
    };
    EXPECT_NE(clip(first).layerIndex, clip(second).layerIndex);
    EXPECT_EQ(clip(late).start.seconds, 5);
    EXPECT_TRUE(editor.state().editorFocused);
    // Video and no keyframes: the animation panel closes.
    EXPECT_FALSE(editor.app().editorSettings().showTimelineAnimationPanel());
    EXPECT_TRUE(waitUntil([&] { return editor.mediaWidth(picture.id) == 8; })) << "appearing reads the missing sizes";

    struct PanelCase {
        const char* name;
        std::function<void(VelotrineProject&)> change;
        bool shown;
    };
    for (const PanelCase& c :
        std::vector<PanelCase> {
            { "a keyframe", [](VelotrineProject& p) { p.timeline.clips[0].keyframes.append(LayerKeyframe {}); }, true },
            { "no video",
                [](VelotrineProject& p) {
                    p.timeline.clips.clear();
                    p.media.clear();
                },
                true },
            { "video only", [](VelotrineProject&) {}, false } }) {
        VelotrineProject changed = editorProject(EditorProjectIDs {});
        c.change(changed);
        editor.app().setProjectOutsideHistory(changed);
        editor.controller().lifecycle().syncAnimationPanelForProject();
        EXPECT_EQ(editor.app().editorSettings().showTimelineAnimationPanel(), c.shown) << c.name;
    }
}

TEST(EditorController, anotherProjectClearsTheRoomsAndSelections_andRestoresItsZoom)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    const QUuid key = QUuid::createUuid();
    editor.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({ ids.screen }, ids.screen);
        s.selection.selectZooms({ ids.autoZoom });
        s.selection.selectMarkers({ ids.markerA });
        s.selection.selectKeyEvents({ key });
        s.compoundEditStack = { ids.group };
        s.playRangeStart = 1;
        s.playRangeEnd = 3;
    });
    VelotrineProject other = editorProject(EditorProjectIDs {});
    other.timeline.editorPixelsPerSecond = 25;
    await(editor.app().openProject(editor.harness.writePackage(QStringLiteral("Other.zephyrcut"), other)));
    EXPECT_TRUE(editor.state().selection.clipIDs().isEmpty());
    EXPECT_FALSE(editor.state().selection.focusedClipID());
    // Nothing of the old project names anything in the new one; an open room would show an empty scope.
    EXPECT_TRUE(editor.state().selection.zoomIDs().isEmpty());
    EXPECT_TRUE(editor.state().selection.markerIDs().isEmpty());
    EXPECT_TRUE(editor.state().selection.keyEventIDs().isEmpty());
    EXPECT_TRUE(editor.state().compoundEditStack.isEmpty());
    EXPECT_FALSE(editor.state().playRangeStart);
    EXPECT_EQ(editor.state().timelineZoom, 25);
}

TEST(EditorController, goingToTheBackgroundSavesTheProject)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    VelotrineProject renamed = *editor.app().currentProject();
    renamed.metadata.title = QStringLiteral("Renamed Tour");
    editor.app().setProjectOutsideHistory(renamed);
    editor.app().stopAutosave();
    const QString package = *editor.app().currentPackageURL();

    editor.controller().lifecycle().applicationStateChanged(Qt::ApplicationActive);
    // A save would have been asked of the store at once.
    EXPECT_EQ(editor.harness.readPackageAfterQueuedCalls(package).metadata.title, QStringLiteral("Product Tour"));
    editor.controller().lifecycle().applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(waitUntil(
        [&] { return editor.harness.readPackage(package).metadata.title == QStringLiteral("Renamed Tour"); }));
}

TEST(EditorController, playheadTicksTouchNeitherTheInputsNorTheState)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    QSignalSpy inputs(&editor.controller(), &EditorController::timelineInputsChanged);
    QSignalSpy states(&editor.controller(), &EditorController::stateChanged);
    QSignalSpy ticks(&editor.controller(), &EditorController::playheadChanged);
    const auto project = editor.controller().timelineInputs().project;
    for (int i = 1; i <= 30; ++i)
        editor.controller().setPlayhead(i / 30.0);
    EXPECT_EQ(ticks.count(), 30);
    EXPECT_EQ(inputs.count(), 0);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(editor.controller().timelineInputs().project, project);
    // A selection leaves the inputs alone too; an edit gives a new project.
    editor.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.screen }); });
    EXPECT_EQ(inputs.count(), 0);
    emit editor.timelineEvents().laneLocked(TimelineLane { TrackKind::music, 0 }, true);
    EXPECT_GE(inputs.count(), 1);
    EXPECT_NE(editor.controller().timelineInputs().project, project);
}

} // namespace
} // namespace velotrine::test
