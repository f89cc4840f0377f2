#include "App/DesignSystem/EditorTypingSession.h"
#include "Core/Commands/CommandStack.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/EffectPresets.h"
#include "Features/Editor/Actions/EditorMediaActions.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Actions/TextCommitActions.h"
#include "Features/Editor/Actions/VoiceoverRecordActions.h"
#include "Features/Editor/Fullscreen/FullscreenPreviewController.h"
#include "Features/Editor/Preview/CanvasGuidesOverlay.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Shell/PlaybackBar.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine::test {
namespace {

// The editor over a project with the real centre column, its entry runs recorded, shown
// offscreen at 1480 × 920.
class CenterColumnFixture {
public:
    explicit CenterColumnFixture(std::optional<VelotrineProject> project)
        : editor(std::move(project), false)
    {
        editor.view.reset();
        EditorView::Options options;
        auto hooks = std::make_unique<FakeEditorPlaybackHooks>();
        editor.hooks = hooks.get();
        options.controller.playbackHooks = std::move(hooks);
        options.controller.defaults = &editor.defaults;
        options.controller.ensureMicrophone = [this] { return microphoneGranted; };
        options.center = [this](EditorController& controller, QWidget* parent) -> QWidget* {
            PreviewLoader::Environment environment { [] { return std::make_unique<FakePreviewMediaPlayer>(); },
                std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
            column = new EditorPreviewColumn(controller, std::move(environment), parent);
            return column;
        };
        editor.view = std::make_unique<EditorView>(editor.app(), std::move(options));
        editor.view->resize(1480, 920);
        editor.view->show();
        QApplication::processEvents();
        editor.runs = std::make_unique<EntryRunLog>(controller().session().actions());
    }

    EditorController& controller() { return editor.view->controller(); }
    const EditorState& state() { return editor.view->controller().state(); }
    AppState& app() { return editor.app(); }
    const PreviewPlayerInputs& inputs() { return column->stage()->inputs(); }
    QStringList undoNames()
    {
        QStringList names;
        for (const auto& command : app().commandStack().undoStack())
            names.append(command->name());
        return names;
    }
    void shoot(QWidget* widget, const QString& name)
    {
        const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
        if (!folder.isEmpty())
            widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
    }

    bool microphoneGranted = true;
    EditorFixture editor;
    EditorPreviewColumn* column = nullptr;
};

TEST(EditorCenterColumn, stacksTheToolbarRowTheHairlineTheStageAndTheBar_andSwapsThePlaceholderInForFullScreen)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    EditorPreviewColumn& column = *f.column;
    ASSERT_GT(column.height(), 300);
    EXPECT_EQ(column.toolbarRow()->height(), 44);
    EXPECT_EQ(column.toolbarRow()->geometry().top(), 0);
    EXPECT_GE(column.playbackBar()->height(), 44);
    EXPECT_EQ(column.playbackBar()->geometry().bottom(), column.height() - 1);
    // The hairline sits between the row and the stage: 1 px, and the stage takes the rest.
    EXPECT_EQ(column.stageStack()->geometry().top(), 45);
    EXPECT_EQ(column.stageStack()->height(), column.height() - 45 - column.playbackBar()->height());
    EXPECT_EQ(column.stageStack()->currentWidget(), column.stage());
    f.shoot(&column, QStringLiteral("center-column.png"));

    f.controller().mutate([](EditorState& s) { s.addingZoom = true; });
    EXPECT_TRUE(column.playbackBar()->zoomHint()->isVisible());
    f.shoot(&column, QStringLiteral("center-column-zoom-placement.png"));
    f.controller().mutate([](EditorState& s) { s.addingZoom = false; });
    EXPECT_FALSE(column.playbackBar()->zoomHint()->isVisible());

    f.controller().mutate([](EditorState& s) { s.showFullscreenPreview = true; });
    EXPECT_NE(column.stageStack()->currentWidget(), column.stage());
    EXPECT_TRUE(column.fullscreenPlaceholder()->isVisible());
    EXPECT_EQ(column.fullscreenPlaceholder()->text(), QStringLiteral("Playing in full screen\u2026"));
    f.shoot(&column, QStringLiteral("center-column-fullscreen.png"));
    f.controller().mutate([](EditorState& s) { s.showFullscreenPreview = false; });
    EXPECT_EQ(column.stageStack()->currentWidget(), column.stage());
}

TEST(EditorCenterColumn, handsTheStageNewInputsOnASelectionChange_butNotOnAPlayheadTick)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    const std::uint64_t before = f.column->inputsPushCount();
    for (int i = 1; i <= 30; ++i)
        f.controller().setPlayhead(i * 0.1);
    EXPECT_EQ(f.column->inputsPushCount(), before);
    EXPECT_DOUBLE_EQ(f.column->stage()->session().state().playhead, 3.0);
    f.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.screen }); });
    EXPECT_EQ(f.column->inputsPushCount(), before + 1);
    EXPECT_EQ(f.inputs().selectedClipIDs, QSet<QUuid> { ids.screen });
    // The canvas keeps a dragged pose to itself: there is no live clip road into the project.
    EXPECT_FALSE(f.inputs().onLiveClip);
}

