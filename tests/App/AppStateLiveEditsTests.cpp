#include "AppStateTestHarness.h"
#include "LiveRoadTestHost.h"

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Core/Commands/CommandTestSupport.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/SplitAllAtPlayheadCommand.h"

#include <QLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

namespace velotrine::test {

namespace {

constexpr double kPaddingBefore = 48.123; // not a slider position, so undo must restore it

VelotrineProject liveTestProject()
{
    VelotrineProject project = projectWith({ numberedScreenClip(1, 0, 5), timelineClip(2, TrackKind::overlays, 1, 3) },
        { zoomBlock(1, 0.5, 1.5), zoomBlock(2, 2, 3) });
    project.id = QUuid::createUuid();
    project.metadata.title = QStringLiteral("Live");
    project.canvas.padding = kPaddingBefore;
    return project;
}

// The project apart from its modification date, which every history step stamps.
VelotrineProject undated(VelotrineProject project)
{
    project.metadata.modifiedAt = {};
    return project;
}

QStringList undoNames(AppState& state)
{
    QStringList names;
    for (const auto& command : state.commandStack().undoStack())
        names << command->name();
    return names;
}

std::unique_ptr<LiveRoadTestHost> paddingHost(AppState& state)
{
    return std::make_unique<LiveRoadTestHost>(
        state, LiveEditKey::canvas(),
        [](AppState& app, double value) {
            CanvasSettings canvas = app.currentProject()->canvas;
            canvas.padding = value;
            app.applyLive(canvas);
        },
        [](const VelotrineProject& project, double value) {
            CanvasSettings canvas = project.canvas;
            canvas.padding = value;
            return std::make_shared<SetCanvasCommand>(canvas);
        });
}

// A slider row on the padding, 400 px wide, that follows the open project.
struct PaddingSlider {
    explicit PaddingSlider(AppState& state)
        : slider({ QStringLiteral("Padding"), 0, 200 })
    {
        slider.resize(400, 30);
        slider.setValue(state.currentProject()->canvas.padding);
        slider.show();
        slider.layout()->activate();
    }

    QPoint handleCentre() const
    {
        InspectorSliderTrack* track = slider.track();
        QStyleOptionSlider option;
        option.initFrom(track);
        option.subControls = QStyle::SC_All;
        option.orientation = Qt::Horizontal;
        option.minimum = track->minimum();
        option.maximum = track->maximum();
        option.sliderPosition = track->sliderPosition();
        option.sliderValue = track->value();
        option.singleStep = track->singleStep();
        option.pageStep = track->pageStep();
        option.upsideDown = false;
        return track->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, track).center();
    }

    void mouse(QEvent::Type type, QPoint at)
    {
        InspectorSliderTrack* track = slider.track();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(track->mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(track, &event);
    }

    InspectorSlider slider;
};

void settleAutosave(AppState& state)
{
    ASSERT_TRUE(waitUntil([&] { return !state.isAutosavePending(); }, 20000));
}

} // namespace

TEST(AppStateLiveEdits, sliderDraggedThrough120Values_showsEach_recordsOneExactEntry_andAutosavesOnceAfterRelease)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
    settleAutosave(state);
    const VelotrineProject before = undated(*state.currentProject());
    const qsizetype entries = state.commandStack().undoStack().size();
    const std::unique_ptr<LiveRoadTestHost> host = paddingHost(state);
    PaddingSlider row(state);
    host->bindPair(&row.slider);
    QList<double> edited;
    QObject::connect(&row.slider, &InspectorSlider::valueEdited, [&](double value) {
        edited << value;
        host->value(value);
    });
    QList<double> shown;
    bool autosaveDuringDrag = false;
    QObject::connect(&state, &AppState::currentProjectChanged, [&] {
        if (host->isDragging()) {
            shown << state.currentProject()->canvas.padding;
            autosaveDuringDrag = autosaveDuringDrag || state.isAutosavePending();
        }
    });

    const QPoint press = row.handleCentre();
    row.mouse(QEvent::MouseButtonPress, press);
    for (int step = 1; step <= 120; ++step)
        row.mouse(QEvent::MouseMove, press + QPoint(step, 0));
    EXPECT_TRUE(host->isDragging());
    EXPECT_EQ(state.commandStack().undoStack().size(), entries);
    row.mouse(QEvent::MouseButtonRelease, press + QPoint(120, 0));

