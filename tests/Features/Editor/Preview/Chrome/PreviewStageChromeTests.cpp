#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"
#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/VelotrineCursors.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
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

// A shown stage over a project with one image overlay, selected, in the middle of the canvas.
class PreviewStageChromeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.snapToGuides = false;
        MediaReference logo;
        logo.id = QUuid::createUuid();
        logo.relativePath = QStringLiteral("Media/logo.png");
        project.media = { logo };
        overlay = exportClip(ClipKind::image, TrackKind::overlays, 0, 10, logo.id, 1);
        overlay.transform.x = 0.5;
        overlay.transform.y = 0.5;
        overlay.transform.width = 0.3;
        overlay.transform.height = 0.3;
        overlay.transform.maskShape = LayerTransform::MaskShape::rounded;
        project.timeline.clips = { overlay };
        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.selectedClipIDs = { overlay.id };
        inputs.onCommitClip = [this](const TimelineClip& after, const TimelineClip& before) {
            commits.append({ after, before });
        };
        CanvasRotateAutoEngageHandlers rotate;
        rotate.onHover = [this](bool hovering) { hovers.append(hovering); };
        rotate.onDragEnd = [this] { hovers.append(std::nullopt); };
        inputs.rotateAutoEngage = rotate;
        stage.resize(1000, 700);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        stage.setInputs(inputs);
    }
    void TearDown() override { stage.hide(); }

    const CanvasChromeGeometry& chrome() const
    {
        EXPECT_EQ(stage.chromeHost().entries().size(), 1);
        return stage.chromeHost().entries().first().geometry;
    }
    // A box-local chrome point on the widget.
    QPointF on(QPointF local) const { return chrome().localToWidget().map(local); }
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
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, from, modifiers);
        send(QEvent::MouseMove, (from + to) / 2, modifiers);
        send(QEvent::MouseMove, to, modifiers);
        send(QEvent::MouseButtonRelease, to, modifiers);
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
    TimelineClip overlay;
    QList<std::pair<TimelineClip, TimelineClip>> commits; // (after, before)
    QList<std::optional<bool>> hovers; // none: a rotate drag's end
    quint64 timestamp = 100;
    Qt::MouseButtons m_held = Qt::NoButton;
};

TEST_F(PreviewStageChromeTest, aCornerDragResizesLiveAndCommitsOnce)
{
    const CanvasChromeGeometry& g = chrome();
    const QPointF corner = on(QPointF(g.boxWidth(), g.boxHeight()));
    EXPECT_TRUE(stage.picking().chromePassThrough(QPointF(0.65 * 1920, 0.65 * 1080), overlay.id, stage.geometry()));
    send(QEvent::MouseButtonPress, corner);
    EXPECT_EQ(stage.chromeHost().chrome().dragKind(), CanvasLayerResizeChrome::DragKind::resizeCorner);
    EXPECT_EQ(session.canvasBridge().pointerCaptureDepth(), 1);
    EXPECT_FALSE(session.canvasBridge().isMoving()) << "the bridge left the press to the chrome";
    const double fittedWidth = stage.geometry().fitted.width();
    send(QEvent::MouseMove, corner + QPointF(0.1 * fittedWidth, 0));
    ASSERT_TRUE(stage.state().liveClipOverrides.contains(overlay.id));
    EXPECT_NEAR(stage.state().liveClipOverrides.value(overlay.id).transform.width, 0.4, 1e-6);
    EXPECT_NEAR(stage.chromeHost().entries().first().geometry.boxWidth(), 0.4 * fittedWidth, 1e-6)
        << "the chrome follows the live pose";
    send(QEvent::MouseButtonRelease, corner + QPointF(0.1 * fittedWidth, 0));
    ASSERT_EQ(commits.size(), 1);
    EXPECT_NEAR(commits[0].first.transform.width, 0.4, 1e-6);
    EXPECT_NEAR(commits[0].first.transform.x, 0.55, 1e-6) << "the top-leading corner stayed";
    EXPECT_EQ(commits[0].second.transform, overlay.transform);
    EXPECT_TRUE(stage.state().liveClipOverrides.isEmpty());
    EXPECT_EQ(session.canvasBridge().pointerCaptureDepth(), 0);
}

