#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/StageCanvasCopy.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Chrome/StageLoadingEnvironment.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace velotrine::test {
namespace {

PreviewLoader::Environment fakeEnvironment()
{
    return { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, std::make_shared<FakeMediaProbe>(),
        [](std::function<std::function<void()>()>) {} };
}

VelotrineProject recordedProject(const QString& screenPath)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    MediaReference screen = exportMedia(screenPath, QSize(1920, 1080), 10);
    project.media = { screen };
    project.timeline.clips = { exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id) };
    return project;
}

// A 1000 x 700 stage with fake players, over a recorded project in an empty package.
class PreviewPlayerWidget : public ::testing::Test {
protected:
    PreviewPlayerWidget()
    {
        stage.resize(1000, 700);
        inputs.packageURL = package.path();
        inputs.project = recordedProject(QStringLiteral("Media/screen.mov"));
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session, fakeEnvironment() };
    PreviewPlayerInputs inputs;
};

TEST(PreviewStatusMessageTest, reasonSaysWhatIsMissing)
{
    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media"));
    QFile present(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    PreviewPlayerInputs inputs;
    inputs.project = recordedProject(QStringLiteral("Media/screen.mov"));
    struct Case {
        QString package;
        std::optional<QString> path;
        QString reason;
    };
    for (const Case& c :
        { Case { QString(), QStringLiteral("Media/screen.mov"), QStringLiteral("No project package open") },
            Case { package.path(), QStringLiteral("Media/gone.mov"), QStringLiteral("Missing file:\nMedia/gone.mov") },
            Case { package.path(), QStringLiteral("../outside.mov"), QStringLiteral("Missing file:\n../outside.mov") },
            Case { package.path(), QStringLiteral("Media/screen.mov"), QStringLiteral("No preview") } }) {
        inputs.packageURL = c.package;
        EXPECT_EQ(PreviewStatusMessage::missingPreviewReason(inputs, c.path), c.reason);
    }
}

// A load held on its worker, then a load that finds the recording gone and tears the player
// down: when the held load ends, the stage says what is missing instead of loading for ever.
TEST(PreviewPlayerLoadingNotice, aLoadEndingAfterATeardownLeavesTheMissingFileNotice)
{
    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media"));
    QFile recording(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov")));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.close();
    std::vector<std::function<std::function<void()>()>> held;
    PreviewLoader::Environment environment = fakeEnvironment();
    environment.runTask = [&held](std::function<std::function<void()>()> work) { held.push_back(std::move(work)); };
    TimelineTestSession testSession;
    PreviewPlayer stage(testSession.session(), environment);
    PreviewPlayerInputs inputs;
    inputs.packageURL = package.path();
    inputs.project = recordedProject(QStringLiteral("Media/screen.mov"));
    stage.resize(400, 300);
    stage.setInputs(inputs);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    ASSERT_FALSE(held.empty()) << "showing the stage loads at once";
    const std::size_t started = held.size();
    EXPECT_EQ(stage.statusMessage(), QStringLiteral("Loading preview…"));

    inputs.project->media.first().relativePath = QStringLiteral("Media/gone.mov");
    stage.setInputs(inputs);
    ASSERT_EQ(held.size(), started) << "no picture file: no load, the player torn down";
    EXPECT_EQ(stage.statusMessage(), QStringLiteral("Loading preview…")) << "the held load still runs";

    for (auto& task : held)
        task()();
    EXPECT_EQ(stage.statusMessage(), QStringLiteral("Missing file:\nMedia/gone.mov"));
    EXPECT_FALSE(stage.isSpinnerRunning());
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        stage.grab().save(QDir(out).filePath(QStringLiteral("preview-stage-missing-after-load.png")));
}

// The pixel of the stage's last painted canvas at the canvas's centre (none before a paint).
QColor paintedCanvasCentre(const PreviewPlayer& stage)
{
    const QImage& image = stage.canvasImage();
    const QRectF placed = stage.canvasImageRect();
    if (image.isNull() || placed.isEmpty())
        return {};
    const QPoint centre
        = ((stage.geometry().fitted.center() - placed.topLeft()) * (image.width() / placed.width())).toPoint();
    return image.rect().contains(centre) ? image.pixelColor(centre) : QColor();
}

// The load ends after the stage was shown at its size, after it was hidden and shown again (the
// Library and back) or before the stage has its size; then the new player's first picture comes
// in, as the real one posts it after taking the item. Without any other input the stage shows
// it on the plate, not the background alone.
TEST(PreviewPlayerFirstPicture, theStageShowsTheRecordingWhereverTheLoadEnds)
{
    enum class LoadEnds { afterTheStageShowedAtItsSize, afterTheStageWasHiddenAndShownAgain, beforeTheStageHasItsSize };
    for (const LoadEnds ends : { LoadEnds::afterTheStageShowedAtItsSize, LoadEnds::afterTheStageWasHiddenAndShownAgain,
             LoadEnds::beforeTheStageHasItsSize }) {
        SCOPED_TRACE(int(ends));
        QTemporaryDir package;
        std::vector<std::function<std::function<void()>()>> held;
        PreviewLoader::Environment environment = stageLoadingEnvironment(package.path());
        environment.runTask = [&held](std::function<std::function<void()>()> work) { held.push_back(std::move(work)); };
        const auto endLoads = [&held] {
            for (auto& task : std::exchange(held, {}))
                task()();
        };
        TimelineTestSession testSession;
        PreviewPlayer stage(testSession.session(), environment);
        PreviewPlayerInputs inputs;
        inputs.packageURL = package.path();
        inputs.project = recordedProject(QStringLiteral("Media/screen.mov"));
        stage.setInputs(inputs);
        stage.resize(ends == LoadEnds::beforeTheStageHasItsSize ? QSize(40, 30) : QSize(1000, 700));
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        ASSERT_FALSE(held.empty()) << "showing the stage loads";
        if (ends == LoadEnds::afterTheStageWasHiddenAndShownAgain) {
            endLoads();
            stage.hide(); // the Library over the editor: the player goes
            ASSERT_TRUE(test::waitUntil([&] { return !stage.state().player; }));
            stage.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
            ASSERT_FALSE(held.empty()) << "showing the stage again loads again";
        }
        endLoads();
        auto* player = static_cast<FakePreviewMediaPlayer*>(stage.state().player.get());
        ASSERT_TRUE(player && player->hasCurrentItem());
        if (ends == LoadEnds::beforeTheStageHasItsSize)
            stage.resize(1000, 700);
        ASSERT_TRUE(test::waitUntil([&] { return paintedCanvasCentre(stage).isValid(); }));
        EXPECT_NE(paintedCanvasCentre(stage), QColor(Qt::green));

        QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::green);
        player->setFrames({ { player->currentItem()->screenVideoTrackId, picture } });
        EXPECT_TRUE(test::waitUntil([&] { return paintedCanvasCentre(stage) == QColor(Qt::green); }))
            << paintedCanvasCentre(stage).name().toStdString();
    }
}

TEST_F(PreviewPlayerWidget, fitsTheCanvasAndShowsWhyThereIsNoPreview)
{
    stage.setInputs(inputs);
    EXPECT_EQ(stage.geometry().fitted, QRectF(38, 94.9375, 946, 532.125));
    EXPECT_FALSE(stage.layerStack().trackOrder().isEmpty());

    const QImage shot = stage.grab().toImage();
    const QString out = qEnvironmentVariable("VELOTRINE_SHOTS");
    if (!out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("preview-stage.png")));
    ASSERT_FALSE(stage.canvasImage().isNull()) << "the renderer drew the canvas";
    // The surround is the gutter colour; the canvas shows the project's background.
    EXPECT_NE(shot.pixel(5, 5), shot.pixel(500, 130));
}

