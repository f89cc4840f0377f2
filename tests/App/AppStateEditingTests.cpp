#include "AppStateTestHarness.h"

#include "Core/Commands/AddMarkerCommand.h"
#include "Core/Commands/AddZoomCommand.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Commands/SetClipsMutedCommand.h"

#include "Core/Commands/CommandTestSupport.h"

#include <QSignalSpy>
#include <QTimer>

namespace velotrine::test {

namespace {

// A command that writes the given zoom list, under the name the row gives it.
class ZoomListCommand final : public EditorCommand {
public:
    ZoomListCommand(QString name, QList<ZoomBlock> zooms)
        : m_name(std::move(name))
        , m_zooms(std::move(zooms))
    {
    }
    QString name() const override { return m_name; }
    EditorCommandKind kind() const override { return EditorCommandKind::setCanvas; }
    void validate(const VelotrineProject&) const override { }
    void execute(VelotrineProject& project) override
    {
        m_previous = project.timeline.zooms;
        project.timeline.zooms = m_zooms;
    }
    void undo(VelotrineProject& project) override { project.timeline.zooms = m_previous; }

private:
    QString m_name;
    QList<ZoomBlock> m_zooms;
    QList<ZoomBlock> m_previous;
};

bool anyZoomsOverlap(const QList<ZoomBlock>& zooms)
{
    for (qsizetype i = 0; i < zooms.size(); ++i)
        for (qsizetype j = i + 1; j < zooms.size(); ++j)
            if (zooms[i].range.start.seconds < zooms[j].range.end.seconds - 1e-9
                && zooms[j].range.start.seconds < zooms[i].range.end.seconds - 1e-9)
                return true;
    return false;
}

VelotrineProject twoScreenClips(double secondStart, double secondEnd)
{
    VelotrineProject project
        = projectWith({ numberedScreenClip(1, 0, 5), numberedScreenClip(2, secondStart, secondEnd - secondStart) });
    project.id = QUuid::createUuid();
    project.metadata.title = QStringLiteral("Edit");
    return project;
}

} // namespace

TEST(AppStateEditing, noOpenProject_everyEditChangesNothing)
{
    AppStateHarness harness;
    AppState& state = harness.start();
    const std::uint64_t revision = state.previewRevision();
    EXPECT_FALSE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 1, 2))));
    state.undo();
    state.redo();
    state.replaceClipLive(numberedScreenClip(1, 0, 1));
    state.finishLiveClipEdit(numberedScreenClip(1, 0, 1), numberedScreenClip(1, 0, 2));
    state.healAllTimelineOverlaps(false);
    EXPECT_FALSE(state.currentProject().has_value());
    EXPECT_EQ(state.previewRevision(), revision);
    EXPECT_FALSE(state.isAutosavePending());
    EXPECT_TRUE(state.commandStack().log().isEmpty());
}

// The preview's revision is AppState's own: every applied edit, undo and redo advances it once,
// whatever the edit touches, so no caller has to say the preview changed.
TEST(AppStateEditing, everyAppliedEditUndoAndRedoAdvanceThePreviewOnce)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<EditorCommand>()> make;
    };
    const Case cases[] = {
        { "a zoom", [] { return std::make_shared<AddZoomCommand>(zoomBlock(1, 1, 2)); } },
        { "a bookmark",
            [] {
                TimelineMarker marker;
                marker.id = QUuid::createUuid();
                marker.time = MediaTime(3);
                return std::make_shared<AddMarkerCommand>(marker);
            } },
        { "muting a clip",
            [] {
                return std::make_shared<SetClipsMutedCommand>(QList<QUuid> { numberedScreenClip(1, 0, 5).id }, true);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppStateHarness harness;
        AppState& state = harness.openWith(QStringLiteral("Edit.zephyrcut"), twoScreenClips(5, 9));
        QSignalSpy changes(&state, &AppState::previewRevisionChanged);
        const std::uint64_t revision = state.previewRevision();
        ASSERT_TRUE(state.perform(c.make()));
        EXPECT_EQ(state.previewRevision(), revision + 1);
        state.undo();
        EXPECT_EQ(state.previewRevision(), revision + 2);
        state.redo();
        EXPECT_EQ(state.previewRevision(), revision + 3);
        EXPECT_EQ(changes.size(), 3);
    }
}

TEST(AppStateEditing, oneRedrawFoldsTheRevisionsOfAGestureIntoOne)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Edit.zephyrcut"), twoScreenClips(5, 9));
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    const Case cases[] = {
        { "two applied commands",
            [&] {
                EXPECT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 1, 2))));
                EXPECT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(2, 3, 4))));
            } },
        { "a failed command",
            [&] { EXPECT_FALSE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(3, 6, 6.01)))); } },
        { "nothing performed", [] {} },
        { "a nested gesture",
            [&] {
                state.performAsOneRedraw(
                    [&] { EXPECT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(4, 7, 8)))); });
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy changes(&state, &AppState::previewRevisionChanged);
        const std::uint64_t revision = state.previewRevision();
        state.performAsOneRedraw(c.gesture);
        EXPECT_EQ(state.previewRevision(), revision + 1);
        EXPECT_EQ(changes.size(), 1);
    }
    EXPECT_EQ(state.commandStack().undoStack().size(), 3) << "each command is its own step";
}

