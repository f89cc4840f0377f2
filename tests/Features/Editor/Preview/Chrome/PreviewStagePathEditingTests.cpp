#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"
#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using StageKnobKind = PathPointKnobs::KnobKind;

// A shown stage whose 1920 x 1080 canvas is 960 x 540 points, at view zoom 2, with a selected
// open pen path in a box of half the canvas (480 x 270 points).
class PreviewStagePathEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.snapToGuides = false;
        path = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 1);
        path.transform.width = 0.5;
        path.transform.height = 0.5;
        ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        style.strokeOpacity = 1;
        style.strokeWidth = 6;
        style.pathPoints = { { 0.1, 0.2, {}, {} }, { 0.5, 0.5, PathTangent { -0.1, 0 }, PathTangent { 0.1, 0 } },
            { 0.9, 0.3, {}, {} } };
        path.shapeStyle = style;
        project.timeline.clips = { path };
        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.selectedClipIDs = { path.id };
        inputs.onCommitClip = [this](const TimelineClip& after, const TimelineClip& before) {
            commits.append({ after, before });
        };
        stage.resize(1400, 594);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        stage.setInputs(inputs);
        PreviewSessionEdits::setView(session, 2, session.state().previewViewOffset);
        ASSERT_EQ(stage.geometry().fitted.size(), QSizeF(960, 540));
    }
    void TearDown() override { stage.hide(); }

    const CanvasChromeGeometry& chrome() const { return stage.chromeHost().entries().first().geometry; }
    // The widget point of the first knob of a kind of a point.
    QPointF knob(StageKnobKind kind, int index) const
    {
        for (const PathPointKnobs::Knob& k : chrome().pathKnobs().knobs())
            if (k.kind == kind && k.index == index)
                return chrome().localToWidget().map(k.centre);
        ADD_FAILURE() << "no such knob";
        return {};
    }
    void send(QEvent::Type type, QPointF where, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
            : type == QEvent::MouseMove                                     ? m_held
                                                                            : Qt::LeftButton;
        QMouseEvent event(type, where, stage.mapToGlobal(where), button, buttons, modifiers);
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(&stage, &event);
        m_held = type == QEvent::MouseButtonPress ? Qt::LeftButton
            : type == QEvent::MouseButtonRelease  ? Qt::NoButton
                                                  : m_held;
    }
    std::optional<PathPoint> livePoint(int index) const
    {
        const auto found = stage.state().liveClipOverrides.constFind(path.id);
        if (found == stage.state().liveClipOverrides.cend() || !found->shapeStyle)
            return std::nullopt;
        return found->shapeStyle->pathPoints.value(index);
    }
    void saveShot(const QString& name)
    {
        const QString out = qEnvironmentVariable("VELOTRINE_SHOTS");
        if (!out.isEmpty())
            stage.grab().toImage().save(QDir(out).filePath(name));
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session,
        { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, std::make_shared<FakeMediaProbe>(),
            [](std::function<std::function<void()>()>) {} } };
    PreviewPlayerInputs inputs;
    TimelineClip path;
    QList<std::pair<TimelineClip, TimelineClip>> commits; // (after, before)
    quint64 timestamp = 100;
    Qt::MouseButtons m_held = Qt::NoButton;
};

TEST_F(PreviewStagePathEditingTest, anAnchorDragBendsThePathLiveAndCommitsOnceForOneUndo)
{
    AppStateHarness harness;
    AppState& app = harness.openWith(QStringLiteral("Path.zephyrcut"), *inputs.project);
    inputs.project = *app.currentProject();
    inputs.onCommitClip
        = [&app](const TimelineClip& after, const TimelineClip& before) { app.finishLiveClipEdit(before, after); };
    stage.setInputs(inputs);
    const QPointF start = knob(StageKnobKind::anchor, 0);
    send(QEvent::MouseButtonPress, start);
    EXPECT_EQ(session.state().selectedPathPointIndex, 0) << "the press selects the point";
    EXPECT_TRUE(stage.chromeHost().pointDrag().isRunning());
    EXPECT_FALSE(session.canvasBridge().isMoving()) << "the bridge left the knob to the chrome";
    QList<PathPoint> steps;
    for (int i = 1; i <= 10; ++i) {
        send(QEvent::MouseMove, start + QPointF(4 * i, 4 * i));
        ASSERT_TRUE(livePoint(0)) << i;
        steps.append(*livePoint(0));
    }
    EXPECT_EQ(QSet<double>({ steps[0].x, steps[4].x, steps[9].x }).size(), 3) << "each step shows at once";
    // 40 pixels at view zoom 2 are 20 canvas points of a 480 x 270 box.
    EXPECT_NEAR(steps.last().x, 0.1 + 20.0 / 480, 1e-9);
    EXPECT_NEAR(steps.last().y, 0.2 + 20.0 / 270, 1e-9);
    EXPECT_TRUE(app.commandStack().undoStack().isEmpty()) << "live steps record nothing";
    send(QEvent::MouseButtonRelease, start + QPointF(40, 40));
    EXPECT_FALSE(stage.chromeHost().pointDrag().isRunning());
    EXPECT_TRUE(stage.state().liveClipOverrides.isEmpty());
    EXPECT_EQ(session.canvasBridge().pointerCaptureDepth(), 0);
    ASSERT_EQ(app.commandStack().undoStack().size(), 1);
    const auto storedPoint = [&] {
        for (const TimelineClip& clip : app.currentProject()->timeline.clips)
            if (clip.id == path.id)
                return clip.shapeStyle->pathPoints[0];
        return PathPoint {};
    };
    EXPECT_NEAR(storedPoint().x, 0.1 + 20.0 / 480, 1e-9);
    app.undo();
    EXPECT_EQ(storedPoint(), path.shapeStyle->pathPoints[0]);

    // A click without movement records nothing.
    inputs.project = *app.currentProject();
    stage.setInputs(inputs);
    send(QEvent::MouseButtonPress, knob(StageKnobKind::anchor, 2));
    send(QEvent::MouseButtonRelease, knob(StageKnobKind::anchor, 2));
    EXPECT_EQ(session.state().selectedPathPointIndex, 2);
    EXPECT_EQ(app.commandStack().undoStack().size(), 0);
}

