#include "Features/Editor/Inspector/EditorInspectorColumn.h"

#include "App/DesignSystem/GlyphHitButton.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorColumnHost.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/PanelPlaceholder.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "Core/Commands/CommandStack.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Features/Editor/Framing/ZoomPlacementPreview.h"
#include "Features/Editor/Inspector/GroupClipInspector.h"
#include "Features/Editor/Inspector/InspectorMediaFacts.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {
namespace {

using namespace velotrine::test;

// Clips of the kinds the column's tests tell apart.
struct ColumnProjectIDs {
    QUuid media = QUuid::createUuid();
    QUuid main = QUuid::createUuid();
    QUuid mic = QUuid::createUuid();
    QUuid music = QUuid::createUuid();
    QUuid music2 = QUuid::createUuid();
    QUuid camera = QUuid::createUuid();
    QUuid system = QUuid::createUuid();
    QUuid systemFar = QUuid::createUuid();
    QUuid caption = QUuid::createUuid();
    QUuid image = QUuid::createUuid();
    QUuid group = QUuid::createUuid();
    QUuid transition = QUuid::createUuid();
    QList<QUuid> zooms { QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid() };
};

VelotrineProject columnProject(const ColumnProjectIDs& ids)
{
    VelotrineProject project = titledProject(QStringLiteral("Column"));
    MediaReference media;
    media.id = ids.media;
    media.relativePath = QStringLiteral("Media/screen.mov");
    media.width = 1920;
    media.height = 1080;
    project.media.append(media);
    project.timeline.clips.append(makeClip(ids.main, TrackKind::screen, ClipKind::screenVideo, 0, 10, 0, ids.media));
    project.timeline.clips.append(makeClip(ids.mic, TrackKind::microphone, ClipKind::microphoneAudio, 0, 10));
    project.timeline.clips.append(makeClip(ids.music, TrackKind::music, ClipKind::music, 0, 5));
    project.timeline.clips.append(makeClip(ids.music2, TrackKind::music, ClipKind::music, 6, 3));
    TimelineClip camera = makeClip(ids.camera, TrackKind::camera, ClipKind::cameraVideo, 0, 10);
    camera.transform = project.webcam.transform(double(std::max<std::int64_t>(project.canvas.width, 1))
        / double(std::max<std::int64_t>(project.canvas.height, 1)));
    project.timeline.clips.append(camera);
    project.timeline.clips.append(makeClip(ids.system, TrackKind::systemAudio, ClipKind::systemAudio, 0, 10));
    project.timeline.clips.append(makeClip(ids.systemFar, TrackKind::systemAudio, ClipKind::systemAudio, 30, 2));
    TimelineClip caption = makeClip(ids.caption, TrackKind::captions, ClipKind::caption, 1, 2);
    caption.textStyle = TextClipStyle();
    project.timeline.clips.append(caption);
    TimelineClip image = makeClip(ids.image, TrackKind::images, ClipKind::image, 10, 2);
    LayerKeyframe keyframe;
    keyframe.id = QUuid::createUuid();
    keyframe.time = 1.5;
    image.keyframes.append(keyframe);
    project.timeline.clips.append(image);
    TimelineClip group = makeClip(ids.group, TrackKind::overlays, ClipKind::group, 4, 2);
    project.timeline.clips.append(group);
    TransitionRef transition;
    transition.id = ids.transition;
    transition.betweenClipA = ids.main;
    transition.betweenClipB = ids.main;
    project.timeline.transitions.append(transition);
    for (int i = 0; i < 3; ++i) {
        ZoomBlock zoom;
        zoom.id = ids.zooms[i];
        zoom.range = { MediaTime(1 + i * 3.0), MediaTime(2) };
        zoom.targetX = 0.2 + 0.1 * i;
        zoom.strength = 0.3;
        project.timeline.zooms.append(zoom);
    }
    InteractionEvent click;
    click.id = QUuid::createUuid();
    click.kind = InteractionEventKind::click;
    click.time = MediaTime(1);
    project.interactions.events.append(click);
    InteractionEvent key;
    key.id = QUuid::createUuid();
    key.kind = InteractionEventKind::keyActivity;
    key.time = MediaTime(2);
    key.keyLabel = QStringLiteral("Ctrl+S");
    project.interactions.events.append(key);
    return project;
}

double columnCanvasAspect(AppState& app)
{
    const CanvasSettings& canvas = app.currentProject()->canvas;
    return double(std::max<std::int64_t>(canvas.width, 1)) / double(std::max<std::int64_t>(canvas.height, 1));
}

const TimelineClip& columnClipOf(AppState& app, const QUuid& id)
{
    for (const TimelineClip& clip : app.currentProject()->timeline.clips)
        if (clip.id == id)
            return clip;
    throw std::runtime_error("no clip");
}

// A clip inspector for the tests: a tall stack of sections, and the last inputs it was given.
class ProbeClipInspector final : public InspectorViewOf<ClipInspectorInputs> {
public:
    ProbeClipInspector(const ClipInspectorInputs& inputs, QWidget* parent)
        : InspectorViewOf<ClipInspectorInputs>(parent)
        , last(inputs)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 8; ++i) {
            auto* accordion = new InspectorAccordion(
                QStringLiteral("Section %1").arg(i), std::nullopt,
                [](InspectorFormCard& card) {
                    auto* filler = new QWidget;
                    filler->setFixedHeight(160);
                    card.addRow(filler);
                },
                this);
            accordion->setExpanded(true);
            layout->addWidget(accordion);
            m_accordions.append(accordion);
        }
    }
    void setInputs(const ClipInspectorInputs& inputs) override
    {
        ++updates;
        last = inputs;
        if (onUpdate)
            onUpdate(inputs);
    }
    void prepareForRemoval() override { ++removals; }
    QList<InspectorAccordion*> accordions() const override { return m_accordions; }

    ClipInspectorInputs last;
    int updates = 0;
    int removals = 0;
    std::function<void(const ClipInspectorInputs&)> onUpdate;