TEST(EditorCenterColumn, theCanvasSelectionGesturesFollowTheOpenScopeTheToolsAndWhatEachClears)
{
    EditorProjectIDs ids;
    const QUuid keyChip = QUuid::createUuid();
    const QUuid keyframe = QUuid::createUuid();
    struct Case {
        const char* name;
        std::function<void(EditorState&)> setup;
        std::function<void(const PreviewPlayerInputs&)> gesture;
        std::function<void(const EditorState&)> check;
    };
    // Every case starts from the screen clip and a zoom block selected, a bookmark, a key
    // chip, the transition, a keyframe and a path point, with the select tool and no room.
    const auto unchanged = [&](const EditorState& s) {
        EXPECT_EQ(s.selection.clipIDs(), QSet<QUuid> { ids.screen });
        EXPECT_EQ(s.selection.zoomIDs(), QSet<QUuid> { ids.manualZoom });
        EXPECT_EQ(s.selection.transitionID(), ids.transitionA);
    };
    const Case cases[] = {
        { "a background click while placing a zoom changes nothing", [](EditorState& s) { s.addingZoom = true; },
            [](const PreviewPlayerInputs& in) { in.onBackgroundTap(); }, unchanged },
        { "a background click with the pen changes nothing", [](EditorState& s) { s.canvasTool = CanvasEditTool::pen; },
            [](const PreviewPlayerInputs& in) { in.onBackgroundTap(); }, unchanged },
        { "a background click with the blur tool changes nothing",
            [](EditorState& s) { s.canvasTool = CanvasEditTool::blur; },
            [](const PreviewPlayerInputs& in) { in.onBackgroundTap(); }, unchanged },
        { "a background click with rotate clears everything and keeps rotate",
            [](EditorState& s) { s.canvasTool = CanvasEditTool::rotate; },
            [](const PreviewPlayerInputs& in) { in.onBackgroundTap(); },
            [&](const EditorState& s) {
                EXPECT_TRUE(s.selection.clipIDs().isEmpty());
                EXPECT_FALSE(s.selection.focusedClipID());
                EXPECT_TRUE(s.selection.zoomIDs().isEmpty());
                EXPECT_TRUE(s.selection.markerIDs().isEmpty());
                EXPECT_TRUE(s.selection.keyEventIDs().isEmpty());
                EXPECT_FALSE(s.selection.transitionID());
                EXPECT_TRUE(s.selection.keyframeIDs().isEmpty());
                EXPECT_FALSE(s.selectedPathPointIndex);
                EXPECT_EQ(s.canvasTool, CanvasEditTool::rotate);
            } },
        { "inside a room a click on a layer outside it changes nothing",
            [&](EditorState& s) { s.compoundEditStack = { ids.group }; },
            [&](const PreviewPlayerInputs& in) { in.onSelectClip(ids.mic); }, unchanged },
        { "inside a room a click on a layer not in the project changes nothing",
            [&](EditorState& s) { s.compoundEditStack = { ids.group }; },
            [](const PreviewPlayerInputs& in) { in.onSelectClip(QUuid::createUuid()); }, unchanged },
        { "inside a room a toggle of a layer outside it changes nothing",
            [&](EditorState& s) { s.compoundEditStack = { ids.group }; },
            [&](const PreviewPlayerInputs& in) { in.onToggleClip(ids.mic); }, unchanged },
        { "inside a room a marquee over layers outside only changes nothing",
            [&](EditorState& s) { s.compoundEditStack = { ids.group }; },
            [&](const PreviewPlayerInputs& in) {
                in.onSelectClips({ ids.mic, ids.overlay });
            },
            unchanged },
        { "a marquee partly inside the room selects the inside layers only",
            [&](EditorState& s) { s.compoundEditStack = { ids.group }; },
            [&](const PreviewPlayerInputs& in) {
                in.onSelectClips({ ids.child, ids.mic, ids.innerGroup });
            },
            [&](const EditorState& s) {
                EXPECT_EQ(s.selection.clipIDs(), (QSet<QUuid> { ids.child, ids.innerGroup }));
                ASSERT_TRUE(s.selection.focusedClipID());
                EXPECT_TRUE(s.selection.clipIDs().contains(*s.selection.focusedClipID()));
                EXPECT_EQ(s.editSurface, EditorEditSurface::canvas);
            } },
        { "a click keeps bookmarks and key chips and clears the rest", {},
            [&](const PreviewPlayerInputs& in) { in.onSelectClip(ids.mic); },
            [&](const EditorState& s) {
                EXPECT_EQ(s.selection.clipIDs(), QSet<QUuid> { ids.mic });
                EXPECT_EQ(s.selection.focusedClipID(), ids.mic);
                EXPECT_EQ(s.selection.markerIDs(), QSet<QUuid> { ids.markerA });
                EXPECT_EQ(s.selection.focusedMarkerID(), ids.markerA);
                EXPECT_EQ(s.selection.keyEventIDs(), QSet<QUuid> { keyChip });
                EXPECT_TRUE(s.selection.zoomIDs().isEmpty());
                EXPECT_FALSE(s.selection.focusedZoomID());
                EXPECT_FALSE(s.selection.transitionID());
                EXPECT_FALSE(s.selection.keyDisplaySelected());
                EXPECT_TRUE(s.selection.keyframeIDs().isEmpty());
                EXPECT_FALSE(s.selectedPathPointIndex);
                EXPECT_EQ(s.editSurface, EditorEditSurface::canvas);
            } },
        { "toggling off the focused clip focuses another selected one",
            [&](EditorState& s) {
                s.selection.selectClips({ ids.screen, ids.mic }, ids.screen);
            },
            [&](const PreviewPlayerInputs& in) { in.onToggleClip(ids.screen); },
            [&](const EditorState& s) {
                EXPECT_EQ(s.selection.clipIDs(), QSet<QUuid> { ids.mic });
                EXPECT_EQ(s.selection.focusedClipID(), ids.mic);
                EXPECT_TRUE(s.selection.zoomIDs().isEmpty());
            } },
        { "toggling off the last clip leaves no focus", [&](EditorState& s) { s.selection.focusClip(ids.screen); },
            [&](const PreviewPlayerInputs& in) { in.onToggleClip(ids.screen); },
            [&](const EditorState& s) {
                EXPECT_TRUE(s.selection.clipIDs().isEmpty());
                EXPECT_FALSE(s.selection.focusedClipID());
            } },
        { "toggling off a clip that is not focused keeps the focus",
            [&](EditorState& s) {
                s.selection.selectClips({ ids.screen, ids.mic }, ids.screen);
            },
            [&](const PreviewPlayerInputs& in) { in.onToggleClip(ids.mic); },
            [&](const EditorState& s) {
                EXPECT_EQ(s.selection.clipIDs(), QSet<QUuid> { ids.screen });
                EXPECT_EQ(s.selection.focusedClipID(), ids.screen);
            } },
        { "toggling on a clip adds and focuses it", {},
            [&](const PreviewPlayerInputs& in) { in.onToggleClip(ids.mic); },
            [&](const EditorState& s) {
                EXPECT_EQ(s.selection.clipIDs(), (QSet<QUuid> { ids.screen, ids.mic }));
                EXPECT_EQ(s.selection.focusedClipID(), ids.mic);
            } },
        { "the key display without recorded keys stays unselected and clears clips and zooms", {},
            [](const PreviewPlayerInputs& in) { in.onSelectKeyDisplay(); },
            [&](const EditorState& s) {
                EXPECT_FALSE(s.selection.keyDisplaySelected());
                EXPECT_TRUE(s.selection.keyEventIDs().isEmpty());
                EXPECT_FALSE(s.selection.focusedKeyEventID());
                EXPECT_TRUE(s.selection.clipIDs().isEmpty());
                EXPECT_FALSE(s.selection.focusedClipID());
                EXPECT_TRUE(s.selection.zoomIDs().isEmpty());
                EXPECT_FALSE(s.selection.transitionID());
            } },
    };
    CenterColumnFixture f(editorProject(ids));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.controller().mutate([&](EditorState& s) {
            s.compoundEditStack.clear();
            s.canvasTool = CanvasEditTool::select;
            s.addingZoom = false;
            s.selection.selectClips({ ids.screen }, ids.screen);
            s.selection.selectZooms({ ids.manualZoom }, ids.manualZoom);
            s.selection.selectMarkers({ ids.markerA }, ids.markerA);
            s.selection.selectKeyEvents({ keyChip });
            s.selection.focusKeyEvent(keyChip);
            s.selection.selectTransition(ids.transitionA);
            s.selection.selectKeyframes({ keyframe });
            s.selectedPathPointIndex = 2;
            s.editSurface = EditorEditSurface::timeline;
            if (c.setup)
                c.setup(s);
        });
        c.gesture(f.inputs());
        c.check(f.state());
    }
}

