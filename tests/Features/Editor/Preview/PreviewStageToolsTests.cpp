#include "Features/Editor/Preview/CanvasGuidesOverlay.h"
#include "Features/Editor/Preview/CanvasManipulationContext.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/EditorSession/CanvasSnapSession.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/PreviewPenBar.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewSessionWatch.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Features/Editor/Preview/PreviewViewGestures.h"
#include "Features/Editor/Preview/PreviewZoomTargetPicker.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/CanvasPickMenu.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"
#include "Support/PaintedRegions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

PreviewLoader::Environment stalledEnvironment()
{
    // Loads start and never finish: the stage stays in its loading notice.
    return { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, std::make_shared<FakeMediaProbe>(),
        [](std::function<std::function<void()>()>) {} };
}

VelotrineProject recordedProject()
{
    VelotrineProject project;
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    MediaReference screen = exportMedia(QStringLiteral("Media/screen.mov"), QSize(1920, 1080), 10);
    project.media = { screen };
    project.timeline.clips = { exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id) };
    return project;
}

// A shown 1000 x 700 stage over a recorded project.
class PreviewStageToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(package.path()).mkpath(QStringLiteral("Media"));
        QFile file(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        inputs.packageURL = package.path();
        inputs.project = recordedProject();
        stage.resize(1000, 700);
        stage.setInputs(inputs);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    }

    void mouse(QEvent::Type type, QPointF where, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, where, stage.mapToGlobal(where), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&stage, &event);
    }
    void pinch(Qt::NativeGestureType type, double value)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(500, 350),
            QPointF(500, 350), stage.mapToGlobal(QPointF(500, 350)), value, QPointF());
        QApplication::sendEvent(&stage, &event);
    }
    // The view gestures publish with the next display frame; a frame without change ends them.
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return !stage.viewGestures().isGestureRunning(); }));
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session, stalledEnvironment() };
    PreviewPlayerInputs inputs;
};

TEST_F(PreviewStageToolsTest, pinchAndMiddleDragZoomAndPanTheView)
{
    struct Case {
        double from;
        double delta; // Qt's: the step is 1 + delta
        double expected;
    };
    for (const Case& c : { Case { 2, 2, 4 }, Case { 1, -0.9, 0.25 }, Case { 1, 0.5, 1.5 } }) {
        PreviewSessionEdits::setView(session, c.from, session.state().previewViewOffset);
        pinch(Qt::BeginNativeGesture, 0);
        pinch(Qt::ZoomNativeGesture, c.delta);
        settle();
        EXPECT_DOUBLE_EQ(session.state().previewViewScale, c.expected) << c.from << " + " << c.delta;
        pinch(Qt::EndNativeGesture, 0);
    }
    pinch(Qt::ZoomNativeGesture, 1);
    settle();
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 3) << "the next pinch starts from the scale reached";
    pinch(Qt::EndNativeGesture, 0);

    PreviewSessionEdits::setView(session, session.state().previewViewScale, QSizeF(5, 5));
    mouse(QEvent::MouseButtonPress, { 300, 300 }, Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, { 301, 300 }, Qt::NoButton, Qt::MiddleButton);
    settle();
    EXPECT_EQ(session.state().previewViewOffset, QSizeF(5, 5)) << "under 2 points nothing pans";
    mouse(QEvent::MouseMove, { 330, 310 }, Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, { 330, 310 }, Qt::MiddleButton, Qt::NoButton);
    settle();
    EXPECT_EQ(session.state().previewViewOffset, QSizeF(35, 15));
    mouse(QEvent::MouseButtonPress, { 0, 0 }, Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, { -10, 0 }, Qt::NoButton, Qt::MiddleButton | Qt::LeftButton);
    settle();
    EXPECT_EQ(session.state().previewViewOffset, QSizeF(35, 15)) << "only the middle button alone pans";
    mouse(QEvent::MouseMove, { -10, 0 }, Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, { -10, 0 }, Qt::MiddleButton, Qt::NoButton);
    settle();
    EXPECT_EQ(session.state().previewViewOffset, QSizeF(25, 15)) << "the next drag starts from the offset reached";
    EXPECT_EQ(session.canvasBridge().layout().contentRect, stage.geometry().fitted) << "the bridge keeps scale 1 rects";

    inputs.presentationPreview = true;
    stage.setInputs(inputs);
    PreviewSessionEdits::setView(session, 1, session.state().previewViewOffset);
    pinch(Qt::ZoomNativeGesture, 1);
    settle();
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 1) << "no gestures in presentation";
}