private:
    QList<InspectorAccordion*> m_accordions;
};

class InspectorColumnTest : public ::testing::Test {
protected:
    ColumnProjectIDs ids;
    EditorFixture fixture { columnProject(ids) };
    QList<QPointer<ProbeClipInspector>> probes;
    std::unique_ptr<EditorInspectorColumn> column;

    void makeColumn(InspectorMediaFacts* facts = nullptr)
    {
        InspectorFactory factory;
        factory.clip = [this](const ClipInspectorInputs& inputs, QWidget* parent) {
            auto* probe = new ProbeClipInspector(inputs, parent);
            probes.append(probe);
            return probe;
        };
        column = std::make_unique<EditorInspectorColumn>(fixture.controller(), std::move(factory), nullptr, facts);
        column->resize(360, 700);
        column->show();
        QApplication::processEvents();
    }

    void focus(const QUuid& id)
    {
        fixture.controller().mutate([&id](EditorState& state) { state.selection.selectClips({ id }, id); });
    }

    AppState& app() { return fixture.app(); }
    qsizetype undoSteps() { return app().commandStack().undoStack().size(); }
};

TEST_F(InspectorColumnTest, keepsTheInspectorWhileTheRouteStaysAndFollowsUndo)
{
    makeColumn();
    focus(ids.music);
    ASSERT_EQ(probes.size(), 1);
    ProbeClipInspector* probe = probes.first();
    EXPECT_EQ(probe->last.clip.id, ids.music);
    const int made = column->inspectorsMade();

    // Another clip of the same kind, a playhead tick and another clip's edit keep the widget.
    focus(ids.music2);
    fixture.controller().setPlayhead(3.25);
    TimelineClip other = columnClipOf(app(), ids.caption);
    other.label = QStringLiteral("Edited elsewhere");
    app().perform(std::make_shared<ModifyClipCommand>(other));
    EXPECT_EQ(column->inspectorsMade(), made);
    ASSERT_TRUE(probes.first());
    EXPECT_EQ(probe->last.clip.id, ids.music2);

    // The inspector shows what undo and redo leave.
    probe->last.onVolume(0.4);
    EXPECT_DOUBLE_EQ(probe->last.clip.volume, 0.4);
    app().undo();
    EXPECT_DOUBLE_EQ(probe->last.clip.volume, 1.0);
    app().redo();
    EXPECT_DOUBLE_EQ(probe->last.clip.volume, 0.4);

    // A live echo inside the control's own signal updates the living inspector.
    const int updates = probe->updates;
    TimelineClip live = probe->last.clip;
    live.volume = 0.8;
    probe->last.onVolumeLive(live);
    EXPECT_GT(probe->updates, updates);
    EXPECT_DOUBLE_EQ(probe->last.clip.volume, 0.8);
    TimelineClip before = columnClipOf(app(), ids.music2);
    before.volume = 0.4;
    const qsizetype steps = undoSteps();
    probe->last.onVolumeCommit(before, live);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(column->inspectorsMade(), made);

    // A clip of another kind replaces it, after prepareForRemoval.
    focus(ids.caption);
    EXPECT_EQ(column->inspectorsMade(), made + 1);
    EXPECT_GE(probe->removals, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(probes.first());
    EXPECT_EQ(column->route().type(), InspectorRouting::InspectorType::text);
}

TEST_F(InspectorColumnTest, headerLockNoticeRelatedSectionsAndHint)
{
    makeColumn();
    EXPECT_EQ(column->title(), QStringLiteral("Project"));
    EXPECT_EQ(column->titleLabel()->text(), QStringLiteral("Project"));
    EXPECT_EQ(column->inspectors().size(), 3); // canvas, cursor, key display: no clicks clip here
    focus(ids.main);
    EXPECT_EQ(column->title(), QStringLiteral("Main"));
    EXPECT_EQ(column->route().key(),
        (QList<InspectorRouting::InspectorSlotKey> {
            { InspectorRouting::InspectorType::overlay, InspectorRouting::InspectorForm::main },
            { InspectorRouting::InspectorType::canvas }, { InspectorRouting::InspectorType::cursor },
            { InspectorRouting::InspectorType::keyDisplay } }));
    EXPECT_TRUE(column->transitionHint()->isVisible());
    EXPECT_FALSE(column->lockNotice()->isVisible());

    VelotrineProject locked = *app().currentProject();
    locked.timeline.lockedLanes = { QStringLiteral("music#0") };
    app().setProjectOutsideHistory(locked);
    focus(ids.music);
    EXPECT_TRUE(column->lockNotice()->isVisible());
    EXPECT_FALSE(column->transitionHint()->isVisible());
    EXPECT_EQ(column->route().type(), InspectorRouting::InspectorType::clip);

    fixture.controller().mutate([](EditorState& state) {
        state.selection.clearClips();
        state.addingZoom = true;
    });
    EXPECT_EQ(column->title(), QStringLiteral("Place Zoom"));
    EXPECT_TRUE(column->placementHint()->isVisible());
}

TEST_F(InspectorColumnTest, aNewTitleOpensEverySectionAndShowsTheTop)
{
    makeColumn();
    focus(ids.music);
    ProbeClipInspector* probe = probes.last();
    // Scroll down, then collapse all through the button.
    column->host()->verticalScrollBar()->setValue(column->host()->verticalScrollBar()->maximum());
    QTest::mouseClick(column->bulkButton(), Qt::LeftButton);
    EXPECT_TRUE(fixture.state().inspectorSectionsCollapsed);
    EXPECT_EQ(column->bulkButton()->toolTip(), QStringLiteral("Expand all sections"));
    EXPECT_EQ(column->bulkButton()->icon(), Lucide::Icon::unfoldVertical);
    for (InspectorAccordion* accordion : probe->accordions())
        EXPECT_FALSE(accordion->isExpanded());
    // Every press is a new request.
    const std::optional<QUuid> first = fixture.state().inspectorBulkExpand->id;
    QTest::mouseClick(column->bulkButton(), Qt::LeftButton);
    EXPECT_NE(fixture.state().inspectorBulkExpand->id, first);
    QTest::mouseClick(column->bulkButton(), Qt::LeftButton);
    EXPECT_TRUE(fixture.state().inspectorSectionsCollapsed);
    for (InspectorAccordion* accordion : probe->accordions())
        EXPECT_FALSE(accordion->isExpanded()) << "after three presses";

    column->host()->verticalScrollBar()->setValue(column->host()->verticalScrollBar()->maximum());
    // Another clip with the same title keeps the sections as they are.
    focus(ids.music2);
    EXPECT_EQ(column->title(), QStringLiteral("Audio"));
    for (InspectorAccordion* accordion : probe->accordions())
        EXPECT_FALSE(accordion->isExpanded()) << "same title keeps the sections";
    focus(ids.caption);
    focus(ids.music);
    ProbeClipInspector* fresh = probes.last();
    EXPECT_FALSE(fixture.state().inspectorSectionsCollapsed);
    EXPECT_EQ(column->bulkButton()->toolTip(), QStringLiteral("Collapse all sections"));
    for (InspectorAccordion* accordion : fresh->accordions())
        EXPECT_TRUE(accordion->isExpanded());
    QApplication::processEvents();
    EXPECT_EQ(column->host()->verticalScrollBar()->value(), 0);

    // The button's expand-all follows the sections' scroll requests (to the last one opened).
    QTest::mouseClick(column->bulkButton(), Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseClick(column->bulkButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_GT(column->host()->verticalScrollBar()->value(), 0);
}

// In a tall column the scroll area reaches the column's foot, whatever its content's height,
// with the content at its top; without a project the message keeps its own height at the top.
TEST_F(InspectorColumnTest, theScrollAreaTakesTheColumnsWholeHeight)
{
    makeColumn();
    column->resize(360, 1036);
    QApplication::processEvents();
    ASSERT_EQ(column->title(), QStringLiteral("Project"));
    const int below = EditorInspectorColumn::kHeaderHeight + 1;
    const QRect area(column->host()->mapTo(column.get(), QPoint(0, 0)), column->host()->size());
    EXPECT_EQ(area, QRect(0, below, 360, 1036 - below));
    ASSERT_TRUE(column->host()->widget());
    EXPECT_EQ(column->host()->widget()->height(), column->host()->viewport()->height())
        << "short content: the column fills the viewport, its sections at the top";
    ASSERT_FALSE(column->inspectors().isEmpty());
    EXPECT_EQ(column->inspectors().first()->mapTo(column->host()->viewport(), QPoint(0, 0)), QPoint(0, 0));

    EditorFixture empty;
    EditorInspectorColumn bare(empty.controller(), InspectorFactory());
    bare.resize(320, 1036);
    bare.show();
    QApplication::processEvents();
    ASSERT_TRUE(bare.emptyMessage()->isVisible());
    EXPECT_EQ(bare.emptyMessage()->height(), bare.emptyMessage()->heightForWidth(320));
    EXPECT_EQ(bare.emptyMessage()->y(), 0);
}

TEST_F(InspectorColumnTest, withoutAProjectOnlyTheMessageShows)
{
    EditorFixture empty;
    EditorInspectorColumn bare(empty.controller(), InspectorFactory());
    bare.resize(320, 600);
    bare.show();
    QApplication::processEvents();
    // The kit's panel placeholder, not a label of the column's own.
    EXPECT_TRUE(bare.emptyMessage()->isVisible());
    EXPECT_EQ(bare.emptyMessage()->title(), QStringLiteral("Nothing selected"));
    EXPECT_EQ(bare.emptyMessage()->message(), QStringLiteral("Select a clip or zoom on the timeline."));
    EXPECT_EQ(bare.emptyMessage()->geometry().topLeft(), QPoint(0, 0)) << "top-left, as every empty panel";
    EXPECT_EQ(bare.emptyMessage()->width(), bare.emptyMessage()->parentWidget()->width());
    EXPECT_FALSE(bare.host()->isVisible());
    EXPECT_TRUE(bare.inspectors().isEmpty());
    empty.controller().mutate([](EditorState& state) { state.addingZoom = true; });
    EXPECT_TRUE(bare.host()->isVisible());
    EXPECT_TRUE(bare.inspectors().isEmpty());
    EXPECT_TRUE(bare.placementHint()->isVisible());
}

// The preview refreshes once per applied step, and never without one.
TEST_F(InspectorColumnTest, editOperationsAreOneStepEachWithTheirRefreshes)
{
    makeColumn();
    InspectorEditOperations& ops = column->operations();
    struct RevisionCase {
        const char* name;
        std::function<void()> edit;
        std::uint64_t advance;
        qsizetype steps;
    } cases[] = {
        { "cursor",
            [&] {
                CursorEnhancement cursor = app().currentProject()->cursor;
                cursor.scale += 0.25;
                ops.setCursor(cursor);
            },
            1, 1 },
        { "key display",
            [&] {
                KeyDisplaySettings settings = app().currentProject()->keyDisplay;
                settings.scale = 1.5;
                ops.setKeyDisplay(settings);
            },
            1, 1 },
        { "canvas",
            [&] {
                CanvasSettings canvas = app().currentProject()->canvas;
                canvas.padding += 2;
                ops.setCanvas(canvas);
            },
            1, 1 },
        { "sounds",
            [&] {
                InteractionSoundSettings settings = app().currentProject()->interactionSounds;
                settings.clicksEnabled = !settings.clicksEnabled;
                ops.setInteractionSounds(settings);
            },
            1, 1 },
        { "webcam with its clip re-posed and relabelled",
            [&] {
                WebcamLayout layout = app().currentProject()->webcam;
                layout.size = 0.3;
                TimelineClip camera = columnClipOf(app(), ids.camera);
                camera.label = QStringLiteral("Face");
                camera.transform = layout.transform(columnCanvasAspect(app()));
                ops.setWebcam(layout, camera);
            },
            2, 2 },
        { "webcam with its clip posed as the layout poses it",
            [&] {
                WebcamLayout layout = app().currentProject()->webcam;
                layout.size = 0.45;
                TimelineClip camera = columnClipOf(app(), ids.camera);
                camera.transform = layout.transform(columnCanvasAspect(app()));
                ops.setWebcam(layout, camera);
            },
            1, 1 },
        { "batch volume with nothing that sounds",
            [&] {
                fixture.controller().mutate([&](EditorState& s) {
                    s.selection.selectClips({ ids.camera, ids.caption });
                });
                ops.batchVolume(0.5);
            },
            0, 0 },
    };
    for (const RevisionCase& c : cases) {
        const std::uint64_t revision = app().previewRevision();
        const qsizetype steps = undoSteps();
        c.edit();
        EXPECT_EQ(app().previewRevision() - revision, c.advance) << c.name;
        EXPECT_EQ(undoSteps() - steps, c.steps) << c.name;
    }
}

TEST_F(InspectorColumnTest, batchAndClipEditsChangeOnlyTheirTargets)
{
    makeColumn();
    InspectorEditOperations& ops = column->operations();
    // Batch volume: the camera clip carries no sound, the music clip changes, one step.
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.camera, ids.music }); });
    qsizetype steps = undoSteps();
    ops.batchVolume(0);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.music).volume, 0);
    EXPECT_TRUE(columnClipOf(app(), ids.music).isMuted);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.camera).volume, 1);
    app().undo();
    EXPECT_FALSE(columnClipOf(app(), ids.music).isMuted);

    // Pitch from the plain inspector: only the shown clip, even within a larger selection.
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.main, ids.music }, ids.music); });
    ops.clipPitch(columnClipOf(app(), ids.music), false);
    EXPECT_FALSE(columnClipOf(app(), ids.music).changesPitch);
    EXPECT_TRUE(columnClipOf(app(), ids.main).changesPitch);
    EXPECT_TRUE(columnClipOf(app(), ids.mic).changesPitch);

    // Strength of one of three selected zooms: one batch command; the others become manual.
    fixture.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({});
        s.selection.selectZooms({ ids.zooms[0], ids.zooms[1], ids.zooms[2] }, ids.zooms[1]);
    });
    const QList<ZoomBlock> before = app().currentProject()->timeline.zooms;
    ZoomBlock edited = before[1];
    edited.strength = 0.8;
    steps = undoSteps();
    ops.applyZoomInspectorChange(edited);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(app().commandStack().undoStack().last()->name(), QStringLiteral("BatchModifyZooms"));
    const QList<ZoomBlock>& after = app().currentProject()->timeline.zooms;
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(after[i].strength, 0.8);
        EXPECT_EQ(after[i].range, before[i].range);
        EXPECT_DOUBLE_EQ(after[i].targetX, before[i].targetX);
        EXPECT_EQ(after[i].isManual, i != 1);
    }
    // A locked zoom lane drops the change.
    VelotrineProject locked = *app().currentProject();
    locked.timeline.lockedLanes = { QStringLiteral("zoomPan#0") };
    app().setProjectOutsideHistory(locked);
    edited.strength = 0.1;
    steps = undoSteps();
    ops.applyZoomInspectorChange(edited);
    EXPECT_EQ(undoSteps(), steps);

    // Removing the transition clears its selection and leaves the transition view.
    fixture.controller().mutate([&](EditorState& s) {
        s.selection.clearZooms();
        s.selection.focusClip(std::nullopt);
        s.selection.selectTransition(ids.transition);
    });
    EXPECT_EQ(column->route().rule, InspectorRouting::InspectorRule::transition);
    ops.removeTransition(ids.transition);
    EXPECT_FALSE(fixture.state().selection.transitionID());
    EXPECT_TRUE(app().currentProject()->timeline.transitions.isEmpty());
    EXPECT_EQ(column->title(), QStringLiteral("Project"));

    // A keyframe at 1.5 s of a clip starting at 10 s.
    fixture.controller().mutate([](EditorState& s) { s.isPlaying = true; });
    const TimelineClip image = columnClipOf(app(), ids.image);
    ops.jumpToKeyframe(image, image.keyframes.first().time);
    EXPECT_DOUBLE_EQ(fixture.state().playhead, 11.5);
    EXPECT_FALSE(fixture.state().isPlaying);

    // Speed of the main clip alone reaches the clips timed like it, through the action.
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.main }); });
    steps = undoSteps();
    ops.clipSpeed(columnClipOf(app(), ids.main), 2);
    EXPECT_EQ(undoSteps(), steps + 1) << "one step for them all";
    for (const QUuid& id : { ids.main, ids.mic, ids.camera, ids.system })
        EXPECT_DOUBLE_EQ(columnClipOf(app(), id).speed, 2) << id.toString().toStdString();
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.music).speed, 1);
}