TEST(EditorCenterColumn, theKeyDisplaySelectsTheRecordedKeyChips)
{
    EditorProjectIDs ids;
    VelotrineProject project = editorProject(ids);
    InteractionEvent key;
    key.id = QUuid::createUuid();
    key.time = MediaTime(3);
    key.kind = InteractionEventKind::keyActivity;
    key.keyLabel = QStringLiteral("⌘S");
    project.interactions.events.append(key);
    CenterColumnFixture f(project);
    f.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.screen }); });
    f.inputs().onSelectKeyDisplay();
    EXPECT_TRUE(f.state().selection.keyDisplaySelected());
    EXPECT_EQ(f.state().selection.keyEventIDs(), QSet<QUuid> { key.id });
    EXPECT_EQ(f.state().selection.focusedKeyEventID(), key.id);
    EXPECT_TRUE(f.state().selection.clipIDs().isEmpty());
}

TEST(EditorCenterColumn, aLayerDragIsOneUndoStepAtItsEnd_andAGuideOrKeyOverlayDragUndoesToItsStart)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    const TimelineClip before = f.app().currentProject()->timeline.clips.at(0);
    ASSERT_EQ(before.id, ids.screen);

    // Dragged back to where it began: nothing recorded.
    f.inputs().onCommitClip(before, before);
    EXPECT_TRUE(f.undoNames().isEmpty());

    TimelineClip moved = before;
    moved.transform.x = 0.3;
    f.inputs().onCommitClip(moved, before);
    EXPECT_EQ(f.undoNames(), QStringList { QStringLiteral("ModifyClip") });
    EXPECT_DOUBLE_EQ(f.app().currentProject()->timeline.clips.at(0).transform.x, 0.3);
    f.app().undo();
    EXPECT_DOUBLE_EQ(f.app().currentProject()->timeline.clips.at(0).transform.x, before.transform.x);

    // A guide drag: three live steps, then the commit; one undo gives the canvas from before.
    f.app().stopAutosave();
    const CanvasSettings canvasBefore = f.app().currentProject()->canvas;
    const qsizetype entries = f.app().commandStack().undoStack().size();
    const std::uint64_t revision = f.app().previewRevision();
    CanvasSettings canvas = canvasBefore;
    CanvasGuide guide;
    guide.id = QUuid::createUuid();
    for (const double at : { 0.2, 0.25, 0.3 }) {
        guide.position = at;
        canvas.guides = { guide };
        f.inputs().onLiveCanvas(canvas);
        EXPECT_EQ(f.app().currentProject()->canvas.guides, QList<CanvasGuide> { guide });
    }
    EXPECT_EQ(f.app().commandStack().undoStack().size(), entries);
    EXPECT_FALSE(f.app().isAutosavePending());
    EXPECT_TRUE(f.app().isLiveEditing());
    f.inputs().onCommitCanvas(canvas, canvasBefore);
    ASSERT_EQ(f.app().commandStack().undoStack().size(), entries + 1);
    EXPECT_EQ(f.undoNames().constLast(), QStringLiteral("SetCanvas"));
    EXPECT_GT(f.app().previewRevision(), revision);
    EXPECT_EQ(f.app().currentProject()->canvas, canvas);
    f.app().undo();
    EXPECT_EQ(f.app().currentProject()->canvas, canvasBefore);

    // The key overlay likewise.
    const KeyDisplaySettings keysBefore = f.app().currentProject()->keyDisplay;
    KeyDisplaySettings keys = keysBefore;
    for (const double y : { 0.7, 0.75, 0.8 }) {
        keys.y = y;
        f.inputs().onLiveKeyDisplay(keys);
    }
    f.inputs().onCommitKeyDisplay(keys, keysBefore);
    EXPECT_EQ(f.undoNames().constLast(), QStringLiteral("SetKeyDisplay"));
    EXPECT_EQ(f.app().currentProject()->keyDisplay, keys);
    f.app().undo();
    EXPECT_EQ(f.app().currentProject()->keyDisplay, keysBefore);
}

