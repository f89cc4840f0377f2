#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/Layers/ScreenLayerViews.h"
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

// A shown stage over a recording at its default pose with two image overlays, the plate and
// both overlays selected.
class PreviewStagePlateChromeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.snapToGuides = false;
        const MediaReference screen = exportMedia(QStringLiteral("Media/screen.mov"), QSize(1920, 1080), 10);
        const MediaReference logo = exportMedia(QStringLiteral("Media/logo.png"), QSize(400, 300));
        project.media = { screen, logo };
        plate = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id);
        project.timeline.clips = { plate };
        for (double x : { 0.2, 0.8 }) {
            TimelineClip overlay = exportClip(ClipKind::image, TrackKind::overlays, 0, 10, logo.id, 1);
            overlay.transform.x = x;
            overlay.transform.y = 0.2;
            overlay.transform.width = 0.1;
            overlay.transform.height = 0.1;
            project.timeline.clips.append(overlay);
            overlays.append(overlay);
        }
        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.selectedClipIDs = { plate.id, overlays[0].id, overlays[1].id };
        inputs.onCommitClip = [this](const TimelineClip& after, const TimelineClip& before) {
            commits.append({ after, before });
        };
        stage.resize(1000, 700);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        stage.setInputs(inputs);
    }
    void TearDown() override { stage.hide(); }

    // The plate's chrome entry, once the player is in.
    std::optional<CanvasChromeGeometry> plateChrome() const
    {
        for (const CanvasChromeHost::Entry& entry : stage.chromeHost().entries())
            if (entry.identity.endsWith(ScreenCanvasLayerView::kIdentity))
                return entry.geometry;
        return std::nullopt;
    }
    void send(QEvent::Type type, QPointF where)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, where, stage.mapToGlobal(where), button, buttons, Qt::NoModifier);
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(&stage, &event);
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session, stageLoadingEnvironment(package.path()) };
    PreviewPlayerInputs inputs;
    TimelineClip plate;
    QList<TimelineClip> overlays;
    QList<std::pair<TimelineClip, TimelineClip>> commits; // (after, before)
    quint64 timestamp = 100;
};

// A corner resize of the plate reports the plate alone: the other selected layers stay.
TEST_F(PreviewStagePlateChromeTest, aPlateResizeLeavesTheRestOfTheSelectionInPlace)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return plateChrome().has_value(); }, 10000));
    const CanvasChromeGeometry g = *plateChrome();
    const QPointF corner = g.localToWidget().map(QPointF(g.boxWidth(), g.boxHeight()));
    send(QEvent::MouseButtonPress, corner);
    EXPECT_EQ(stage.chromeHost().chrome().dragKind(), CanvasLayerResizeChrome::DragKind::resizeCorner);
    EXPECT_FALSE(session.canvasBridge().isMoving());
    send(QEvent::MouseMove, corner - QPointF(60, 0));
    EXPECT_TRUE(stage.state().liveClipOverrides.contains(plate.id));
    EXPECT_FALSE(stage.state().liveClipOverrides.contains(overlays[0].id));
    EXPECT_FALSE(stage.state().liveClipOverrides.contains(overlays[1].id));
    send(QEvent::MouseButtonRelease, corner - QPointF(60, 0));
    ASSERT_EQ(commits.size(), 1) << "the plate alone";
    EXPECT_EQ(commits[0].first.id, plate.id);
    EXPECT_LT(commits[0].first.transform.width, 0.999);
    EXPECT_NEAR(commits[0].first.transform.width / commits[0].first.transform.height, 1, 1e-6)
        << "a 16:9 plate on a 16:9 canvas keeps its aspect";
}

// The active screen clip changing under a gesture drops it: nothing is committed and the live
// pose goes.
TEST_F(PreviewStagePlateChromeTest, aScreenClipChangeUnderTheGestureDropsIt)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return plateChrome().has_value(); }, 10000));
    const CanvasChromeGeometry g = *plateChrome();
    const QPointF corner = g.localToWidget().map(QPointF(0, 0));
    send(QEvent::MouseButtonPress, corner);
    send(QEvent::MouseMove, corner + QPointF(40, 0));
    ASSERT_TRUE(stage.state().liveClipOverrides.contains(plate.id));
    TimelineClip other = plate;
    other.id = QUuid::createUuid();
    inputs.project->timeline.clips[0] = other;
    inputs.selectedClipIDs = { overlays[0].id };
    stage.setInputs(inputs);
    EXPECT_FALSE(stage.chromeHost().isGestureRunning());
    EXPECT_FALSE(stage.state().liveClipOverrides.contains(plate.id));
    send(QEvent::MouseButtonRelease, corner + QPointF(40, 0));
    EXPECT_TRUE(commits.isEmpty());
}

} // namespace
} // namespace velotrine::test