TEST_F(InspectorColumnTest, theMainClipsLevelGoesOnToTheSystemAudio)
{
    makeColumn();
    InspectorEditOperations& ops = column->operations();
    TimelineClip main = columnClipOf(app(), ids.main);
    main.isMuted = true;
    main.volume = 0;
    ops.modifyMainClip(main);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.system).volume, 0);
    EXPECT_TRUE(columnClipOf(app(), ids.system).isMuted);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.systemFar).volume, 1);

    // A change that leaves the level alone keeps a system-audio level set apart.
    VelotrineProject apart = *app().currentProject();
    for (TimelineClip& clip : apart.timeline.clips)
        if (clip.id == ids.system) {
            clip.volume = 0.6;
            clip.isMuted = false;
        }
    app().setProjectOutsideHistory(apart);
    main = columnClipOf(app(), ids.main);
    main.transform.x = 0.4;
    ops.modifyMainClip(main);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.system).volume, 0.6);

    TimelineClip loud = columnClipOf(app(), ids.main);
    loud.isMuted = false;
    loud.volume = 3;
    const qsizetype steps = undoSteps();
    ops.syncSystemAudio(loud);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.system).volume, 2);
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(InspectorColumnTest, theMainClipsLiveLevelGoesOnToTheSystemAudioAtTheCommit)
{
    makeColumn();
    InspectorEditOperations& ops = column->operations();
    const TimelineClip before = columnClipOf(app(), ids.main);
    TimelineClip moved = before;
    moved.transform.opacity = 0.5;
    app().replaceClipLive(moved);
    ops.commitMainLiveClip(before, moved);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.system).volume, 1) << "a pose leaves the system audio alone";

    TimelineClip quiet = columnClipOf(app(), ids.main);
    const TimelineClip start = quiet;
    quiet.volume = 0.3;
    app().replaceClipLive(quiet);
    const qsizetype steps = undoSteps();
    ops.commitMainLiveClip(start, quiet);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.main).volume, 0.3);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.system).volume, 0.3);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.systemFar).volume, 1);
    EXPECT_EQ(undoSteps(), steps + 2) << "the drag, then the system audio";
}