TEST(EditorCenterColumn, canvasDropsNeedAPackage_andGoToTheImportWithThePlayheadAndTheDropPoint)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    f.controller().setPlayhead(2.5);
    const QString picture = f.editor.scratch.filePath(QStringLiteral("a.png"));
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    const qsizetype clips = f.app().currentProject()->timeline.clips.size();
    f.inputs().onDropFilesAtCanvas({ picture }, 0.25, 0.75);
    const auto placed = [&] { return f.app().currentProject()->timeline.clips.size() - clips; };
    ASSERT_TRUE(waitUntil([&] { return placed() == 1; }));
    const auto selected = [&] {
        EXPECT_EQ(f.state().selection.clipIDs().size(), 1);
        for (const TimelineClip& clip : f.app().currentProject()->timeline.clips)
            if (f.state().selection.clipIDs().contains(clip.id))
                return clip;
        return TimelineClip {};
    };
    const TimelineClip dropped = selected();
    EXPECT_NEAR(dropped.start.seconds, 2.5, 1e-6);
    EXPECT_DOUBLE_EQ(dropped.transform.x, 0.25);
    EXPECT_DOUBLE_EQ(dropped.transform.y, 0.75);
    ASSERT_TRUE(dropped.mediaID);

    // The bin's item dropped on the canvas goes in at the playhead, centred on the point.
    f.controller().setPlayhead(1);
    f.inputs().onDropMediaAtCanvas({ *dropped.mediaID }, 0.5, 0.4);
    ASSERT_TRUE(waitUntil([&] { return placed() == 2; }));
    const TimelineClip again = selected();
    EXPECT_EQ(again.mediaID, dropped.mediaID);
    EXPECT_NEAR(again.start.seconds, 1, 1e-6);
    EXPECT_DOUBLE_EQ(again.transform.x, 0.5);
    EXPECT_DOUBLE_EQ(again.transform.y, 0.4);

    CenterColumnFixture none(std::nullopt);
    none.controller().mutate([](EditorState& s) { s.isImportingMedia = false; });
    none.inputs().onDropFilesAtCanvas({ QStringLiteral("/tmp/a.png") }, 0.5, 0.5);
    EXPECT_EQ(none.app().errorMessage(), QStringLiteral("Open a project before importing media"));
    EXPECT_FALSE(none.state().isImportingMedia);
}

// Three top-level captions of three words each (0–2, 2–4, 4–6 s), packed three words a page,
// a title, and a caption inside a compound.
struct CaptionCommitIDs {
    QUuid captions[3] = { QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid() };
    QUuid title = QUuid::createUuid();
    QUuid group = QUuid::createUuid();
    QUuid nested = QUuid::createUuid();
};

TimelineClip commitCaption(const QUuid& id, double start, const QString& text, std::optional<QUuid> parent = {})
{
    TimelineClip clip = makeClip(id, TrackKind::captions, ClipKind::caption, start, 2);
    TextClipStyle style = TextClipStyle::subtitleDefault(text);
    style.maxWords = 3;
    style.maxLines = 0;
    clip.textStyle = style;
    clip.parentID = parent;
    clip.transform.y = 0.85;
    clip.transform.width = 0.6;
    clip.transform.height = 0.1;
    return clip;
}

VelotrineProject captionCommitProject(const CaptionCommitIDs& ids, const QStringList& texts)
{
    VelotrineProject project = titledProject(QStringLiteral("Captions"));
    for (int i = 0; i < 3; ++i)
        project.timeline.clips.append(commitCaption(ids.captions[i], i * 2.0, texts.at(i)));
    TimelineClip title = makeClip(ids.title, TrackKind::overlays, ClipKind::title, 0, 4);
    title.textStyle = TextClipStyle();
    project.timeline.clips.append(title);
    project.timeline.clips.append(makeClip(ids.group, TrackKind::overlays, ClipKind::group, 6, 4, 1));
    project.timeline.clips.append(commitCaption(ids.nested, 6, QStringLiteral("inside the group"), ids.group));
    return project;
}

const TimelineClip& committedClip(AppState& app, const QUuid& id)
{
    for (const TimelineClip& clip : app.currentProject()->timeline.clips)
        if (clip.id == id)
            return clip;
    ADD_FAILURE() << "no clip " << id.toString().toStdString();
    return app.currentProject()->timeline.clips.constFirst();
}