TEST(AppStateEditing, failedValidation_leavesEverything_andNoticeRestartsOnSecondFailure)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Edit.zephyrcut"), twoScreenClips(5, 9));
    ASSERT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 1, 2))));
    ASSERT_TRUE(waitUntil([&] { return !state.isAutosavePending(); }));
    const VelotrineProject before = *state.currentProject();
    const std::uint64_t revision = state.previewRevision();

    EXPECT_FALSE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(2, 3, 3.05))));
    EXPECT_EQ(*state.currentProject(), before);
    EXPECT_EQ(state.commandStack().undoStack().size(), 1);
    EXPECT_TRUE(state.commandStack().redoStack().isEmpty());
    EXPECT_EQ(state.previewRevision(), revision);
    EXPECT_FALSE(state.isAutosavePending());
    EXPECT_FALSE(state.errorMessage().has_value());
    EXPECT_EQ(state.transientNotice(), QStringLiteral("Edit could not be applied: Zoom too short"));

    // The notice's 2.8 s are a precise timer's; a second failure starts them again.
    QTimer* timer = state.findChild<QTimer*>(QStringLiteral("velotrine-transient-notice"));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(timer->interval(), 2800);
    timer->stop(); // so the second failure is seen to start the time again
    state.reportError(VelotrineError::commandValidation(QStringLiteral("Second")));
    EXPECT_EQ(state.transientNotice(), QStringLiteral("Edit could not be applied: Second"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2800);
    QSignalSpy ended(timer, &QTimer::timeout);
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_FALSE(state.transientNotice().has_value());
}

TEST(AppStateEditing, reportError_routesByKind)
{
    AppStateHarness harness;
    AppState& state = harness.start();
    state.reportError(VelotrineError::cancelled());
    EXPECT_FALSE(state.errorMessage().has_value());
    EXPECT_FALSE(state.transientNotice().has_value());
    state.reportError(SystemError(QStringLiteral("POSIX"), 13, QStringLiteral("Permission denied")));
    EXPECT_EQ(state.errorMessage(), QStringLiteral("Permission denied"));
    state.showTransientNotice(QStringLiteral("Kept"), 5);
    state.showTransientNotice(QString(), 5);
    EXPECT_EQ(state.transientNotice(), QStringLiteral("Kept"));
}