TEST(InspectorMediaFactsTest, answersFromThePackageOnlyAndOnAWorker)
{
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("Tour.zephyrcut"));
    QDir().mkpath(package + QStringLiteral("/Media"));
    const QString inside = package + QStringLiteral("/Media/voice.m4a");
    const QString outside = root.filePath(QStringLiteral("private.m4a"));
    for (const QString& path : { inside, outside }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    auto probe = std::make_shared<FakeMediaProbe>();
    probe->addSound(inside, 2);
    probe->addSound(outside, 2);
    InspectorMediaFacts facts(probe);

    VelotrineProject project;
    const auto reference = [&project](const QString& relative) {
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = relative;
        project.media.append(media);
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = TrackKind::overlays;
        clip.kind = ClipKind::broll;
        clip.mediaID = media.id;
        return clip;
    };
    const TimelineClip voice = reference(QStringLiteral("Media/voice.m4a"));
    const TimelineClip escaping = reference(QStringLiteral("../private.m4a"));
    const TimelineClip absolute = reference(outside);
    const TimelineClip deleted = reference(QStringLiteral("Media/gone.mov"));
    TimelineClip text;
    text.kind = ClipKind::title;
    const std::optional<VelotrineProject> open(project);
    const std::optional<QString> url(package);

    EXPECT_EQ(facts.mediaHasAudio(open, url, text), std::nullopt);
    EXPECT_EQ(facts.mediaHasAudio(open, std::nullopt, voice), std::nullopt);
    EXPECT_EQ(facts.mediaHasAudio(std::nullopt, url, voice), std::nullopt);
    struct FactCase {
        const TimelineClip* clip;
        bool answer;
    } cases[] = { { &voice, true }, { &escaping, false }, { &absolute, false }, { &deleted, false } };
    for (const FactCase& c : cases)
        EXPECT_EQ(facts.mediaHasAudio(open, url, *c.clip), std::nullopt) << "none until known";
    ASSERT_TRUE(waitUntil([&facts] { return facts.pendingCount() == 0; }));
    for (const FactCase& c : cases)
        EXPECT_EQ(facts.mediaHasAudio(open, url, *c.clip), c.answer) << c.clip->mediaID->toString().toStdString();
    EXPECT_EQ(probe->probeCount(outside), 0) << "no file outside the package is opened";
    EXPECT_EQ(probe->probeCount(inside), 1) << "the answer is kept";

    // The file deleted after the first answer is asked about again: it has no sound now.
    ASSERT_TRUE(QFile::remove(inside));
    EXPECT_EQ(facts.mediaHasAudio(open, url, voice), std::nullopt);
    ASSERT_TRUE(waitUntil([&facts] { return facts.pendingCount() == 0; }));
    EXPECT_EQ(facts.mediaHasAudio(open, url, voice), false);
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// Renders the column in both schemes at both widths for the states a user meets, and checks
// what every picture must show: the header's hairline and a title that is not cut.
TEST(InspectorColumnLookTest, rendersEveryStateInBothSchemesAtBothWidths)
{
    using namespace velotrine::test;
    ColumnProjectIDs ids;
    VelotrineProject project = columnProject(ids);
    TimelineClip clicks
        = makeClip(QUuid::createUuid(), TrackKind::interactionSounds, ClipKind::interactionSound, 0, 10);
    project.timeline.clips.append(clicks);
    project.timeline.lockedLanes = { QStringLiteral("music#0") };
    EditorFixture fixture(project);
    EditorFixture empty;
    const QString folder = qEnvironmentVariable("VELOTRINE_SHOT_DIR");
    struct Look {
        const char* name;
        std::function<void(EditorState&)> select;
        bool withProject = true;
    } looks[] = {
        { "no-project", [](EditorState&) {}, false },
        { "project", [](EditorState&) {} },
        { "main", [&](EditorState& s) { s.selection.focusClip(ids.main); } },
        { "batch",
            [&](EditorState& s) {
                s.selection.selectClips({ ids.main, ids.music, ids.caption });
            } },
        { "transition", [&](EditorState& s) { s.selection.selectTransition(ids.transition); } },
        { "compound", [&](EditorState& s) { s.selection.focusClip(ids.group); } },
        { "locked", [&](EditorState& s) { s.selection.focusClip(ids.music); } },
    };
    for (ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(scheme), scheme);
        for (int width : { 360, 320 })
            for (const Look& look : looks) {
                EditorFixture& f = look.withProject ? fixture : empty;
                f.controller().mutate([&look](EditorState& s) {
                    s = EditorState();
                    look.select(s);
                });
                EditorInspectorColumn column(f.controller(), InspectorFactory());
                column.resize(width, 760);
                column.show();
                QApplication::processEvents();
                const QImage shot = column.grab().toImage();
                const QString label
                    = QStringLiteral("%1-%2-%3")
                          .arg(QLatin1String(look.name))
                          .arg(width)
                          .arg(scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
                if (!folder.isEmpty())
                    shot.save(QDir(folder).filePath(label + QStringLiteral(".png")));
                const QFontMetrics metrics(column.titleLabel()->font());
                EXPECT_LE(metrics.horizontalAdvance(column.title()), column.titleLabel()->width())
                    << label.toStdString();
                EXPECT_EQ(column.lockNotice()->isVisible(), QLatin1String(look.name) == QLatin1String("locked"))
                    << label.toStdString();
                const QColor hairline = shot.pixelColor(width / 2, EditorInspectorColumn::kHeaderHeight);
                EXPECT_NE(hairline, shot.pixelColor(width / 2, EditorInspectorColumn::kHeaderHeight - 6))
                    << label.toStdString();
            }
    }
    VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// A clip inspector with a volume and a speed slider, following the drag policy: volume
// live then one step at release, speed at release; a knob being dragged is never moved by
// the inputs.
class SliderClipInspector final : public InspectorViewOf<ClipInspectorInputs> {
public:
    SliderClipInspector(const ClipInspectorInputs& inputs, QWidget* parent)
        : InspectorViewOf<ClipInspectorInputs>(parent)
        , m_inputs(inputs)
    {
        auto* layout = new QVBoxLayout(this);
        volume = new QSlider(Qt::Horizontal, this);
        volume->setRange(0, 200);
        speed = new QSlider(Qt::Horizontal, this);
        speed->setRange(25, 400);
        layout->addWidget(volume);
        layout->addWidget(speed);
        show(inputs.clip);
        QObject::connect(volume, &QSlider::sliderPressed, this, [this] { m_before = m_inputs.clip; });
        QObject::connect(volume, &QSlider::valueChanged, this, [this](int value) {
            knobValues.append(value);
            if (!volume->isSliderDown())
                return;
            TimelineClip live = m_inputs.clip;
            live.volume = value / 100.0;
            m_inputs.onVolumeLive(live);
        });
        QObject::connect(volume, &QSlider::sliderReleased, this, [this] {
            TimelineClip after = m_inputs.clip;
            m_inputs.onVolumeCommit(*m_before, after);
        });
        QObject::connect(speed, &QSlider::sliderReleased, this, [this] { m_inputs.onSpeed(speed->value() / 100.0); });
    }

    void setInputs(const ClipInspectorInputs& inputs) override
    {
        m_inputs = inputs;
        show(inputs.clip);
    }

    QSlider* volume;
    QSlider* speed;
    QList<int> knobValues;

private:
    void show(const TimelineClip& clip)
    {
        if (!volume->isSliderDown()) {
            const QSignalBlocker blocker(volume);
            volume->setValue(int(std::lround(clip.volume * 100)));
        }
        if (!speed->isSliderDown())
            speed->setValue(int(std::lround(clip.speed * 100)));
    }

    ClipInspectorInputs m_inputs;
    std::optional<TimelineClip> m_before;
};

TEST_F(InspectorColumnTest, aVolumeDragIsOneStepAndASpeedDragOneSpeedChangeAtRelease)
{
    QPointer<SliderClipInspector> shown;
    InspectorFactory factory;
    factory.clip = [&shown](const ClipInspectorInputs& inputs, QWidget* parent) {
        auto* view = new SliderClipInspector(inputs, parent);
        shown = view;
        return view;
    };
    column = std::make_unique<EditorInspectorColumn>(fixture.controller(), std::move(factory));
    column->resize(360, 700);
    column->show();
    focus(ids.music);
    QApplication::processEvents();
    ASSERT_TRUE(shown);
    SliderClipInspector* inspector = shown;
    QSlider* volume = inspector->volume;
    const int made = column->inspectorsMade();
    const qsizetype steps = undoSteps();

    const QRect groove = volume->rect();
    const int y = groove.center().y();
    const int handle = QStyle::sliderPositionFromValue(0, 200, 100, groove.width());
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(handle, y));
    for (int x = handle; x > handle - 120; x -= 6) {
        QMouseEvent move(
            QEvent::MouseMove, QPointF(x, y), volume->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(volume, &move);
    }
    EXPECT_TRUE(volume->isSliderDown());
    EXPECT_LT(columnClipOf(app(), ids.music).volume, 1.0) << "the drag shows live";
    EXPECT_EQ(undoSteps(), steps) << "no step while dragging";
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(handle - 120, y));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(column->inspectorsMade(), made);
    EXPECT_EQ(shown, inspector);
    // The knob only ever went one way: no echo pulled it back.
    for (qsizetype i = 1; i < inspector->knobValues.size(); ++i)
        EXPECT_LE(inspector->knobValues[i], inspector->knobValues[i - 1]) << i;
    const double dragged = columnClipOf(app(), ids.music).volume;
    app().undo();
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.music).volume, 1.0);
    EXPECT_EQ(volume->value(), 100) << "the inspector follows the undo";
    app().redo();
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.music).volume, dragged);

    // Speed: one change, at release.
    const qsizetype before = undoSteps();
    QSlider* speed = inspector->speed;
    const int start = QStyle::sliderPositionFromValue(25, 400, 100, speed->width());
    QTest::mousePress(speed, Qt::LeftButton, {}, QPoint(start, speed->rect().center().y()));
    for (int x = start; x < start + 60; x += 6) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, speed->rect().center().y()),
            speed->mapToGlobal(QPointF(x, speed->rect().center().y())), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(speed, &move);
    }
    EXPECT_EQ(undoSteps(), before);
    EXPECT_DOUBLE_EQ(columnClipOf(app(), ids.music).speed, 1) << "nothing while the slider moves";
    QTest::mouseRelease(speed, Qt::LeftButton, {}, QPoint(start + 60, speed->rect().center().y()));
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_NE(columnClipOf(app(), ids.music).speed, 1);
}