const QStringList kCommitTexts
    = { QStringLiteral("one two three"), QStringLiteral("four five six"), QStringLiteral("seven eight nine") };

TEST(EditorCenterColumnTextCommit, aTitleEditOrARetypedCaptionIsOneModifyClip_andNoOtherCaptionChanges)
{
    CaptionCommitIDs ids;
    CenterColumnFixture f(captionCommitProject(ids, kCommitTexts));
    f.app().editorSettings().setCaptionStyleAppliesToAll(true);
    TextCommitActions& actions = f.controller().verbs().textCommit();

    const TimelineClip title = committedClip(f.app(), ids.title);
    TimelineClip titleEdited = title;
    titleEdited.textStyle->text = QStringLiteral("New title");
    titleEdited.textStyle->fontSize = 90;
    titleEdited.transform.x = 0.2;
    std::uint64_t revision = f.app().previewRevision();
    actions.commitTextClipEdit(title, titleEdited);
    EXPECT_EQ(f.undoNames(), QStringList { QStringLiteral("ModifyClip") });
    EXPECT_EQ(committedClip(f.app(), ids.title), titleEdited);
    EXPECT_EQ(f.app().previewRevision(), revision + 1);

    const TimelineClip caption = committedClip(f.app(), ids.captions[1]);
    TimelineClip retyped = caption;
    retyped.textStyle->text = QStringLiteral("four five seven");
    const TimelineClip other = committedClip(f.app(), ids.captions[0]);
    actions.commitTextClipEdit(caption, retyped);
    EXPECT_EQ(f.undoNames(), (QStringList { QStringLiteral("ModifyClip"), QStringLiteral("ModifyClip") }));
    EXPECT_EQ(committedClip(f.app(), ids.captions[1]).textStyle->text, QStringLiteral("four five seven"));
    EXPECT_EQ(committedClip(f.app(), ids.captions[0]), other);
}

TEST(EditorCenterColumnTextCommit, oneWordAtATimeReflowsEveryTopLevelCaptionInOneStep_andSelectsTheEditedPlace)
{
    CaptionCommitIDs ids;
    CenterColumnFixture f(captionCommitProject(ids, kCommitTexts));
    f.app().editorSettings().setCaptionStyleAppliesToAll(false);
    const TimelineClip caption = committedClip(f.app(), ids.captions[1]);
    TimelineClip edited = caption;
    edited.textStyle->maxWords = 1;
    f.controller().verbs().textCommit().commitTextClipEdit(caption, edited);

    EXPECT_EQ(f.undoNames(), QStringList { QStringLiteral("ApplyCaptions") });
    QList<TimelineClip> topLevel;
    for (const TimelineClip& clip : f.app().currentProject()->timeline.clips)
        if (clip.kind == ClipKind::caption && !clip.parentID)
            topLevel.append(clip);
    ASSERT_EQ(topLevel.size(), 9);
    for (const TimelineClip& clip : topLevel) {
        ASSERT_TRUE(clip.textStyle);
        EXPECT_FALSE(clip.textStyle->text.trimmed().contains(QLatin1Char(' '))) << clip.textStyle->text.toStdString();
        EXPECT_EQ(clip.textStyle->spokenWord.opacity, 0);
        EXPECT_EQ(clip.textStyle->upcomingWord.opacity, 0);
    }
    EXPECT_EQ(committedClip(f.app(), ids.nested).textStyle->text, QStringLiteral("inside the group"));
    ASSERT_EQ(f.state().selection.clipIDs().size(), 1);
    ASSERT_TRUE(f.state().selection.focusedClipID());
    EXPECT_TRUE(f.state().selection.clipIDs().contains(*f.state().selection.focusedClipID()));
    const TimelineClip& chosen = committedClip(f.app(), *f.state().selection.focusedClipID());
    EXPECT_NEAR(chosen.start.seconds, caption.start.seconds, 0.08);
    f.app().undo();
    EXPECT_EQ(committedClip(f.app(), ids.captions[1]), caption);
}

TEST(EditorCenterColumnTextCommit, withTheStyleForAllAStyleChangeRestylesEveryTopLevelCaptionInOneStep)
{
    CaptionCommitIDs ids;
    CenterColumnFixture f(captionCommitProject(ids, kCommitTexts));
    f.app().editorSettings().setCaptionStyleAppliesToAll(true);
    const TimelineClip caption = committedClip(f.app(), ids.captions[0]);
    TimelineClip edited = caption;
    edited.textStyle->fontSize = 41;
    f.controller().verbs().textCommit().commitTextClipEdit(caption, edited);
    EXPECT_EQ(f.undoNames(), QStringList { QStringLiteral("ReplaceClips") });
    for (int i = 0; i < 3; ++i) {
        const TimelineClip& clip = committedClip(f.app(), ids.captions[i]);
        EXPECT_EQ(clip.textStyle->fontSize, 41) << i;
        EXPECT_EQ(clip.textStyle->text, kCommitTexts.at(i));
    }
    EXPECT_EQ(committedClip(f.app(), ids.nested).textStyle->fontSize, caption.textStyle->fontSize);

    // The same change with the style for one caption only touches that caption.
    f.app().editorSettings().setCaptionStyleAppliesToAll(false);
    const TimelineClip second = committedClip(f.app(), ids.captions[1]);
    TimelineClip larger = second;
    larger.textStyle->fontSize = 52;
    f.controller().verbs().textCommit().commitTextClipEdit(second, larger);
    EXPECT_EQ(f.undoNames().constLast(), QStringLiteral("ModifyClip"));
    EXPECT_EQ(committedClip(f.app(), ids.captions[0]).textStyle->fontSize, 41);
    EXPECT_EQ(committedClip(f.app(), ids.captions[1]).textStyle->fontSize, 52);
}