TEST_F(PreviewStageChromeTest, hidingTheStageMidDragCommitsOnceAndReleasesTheCaptureOnce)
{
    const CanvasChromeGeometry& g = chrome();
    const QPointF corner = on(QPointF(0, 0));
    send(QEvent::MouseButtonPress, corner);
    send(QEvent::MouseMove, corner - QPointF(30, 30));
    ASSERT_EQ(session.canvasBridge().pointerCaptureDepth(), 1);
    (void)g;
    stage.hide();
    EXPECT_EQ(commits.size(), 1);
    EXPECT_EQ(session.canvasBridge().pointerCaptureDepth(), 0);
    EXPECT_TRUE(stage.state().liveClipOverrides.isEmpty());
    send(QEvent::MouseButtonRelease, corner - QPointF(30, 30));
    EXPECT_EQ(commits.size(), 1);
}

TEST_F(PreviewStageChromeTest, theRotateKnobRotatesWithOneCommitAndReportsItsHover)
{
    const CanvasChromeGeometry& g = chrome();
    const QPointF knob = on(g.rotateKnob());
    const QPointF centre = on(QPointF(g.boxWidth() / 2, g.boxHeight() / 2));
    send(QEvent::MouseMove, knob + QPointF(4, 0));
    send(QEvent::MouseMove, knob + QPointF(5, 0));
    EXPECT_EQ(hovers, (QList<std::optional<bool>> { true })) << "told once on entering";
    EXPECT_EQ(stage.cursor().shape(), VelotrineCursors::rotate().shape());
    send(QEvent::MouseButtonPress, knob);
    EXPECT_EQ(stage.chromeHost().chrome().dragKind(), CanvasLayerResizeChrome::DragKind::rotate);
    // A quarter turn clockwise about the centre, in two moves of one turn of the loop.
    const double r = centre.y() - knob.y();
    send(QEvent::MouseMove, centre + QPointF(r * std::sin(M_PI / 4), -r * std::cos(M_PI / 4)));
    send(QEvent::MouseMove, centre + QPointF(r, 0));
    EXPECT_FALSE(stage.state().liveClipOverrides.contains(overlay.id)) << "coalesced into the next turn";
    QCoreApplication::processEvents();
    ASSERT_TRUE(stage.state().liveClipOverrides.contains(overlay.id));
    EXPECT_NEAR(stage.state().liveClipOverrides.value(overlay.id).transform.rotation, 90, 1e-6);
    send(QEvent::MouseButtonRelease, centre + QPointF(r, 0));
    ASSERT_EQ(commits.size(), 1);
    EXPECT_NEAR(commits[0].first.transform.rotation, 90, 1e-6);
    EXPECT_EQ(hovers, (QList<std::optional<bool>> { true, std::nullopt, false })) << "the end, then the leave";
}

TEST_F(PreviewStageChromeTest, tooltipsFollowTheToolAndTheSelection)
{
    const CanvasChromeGeometry& g = chrome();
    send(QEvent::MouseMove, on(QPointF(g.boxWidth() / 2, g.boxHeight() / 2)));
    EXPECT_EQ(stage.chromeHost().tooltipText(),
        QStringLiteral("Square = resize · circle inside = corners · top handle = rotate"));
    send(QEvent::MouseMove, on(QPointF(0, 0)));
    EXPECT_EQ(stage.chromeHost().tooltipText(), QStringLiteral("Resize · hold ⇧ from center"));
    EXPECT_EQ(stage.cursor().shape(), VelotrineCursors::diagonalNWSE().shape());

    inputs.canvasTool = CanvasEditTool::rotate;
    stage.setInputs(inputs);
    send(QEvent::MouseMove, on(QPointF(chrome().boxWidth() / 2, chrome().boxHeight() / 2)));
    EXPECT_EQ(stage.chromeHost().tooltipText(), QStringLiteral("Drag to rotate · Esc or V to exit · ⇧ snaps 15°"));

    inputs.canvasTool = CanvasEditTool::select;
    inputs.selectedClipIDs.clear();
    stage.setInputs(inputs);
    EXPECT_TRUE(stage.chromeHost().entries().isEmpty());
    send(QEvent::MouseMove, stage.geometry().fitted.center());
    EXPECT_EQ(stage.chromeHost().tooltipText(), QString());
    EXPECT_FALSE(stage.picking().chromePassThrough(QPointF(0.65 * 1920, 0.65 * 1080), overlay.id, stage.geometry()))
        << "no chrome, nothing to pass through";
}

TEST_F(PreviewStageChromeTest, thePenToolTakesNoChromeHoverOrPress)
{
    const QPointF knob = on(chrome().rotateKnob());
    const QPointF corner = on(QPointF(0, 0));
    inputs.canvasTool = CanvasEditTool::pen;
    stage.setInputs(inputs);
    EXPECT_TRUE(stage.chromeHost().entries().isEmpty());
    send(QEvent::MouseMove, knob);
    EXPECT_TRUE(hovers.isEmpty());
    send(QEvent::MouseButtonPress, corner);
    EXPECT_FALSE(stage.chromeHost().chrome().isRunning());
    send(QEvent::MouseButtonRelease, corner);
}