// Where there is no pinch, Ctrl or Alt with the wheel zooms about the pointer and a touchpad's
// scroll pans; a plain mouse wheel is left to what lies below.
TEST_F(PreviewStageToolsTest, theWheelZoomsAboutThePointerAndATouchpadScrollPans)
{
    const auto wheel = [&](QPointF at, QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, stage.mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&stage, &event);
        settle();
        return event.isAccepted();
    };
    const QPointF centre(500, 350);
    EXPECT_TRUE(wheel(centre, {}, { 0, 120 }, Qt::ControlModifier));
    EXPECT_NEAR(session.state().previewViewScale, std::exp(0.08), 1e-9) << "one notch about the centre";
    EXPECT_EQ(session.state().previewViewOffset, QSizeF(0, 0));

    // The content point under the pointer stays under it.
    const QPointF pointer(700, 200);
    const auto content = [&](QPointF p) {
        const QSizeF o = session.state().previewViewOffset;
        return (p - centre - QPointF(o.width(), o.height())) / session.state().previewViewScale;
    };
    const QPointF before = content(pointer);
    EXPECT_TRUE(wheel(pointer, {}, { 0, -360 }, Qt::AltModifier));
    EXPECT_NEAR(session.state().previewViewScale, std::exp(0.08) * std::exp(-0.24), 1e-9);
    EXPECT_NEAR(content(pointer).x(), before.x(), 1e-9);
    EXPECT_NEAR(content(pointer).y(), before.y(), 1e-9);
    EXPECT_TRUE(wheel(pointer, {}, { -360, 0 }, Qt::AltModifier)) << "Qt's sideways Alt wheel";
    EXPECT_NEAR(session.state().previewViewScale, std::exp(0.08) * std::exp(-0.48), 1e-9);

    for (int i = 0; i < 40; ++i)
        wheel(centre, {}, { 0, 1200 }, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 4) << "at most 4";

    const QSizeF offset = session.state().previewViewOffset;
    EXPECT_FALSE(wheel(centre, {}, { 0, 120 }, Qt::NoModifier)) << "a plain wheel is not ours";
    EXPECT_EQ(session.state().previewViewOffset, offset);
    EXPECT_TRUE(wheel(centre, { 5, -3 }, { 5, -3 }, Qt::NoModifier));
    EXPECT_EQ(session.state().previewViewOffset, offset + QSizeF(5, -3)) << "a touchpad scroll pans";
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 4);

    inputs.presentationPreview = true;
    stage.setInputs(inputs);
    EXPECT_FALSE(wheel(centre, {}, { 0, -120 }, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 4) << "no gestures in presentation";
}

// The arithmetic of each scroll, as a table: (modifiers, pixels, notches) from scale 1 and
// offset 0 at the pointer (700, 200); the content point under the pointer stays put.
TEST_F(PreviewStageToolsTest, scrollsZoomOrPanByTheirModifiersAndDeltas)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        QPoint pixels;
        QPoint angle;
        bool accepted;
        double scale;
        QSizeF panned; // when the scale stays 1
    };
    const Case cases[] = {
        { Qt::ControlModifier, { 0, 1 }, { 0, 1 }, true, std::exp(0.008), { 0, 0 } }, // a touchpad step
        { Qt::AltModifier, { 0, 1 }, { 0, 1 }, true, std::exp(0.008), { 0, 0 } },
        { Qt::MetaModifier, { 0, 1 }, { 0, 1 }, true, 1, { 0, 1 } }, // Meta alone pans like no modifier
        { Qt::ShiftModifier, { 3, -2 }, { 3, -2 }, true, 1, { 3, -2 } },
        { Qt::NoModifier, { 3, -2 }, { 3, -2 }, true, 1, { 3, -2 } }, // a touchpad scroll pans
        { Qt::ControlModifier, {}, { 0, 120 }, true, std::exp(0.08), { 0, 0 } }, // a wheel notch
        { Qt::NoModifier, {}, { 0, 120 }, false, 1, { 0, 0 } }, // passed on, no pan
    };
    const QPointF centre(500, 350);
    const QPointF pointer(700, 200);
    for (const Case& c : cases) {
        PreviewSessionEdits::setView(session, 1, QSizeF(0, 0));
        QWheelEvent event(pointer, stage.mapToGlobal(pointer), c.pixels, c.angle, Qt::NoButton, c.modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(&stage, &event);
        settle();
        EXPECT_EQ(event.isAccepted(), c.accepted) << int(c.modifiers) << " " << c.angle.y();
        EXPECT_NEAR(session.state().previewViewScale, c.scale, 1e-9) << int(c.modifiers);
        if (c.scale == 1) {
            EXPECT_EQ(session.state().previewViewOffset, c.panned) << int(c.modifiers);
        } else {
            const QSizeF o = session.state().previewViewOffset;
            const QPointF content
                = (pointer - centre - QPointF(o.width(), o.height())) / session.state().previewViewScale;
            EXPECT_NEAR(content.x(), pointer.x() - centre.x(), 1e-9) << "the point under the pointer stays";
            EXPECT_NEAR(content.y(), pointer.y() - centre.y(), 1e-9);
        }
    }
}