    ASSERT_EQ(edited.size(), 120);
    EXPECT_EQ(shown, edited); // the project showed every value as it came
    EXPECT_FALSE(autosaveDuringDrag);
    EXPECT_EQ(host->starts, 1);
    EXPECT_EQ(host->finishes, 1);
    ASSERT_EQ(state.commandStack().undoStack().size(), entries + 1);
    EXPECT_EQ(undoNames(state).last(), QStringLiteral("SetCanvas"));
    const double final = edited.last();
    EXPECT_EQ(state.currentProject()->canvas.padding, final);
    EXPECT_TRUE(state.isAutosavePending());
    EXPECT_TRUE(
        waitUntil([&] { return harness.readPackage(*state.currentPackageURL()).canvas.padding == final; }, 20000));

    state.undo();
    EXPECT_EQ(state.currentProject()->canvas.padding, kPaddingBefore);
    EXPECT_EQ(undated(*state.currentProject()), before);
    state.redo();
    EXPECT_EQ(state.currentProject()->canvas.padding, final);
}

TEST(AppStateLiveEdits, groovePressOfOnePage_isOneUndoStep)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
    const qsizetype entries = state.commandStack().undoStack().size();
    const std::unique_ptr<LiveRoadTestHost> host = paddingHost(state);
    PaddingSlider row(state);
    host->bindPair(&row.slider);
    QObject::connect(&row.slider, &InspectorSlider::valueEdited, [&](double value) { host->value(value); });

    const QPoint groove(row.slider.track()->width() - 4, row.handleCentre().y());
    const int position = row.slider.track()->sliderPosition();
    row.mouse(QEvent::MouseButtonPress, groove);
    row.mouse(QEvent::MouseButtonRelease, groove);

    EXPECT_EQ(row.slider.track()->sliderPosition(), position + row.slider.track()->pageStep());
    ASSERT_EQ(state.commandStack().undoStack().size(), entries + 1);
    EXPECT_NE(state.currentProject()->canvas.padding, kPaddingBefore);
    state.undo();
    EXPECT_EQ(state.currentProject()->canvas.padding, kPaddingBefore);
    EXPECT_EQ(state.commandStack().undoStack().size(), entries);
}

TEST(AppStateLiveEdits, undoDuringADrag_finishesTheDragFirst_thenUndoesIt_andDropsTheRestOfTheGesture)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
    const qsizetype entries = state.commandStack().undoStack().size();
    const std::unique_ptr<LiveRoadTestHost> host = paddingHost(state);
    PaddingSlider row(state);
    host->bindPair(&row.slider);
    QObject::connect(&row.slider, &InspectorSlider::valueEdited, [&](double value) { host->value(value); });

    const QPoint press = row.handleCentre();
    row.mouse(QEvent::MouseButtonPress, press);
    for (int step = 1; step <= 30; ++step)
        row.mouse(QEvent::MouseMove, press + QPoint(step, 0));
    ASSERT_NE(state.currentProject()->canvas.padding, kPaddingBefore);
    state.undo(); // Ctrl+Z while the mouse is still down

    EXPECT_FALSE(state.isLiveEditing());
    EXPECT_EQ(state.commandStack().undoStack().size(), entries);
    ASSERT_EQ(state.commandStack().redoStack().size(), 1);
    EXPECT_EQ(state.commandStack().redoStack().last()->name(), QStringLiteral("SetCanvas"));
    EXPECT_EQ(state.currentProject()->canvas.padding, kPaddingBefore);

    row.mouse(QEvent::MouseMove, press + QPoint(60, 0));
    row.mouse(QEvent::MouseButtonRelease, press + QPoint(60, 0));
    EXPECT_EQ(state.currentProject()->canvas.padding, kPaddingBefore);
    EXPECT_EQ(state.commandStack().undoStack().size(), entries);
    EXPECT_EQ(state.commandStack().redoStack().size(), 1);
}