TEST_F(PreviewStageChromeTest, aKeyframedOverlayGetsItsKeyframeAtThePlayhead)
{
    LayerKeyframe first;
    first.id = QUuid::createUuid();
    first.time = 0;
    first.transform = overlay.transform;
    LayerKeyframe second = first;
    second.id = QUuid::createUuid();
    second.time = 4;
    inputs.project->timeline.clips[0].keyframes = { first, second };
    stage.setInputs(inputs);
    const QPointF corner = on(QPointF(chrome().boxWidth(), chrome().boxHeight()));
    drag(corner, corner + QPointF(0.1 * stage.geometry().fitted.width(), 0));
    ASSERT_EQ(commits.size(), 1);
    const TimelineClip& after = commits[0].first;
    ASSERT_EQ(after.keyframes.size(), 2);
    EXPECT_NEAR(after.keyframes[0].transform.width, 0.4, 1e-6) << "the keyframe at the playhead";
    EXPECT_NEAR(after.keyframes[1].transform.width, 0.3, 1e-6);
}

TEST_F(PreviewStageChromeTest, aResizeThroughTheEditorIsOneModifyClipThatOneUndoRestores)
{
    AppStateHarness harness;
    AppState& app = harness.openWith(QStringLiteral("Chrome.zephyrcut"), *inputs.project);
    inputs.project = *app.currentProject();
    inputs.onCommitClip
        = [&app](const TimelineClip& after, const TimelineClip& before) { app.finishLiveClipEdit(before, after); };
    stage.setInputs(inputs);
    const QPointF corner = on(QPointF(chrome().boxWidth(), chrome().boxHeight()));
    drag(corner, corner + QPointF(0.1 * stage.geometry().fitted.width(), 0));
    ASSERT_EQ(app.commandStack().undoStack().size(), 1);
    EXPECT_EQ(app.commandStack().undoStack().first()->name(), QStringLiteral("ModifyClip"));
    const auto stored = [&] {
        for (const TimelineClip& clip : app.currentProject()->timeline.clips)
            if (clip.id == overlay.id)
                return clip.transform;
        return LayerTransform {};
    };
    EXPECT_NEAR(stored().width, 0.4, 1e-6);
    app.undo();
    EXPECT_EQ(stored(), overlay.transform);

    // A press and release on a knob without movement changes nothing and records nothing.
    inputs.project = *app.currentProject();
    stage.setInputs(inputs);
    const QPointF still = on(QPointF(0, 0));
    send(QEvent::MouseButtonPress, still);
    send(QEvent::MouseButtonRelease, still);
    EXPECT_EQ(app.commandStack().undoStack().size(), 0);
    // A gesture whose clip was deleted meanwhile records nothing either.
    TimelineClip gone = overlay;
    gone.id = QUuid::createUuid();
    TimelineClip moved = gone;
    moved.transform.x = 0.1;
    app.finishLiveClipEdit(gone, moved);
    EXPECT_EQ(app.commandStack().undoStack().size(), 0);
}

TEST_F(PreviewStageChromeTest, looksRight)
{
    saveShot(QStringLiteral("chrome-plain.png"));
    inputs.project->timeline.clips[0].transform.rotation = 30;
    stage.setInputs(inputs);
    saveShot(QStringLiteral("chrome-rotated.png"));
    inputs.project->timeline.clips[0].transform.rotation = 0;
    inputs.project->timeline.clips[0].transform.width = 28.0 / stage.geometry().fitted.width();
    stage.setInputs(inputs);
    EXPECT_FALSE(chrome().showsRadiusHandles()) << "a 28-point box";
    saveShot(QStringLiteral("chrome-narrow.png"));
    inputs.project->timeline.clips[0].transform.width = 0.3;
    inputs.canvasTool = CanvasEditTool::rotate;
    stage.setInputs(inputs);
    saveShot(QStringLiteral("chrome-rotate-tool.png"));
    inputs.canvasTool = CanvasEditTool::select;
    stage.setInputs(inputs);
    PreviewSessionEdits::setView(session, 2, session.state().previewViewOffset);
    const CanvasChromeGeometry& zoomed = chrome();
    EXPECT_NEAR(
        zoomed.localToWidget().map(QPointF(10, 0)).x() - zoomed.localToWidget().map(QPointF(0, 0)).x(), 20, 1e-9)
        << "the chrome scales with the view zoom";
    saveShot(QStringLiteral("chrome-zoom2.png"));
}

} // namespace
} // namespace velotrine::test