// A click anywhere on the compound's name field, well right of its text or on the inset at its
// edge, puts the keys in the field: Ctrl+A, Backspace and the letters edit the name and run
// none of the editor's shortcuts.
TEST_F(InspectorColumnTest, aClickAnywhereOnTheCompoundsNameTypesIntoIt_andTheTimelineKeepsItsClips)
{
    fixture.makeRight = [](EditorController& controller, QWidget* pane) -> QWidget* {
        return new EditorInspectorColumn(controller, InspectorFactory::standard(), pane);
    };
    const qsizetype clips = app().currentProject()->timeline.clips.size();
    const std::pair<double, QString> clicks[]
        = { { 0.9, QStringLiteral("Intro") }, { 0.995, QStringLiteral("Outro") } };
    for (const auto& [across, typed] : clicks) {
        SCOPED_TRACE(across);
        fixture.makeView();
        focus(ids.group);
        const auto found = [&] { return fixture.view->findChild<GroupClipInspector*>(); };
        ASSERT_TRUE(waitUntil([&] { return found() && found()->isVisible(); }, 10000));
        QLineEdit* name = found()->nameField();
        QWidget* field = name->parentWidget();
        QWidget* window = field->window();
        // Where the window system would deliver a click at that point of the field.
        const QPoint at = field->mapTo(window, QPoint(int(field->width() * across), field->height() / 2));
        QWidget* hit = window->childAt(at);
        ASSERT_TRUE(hit);
        // The second click lands on the field that has the focus already.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, at));
            QApplication::processEvents();
        }
        const auto keys = [window] { return QApplication::focusWidget() ? QApplication::focusWidget() : window; };
        fixture.clearRuns();
        QTest::keyClick(keys(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(keys(), Qt::Key_Backspace);
        QTest::keyClicks(keys(), typed);
        QApplication::processEvents();
        EXPECT_TRUE(name->hasFocus());
        EXPECT_EQ(name->text(), typed);
        EXPECT_TRUE(fixture.ran().isEmpty()) << fixture.ran().size() << " editor shortcuts ran";
        EXPECT_EQ(app().currentProject()->timeline.clips.size(), clips) << "no clip deleted";
    }
}

// Two editor windows, each with its zoom inspector open: the placement preview shows the time of
// its own window's clock while that clock scrubs, and the other window's clock moves nothing.
TEST(InspectorColumnWindows, theZoomPlacementPreviewFollowsItsOwnWindowsClock)
{
    ColumnProjectIDs ids;
    struct Window {
        explicit Window(const ColumnProjectIDs& ids)
            : fixture(columnProject(ids))
        {
            fixture.controller().mutate([&](EditorState& state) {
                state.selection.selectZooms({ ids.zooms[0] }, ids.zooms[0]);
                state.playhead = 1;
            });
            column = std::make_unique<EditorInspectorColumn>(fixture.controller(), InspectorFactory::standard());
            column->resize(360, 900);
            column->show();
            QApplication::processEvents();
        }
        ZoomPlacementPreview* preview() const { return column->findChild<ZoomPlacementPreview*>(); }
        PlayheadClock& clock() { return fixture.controller().session().clock(); }

        EditorFixture fixture;
        std::unique_ptr<EditorInspectorColumn> column;
    };
    Window first(ids);
    Window second(ids);
    ASSERT_NE(first.preview(), nullptr);
    ASSERT_NE(second.preview(), nullptr);
    EXPECT_DOUBLE_EQ(first.preview()->previewTime(), 1);

    first.clock().setScrubbing(true);
    first.clock().park(2.25);
    EXPECT_DOUBLE_EQ(first.preview()->previewTime(), 2.25);
    EXPECT_DOUBLE_EQ(second.preview()->previewTime(), 1) << "another window's clock";

    second.clock().setScrubbing(true);
    second.clock().park(0.5);
    EXPECT_DOUBLE_EQ(second.preview()->previewTime(), 0.5);
    EXPECT_DOUBLE_EQ(first.preview()->previewTime(), 2.25);
    first.clock().setScrubbing(false);
    second.clock().setScrubbing(false);
    EXPECT_DOUBLE_EQ(first.preview()->previewTime(), 1) << "a parked clock leaves the playhead";

    // Playing one window's clock: its preview runs with it, the other's stays at its playhead.
    second.clock().startPlaying(3, 1);
    EXPECT_TRUE(waitUntil([&] { return second.preview()->previewTime() > 3.1; }));
    EXPECT_DOUBLE_EQ(first.preview()->previewTime(), 1) << "another window plays";
    const double running = second.preview()->previewTime();
    EXPECT_TRUE(waitUntil([&] { return second.preview()->previewTime() > running; })) << "it follows the clock";
    second.clock().stopPlaying(std::nullopt);
    EXPECT_DOUBLE_EQ(second.preview()->previewTime(), 1) << "stopped, it shows the playhead again";
}

} // namespace
} // namespace velotrine