// However fast the events come, the view is handed to the session at most once per display
// frame; the limits and resets behave as the editor expects.
TEST_F(PreviewStageToolsTest, theViewIsPublishedAtMostOncePerFrame)
{
    int updates = 0;
    PreviewSessionWatch watch(session);
    QObject::connect(&watch, &PreviewSessionWatch::viewChanged, &stage, [&] { ++updates; });
    const QPointF centre(500, 350);
    const auto wheel = [&](QPoint pixels, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(
            centre, stage.mapToGlobal(centre), pixels, pixels, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&stage, &event);
    };
    for (int i = 0; i < 20; ++i)
        wheel({ 0, 2 }, Qt::ControlModifier); // within one frame: no event loop turns between them
    EXPECT_EQ(updates, 0) << "nothing before the frame";
    EXPECT_NEAR(stage.viewGestures().scale(), std::exp(0.008 * 2 * 20), 1e-9) << "the working scale moves at once";
    settle();
    EXPECT_EQ(updates, 1) << "20 wheel events in one frame give one stage update";
    EXPECT_NEAR(session.state().previewViewScale, std::exp(0.32), 1e-9);

    // While idle the editor's reset is taken at once; during a gesture the working values win.
    PreviewSessionEdits::setView(session, 1, QSizeF(0, 0));
    wheel({ 0, 3 }, Qt::NoModifier);
    EXPECT_EQ(stage.viewGestures().offset(), QSizeF(0, 3)) << "started from the reset";
    PreviewSessionEdits::setView(session, 2, QSizeF(9, 9)); // from elsewhere, mid-gesture
    settle();
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 1);
    EXPECT_EQ(session.state().previewViewOffset, QSizeF(0, 3)) << "published on the next frame";

    // At the limit a scroll publishes nothing; the zoom key publishes the values once.
    PreviewSessionEdits::setView(session, 4, QSizeF(0, 0));
    const int before = stage.viewGestures().publishCount();
    wheel({ 0, 5 }, Qt::ControlModifier);
    settle();
    EXPECT_EQ(stage.viewGestures().publishCount(), before);
    stage.zoomFromKeyboard(1.25);
    EXPECT_EQ(stage.viewGestures().publishCount(), before + 1);
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 4);
    EXPECT_FALSE(stage.viewGestures().isGestureRunning());
    PreviewSessionEdits::setView(session, 0.3, QSizeF(0, 0));
    stage.zoomFromKeyboard(0.8);
    EXPECT_DOUBLE_EQ(session.state().previewViewScale, 0.25) << "published at once, within the limits";
}