// The stage paints opaquely, so its surround is laid over whatever an earlier paint left
// there: it must cover it whole, paint after paint.
TEST_F(PreviewPlayerWidget, theSurroundCoversWhatWasUnderItWhole)
{
    stage.setInputs(inputs);
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QColor expected = composedOver(palette.canvasGutter, palette.surface);
    for (const QColor ghost : { QColor(Qt::red), QColor(Qt::black), QColor(Qt::white) }) {
        QImage target(stage.size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(ghost);
        for (int paint = 0; paint < 3; ++paint) {
            stage.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
            const QColor shown = target.pixelColor(5, 5);
            EXPECT_NEAR(shown.red(), expected.red(), 1) << qPrintable(ghost.name()) << " paint " << paint;
            EXPECT_NEAR(shown.green(), expected.green(), 1) << qPrintable(ghost.name());
            EXPECT_NEAR(shown.blue(), expected.blue(), 1) << qPrintable(ghost.name());
            EXPECT_EQ(shown.alpha(), 255);
        }
    }
}

// A layer over the canvas's right edge shows in the bleed band of a canvas that does not clip
// its content, and is cut at the rounded frame of one that does.
TEST_F(PreviewPlayerWidget, aLayerOverTheEdgeShowsBesideTheCanvasUnlessItClips)
{
    inputs.project->timeline.clips.clear();
    TimelineClip shape = solidShapeClip(ShapeClipStyle::Kind::rectangle, QStringLiteral("#FF0000"), 0.3);
    shape.transform.x = 1.0;
    inputs.project->timeline.clips = { shape };
    for (const bool clips : { false, true }) {
        inputs.project->canvas.clipContent = clips;
        stage.setInputs(inputs);
        const QRectF canvas = stage.geometry().fitted;
        const QImage shot = stage.grab().toImage();
        const QString out = qEnvironmentVariable("VELOTRINE_SHOTS");
        if (!out.isEmpty())
            shot.save(QDir(out).filePath(
                clips ? QStringLiteral("preview-stage-clipped.png") : QStringLiteral("preview-stage-overhang.png")));
        // Off the centre line, where the faint snap line lies over the canvas.
        const QPoint inside(int(canvas.right()) - 20, int(canvas.center().y()) + 20);
        const QPoint beside(int(canvas.right()) + 8, int(canvas.center().y()) + 20);
        EXPECT_EQ(QColor(shot.pixel(inside)), QColor(Qt::red)) << clips;
        EXPECT_EQ(QColor(shot.pixel(beside)) == QColor(Qt::red), !clips) << clips;
    }
}

// The stage copies only the part of its canvas picture that holds pixels: beside the canvas,
// where a translucent layer comes and goes paint after paint, the stage shows exactly the whole
// picture laid over the surround.
TEST_F(PreviewPlayerWidget, besideTheCanvasTheStageShowsItsWholePictureOverTheSurroundPaintAfterPaint)
{
    inputs.project->canvas.clipContent = false;
    TimelineClip shape = solidShapeClip(ShapeClipStyle::Kind::ellipse, QStringLiteral("#FF0000"), 0.3, 0.6);
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QColor surround = composedOver(palette.canvasGutter, palette.surface);
    const struct {
        const char* where;
        double x;
        double y;
    } places[] = { { "over the right edge", 1.0, 0.5 }, { "inside", 0.5, 0.5 }, { "over the bottom edge", 0.7, 1.0 },
        { "inside again", 0.4, 0.4 }, { "over the right edge, lower", 1.05, 0.8 } };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        shape.transform.x = place.x;
        shape.transform.y = place.y;
        inputs.project->timeline.clips = { shape };
        stage.setInputs(inputs);
        const QImage shot = stage.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage& picture = stage.canvasImage();
        ASSERT_FALSE(picture.isNull());
        QImage expected(shot.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(surround);
        const QPoint origin(
            int(std::lround(stage.canvasImageRect().x())), int(std::lround(stage.canvasImageRect().y())));
        {
            QPainter painter(&expected);
            painter.drawImage(origin, picture);
        }
        // Right of and below the canvas, clear of its outline: only the picture and the surround.
        const QRectF canvas = stage.geometry().fitted;
        const QRect right = QRect(QPoint(int(canvas.right()) + 3, 0), QPoint(shot.width() - 1, shot.height() - 1));
        const QRect below = QRect(QPoint(0, int(canvas.bottom()) + 3), QPoint(shot.width() - 1, shot.height() - 1));
        int differing = 0;
        int shown = 0;
        for (const QRect& part : { right, below }) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    differing += shot.pixel(x, y) != expected.pixel(x, y);
                    shown += shot.pixel(x, y) != surround.rgba();
                }
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(shown > 0, place.x >= 1 || place.y >= 1) << "the layer shows in the band only while it lies there";
    }
}