TEST(AppStateLiveEdits, delayedTypedCommit_thenSplitWithinItsDelay_recordsBothInOrder_andUndoesExactly)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
    settleAutosave(state);
    const VelotrineProject before = undated(*state.currentProject());
    const qsizetype entries = state.commandStack().undoStack().size();
    const TimelineClip typed = [&] {
        TimelineClip clip = clipNamed(state.currentProject()->timeline.clips, 2);
        clip.transform.rotation = 17.5; // as typed into the rotation field
        return clip;
    }();

    // A field that commits 200 ms after the typing, as the text inspector does.
    QTimer pending;
    pending.setSingleShot(true);
    pending.setInterval(200);
    const auto commit = [&] {
        pending.stop();
        state.perform(std::make_shared<ModifyClipCommand>(typed));
    };
    QObject::connect(&pending, &QTimer::timeout, commit);
    QObject::connect(&state, &AppState::pendingEditsFlushRequested, [&] {
        if (pending.isActive())
            commit();
    });
    pending.start();
    ASSERT_TRUE(state.perform(std::make_shared<SplitAllAtPlayheadCommand>(
        MediaTime(2), QSet<QUuid> { clipNamed(state.currentProject()->timeline.clips, 2).id })));

    EXPECT_FALSE(pending.isActive());
    EXPECT_EQ(undoNames(state).mid(entries), QStringList({ QStringLiteral("ModifyClip"), undoNames(state).last() }));
    ASSERT_EQ(state.commandStack().undoStack().size(), entries + 2);
    EXPECT_NE(undoNames(state).last(), QStringLiteral("ModifyClip"));
    int typedPieces = 0;
    for (const TimelineClip& clip : state.currentProject()->timeline.clips)
        typedPieces += clip.transform.rotation == typed.transform.rotation ? 1 : 0;
    EXPECT_EQ(typedPieces, 2); // the split cut the clip as typed
    state.undo();
    state.undo();
    EXPECT_EQ(undated(*state.currentProject()), before);
}

// Every value kind of the road: a drag of three steps is one entry of its command that undo
// takes back exactly and redo repeats; a drag back to its start records nothing.
TEST(AppStateLiveEdits, everyValueKind_recordsOneExactEntry_andNothingWhenItReturnsToItsStart)
{
    struct Kind {
        const char* name;
        QString command;
        LiveEditKey key;
        std::function<void(AppState&, int step)> apply; // step 0 is the start value
    };
    const auto zoomID = [](int n) { return zoomBlock(n, 0, 1).id; };
    const std::vector<Kind> kinds = {
        { "clip", QStringLiteral("ModifyClip"), LiveEditKey::clip(timelineClip(2, TrackKind::overlays, 1, 3).id),
            [](AppState& app, int step) {
                TimelineClip clip = clipNamed(app.currentProject()->timeline.clips, 2);
                clip.transform.x = 0.5 + 0.01 * step;
                app.applyLive(clip);
            } },
        { "canvas", QStringLiteral("SetCanvas"), LiveEditKey::canvas(),
            [](AppState& app, int step) {
                CanvasSettings canvas = app.currentProject()->canvas;
                canvas.padding = kPaddingBefore + step;
                app.applyLive(canvas);
            } },
        { "cursor", QStringLiteral("SetCursor"), LiveEditKey::cursor(),
            [](AppState& app, int step) {
                CursorEnhancement cursor = app.currentProject()->cursor;
                cursor.scale = 1.0 + 0.1 * step;
                app.applyLive(cursor);
            } },
        { "one zoom block", QStringLiteral("ModifyZoom"), LiveEditKey::zooms({ zoomID(1) }),
            [](AppState& app, int step) {
                ZoomBlock zoom = app.currentProject()->timeline.zooms.first();
                zoom.scale = 2.0 + 0.1 * step;
                app.applyLive(zoom);
            } },
        { "two zoom blocks", QStringLiteral("BatchModifyZooms"), LiveEditKey::zooms({ zoomID(1), zoomID(2) }),
            [](AppState& app, int step) {
                QList<ZoomBlock> zooms = app.currentProject()->timeline.zooms;
                for (ZoomBlock& zoom : zooms)
                    zoom.scale = 2.0 + 0.1 * step;
                app.applyLive(zooms);
            } },
        { "key display", QStringLiteral("SetKeyDisplay"), LiveEditKey::keyDisplay(),
            [](AppState& app, int step) {
                KeyDisplaySettings keys = app.currentProject()->keyDisplay;
                keys.scale = 1.0 + 0.1 * step;
                app.applyLive(keys);
            } },
        { "webcam layout", QStringLiteral("SetWebcamLayout"), LiveEditKey::webcamLayout(false),
            [](AppState& app, int step) {
                WebcamLayout webcam = app.currentProject()->webcam;
                webcam.size = 0.22 + 0.01 * step;
                app.applyLive(webcam);
            } },
        { "interaction sounds", QStringLiteral("SetInteractionSounds"), LiveEditKey::interactionSounds(),
            [](AppState& app, int step) {
                InteractionSoundSettings sounds = app.currentProject()->interactionSounds;
                sounds.volume = 0.5 + 0.1 * step;
                app.applyLive(sounds);
            } },
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        AppStateHarness harness;
        AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
        settleAutosave(state);
        kind.apply(state, 0); // the start values, recorded as an ordinary project
        state.finishLiveEdit();
        state.commandStack().clearHistory();
        settleAutosave(state);
        const VelotrineProject before = undated(*state.currentProject());
        const std::uint64_t revision = state.previewRevision();

        state.beginLiveEdit(kind.key);
        for (int step = 1; step <= 3; ++step)
            kind.apply(state, step);
        EXPECT_TRUE(state.isLiveEditing());
        EXPECT_TRUE(state.commandStack().undoStack().isEmpty());
        EXPECT_FALSE(state.isAutosavePending());
        EXPECT_EQ(state.previewRevision(), revision);
        const VelotrineProject shown = undated(*state.currentProject());
        EXPECT_TRUE(state.finishLiveEdit());
        // A settings road ends in a command, which refreshes the preview once; the preview
        // followed a clip's steps, so a clip's end leaves the revision.
        const bool clipDrag = kind.key.kind == LiveEditKey::Kind::clip;
        EXPECT_EQ(state.previewRevision(), revision + (clipDrag ? 0 : 1));
        EXPECT_EQ(undoNames(state), QStringList({ kind.command }));
        EXPECT_TRUE(state.isAutosavePending());
        state.undo();
        EXPECT_EQ(undated(*state.currentProject()), before);
        state.redo();
        EXPECT_EQ(undated(*state.currentProject()), shown);
        state.undo();

        state.commandStack().clearHistory();
        settleAutosave(state);
        state.beginLiveEdit(kind.key);
        kind.apply(state, 2);
        kind.apply(state, 0);
        EXPECT_FALSE(state.finishLiveEdit());
        EXPECT_TRUE(state.commandStack().undoStack().isEmpty());
        EXPECT_FALSE(state.isAutosavePending());
        EXPECT_EQ(undated(*state.currentProject()), before);
    }
}