// The rulers and the guides' bands come before the layers: a press there drags the guide,
// selects nothing and opens no layer menu; a change of the guides alone rebuilds nothing.
TEST_F(PreviewStageToolsTest, guideBandsTakePressesBeforeTheLayers)
{
    QList<CanvasSettings> lives;
    QList<std::pair<CanvasSettings, CanvasSettings>> commits;
    int selections = 0;
    inputs.project->canvas.showRulers = true;
    inputs.project->canvas.showGuides = true;
    inputs.project->canvas.guides = { CanvasGuide { QUuid::createUuid(), CanvasGuide::Orientation::vertical, 0.5 } };
    inputs.onLiveCanvas = [&](const CanvasSettings& s) { lives.append(s); };
    inputs.onCommitCanvas = [&](const CanvasSettings& s, const CanvasSettings& b) { commits.append({ s, b }); };
    inputs.onSelectClip = [&](const QUuid&) { ++selections; };
    inputs.onSelectClips = [&](const QSet<QUuid>&) { ++selections; };
    stage.setInputs(inputs);
    ASSERT_EQ(session.canvasBridge().catcher(), &stage);
    const QRectF fitted = stage.geometry().fitted;
    const QPointF band(fitted.center().x() + 3, fitted.center().y());
    const QPointF layer(fitted.left() + fitted.width() * 0.3, fitted.center().y());

    CanvasPress press;
    press.catcherLocal = band;
    press.hit = &stage;
    EXPECT_FALSE(session.canvasBridge().handleLeftClick(press)) << "left to the stage";
    EXPECT_EQ(selections, 0);
    EXPECT_FALSE(CanvasPickMenu::handleContextPick(session.canvasBridge(), press)) << "no layer menu over a band";
    press.catcherLocal = layer;
    EXPECT_TRUE(session.canvasBridge().handleLeftClick(press)) << "elsewhere the bridge takes it";
    session.canvasBridge().handleDrag(layer, true);
    const int picked = selections;

    // A real drag on the band moves the guide.
    const std::uint64_t refreshes = stage.refreshCount();
    mouse(QEvent::MouseButtonPress, band, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, band + QPointF(fitted.width() / 4, 0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, band + QPointF(fitted.width() / 4, 0), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(lives.size(), 1);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_NEAR(commits[0].first.guides[0].position, 0.75 + 3 / fitted.width(), 1e-9);
    EXPECT_EQ(commits[0].second, inputs.project->canvas);
    EXPECT_EQ(selections, picked) << "the band's drag selects nothing";

    // The host hands the new guides back: the chrome repaints, nothing is evaluated again.
    inputs.project->canvas = commits[0].first;
    stage.setInputs(inputs);
    EXPECT_EQ(stage.refreshCount(), refreshes);
    EXPECT_EQ(stage.guidesOverlay().canvas().guides, commits[0].first.guides);
    EXPECT_EQ(stage.manipulationContext().snap.guides, commits[0].first.guides) << "layers snap to the new guide";
    inputs.project->canvas.padding += 4;
    stage.setInputs(inputs);
    EXPECT_GT(stage.refreshCount(), refreshes) << "any other change of the canvas is evaluated";

    // The rulers' tooltip follows the pointer.
    mouse(QEvent::MouseMove, QPointF(fitted.left() + 100, fitted.top() - 8), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(stage.guidesTooltipText(), QStringLiteral("Drag down to add a horizontal guide"));
}

// A guide's drag step repaints only where the guide was and where it is (its line and its
// badge) over the kept picture, and what the window shows then is what a whole repaint draws;
// a flag of the rulers repaints all they cover.
TEST_F(PreviewStageToolsTest, aGuideStepRepaintsOnlyWhereTheGuideWasAndIs)
{
    // A canvas without a recording: no loading spinner repaints the stage meanwhile.
    inputs.project->timeline.clips.clear();
    inputs.project->media.clear();
    inputs.project->canvas.showRulers = true;
    inputs.project->canvas.showGuides = true;
    inputs.project->canvas.snapToGuides = true;
    inputs.project->canvas.guides = { CanvasGuide { QUuid::createUuid(), CanvasGuide::Orientation::vertical, 0.5 },
        CanvasGuide { QUuid::createUuid(), CanvasGuide::Orientation::horizontal, 0.4 } };
    // As the editor does: each live canvas comes back as the project's.
    const auto handBack = [&](const CanvasSettings& canvas) {
        inputs.project->canvas = canvas;
        stage.setInputs(inputs);
    };
    inputs.onLiveCanvas = handBack;
    inputs.onCommitCanvas = [&](const CanvasSettings& canvas, const CanvasSettings&) { handBack(canvas); };
    stage.setInputs(inputs);
    QApplication::processEvents();
    ASSERT_FALSE(stage.isSpinnerRunning());
    repaintUntilSettled(stage);
    const QRectF fitted = stage.geometry().fitted;
    const QPointF band(fitted.center().x(), fitted.top() + 100);

    PaintedRegions regions(stage);
    mouse(QEvent::MouseButtonPress, band, Qt::LeftButton, Qt::LeftButton);
    for (const double x : { 30.0, 60.0 }) {
        regions.painted = QRegion();
        mouse(QEvent::MouseMove, band + QPointF(x, 0), Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
        const QRect painted = regions.painted.boundingRect();
        EXPECT_LE(painted.left(), int(band.x() + x - 30) - 2) << "where it was, at " << x;
        EXPECT_GE(painted.right(), int(band.x() + x) + 2) << "where it is";
        EXPECT_LT(painted.width(), 30 + 80) << "the two lines and their badges";
        EXPECT_LE(painted.top(), int(fitted.top() - 18)) << "the badge in the gutter";
        EXPECT_GE(painted.bottom(), int(fitted.bottom()));
        EXPECT_TRUE(showsAWholeRepaint(stage)) << "at " << x;
    }
    mouse(QEvent::MouseButtonRelease, band + QPointF(60, 0), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_TRUE(showsAWholeRepaint(stage)) << "the badge of the guide let go";

    regions.painted = QRegion();
    inputs.project->canvas.snapToGuides = false;
    stage.setInputs(inputs);
    QApplication::processEvents();
    EXPECT_TRUE(regions.painted.boundingRect().contains(fitted.adjusted(-22, -22, 1, 1).toRect()))
        << "the snap lines go: all the rulers cover, the edge lines' outer halves too";
}

TEST_F(PreviewStageToolsTest, theZoomPickerGivesPointsOnTheVisibleRecording)
{
    const PreviewStageGeometry geometry = stage.geometry();
    const QSizeF canvas = geometry.fitted.size();
    const PreviewZoomTargetPicker plain(std::nullopt, 0, canvas, geometry.layout, geometry.canvas, QSizeF(1920, 1080));
    const QRectF plate = plain.plate();
    ASSERT_GT(plate.width(), 100);
    // A posed plate (off the full-canvas frame) that fits a 4:3 recording into its 16:9 box:
    // the cropped recording covers 0.2 ... 0.8 of the plate's width.
    TimelineClip cropped = inputs.project->timeline.clips.first();
    cropped.transform.width = 0.5;
    cropped.transform.height = 0.5;
    cropped.transform.contentFit = LayerTransform::ContentFit::fit;
    cropped.transform.cropLeft = 0.2;
    const PreviewZoomTargetPicker withCrop(cropped, 0, canvas, geometry.layout, geometry.canvas, QSizeF(1440, 1080));
    struct Case {
        const char* what;
        const PreviewZoomTargetPicker& picker;
        QPointF click;
        QPointF expected;
    };
    const Case cases[] = {
        { "the plate's top-left corner", plain, plate.topLeft(), { 0, 0 } },
        { "10 points left of the plate", plain, plate.topLeft() + QPointF(-10, plate.height() / 2), { 0, 0.5 } },
        { "the plate's centre", plain, plate.center(), { 0.5, 0.5 } },
        { "the left fifth of a recording cropped by 0.2", withCrop,
            withCrop.plate().topLeft() + QPointF(withCrop.plate().width() * 0.1, 0), { 0.2, 0 } },
        { "past the recording's right edge", withCrop, withCrop.plate().topRight() + QPointF(5, 0), { 0.8, 0 } },
    };
    for (const Case& c : cases) {
        const QPointF target = c.picker.targetAt(c.click);
        EXPECT_NEAR(target.x(), c.expected.x(), 1e-6) << c.what;
        EXPECT_NEAR(target.y(), c.expected.y(), 1e-6) << c.what;
    }

    TimelineClip freeze = exportClip(ClipKind::freezeFrame, TrackKind::screen, 4, 2);
    EXPECT_DOUBLE_EQ(PreviewZoomTargetPicker::zoomSampleTime(freeze, true, 9, 1), 4);
    EXPECT_DOUBLE_EQ(PreviewZoomTargetPicker::zoomSampleTime(cropped, true, 9, 1), 9);
    EXPECT_DOUBLE_EQ(PreviewZoomTargetPicker::zoomSampleTime(cropped, false, 9, 1), 1);

    QList<QPointF> added;
    inputs.onAddZoomAt = [&](double x, double y) { added.append({ x, y }); };
    inputs.canvasTool = CanvasEditTool::pen;
    stage.setInputs(inputs);
    PreviewSessionEdits::setAddingZoom(session, true);
    EXPECT_TRUE(stage.showsZoomTargetPicker());
    EXPECT_FALSE(stage.penBar()->isVisible()) << "placing a zoom shows only the picker";
    const QPointF centre = geometry.fitted.topLeft() + stage.zoomTargetPicker().plate().center();
    mouse(QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(stage.cursor().shape(), Qt::CrossCursor);
    mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(added.isEmpty()) << "only the release counts";
    mouse(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(added.size(), 1);
    EXPECT_NEAR(added[0].x(), 0.5, 0.01);
    EXPECT_NEAR(added[0].y(), 0.5, 0.01);
    const QImage shot = stage.grab().toImage();
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("preview-stage-zoom-picker.png")));
}

TEST_F(PreviewStageToolsTest, thePenBarCountsPointsAndNeverTakesTheFocus)
{
    struct Case {
        int points;
        QString label;
        bool finishing;
    };
    for (const Case& c : { Case { 0, QStringLiteral("Pen · click or drag for curves"), false },
             Case { 1, QStringLiteral("Pen · 1 pts · drag for curves"), false },
             Case { 2, QStringLiteral("Pen · 2 pts · drag for curves"), true } }) {
        EXPECT_EQ(PreviewPenBar::labelFor(c.points), c.label);
    }
    int finished = 0;
    inputs.canvasTool = CanvasEditTool::pen;
    inputs.onPenFinish = [&] { ++finished; };
    stage.setInputs(inputs);
    PreviewPenBar* bar = stage.penBar();
    ASSERT_TRUE(bar->isVisible());
    PreviewSessionEdits::setPenDraftPoints(session, { PathPoint {} });
    EXPECT_EQ(bar->label(), QStringLiteral("Pen · 1 pts · drag for curves"));
    EXPECT_FALSE(bar->finishButton()->isVisible());
    EXPECT_TRUE(bar->cancelButton()->isVisible());
    PreviewSessionEdits::setPenDraftPoints(session, { PathPoint {}, PathPoint {} });
    EXPECT_TRUE(bar->finishButton()->isVisible());
    EXPECT_TRUE(bar->closeButton()->isVisible());
    stage.setFocus();
    QTest::mouseClick(bar->finishButton(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(stage.hasFocus()) << "the buttons never take the focus";
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton); // no callback: nothing happens
    EXPECT_NEAR(bar->geometry().center().x(), stage.geometry().fitted.center().x(), 1);
    EXPECT_EQ(bar->y(), int(std::lround(stage.geometry().fitted.top())) + 8);
    const QImage shot = stage.grab().toImage();
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("preview-stage-pen-bar.png")));
    inputs.canvasTool = CanvasEditTool::select;
    stage.setInputs(inputs);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(PreviewStageToolsTest, theLoadingSpinnerTurnsOnlyWhileTheNoticeShows)
{
    // The debounced load starts and stalls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.state().isLoadingPlayer; }, 30000));
    EXPECT_TRUE(stage.isSpinnerRunning());
    const QImage first = stage.grab().toImage();
    QImage later;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            later = stage.grab().toImage();
            return later != first;
        },
        30000))
        << "the spinner moved";
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        later.save(QDir(out).filePath(QStringLiteral("preview-stage-loading.png")));
    stage.hide();
    EXPECT_FALSE(stage.isSpinnerRunning());

    QImage a(200, 200, QImage::Format_ARGB32_Premultiplied);
    QImage b = a;
    a.fill(Qt::transparent);
    b.fill(Qt::transparent);
    for (auto [image, phase] : { std::pair { &a, 0.0 }, std::pair { &b, 0.25 } }) {
        QPainter painter(image);
        PreviewStatusMessage::paint(painter, QRectF(0, 0, 200, 200), true, QString(), phase);
    }
    EXPECT_NE(a, b);
}

TEST_F(PreviewStageToolsTest, aSecondStageTakesTheCatcherAndKeepsItsMoveSession)
{
    PreviewPlayer second(session, stalledEnvironment());
    second.resize(400, 300);
    second.setInputs(inputs);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_EQ(session.canvasBridge().catcher(), &second);
    EXPECT_EQ(session.canvasBridge().moveSession(), &second.moveSession());
    stage.hide();
    EXPECT_EQ(session.canvasBridge().moveSession(), &second.moveSession()) << "hiding the first leaves the second's";
    EXPECT_EQ(session.canvasBridge().catcher(), &second);

    PreviewPlayer presentation(session, stalledEnvironment());
    PreviewPlayerInputs full = inputs;
    full.presentationPreview = true;
    presentation.setInputs(full);
    presentation.show();
    EXPECT_EQ(session.canvasBridge().catcher(), &second) << "the full-screen preview takes no presses";
    second.hide();
    EXPECT_EQ(session.canvasBridge().moveSession(), nullptr);
    EXPECT_EQ(session.canvasBridge().catcher(), nullptr);
}

} // namespace
} // namespace velotrine::test