TEST_F(PreviewStagePathEditingTest, altPressedMidDragBreaksTheHandlesSymmetryFromThatStep)
{
    const QPointF out = knob(StageKnobKind::handleOut, 1);
    send(QEvent::MouseButtonPress, out);
    send(QEvent::MouseMove, out + QPointF(0, 20));
    ASSERT_TRUE(livePoint(1));
    const PathTangent mirrored = *livePoint(1)->handleIn;
    EXPECT_NEAR(mirrored.dy, -10.0 / 270, 1e-9) << "the in handle turns with the out handle";
    send(QEvent::MouseMove, out + QPointF(0, 60), Qt::AltModifier);
    EXPECT_NEAR(livePoint(1)->handleOut->dy, 30.0 / 270, 1e-9);
    EXPECT_EQ(*livePoint(1)->handleIn, mirrored) << "Alt leaves it";
    send(QEvent::MouseButtonRelease, out + QPointF(0, 60), Qt::AltModifier);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(*commits[0].first.shapeStyle->pathPoints[1].handleIn, mirrored);
}

TEST_F(PreviewStagePathEditingTest, knobsTellTheirGestureAndPassTheBridgeBy)
{
    send(QEvent::MouseMove, knob(StageKnobKind::anchor, 1));
    EXPECT_EQ(stage.chromeHost().tooltipText(), QStringLiteral("Point 2 · double-click path to add · ⌫ delete"));
    EXPECT_EQ(stage.cursor().shape(), Qt::CrossCursor);
    send(QEvent::MouseMove, knob(StageKnobKind::handleIn, 1));
    EXPECT_EQ(stage.chromeHost().tooltipText(), QStringLiteral("Curve in"));
    // The canvas bridge leaves a press on a knob to the chrome, and takes one beside it.
    const QTransform toCanvas = QTransform::fromScale(2, 2);
    const QPointF anchor(
        stage.geometry().fitted.width() * (0.25 + 0.5 * 0.1), stage.geometry().fitted.height() * (0.25 + 0.5 * 0.2));
    EXPECT_TRUE(stage.picking().chromePassThrough(toCanvas.map(anchor), path.id, stage.geometry()));
    EXPECT_FALSE(
        stage.picking().chromePassThrough(toCanvas.map(anchor + QPointF(0, 19 + 28)), path.id, stage.geometry()));

    inputs.canvasTool = CanvasEditTool::pen;
    stage.setInputs(inputs);
    EXPECT_TRUE(stage.chromeHost().entries().isEmpty()) << "no knobs with the pen";
}

TEST_F(PreviewStagePathEditingTest, everyEndOfTheGestureEndsItOnce)
{
    // A lost grab commits once.
    send(QEvent::MouseButtonPress, knob(StageKnobKind::anchor, 0));
    send(QEvent::MouseMove, knob(StageKnobKind::anchor, 0) + QPointF(10, 0));
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(&stage, &ungrab);
    EXPECT_EQ(commits.size(), 1);
    EXPECT_EQ(session.canvasBridge().pointerCaptureDepth(), 0);
    send(QEvent::MouseButtonRelease, knob(StageKnobKind::anchor, 0));
    EXPECT_EQ(commits.size(), 1);

    // The layer leaving the stack commits once.
    send(QEvent::MouseButtonPress, knob(StageKnobKind::anchor, 2));
    send(QEvent::MouseMove, knob(StageKnobKind::anchor, 2) + QPointF(10, 0));
    PreviewPlayerInputs without = inputs;
    without.project->timeline.clips.clear();
    stage.setInputs(without);
    EXPECT_EQ(commits.size(), 2);
    EXPECT_FALSE(stage.chromeHost().pointDrag().isRunning());
    EXPECT_EQ(session.canvasBridge().pointerCaptureDepth(), 0);
}

TEST_F(PreviewStagePathEditingTest, looksRight)
{
    PreviewSessionEdits::setSelectedPathPointIndex(session, 1);
    stage.refresh();
    EXPECT_EQ(chrome().pathKnobs().selected(), 1);
    saveShot(QStringLiteral("path-selected-curved-zoom2.png"));
    PreviewSessionEdits::setView(session, 1, session.state().previewViewOffset);
    PreviewSessionEdits::setSelectedPathPointIndex(session, 0);
    stage.refresh();
    saveShot(QStringLiteral("path-default-handles.png"));
}

} // namespace
} // namespace velotrine::test