// A webcam size drag moves, at each step, the camera clips at the layout's pose; a camera
// clip posed by hand stays where the user put it, during the drag, after it and after undo.
TEST(AppStateLiveEdits, webcamDrag_movesTheCameraClipsAtTheLayoutsPoseOnly_asOneUndoStep)
{
    VelotrineProject project = liveTestProject();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    const double aspect = 1920.0 / 1080.0;
    TimelineClip following = timelineClip(3, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo);
    following.transform = project.webcam.transform(aspect);
    TimelineClip byHand = timelineClip(4, TrackKind::camera, 5, 5, 0, ClipKind::cameraVideo);
    byHand.transform = layerBox(0.3, 0.4, 0.25, 0.25);
    project.timeline.clips << following << byHand;
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), project);
    settleAutosave(state);
    const VelotrineProject before = undated(*state.currentProject());
    const auto poseOf = [&](int n) { return clipNamed(state.currentProject()->timeline.clips, n).transform; };

    state.beginLiveEdit(LiveEditKey::webcamLayout(true));
    for (int step = 1; step <= 3; ++step) {
        WebcamLayout webcam = state.currentProject()->webcam;
        webcam.size = 0.22 + 0.05 * step;
        state.applyLive(webcam);
        EXPECT_EQ(poseOf(3), webcam.transform(aspect)) << step;
        EXPECT_EQ(poseOf(4), byHand.transform) << step;
    }
    EXPECT_TRUE(state.finishLiveEdit());
    EXPECT_EQ(undoNames(state), QStringList({ QStringLiteral("SetWebcamLayout") }));
    EXPECT_EQ(poseOf(3), state.currentProject()->webcam.transform(aspect));
    EXPECT_EQ(poseOf(4), byHand.transform);
    state.undo();
    EXPECT_EQ(undated(*state.currentProject()), before);
}

