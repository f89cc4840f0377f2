#include "Features/Editor/Preview/Chrome/KeyDisplayRowDrag.h"
#include "Features/Editor/Preview/Chrome/TextPathSlide.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/Layers/ScreenLayerViews.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"
#include "StageLoadingEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A shown stage over a recording with a key press at its start, showing at the playhead, a pen path and a
// title that follows it.
class PreviewStageRowAndPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.snapToGuides = false;
        const MediaReference screen = exportMedia(QStringLiteral("Media/screen.mov"), QSize(1920, 1080), 10);
        project.media = { screen };
        project.timeline.clips = { exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id) };
        InteractionEvent key;
        key.id = QUuid::createUuid();
        key.kind = InteractionEventKind::keyActivity;
        key.time = MediaTime { 0 };
        key.keyLabel = QStringLiteral("⌘K");
        project.interactions.events = { key };
        project.interactions.captureWidth = 1920;
        project.interactions.captureHeight = 1080;
        project.keyDisplay.visible = true;
        project.keyDisplay.y = 0.8;

        path = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 1);
        ShapeClipStyle pathStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        pathStyle.pathPoints = { { 0.1, 0.5, {}, {} }, { 0.9, 0.5, {}, {} } };
        path.shapeStyle = pathStyle;
        path.transform.y = 0.3;
        path.transform.width = 0.8;
        path.transform.height = 0.2;
        project.timeline.clips.append(path);
        text = exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 2);
        TextClipStyle style = TextClipStyle::titleDefault(QStringLiteral("along the path"));
        style.pathClipID = path.id;
        style.pathOffset = 0.2;
        text.textStyle = style;
        project.timeline.clips.append(text);

        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.onSelectKeyDisplay = [this] { ++keySelects; };
        inputs.onLiveKeyDisplay = [this](const KeyDisplaySettings& settings) { keyLive.append(settings); };
        inputs.onCommitKeyDisplay = [this](const KeyDisplaySettings& settings, const KeyDisplaySettings& baseline) {
            keyCommits.append({ settings, baseline });
        };
        inputs.onSelectClip = [this](const QUuid& id) {
            inputs.selectedClipIDs = { id };
            stage.setInputs(inputs);
        };
        inputs.onCommitClip = [this](const TimelineClip& after, const TimelineClip& before) {
            clipCommits.append({ after, before });
        };
        stage.resize(1000, 700);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        stage.setInputs(inputs);
    }
    void TearDown() override
    {
        stage.hide();
        PreviewSessionEdits::setView(session, 1, session.state().previewViewOffset);
    }

    const CanvasLayerView* layerOf(CanvasLayerKind kind) const
    {
        for (const CanvasLayerView* layer : stage.layerStack().layers())
            if (layer->kind() == kind)
                return layer;
        return nullptr;
    }
    // The row's bounds in widget points.
    QRectF rowOnStage() const
    {
        const auto* keys = static_cast<const KeyDisplayOverlay*>(layerOf(CanvasLayerKind::keyDisplay));
        if (!keys)
            return {};
        return stage.viewTransform().mapRect(keys->row().bounds.translated(stage.geometry().fitted.topLeft()));
    }
    void saveShot(const QString& name)
    {
        if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
            stage.grab().toImage().save(QDir(out).filePath(name));
    }
    void send(QEvent::Type type, QPointF where)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, where, stage.mapToGlobal(where), button, buttons, Qt::NoModifier);
        event.setTimestamp(timestamp += 1000); // never a double-click
        QApplication::sendEvent(&stage, &event);
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session, stageLoadingEnvironment(package.path()) };
    PreviewPlayerInputs inputs;
    TimelineClip path;
    TimelineClip text;
    int keySelects = 0;
    QList<KeyDisplaySettings> keyLive;
    QList<std::pair<KeyDisplaySettings, KeyDisplaySettings>> keyCommits; // (settings, baseline)
    QList<std::pair<TimelineClip, TimelineClip>> clipCommits; // (after, before)
    quint64 timestamp = 100;
};