TEST(AppStateEditing, zoomRepairs_followTheCommandName)
{
    struct Row {
        const char* name;
        QList<ZoomBlock> written;
        QList<std::pair<double, double>> expected; // null start: overlap resolved, only checked for no overlap
        bool expectOverlapFree;
    };
    const QList<Row> rows {
        // A zoom edit that leaves blocks overlapping ends without overlaps.
        { "AddZoom", { zoomBlock(1, 1, 4), zoomBlock(2, 3, 6) }, {}, true },
        // Any other command keeps the blocks as it made them.
        { "SetCanvas", { zoomBlock(1, 1, 4), zoomBlock(2, 3, 6) }, { { 1, 4 }, { 3, 6 } }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppStateHarness harness;
        AppState& state = harness.openWith(QStringLiteral("Zooms.zephyrcut"), twoScreenClips(5, 9));
        const std::uint64_t revision = state.previewRevision();
        ASSERT_TRUE(state.perform(std::make_shared<ZoomListCommand>(QString::fromLatin1(row.name), row.written)));
        EXPECT_EQ(state.previewRevision(), revision + 1);
        EXPECT_TRUE(state.isAutosavePending());
        const QList<ZoomBlock>& zooms = state.currentProject()->timeline.zooms;
        if (row.expectOverlapFree) {
            EXPECT_EQ(zooms.size(), row.written.size());
            EXPECT_FALSE(anyZoomsOverlap(zooms));
        } else {
            ASSERT_EQ(zooms.size(), row.expected.size());
            for (qsizetype i = 0; i < zooms.size(); ++i)
                EXPECT_TRUE(hasRange(zooms[i], row.expected[i].first, row.expected[i].second));
        }
    }
}

TEST(AppStateEditing, redo_repairsAsThePerformDid_undoDoesNot)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Redo.zephyrcut"), twoScreenClips(5, 9));
    ASSERT_TRUE(state.perform(std::make_shared<ZoomListCommand>(
        QStringLiteral("AddZoom"), QList<ZoomBlock> { zoomBlock(1, 1, 4), zoomBlock(2, 3, 6) })));
    const QList<ZoomBlock> performed = state.currentProject()->timeline.zooms;
    const std::uint64_t revision = state.previewRevision();
    state.undo();
    EXPECT_TRUE(state.currentProject()->timeline.zooms.isEmpty());
    state.redo();
    EXPECT_EQ(state.currentProject()->timeline.zooms, performed);
    EXPECT_EQ(state.previewRevision(), revision + 2);

    // An undo with nothing to undo still tells the preview.
    state.undo();
    state.undo();
    EXPECT_EQ(state.previewRevision(), revision + 4);
}

TEST(AppStateEditing, moveLaneStep_compactsOnlyWithoutANewLayer)
{
    // A group holding members on layers 0 and 2 of the overlays track.
    TimelineClip group = timelineClip(10, TrackKind::overlays, 0, 10, 0, ClipKind::group);
    TimelineClip first = timelineClip(11, TrackKind::overlays, 0, 4, 0, ClipKind::image);
    TimelineClip second = timelineClip(12, TrackKind::overlays, 0, 4, 2, ClipKind::image);
    first.parentID = group.id;
    second.parentID = group.id;
    struct Row {
        const char* what;
        std::optional<std::int64_t> newLayer;
        std::int64_t expectedSecondLayer;
    };
    for (const Row& row : { Row { "time only", std::nullopt, 1 } }) {
        SCOPED_TRACE(row.what);
        AppStateHarness harness;
        VelotrineProject project = projectWith({ group, first, second });
        project.id = QUuid::createUuid();
        AppState& state = harness.openWith(QStringLiteral("Move.zephyrcut"), project);
        // Opening repairs the lanes; put the gap back as an edit outside the history would.
        VelotrineProject gapped = *state.currentProject();
        for (TimelineClip& clip : gapped.timeline.clips)
            if (clip.id == second.id)
                clip.layerIndex = 2;
        state.setProjectOutsideHistory(gapped);
        MoveClipsCommand::Item item { second.id, MediaTime(5), std::nullopt, row.newLayer };
        ASSERT_TRUE(state.perform(std::make_shared<MoveClipsCommand>(
            QList<MoveClipsCommand::Item> { item }, false, false, std::set<TrackKind> {})));
        EXPECT_EQ(clipNamed(state.currentProject()->timeline.clips, 12).layerIndex, row.expectedSecondLayer);
        EXPECT_DOUBLE_EQ(clipNamed(state.currentProject()->timeline.clips, 12).start.seconds, 5);
    }
}