// The export settings live outside the history, as the export sheet commits them: a drag shows
// each step, ends in one save and no entry, and an undo (even one pressed mid-drag) leaves
// them as the drag left them.
TEST(AppStateLiveEdits, exportSettingsDrag_showsEachStep_savesOnceAtItsEnd_andStaysOutsideTheHistory)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
    settleAutosave(state);
    const double rateBefore = state.currentProject()->exportSettings.bitrateMbps;
    const auto dragTo = [&](double rate) {
        ExportSettings settings = state.currentProject()->exportSettings;
        settings.bitrateMbps = rate;
        state.applyLive(settings);
    };
    // An entry of its own to undo: the padding.
    ASSERT_TRUE(state.perform(std::make_shared<SetCanvasCommand>([&] {
        CanvasSettings canvas = state.currentProject()->canvas;
        canvas.padding = 64;
        return canvas;
    }())));
    settleAutosave(state);
    const qsizetype entries = state.commandStack().undoStack().size();
    QList<double> shown;
    QObject::connect(
        &state, &AppState::currentProjectChanged, [&] { shown << state.currentProject()->exportSettings.bitrateMbps; });

    state.beginLiveEdit(LiveEditKey::exportSettings());
    for (double rate : { 20.0, 22.0, 24.0 })
        dragTo(rate);
    EXPECT_EQ(shown, QList<double>({ 20, 22, 24 }));
    EXPECT_FALSE(state.isAutosavePending());
    EXPECT_FALSE(state.finishLiveEdit()); // no entry
    EXPECT_EQ(state.commandStack().undoStack().size(), entries);
    EXPECT_EQ(state.currentProject()->exportSettings.bitrateMbps, 24);
    EXPECT_TRUE(state.isAutosavePending());
    EXPECT_TRUE(waitUntil(
        [&] { return harness.readPackage(*state.currentPackageURL()).exportSettings.bitrateMbps == 24; }, 20000));

    // Ctrl+Z mid-drag: the drag ends keeping its value, and the undo takes back the padding.
    settleAutosave(state);
    dragTo(30);
    ASSERT_TRUE(state.isLiveEditing());
    state.undo();
    EXPECT_FALSE(state.isLiveEditing());
    EXPECT_EQ(state.currentProject()->canvas.padding, kPaddingBefore);
    EXPECT_EQ(state.currentProject()->exportSettings.bitrateMbps, 30);
    EXPECT_EQ(state.commandStack().undoStack().size(), entries - 1);
    dragTo(36); // the rest of the interrupted gesture is dropped
    EXPECT_EQ(state.currentProject()->exportSettings.bitrateMbps, 30);
    state.finishLiveEdit();
    state.redo();
    EXPECT_EQ(state.currentProject()->exportSettings.bitrateMbps, 30);
    EXPECT_TRUE(waitUntil(
        [&] { return harness.readPackage(*state.currentPackageURL()).exportSettings.bitrateMbps == 30; }, 20000));

    // A drag back to where it began saves nothing.
    settleAutosave(state);
    state.beginLiveEdit(LiveEditKey::exportSettings());
    dragTo(rateBefore);
    dragTo(30);
    EXPECT_FALSE(state.finishLiveEdit());
    EXPECT_FALSE(state.isAutosavePending());
    EXPECT_EQ(state.commandStack().undoStack().size(), entries);
}

TEST(AppStateLiveEdits, aDragRunningWhenAnotherProjectOpens_isRecordedAndWrittenFirst)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
    settleAutosave(state);
    const QString first = *state.currentPackageURL();
    CanvasSettings canvas = state.currentProject()->canvas;
    canvas.padding = 99;
    state.applyLive(canvas);
    ASSERT_TRUE(state.isLiveEditing());
    state.finishLiveEdit();
    canvas.padding = 77;
    state.applyLive(canvas); // a second drag, still held
    harness.openWith(QStringLiteral("Other.zephyrcut"), liveTestProject());

    EXPECT_FALSE(state.isLiveEditing());
    EXPECT_EQ(harness.readPackage(first).canvas.padding, 77);
    EXPECT_EQ(state.currentProject()->canvas.padding, kPaddingBefore);
    EXPECT_TRUE(state.commandStack().undoStack().isEmpty());
}

TEST(AppStateLiveEdits, autosaveDueDuringADrag_waitsForItsEnd)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Live.zephyrcut"), liveTestProject());
    settleAutosave(state);
    const double savedRadius = harness.readPackage(*state.currentPackageURL()).canvas.cornerRadius;
    ASSERT_NE(savedRadius, 3);
    state.perform(std::make_shared<SetCanvasCommand>([&] {
        CanvasSettings canvas = state.currentProject()->canvas;
        canvas.cornerRadius = 3;
        return canvas;
    }()));
    ASSERT_TRUE(state.isAutosavePending());
    CanvasSettings canvas = state.currentProject()->canvas;
    canvas.padding = 120;
    state.applyLive(canvas);
    settleAutosave(state); // it came due mid-drag and waited
    EXPECT_EQ(harness.readPackage(*state.currentPackageURL()).canvas.cornerRadius, savedRadius);
    EXPECT_TRUE(state.isLiveEditing());
    state.finishLiveEdit();
    EXPECT_TRUE(waitUntil(
        [&] {
            const VelotrineProject saved = harness.readPackage(*state.currentPackageURL());
            return saved.canvas.cornerRadius == 3 && saved.canvas.padding == 120;
        },
        20000));
}

} // namespace velotrine::test