// A picture laid straight into the stage's raster image (its rows of opaque canvas copied) paints
// every pixel the whole drawing paints, the surround filled under the picture and the picture
// blended over it: over an opaque and a translucent canvas, with a band and a layer over the
// edge or clipped to the rounded frame, paint after paint over what the last paint left; and a
// paint of a part of the stage is the whole drawing's there.
TEST_F(PreviewPlayerWidget, aPictureLaidStraightPaintsWhatTheWholeDrawingPaints)
{
    TimelineClip shape = solidShapeClip(ShapeClipStyle::Kind::ellipse, QStringLiteral("#FF0000"), 0.3, 0.6);
    shape.transform.x = 1.0;
    const struct {
        const char* name;
        bool clips;
        QString background;
        double cornerRadius = 0;
    } cases[] = {
        { "a band and an opaque canvas", false, QStringLiteral("#1C1C1E") },
        { "clipped to the rounded frame", true, QStringLiteral("#1C1C1E") },
        { "a translucent canvas", false, QStringLiteral("#1C1C1E80") },
        // Opaque rows between rows with clear corners, beside a band.
        { "a band and rounded background corners", false, QStringLiteral("#1C1C1E"), 90 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        inputs.project->canvas.clipContent = c.clips;
        inputs.project->canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        inputs.project->canvas.backgroundColorHex = c.background;
        inputs.project->canvas.backgroundCornerRadius = c.cornerRadius;
        inputs.project->timeline.clips = { shape };
        stage.setInputs(inputs);
        for (const QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied }) {
            QImage straight(stage.size(), format);
            QImage whole(stage.size(), format);
            for (QImage* target : { &straight, &whole })
                target->fill(Qt::magenta); // what an earlier paint left
            const std::uint64_t laid = StageCanvasCopy::laidCount();
            for (int paint = 0; paint < 2; ++paint)
                stage.render(&straight, QPoint(), QRegion(), QWidget::DrawChildren);
            EXPECT_EQ(StageCanvasCopy::laidCount(), laid + 2) << "laid straight";
            StageCanvasCopy::setAllowed(false);
            stage.render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
            StageCanvasCopy::setAllowed(true);
            EXPECT_EQ(StageCanvasCopy::laidCount(), laid + 2) << "the whole drawing";
            EXPECT_EQ(straight, whole) << "format " << int(format);
            // A paint of a part of the stage lays nothing straight: the rest is left as it was.
            const QRegion part(QRect(20, 20, 300, 200));
            for (QImage* target : { &straight, &whole })
                target->fill(Qt::magenta);
            stage.render(&straight, QPoint(), part, QWidget::DrawChildren);
            EXPECT_EQ(StageCanvasCopy::laidCount(), laid + 2) << "a part";
            StageCanvasCopy::setAllowed(false);
            stage.render(&whole, QPoint(), part, QWidget::DrawChildren);
            StageCanvasCopy::setAllowed(true);
            EXPECT_EQ(straight, whole) << "a part, format " << int(format);
        }
    }
}