TEST(AppStateEditing, replaceClipLive_carriesGroupMembers_withoutHistoryOrAutosave)
{
    TimelineClip group = timelineClip(10, TrackKind::overlays, 0, 10, 0, ClipKind::group);
    group.transform = layerBox(0.5, 0.5, 1, 1);
    TimelineClip member = timelineClip(11, TrackKind::overlays, 0, 4, 0, ClipKind::image);
    member.parentID = group.id;
    member.transform = layerBox(0.4, 0.4, 0.2, 0.2);
    VelotrineProject project = projectWith({ group, member });
    project.id = QUuid::createUuid();
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), project);
    ASSERT_TRUE(waitUntil([&] { return !state.isAutosavePending(); }));
    const std::uint64_t revision = state.previewRevision();
    QSignalSpy changes(&state, &AppState::currentProjectChanged);

    TimelineClip moved = clipNamed(state.currentProject()->timeline.clips, 10);
    moved.transform.x += 0.1;
    state.replaceClipLive(moved);
    state.replaceClipLive(moved); // the same step again changes nothing
    state.replaceClipLive(timelineClip(99, TrackKind::overlays, 0, 1)); // no such clip

    EXPECT_EQ(changes.count(), 1);
    EXPECT_NEAR(clipNamed(state.currentProject()->timeline.clips, 11).transform.x, 0.5, 1e-9);
    EXPECT_TRUE(state.commandStack().undoStack().isEmpty());
    EXPECT_EQ(state.previewRevision(), revision);
    EXPECT_FALSE(state.isAutosavePending());
}

TEST(AppStateEditing, finishLiveClipEdit_recordsOneExactModifyClip)
{
    TimelineClip group = timelineClip(10, TrackKind::overlays, 0, 10, 0, ClipKind::group);
    group.transform = layerBox(0.5, 0.5, 1, 1);
    TimelineClip member = timelineClip(11, TrackKind::overlays, 0, 4, 0, ClipKind::image);
    member.parentID = group.id;
    member.transform = layerBox(0.4, 0.4, 0.2, 0.2);
    TimelineClip song = timelineClip(20, TrackKind::music, 0, 5, 0, ClipKind::music);
    TimelineClip next = timelineClip(21, TrackKind::music, 6, 4, 0, ClipKind::music);
    VelotrineProject project = projectWith({ group, member, song, next });
    project.id = QUuid::createUuid();
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Gesture.zephyrcut"), project);
    const VelotrineProject opened = *state.currentProject();

    // The same clip twice records nothing.
    state.finishLiveClipEdit(song, song);
    EXPECT_TRUE(state.commandStack().undoStack().isEmpty());

    // A group dragged in two live steps moves its member once, and one undo puts it back.
    TimelineClip step = clipNamed(opened.timeline.clips, 10);
    const TimelineClip before = step;
    for (int i = 0; i < 2; ++i) {
        step.transform.x += 0.05;
        state.replaceClipLive(step);
    }
    state.finishLiveClipEdit(before, step);
    ASSERT_EQ(state.commandStack().undoStack().size(), 1);
    EXPECT_EQ(state.commandStack().undoStack().first()->name(), QStringLiteral("ModifyClip"));
    EXPECT_NEAR(clipNamed(state.currentProject()->timeline.clips, 11).transform.x, 0.5, 1e-9);
    EXPECT_TRUE(state.isAutosavePending());
    state.undo();
    EXPECT_EQ(state.currentProject()->timeline.clips, opened.timeline.clips);

    // A song lengthened over its neighbour pushes it to another lane; one undo brings it back.
    TimelineClip longer = clipNamed(opened.timeline.clips, 20);
    const TimelineClip shorter = longer;
    longer.duration = MediaTime(8);
    state.replaceClipLive(longer);
    state.finishLiveClipEdit(shorter, longer);
    EXPECT_NE(clipNamed(state.currentProject()->timeline.clips, 21).layerIndex,
        clipNamed(state.currentProject()->timeline.clips, 20).layerIndex);
    state.undo();
    EXPECT_EQ(state.currentProject()->timeline.clips, opened.timeline.clips);
    // Redo repeats the lane step.
    state.redo();
    EXPECT_NE(clipNamed(state.currentProject()->timeline.clips, 21).layerIndex,
        clipNamed(state.currentProject()->timeline.clips, 20).layerIndex);
}