TEST(EditorCenterColumnTextCommit, aReflowWithNoWordsFallsBackToThePlainEdit)
{
    CaptionCommitIDs ids;
    CenterColumnFixture f(captionCommitProject(ids, { QString(), QStringLiteral("  "), QString() }));
    f.app().editorSettings().setCaptionStyleAppliesToAll(false);
    const TimelineClip caption = committedClip(f.app(), ids.captions[0]);
    TimelineClip edited = caption;
    edited.textStyle->maxWords = 1;
    f.controller().verbs().textCommit().commitTextClipEdit(caption, edited);
    EXPECT_EQ(f.undoNames(), QStringList { QStringLiteral("ModifyClip") });
    EXPECT_EQ(committedClip(f.app(), ids.captions[0]).textStyle->maxWords, 1);
}

TEST(EditorCenterColumnTextCommit, theReflowBoxKeepsItsFloors)
{
    const struct {
        const char* name;
        double width;
        double height;
        qint64 maxWords;
        double expectedWidth;
        double expectedHeight;
    } cases[] = {
        { "a box 0.02 high counts as 0.04", 0.9, 0.02, 0, 0.9, 0.04 },
        { "two words or more widen a narrow box to 0.48", 0.3, 0.1, 2, 0.48, 0.1 },
        { "a box wider than the canvas counts as 1", 1.4, 1.3, 3, 1, 1 },
        { "one word keeps the inferred width", 0.1, 0.1, 1, 0.34, 0.1 },
    };
    for (const auto& c : cases) {
        TimelineClip clip = makeClip(QUuid::createUuid(), TrackKind::captions, ClipKind::caption, 0, 1);
        clip.transform.width = c.width;
        clip.transform.height = c.height;
        TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("a b c"));
        style.maxWords = c.maxWords;
        const QSizeF box = TextCommitActions::reflowBox(clip, style);
        EXPECT_GE(box.width(), c.maxWords >= 2 ? 0.48 : 0) << c.name;
        EXPECT_NEAR(
            box.width(), std::max(c.expectedWidth, EffectPresets::CaptionPreset::inferredLayoutWidth(style)), 1e-9)
            << c.name;
        EXPECT_NEAR(box.height(), c.expectedHeight, 1e-9) << c.name;
    }
}

TEST(EditorCenterColumnTextCommit, endingTextEditingTakesTheKeysFromAPlainTextEditor)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    f.editor.view->activateWindow();
    auto* editor = new QPlainTextEdit(f.editor.view.get());
    editor->show();
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EditorTypingSession& typing = f.controller().session().typing();
    typing.refresh();
    ASSERT_TRUE(typing.isTyping());
    f.controller().mutate([&](EditorState& s) {
        s.editingCanvasTextID = ids.child;
        s.textContentFocused = true;
    });
    f.controller().endCanvasTextEditing();
    EXPECT_NE(QApplication::focusWidget(), editor);
    EXPECT_FALSE(typing.isTyping());
    EXPECT_FALSE(f.state().editingCanvasTextID);
    EXPECT_FALSE(f.state().textContentFocused);
    EXPECT_TRUE(f.state().editorFocused);
}

TEST(EditorCenterColumnBackfill, onlyMediaMissingASizeOrADurationAreHandedOn)
{
    VelotrineProject project = titledProject(QStringLiteral("Sizes"));
    const auto media = [&](std::optional<std::int64_t> w, std::optional<std::int64_t> h, std::optional<double> d) {
        MediaReference m;
        m.id = QUuid::createUuid();
        m.relativePath = QStringLiteral("Media/") + m.id.toString(QUuid::WithoutBraces) + QStringLiteral(".mov");
        m.width = w;
        m.height = h;
        if (d)
            m.duration = MediaTime(*d);
        project.media.append(m);
        return m.id;
    };
    media(1920, 1080, 4);
    const QUuid noWidth = media(std::nullopt, 1080, 4);
    const QUuid tiny = media(1920, 1, 4);
    media(2, 2, 0);
    const QUuid noDuration = media(640, 480, std::nullopt);
    EXPECT_EQ(EditorMediaActions::mediaMissingDimensions(project), (QList<QUuid> { noWidth, tiny, noDuration }));
    project.media.removeIf(
        [&](const MediaReference& m) { return m.id == noWidth || m.id == tiny || m.id == noDuration; });
    EXPECT_TRUE(EditorMediaActions::mediaMissingDimensions(project).isEmpty());
}