// The row takes presses up to 8 points beyond it, before the bridge sees them; each press
// selects it and a drag is one commit, of the settings after it first.
TEST_F(PreviewStageRowAndPathTest, aPressNearTheKeyRowDragsItAndOneStepFurtherIsTheBridges)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rowOnStage().isEmpty(); }, 10000));
    const QRectF row = rowOnStage();
    struct Case {
        double beyond;
        bool drags;
    };
    for (const Case c : { Case { 8, true }, Case { 9, false } }) {
        SCOPED_TRACE(c.beyond);
        keySelects = 0;
        keyCommits.clear();
        const QPointF press(row.right() + c.beyond - 0.01, row.center().y());
        send(QEvent::MouseButtonPress, press);
        EXPECT_EQ(stage.keyRowDrag().isRunning(), c.drags);
        // Beyond the row the bridge has the press: a marquee, or a move of the plate under it.
        EXPECT_EQ(session.canvasBridge().isMarqueeTracking() || session.canvasBridge().isMoving(), !c.drags);
        send(QEvent::MouseMove, press - QPointF(100, 0));
        send(QEvent::MouseButtonRelease, press - QPointF(100, 0));
        EXPECT_EQ(keySelects, c.drags ? 1 : 0);
        ASSERT_EQ(keyCommits.size(), c.drags ? 1 : 0);
        if (c.drags) {
            EXPECT_LT(keyCommits[0].first.x, keyCommits[0].second.x) << "moved left, reported after then before";
            EXPECT_EQ(keyCommits[0].second.x, inputs.project->keyDisplay.x);
        }
        EXPECT_FALSE(stage.keyRowDrag().isRunning());
        if (c.drags) {
            inputs.keyDisplaySelected = true;
            stage.setInputs(inputs);
            saveShot(QStringLiteral("key-row-selected.png"));
            inputs.keyDisplaySelected = false;
            stage.setInputs(inputs);
        }
    }
}

// At view zoom 2 a 40-pixel travel is 20 canvas points: the text slides with the pointer,
// committed once at the release.
TEST_F(PreviewStageRowAndPathTest, aTextOnAPathSlidesByTheCanvasTravelAtAnyZoom)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return layerOf(CanvasLayerKind::text) != nullptr; }, 10000));
    inputs.selectedClipIDs = { text.id };
    stage.setInputs(inputs);
    saveShot(QStringLiteral("text-on-path-selected.png"));
    PreviewSessionEdits::setView(session, 2, session.state().previewViewOffset);
    const auto* along = static_cast<const TextOverlayView*>(layerOf(CanvasLayerKind::text));
    ASSERT_TRUE(along && along->pathHitRect());
    const QPointF middle
        = stage.viewTransform().map(along->pathHitRect()->center() + stage.geometry().fitted.topLeft());
    send(QEvent::MouseButtonPress, middle);
    ASSERT_TRUE(stage.textSlide().isRunning());
    EXPECT_FALSE(session.canvasBridge().isMoving()) << "the bridge left the press to the slide";
    send(QEvent::MouseMove, middle + QPointF(40, 7));
    send(QEvent::MouseButtonRelease, middle + QPointF(40, 7));
    ASSERT_EQ(clipCommits.size(), 1);
    const double width = stage.geometry().fitted.width();
    EXPECT_NEAR(clipCommits[0].first.textStyle->pathOffset, 0.2 + 20 / width, 1e-6);
    EXPECT_FALSE(stage.textSlide().isRunning());

    // A click without travel leaves nothing behind.
    send(QEvent::MouseButtonPress, middle);
    send(QEvent::MouseButtonRelease, middle);
    EXPECT_EQ(clipCommits.size(), 1);
    EXPECT_FALSE(stage.textSlide().isRunning());
    EXPECT_TRUE(stage.state().liveClipOverrides.isEmpty());
}

} // namespace
} // namespace velotrine::test