// The end of a live clip drag repairs the lanes only for a clip on a track whose clips stack
// (the audio tracks and B-roll), recorded with its one undo step and repeated by redo; on the
// other tracks the clips stay as the drag showed them. The preview followed the drag: its
// revision stays either way.
TEST(AppStateEditing, finishLiveClipEdit_runsTheLaneStepOnlyForAudioAndBrollClips)
{
    struct Row {
        TrackKind track;
        ClipKind kind;
        bool laneStep;
    };
    const Row rows[] = {
        { TrackKind::screen, ClipKind::screenVideo, false },
        { TrackKind::overlays, ClipKind::image, false },
        { TrackKind::microphone, ClipKind::microphoneAudio, true },
        { TrackKind::broll, ClipKind::broll, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(enumName(row.track).toStdString());
        VelotrineProject project = projectWith(
            { timelineClip(1, row.track, 0, 5, 0, row.kind), timelineClip(2, row.track, 6, 4, 0, row.kind) });
        project.id = QUuid::createUuid();
        AppStateHarness harness;
        AppState& state = harness.openWith(QStringLiteral("Lanes.zephyrcut"), project);
        const QList<TimelineClip> opened = state.currentProject()->timeline.clips;
        const std::uint64_t revision = state.previewRevision();

        // Lengthened over its neighbour, step by step.
        const TimelineClip before = clipNamed(opened, 1);
        TimelineClip longer = before;
        for (const double seconds : { 7.0, 8.0 }) {
            longer.duration = MediaTime(seconds);
            state.replaceClipLive(longer);
        }
        const QList<TimelineClip> shown = state.currentProject()->timeline.clips;
        state.finishLiveClipEdit(before, longer);
        ASSERT_EQ(state.commandStack().undoStack().size(), 1);
        EXPECT_EQ(state.commandStack().undoStack().first()->name(), QStringLiteral("ModifyClip"));
        const QList<TimelineClip> finished = state.currentProject()->timeline.clips;
        EXPECT_EQ(finished == shown, !row.laneStep);
        EXPECT_EQ(clipNamed(finished, 2).layerIndex != clipNamed(finished, 1).layerIndex, row.laneStep)
            << "the neighbour is pushed to a lane of its own";
        EXPECT_EQ(state.previewRevision(), revision);

        state.undo();
        EXPECT_EQ(state.currentProject()->timeline.clips, opened);
        state.redo();
        EXPECT_EQ(state.currentProject()->timeline.clips, finished);
    }
}

TEST(AppStateEditing, heal_abutsScreenClipsWithinAFrame_withoutHistory)
{
    struct Row {
        double secondStart, secondEnd;
        double expectedStart, expectedEnd;
    };
    const Row rows[] = {
        { 4.9, 9, 5, 9.1 }, // an overlap moves the clip to the end of the one before
        { 5.02, 9, 5, 8.98 }, // a gap under a frame closes
        { 5.1, 9, 5.1, 9 }, // a longer gap stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.secondStart);
        AppStateHarness harness;
        AppState& state = harness.start();
        const QString path = harness.writePackage(QStringLiteral("Heal.zephyrcut"), twoScreenClips(5, 9));
        await(state.openProject(path));
        // Opening resolves overlaps; the heal is tested on the lanes as an editor finds them.
        state.setProjectOutsideHistory(twoScreenClips(row.secondStart, row.secondEnd));
        const std::uint64_t revision = state.previewRevision();
        state.healAllTimelineOverlaps(false);
        const TimelineClip& second = clipNamed(state.currentProject()->timeline.clips, 2);
        EXPECT_NEAR(clipNamed(state.currentProject()->timeline.clips, 1).start.seconds, 0, 1e-9);
        EXPECT_NEAR(second.start.seconds, row.expectedStart, 1e-9);
        EXPECT_NEAR(second.start.seconds + second.duration.seconds, row.expectedEnd, 1e-9);
        EXPECT_TRUE(state.commandStack().undoStack().isEmpty());
        EXPECT_EQ(state.previewRevision(), revision + 1);
        EXPECT_TRUE(state.isAutosavePending());
    }
}

TEST(AppStateEditing, observedProperties_signalOnlyOnChange)
{
    AppStateHarness harness;
    AppState& state = harness.start();
    QSignalSpy errors(&state, &AppState::errorMessageChanged);
    QSignalSpy failures(&state, &AppState::libraryLoadFailuresChanged);
    QSignalSpy projects(&state, &AppState::projectsChanged);
    state.setErrorMessage(QStringLiteral("A"));
    state.setErrorMessage(QStringLiteral("A"));
    state.setErrorMessage(std::nullopt);
    EXPECT_EQ(errors.count(), 2);
    await(state.refreshLibrary());
    await(state.refreshLibrary());
    EXPECT_EQ(projects.count(), 0); // an empty library stays empty
    EXPECT_EQ(failures.count(), 2); // the failures signal on every assignment
}

} // namespace velotrine::test