TEST(EditorCenterColumnVoiceover, needsAPackageAndTheMicrophone_thenRecordsOverTheTimelinePlayingFromThePlayhead)
{
    CenterColumnFixture none(std::nullopt);
    VoiceoverRecordActions noProject(none.controller(), none.controller().session().engine());
    noProject.toggleVoiceoverRecord();
    EXPECT_EQ(none.app().errorMessage(), QStringLiteral("Open a project before recording audio."));
    EXPECT_FALSE(none.controller().voiceoverRecorder().isRecording());

    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    PlayheadClock& clock = f.controller().session().clock();
    VoiceoverRecorder& recorder = f.controller().voiceoverRecorder();
    VoiceoverRecordActions voiceover(f.controller(), f.controller().session().engine());
    clock.park(2);

    f.microphoneGranted = false;
    voiceover.toggleVoiceoverRecord();
    EXPECT_EQ(f.app().errorMessage(), QStringLiteral("Microphone access is required to record a voiceover."));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_DOUBLE_EQ(f.state().playhead, 2);
    EXPECT_FALSE(f.state().isPlaying);
    EXPECT_FALSE(clock.isPlaying());

    f.app().setErrorMessage(std::nullopt);
    f.microphoneGranted = true;
    // What the playing preview is asked to start from.
    std::optional<std::pair<double, double>> startedFrom;
    PlaybackEngine& engine = f.controller().session().engine();
    engine.playNow = [&] {
        startedFrom = std::pair { clock.mediaAtAnchor(), f.state().playhead };
        clock.startPlaying(clock.seconds(), 1);
    };
    clock.park(0);
    f.controller().setPlayhead(0);
    clock.park(2);
    voiceover.toggleVoiceoverRecord();
    ASSERT_TRUE(recorder.isRecording()) << f.app().errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(f.app().errorMessage());
    EXPECT_DOUBLE_EQ(recorder.timelineStart(), 2);
    EXPECT_DOUBLE_EQ(f.state().playhead, 2);
    EXPECT_TRUE(f.state().isPlaying);
    ASSERT_TRUE(startedFrom);
    EXPECT_DOUBLE_EQ(startedFrom->first, 2);
    EXPECT_DOUBLE_EQ(startedFrom->second, 2);
    EXPECT_TRUE(clock.isPlaying());
    EXPECT_TRUE(f.column->stage()->inputs().isRecordingVoiceover);

    // A second toggle finishes the take (once), and starts nothing new.
    voiceover.toggleVoiceoverRecord();
    EXPECT_FALSE(recorder.isRecording()) << "the take was finished";
    EXPECT_FALSE(f.state().isPlaying);
    recorder.cancel();
    EXPECT_FALSE(f.column->stage()->inputs().isRecordingVoiceover);
}

TEST(EditorCenterColumnKeyboardZoom, zoomsAboutTheCentreWhenThePointerIsOffTheStage_withinTheLimits)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    PreviewPlayer& stage = *f.column->stage();
    EditorSession& session = f.column->stage()->session();
    const DefaultEditorPlaybackHooks hooks(f.controller().session());
    QCursor::setPos(stage.mapToGlobal(QPoint(-400, -400)));
    ASSERT_FALSE(stage.rect().contains(stage.mapFromGlobal(QCursor::pos())));
    EXPECT_FALSE(hooks.isPointerOverCanvas());
    PreviewSessionEdits::setView(session, 1, QSizeF(10, -20));
    for (int i = 0; i < 4; ++i)
        stage.zoomFromKeyboard(1.25);
    const double factor = std::pow(1.25, 4);
    EXPECT_NEAR(f.state().previewViewScale, factor, 1e-9);
    EXPECT_NEAR(f.state().previewViewOffset.width(), 10 * factor, 1e-9);
    EXPECT_NEAR(f.state().previewViewOffset.height(), -20 * factor, 1e-9);
    EXPECT_NEAR(stage.viewTransform().m11(), factor, 1e-9) << "the stage shows the editor's view";

    PreviewSessionEdits::setView(session, 0.3, session.state().previewViewOffset);
    stage.zoomFromKeyboard(0.8);
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 0.25);
    PreviewSessionEdits::setView(session, 4, session.state().previewViewOffset);
    stage.zoomFromKeyboard(1.25);
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 4);

    // Over the stage, the zoom keeps the point under the pointer in place.
    QCursor::setPos(stage.mapToGlobal(stage.rect().center() + QPoint(100, 50)));
    ASSERT_TRUE(stage.rect().contains(stage.mapFromGlobal(QCursor::pos())));
    EXPECT_TRUE(hooks.isPointerOverCanvas());
    PreviewSessionEdits::setView(session, 1, session.state().previewViewOffset);
    PreviewSessionEdits::setView(session, session.state().previewViewScale, QSizeF());
    stage.zoomFromKeyboard(2);
    EXPECT_NEAR(session.state().previewViewOffset.width(), -100, 1.0);
    EXPECT_NEAR(session.state().previewViewOffset.height(), -50, 1.0);
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// Every change of the rulers and guides is one "SetCanvas" step; one undo gives back the
// guides and flags from before.
TEST(EditorCenterColumnGuides, eachGuideChangeIsOneUndoStep)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    f.app().stopAutosave();
    PreviewPlayer& stage = *f.column->stage();
    const CanvasSettings before = f.app().currentProject()->canvas;
    CanvasGuidesOverlay& overlay = stage.guidesOverlay();
    const auto undoOnce = [&] {
        ASSERT_EQ(f.undoNames().constLast(), QStringLiteral("SetCanvas"));
        f.app().undo();
        EXPECT_EQ(f.app().currentProject()->canvas, before);
    };
    overlay.addThirdsAndCenter();
    EXPECT_EQ(f.app().currentProject()->canvas.guides.size(), 6);
    EXPECT_TRUE(f.app().currentProject()->canvas.snapToGuides);
    undoOnce();
    overlay.commitToggleRulers(!before.showRulers);
    EXPECT_EQ(f.app().currentProject()->canvas.showRulers, !before.showRulers);
    undoOnce();

    // A creation dragged out of the top ruler with the mouse.
    if (!f.app().currentProject()->canvas.showRulers)
        overlay.commitToggleRulers(true);
    const CanvasSettings shown = f.app().currentProject()->canvas;
    const qsizetype steps = f.undoNames().size();
    const QRectF fitted = stage.geometry().fitted;
    const QPointF from(fitted.left() + 200, fitted.top() - 10);
    const QPointF to(fitted.left() + 200, fitted.top() + fitted.height() / 2);
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, stage.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&stage, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPointF(0, 20), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.app().currentProject()->canvas.guides.size(), shown.guides.size() + 1) << "shown live";
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.undoNames().size(), steps + 1) << "one step";
    ASSERT_EQ(f.app().currentProject()->canvas.guides.size(), shown.guides.size() + 1);
    EXPECT_NEAR(f.app().currentProject()->canvas.guides.last().position, 0.5, 0.01);
    EXPECT_TRUE(f.app().currentProject()->canvas.showGuides);
    f.app().undo();
    EXPECT_EQ(f.app().currentProject()->canvas, shown);
}

