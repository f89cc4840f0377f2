#include "Render/Frame/FrameRenderer.h"

#include "Core/Models/VelotrineProject.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/ExportFrameCaches.h"
#include "Render/Frame/ExportTestClips.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace velotrine::test {
namespace {

constexpr QSize kRendererCanvas(320, 240);

// The editor canvas's wishes of the renderer over a package with a 2 s test pattern movie
// (30 frames a second, each showing its index).
class FrameRendererCanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_package = new QTemporaryDir;
        QDir(s_package->path()).mkpath(QStringLiteral("Media/Imported"));
        TestPatternOptions options;
        options.size = kRendererCanvas;
        options.durationSeconds = 2;
        writeTestPattern(QDir(s_package->path()).filePath(QStringLiteral("Media/Imported/clip.mov")), options);
    }
    static void TearDownTestSuite()
    {
        delete s_package;
        s_package = nullptr;
    }
    void SetUp() override
    {
        ExportFrameRenderer::clearFrameCaches();
        PreviewFrameGrabCache::images().clear();
        movie = exportMedia(QStringLiteral("Media/Imported/clip.mov"), kRendererCanvas, 2);
        project.canvas = CanvasSettings::rawDefault();
        project.canvas.width = kRendererCanvas.width();
        project.canvas.height = kRendererCanvas.height();
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::transparent;
        project.media = { movie };
    }

    static QString moviePath() { return QDir(s_package->path()).filePath(QStringLiteral("Media/Imported/clip.mov")); }

    FrameRequest request(double seconds) const
    {
        FrameRequest r;
        r.snapshot = std::make_shared<const ExportRenderSnapshot>(
            ExportRenderSnapshot::make(project, s_package->path(), QSizeF(kRendererCanvas), 0,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
        r.compositionSeconds = seconds;
        r.renderSize = kRendererCanvas;
        r.layers = QList<FrameLayer> {};
        r.backgroundLook = GradientLook::onScreen;
        return r;
    }

    static inline QTemporaryDir* s_package = nullptr;
    MediaReference movie;
    VelotrineProject project;
};

// A keyframe ghost's video picture is the still of its file at its time, posed as its clip.
TEST_F(FrameRendererCanvasTest, aVideoStillGhostShowsTheFrameOfItsTime)
{
    TimelineClip clip = exportClip(ClipKind::broll, TrackKind::broll, 1, 2, movie.id);
    project.timeline.clips = { clip };
    FrameLayer ghost;
    ghost.kind = FrameLayerKind::videoStill;
    ghost.clipID = clip.id;
    ghost.seconds = 2;
    ghost.opacity = 1;
    ghost.stillPath = moviePath();
    ghost.stillSeconds = clip.sourceSeconds(2);
    ghost.stillMaxEdge = 320;
    ASSERT_DOUBLE_EQ(ghost.stillSeconds, 1);

    FrameRequest waited = request(0);
    waited.ghosts = { ghost };
    const QImage shown = FrameRenderer::render(waited);
    EXPECT_EQ(testPatternFrameIndex(shown.convertToFormat(QImage::Format_RGB32)), 30);

    // Faded, and placed by the clip's pose at the ghost's time.
    ghost.opacity = 0.28;
    LayerTransform half;
    half.x = 0.25;
    half.width = 0.5;
    half.height = 0.5;
    clip.transform = half;
    project.timeline.clips = { clip };
    FrameRequest faded = request(0);
    faded.ghosts = { ghost };
    const QImage small = FrameRenderer::render(faded);
    EXPECT_NEAR(qAlpha(small.pixel(80, 120)), 71, 3) << "the ghost's opacity";
    EXPECT_EQ(qAlpha(small.pixel(240, 120)), 0) << "nothing beside the posed box";

    // Read without waiting: nothing until it is in, then the canvas is told.
    PreviewFrameGrabCache::images().clear();
    ghost.stillSeconds = 1.5;
    std::atomic<int> arrived { 0 };
    FrameRequest later = request(0);
    later.ghosts = { ghost };
    later.onPictureArrived = [&] { ++arrived; };
    EXPECT_EQ(qAlpha(FrameRenderer::render(later).pixel(80, 120)), 0);
    QElapsedTimer timer;
    timer.start();
    while (arrived.load() == 0 && timer.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_EQ(arrived.load(), 1);
    EXPECT_GT(qAlpha(FrameRenderer::render(later).pixel(80, 120)), 60);

    later.ghosts.first().stillPath = QDir(s_package->path()).filePath(QStringLiteral("Media/none.mov"));
    EXPECT_EQ(qAlpha(FrameRenderer::render(later).pixel(80, 120)), 0) << "a missing file draws nothing";
}

// A reversed overlay on the canvas shows stills read off the paint: nothing until the first is
// in, then the newest one while the next is read; the export decodes its exact frame.
TEST_F(FrameRendererCanvasTest, aReversedOverlayOnTheCanvasShowsStillsWithoutDecodingInThePaint)
{
    TimelineClip clip = exportClip(ClipKind::broll, TrackKind::overlays, 0, 2, movie.id);
    clip.isReversed = true;
    project.timeline.clips = { clip };
    FrameLayer layer;
    layer.kind = FrameLayerKind::video;
    layer.clipID = clip.id;
    layer.seconds = 1.5;
    layer.stillPath = moviePath();
    layer.stillSeconds = clip.sourceSeconds(1.5);
    layer.stillMaxEdge = 320;
    ASSERT_DOUBLE_EQ(layer.stillSeconds, 0.5);

    FrameRequest exported = request(1.5);
    exported.layers = QList<FrameLayer> { layer };
    EXPECT_EQ(testPatternFrameIndex(FrameRenderer::render(exported).convertToFormat(QImage::Format_RGB32)), 15)
        << "without the canvas's reading road the exact frame is decoded";

    ExportFrameRenderer::clearFrameCaches();
    PreviewFrameGrabCache::images().clear();
    std::atomic<int> arrived { 0 };
    FrameRequest canvas = request(1.5);
    canvas.layers = QList<FrameLayer> { layer };
    canvas.onPictureArrived = [&] { ++arrived; };
    EXPECT_EQ(qAlpha(FrameRenderer::render(canvas).pixel(160, 120)), 0) << "the paint does not wait for a decode";
    QElapsedTimer timer;
    timer.start();
    while (arrived.load() == 0 && timer.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_EQ(arrived.load(), 1);
    EXPECT_EQ(testPatternFrameIndex(FrameRenderer::render(canvas).convertToFormat(QImage::Format_RGB32)), 15);

    // The next eighth of a second: the last still stays up until the new one is in.
    canvas.compositionSeconds = 1;
    canvas.layers->first().seconds = 1;
    canvas.layers->first().stillSeconds = clip.sourceSeconds(1);
    EXPECT_EQ(testPatternFrameIndex(FrameRenderer::render(canvas).convertToFormat(QImage::Format_RGB32)), 15)
        << "the newest still it has";
    timer.restart();
    while (arrived.load() < 2 && timer.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_EQ(arrived.load(), 2);
    EXPECT_EQ(testPatternFrameIndex(FrameRenderer::render(canvas).convertToFormat(QImage::Format_RGB32)), 30);
}

// A group's ghost is the picture of its members at the ghost's time: cut and faded by the
// group as posed at that keyframe, flattened, then faded as one.
TEST_F(FrameRendererCanvasTest, aGroupGhostShowsItsMembersInItsPoseAtTheKeyframe)
{
    TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 4);
    group.clipsToBounds = true;
    group.transform.cornerRadius = 0;
    group.keyframes = exportLeftThenRight(2, QSizeF(0.5, 1));
    for (LayerKeyframe& keyframe : group.keyframes)
        keyframe.transform.cornerRadius = 0;
    group.keyframes[1].transform.opacity = 0.5;
    const auto member = [&](const QString& fill, double x, double width) {
        TimelineClip shape = exportClip(ClipKind::shape, TrackKind::overlays, 0, 4);
        shape.parentID = group.id;
        shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        shape.shapeStyle->fillHex = fill;
        shape.shapeStyle->fillOpacity = 1;
        shape.transform.x = x;
        shape.transform.width = width;
        shape.transform.height = 1;
        return shape;
    };
    // Red over the whole canvas, blue over its left quarter.
    project.timeline.clips
        = { group, member(QStringLiteral("#FF0000"), 0.5, 1), member(QStringLiteral("#0000FF"), 0.125, 0.25) };
    FrameLayer ghost;
    ghost.kind = FrameLayerKind::group;
    ghost.clipID = group.id;
    ghost.opacity = 0.28;

    struct Probe {
        int x;
        QRgb colour; // premultiplied
    };
    struct Case {
        const char* name;
        double seconds;
        QList<Probe> probes;
    };
    for (const Case& c : {
             Case { "the first key: the left half", 0,
                 { { 120, qRgba(71, 0, 0, 71) }, { 40, qRgba(0, 0, 71, 71) }, { 240, qRgba(0, 0, 0, 0) } } },
             Case { "the second key: the right half, at the group's opacity there", 2,
                 { { 240, qRgba(36, 0, 0, 36) }, { 120, qRgba(0, 0, 0, 0) }, { 40, qRgba(0, 0, 0, 0) } } },
         }) {
        ghost.seconds = c.seconds;
        FrameRequest faded = request(1);
        faded.ghosts = { ghost };
        const QImage shown = FrameRenderer::render(faded);
        for (const Probe& probe : c.probes) {
            const QRgb p = shown.pixel(probe.x, 120);
            EXPECT_NEAR(qAlpha(p), qAlpha(probe.colour), 2) << c.name << " at x " << probe.x;
            EXPECT_NEAR(qRed(p), qRed(probe.colour), 2) << c.name << " at x " << probe.x;
            EXPECT_NEAR(qBlue(p), qBlue(probe.colour), 2) << c.name << " at x " << probe.x;
        }
        if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
            shown.save(QDir(out).filePath(QStringLiteral("group-ghost-%1.png").arg(c.seconds)));
    }

    // A video member shows its own frame of the ghost's time, not the player's picture of the
    // playhead; a group without members draws nothing.
    TimelineClip video = exportClip(ClipKind::broll, TrackKind::broll, 0, 2, movie.id);
    video.parentID = group.id;
    group.clipsToBounds = false;
    group.keyframes.clear();
    project.timeline.clips = { group, video };
    FrameRequest still = request(0);
    still.snapshot = std::make_shared<const ExportRenderSnapshot>(ExportRenderSnapshot::make(project, s_package->path(),
        QSizeF(kRendererCanvas), 0, VideoFrameOrientation::Affine::identity(), { { video.id, 7 } }, {},
        ExportSettings::QualityProfile::balanced, 30));
    QImage playhead(kRendererCanvas, QImage::Format_RGB32);
    playhead.fill(Qt::green);
    still.sourceFrames.push_back({ 7, playhead, 0 });
    ghost.seconds = 1;
    ghost.opacity = 1;
    still.ghosts = { ghost };
    EXPECT_EQ(testPatternFrameIndex(FrameRenderer::render(still).convertToFormat(QImage::Format_RGB32)), 30);
    project.timeline.clips = { group };
    FrameRequest empty = request(0);
    empty.ghosts = { ghost };
    EXPECT_EQ(qAlpha(FrameRenderer::render(empty).pixel(160, 120)), 0);
}

// A video background shows its medium at the background time of the frame: looping, or held
// at its last frame.
TEST_F(FrameRendererCanvasTest, aVideoBackgroundShowsItsFrameOfTheTime)
{
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::video;
    project.canvas.backgroundMediaID = movie.id;
    struct Case {
        bool loop;
        double seconds;
        int frame;
    };
    for (const Case& c : { Case { true, 0.52, 15 }, Case { true, 2.52, 15 }, Case { false, 2.5, 59 } }) {
        project.canvas.backgroundVideoLoop = c.loop;
        const QImage frame = FrameRenderer::render(request(c.seconds));
        EXPECT_EQ(testPatternFrameIndex(frame.convertToFormat(QImage::Format_RGB32)), c.frame)
            << c.loop << " at " << c.seconds;
    }
}

} // namespace
} // namespace velotrine::test