TEST_F(PreviewPlayerWidget, dropsReportWhereOnTheCanvasTheyLanded)
{
    inputs.project->canvas.clipContent = false; // a bleed margin around the canvas
    QList<std::tuple<QList<QUuid>, double, double>> dropped;
    inputs.onDropMediaAtCanvas = [&](const QList<QUuid>& ids, double x, double y) { dropped.append({ ids, x, y }); };
    stage.setInputs(inputs);
    const QRectF canvas = stage.geometry().fitted;
    ASSERT_GT(stage.geometry().bleedMargin, 30);

    const QUuid id = QUuid::createUuid();
    QMimeData data;
    data.setText(QStringLiteral("velotrine-media:") + id.toString(QUuid::WithoutBraces));
    // Qt hands a drop to the widget that accepted the drag's entry.
    const auto dropAt = [&](QPointF at) {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&stage, &enter);
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&stage, &event);
        return enter.isAccepted() && event.isAccepted();
    };
    EXPECT_TRUE(dropAt(canvas.center()));
    EXPECT_TRUE(dropAt(QPointF(canvas.left() - 10, canvas.center().y())));
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(std::get<0>(dropped[0]), QList<QUuid> { id });
    EXPECT_DOUBLE_EQ(std::get<1>(dropped[0]), 0.5);
    EXPECT_DOUBLE_EQ(std::get<2>(dropped[0]), 0.5);
    EXPECT_DOUBLE_EQ(std::get<1>(dropped[1]), 0) << "the left bleed margin reads as x 0";

    inputs.canvasTool = CanvasEditTool::pen;
    stage.setInputs(inputs);
    dropAt(canvas.center());
    EXPECT_EQ(dropped.size(), 2) << "the pen tool refuses drops";
}

} // namespace
} // namespace velotrine::test