// The full-screen command: the flag first, then the request to the controller behind the
// hook; Space goes through the editor's toggle, closing clears the flag, and clearing the
// flag from the editor closes the preview.
TEST(EditorCenterColumnFullscreen, presentingHandsTheControllerTheEditorsValues)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    FakeEditorPlaybackHooks& hooks = *f.editor.hooks;
    f.controller().setPlayhead(3.25);
    f.controller().sheets().presentFullscreenPreview();
    EXPECT_TRUE(f.state().showFullscreenPreview);
    EXPECT_NE(f.column->stageStack()->currentWidget(), f.column->stage());
    EXPECT_TRUE(f.column->fullscreenPlaceholder()->isVisible()) << "the column's placeholder";
    ASSERT_TRUE(hooks.presented);
    FullscreenPreviewRequest& request = *hooks.presented;
    EXPECT_EQ(request.project, f.app().currentProject());
    EXPECT_EQ(request.previewRevision, int(f.app().previewRevision()));
    EXPECT_EQ(request.session, &f.controller().session()) << "the editor window's one session";
    f.controller().mutate([](EditorState& s) { s.isPlaying = true; });
    request.togglePlayback();
    EXPECT_FALSE(f.state().isPlaying) << "the editor's toggle paused";

    request.onClose();
    EXPECT_FALSE(f.state().showFullscreenPreview);
    EXPECT_EQ(f.column->stageStack()->currentWidget(), f.column->stage());
    const int teardowns = hooks.teardowns;
    f.controller().sheets().presentFullscreenPreview();
    f.controller().mutate([](EditorState& s) { s.showFullscreenPreview = false; });
    EXPECT_EQ(hooks.teardowns, teardowns + 1) << "clearing the flag closes the preview";
}

// Both stages in one editor: the editor's request opens the real full-screen window over the
// column's stage. The presentation stage takes neither the keys nor the canvas bridge, the
// playhead travels between the two, and Escape gives the column's stage back its keys, its
// bridge and its zoom.
TEST(EditorCenterColumnFullscreen, theColumnStageAndTheFullScreenStageShareOneEditor)
{
    EditorProjectIDs ids;
    CenterColumnFixture f(editorProject(ids));
    PreviewPlayer* column = f.column->stage();
    CanvasEditorBridge& bridge = f.controller().session().canvasBridge();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.catcher() == column; }, 20000));
    const QRectF columnCanvas = column->geometry().fitted;
    ASSERT_EQ(bridge.layout().contentRect, columnCanvas);

    f.controller().sheets().presentFullscreenPreview();
    ASSERT_TRUE(f.editor.hooks->presented);
    FullscreenPreviewRequest request = std::move(*f.editor.hooks->presented);
    request.environment = { [] { return std::make_unique<FakePreviewMediaPlayer>(); },
        std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
    FullscreenPreviewController& fullscreen = FullscreenPreviewController::shared();
    fullscreen.present(std::move(request));
    ASSERT_TRUE(fullscreen.isPresented());
    FullscreenPreviewWindow& window = *fullscreen.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PreviewPlayer& presented = window.stage();
    EXPECT_TRUE(presented.inputs().presentationPreview);
    EXPECT_FALSE(column->isVisible()) << "the column shows its placeholder";
    EXPECT_EQ(&presented.bridge(), &bridge) << "the editor's one bridge";
    EXPECT_NE(PreviewCanvasHotkeys::active(), &presented) << "the presentation stage takes no keys";
    EXPECT_NE(bridge.catcher(), &presented) << "nor presses";
    EXPECT_NE(bridge.layout().contentRect, presented.geometry().fitted) << "nor the canvas bridge";
    EXPECT_TRUE(f.state().isPlaying) << "opened while paused, it plays";

    // Zoom In reaches no stage while the column's is hidden; the presentation keeps scale 1.
    DefaultEditorPlaybackHooks hooks(f.controller().session());
    hooks.zoomCanvasFromKeyboard(1.25);
    EXPECT_DOUBLE_EQ(f.state().previewViewScale, 1);
    EXPECT_TRUE(presented.viewTransform().isIdentity());

    // One session: the full-screen window's play button and the editor's playhead.
    EXPECT_EQ(&window.session(), &f.controller().session());
    f.controller().mutate([](EditorState& s) { s.isPlaying = false; });
    f.controller().setPlayhead(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.timeText() == QStringLiteral("00:02:00"); }, 20000))
        << "the editor's playhead reaches the full-screen window: " << window.timeText().toStdString();

    // Escape closes it; the column's stage is the canvas again.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fullscreen.isPresented() && !f.state().showFullscreenPreview; }, 20000));
    EXPECT_EQ(f.column->stageStack()->currentWidget(), column);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.catcher() == column; }, 20000));
    EXPECT_EQ(bridge.layout().contentRect, columnCanvas);
    hooks.zoomCanvasFromKeyboard(1.25);
    EXPECT_DOUBLE_EQ(f.state().previewViewScale, 1.25) << "Zoom In zooms the column's stage";
    EXPECT_DOUBLE_EQ(f.state().playhead, 2);
}

} // namespace
} // namespace velotrine::test
