#include "Render/Frame/FrameRenderer.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/PaintPathReads.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Backgrounds/BackgroundMediaReads.h"
#include "Render/Backgrounds/CanvasBackgroundPainter.h"
#include "Render/Backgrounds/ExportBackground.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace velotrine::test {
namespace {

constexpr QSize kRendererCanvas(320, 240);

// Waits (up to 20 s) for what the thread pool delivers to the canvas.
bool waitForCanvasReads(const std::function<bool()>& done) { return waitWithoutEvents(done, 20000); }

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

    // An 8 s background decoded from one keyframe, with an edit proxy of other pictures of the
    // same frames (keyframes every 15), so that a stand-in tells itself apart; the canvas's
    // background. Its area on the canvas comes from scrubbedArea.
    void useScrubbedBackground()
    {
        const QDir package(s_package->path());
        TestPatternOptions original;
        original.size = kRendererCanvas;
        original.durationSeconds = 8;
        original.keyframeInterval = 240; // a long run to decode from the keyframe
        writeTestPattern(package.filePath(kScrubbedRelative), original);
        TestPatternOptions proxy = original;
        proxy.size = QSize(160, 120);
        proxy.keyframeInterval = 15;
        package.mkpath(QFileInfo(package.filePath(scrubbedProxyRelative())).path());
        writeTestPattern(package.filePath(scrubbedProxyRelative()), proxy);
        const MediaReference medium = exportMedia(kScrubbedRelative, kRendererCanvas, 8);
        project.media.append(medium);
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::video;
        project.canvas.backgroundMediaID = medium.id;
        project.canvas.backgroundVideoLoop = true;
        scrubbed = request(0.5);
        scrubbed.onPictureArrived = [this] { ++scrubbedArrivals; };
    }
    void removeScrubbedBackground() const
    {
        const QDir package(s_package->path());
        QFile::remove(package.filePath(kScrubbedRelative));
        QFile::remove(package.filePath(scrubbedProxyRelative()));
    }
    static QString scrubbedProxyRelative()
    {
        return TimelineCompositionBuilder::editProxyRelativePath(kScrubbedRelative, 720);
    }
    std::optional<QImage> scrubbedArea(double seconds)
    {
        return ExportFrameRenderer::backgroundVideoArea(scrubbed.snapshot->canvas, seconds, *scrubbed.snapshot,
            scrubbed.onPictureArrived, false, QSizeF(kRendererCanvas), GradientLook::onScreen);
    }
    // Draws the area of `seconds` until the frame itself is drawn (up to 20 s), handing each
    // stand-in drawn meanwhile to `standInDrawn`; the last picture drawn (null when none was).
    QImage scrubbedAreaUntilItsFrame(double seconds, const std::function<void(const QImage&)>& standInDrawn)
    {
        QImage shown;
        waitWithoutEvents(
            [&] {
                const ExportFrameRenderer::BackgroundReadCounts now = ExportFrameRenderer::backgroundReadCounts();
                const std::optional<QImage> drawn = scrubbedArea(seconds);
                shown = drawn.value_or(QImage());
                if (!drawn)
                    return true;
                const ExportFrameRenderer::BackgroundReadCounts after = ExportFrameRenderer::backgroundReadCounts();
                if (after.heldPaints == now.heldPaints)
                    return true; // the frame itself
                if (after.standInPaints != now.standInPaints)
                    standInDrawn(shown);
                return false;
            },
            20000);
        return shown;
    }
    // The area of the frame of `seconds` decoded anew, as the export decodes it.
    QImage scrubbedAreaDecodedAnew(double seconds)
    {
        ExportFrameRenderer::clearFrameCaches();
        const std::optional<QImage> exported
            = ExportFrameRenderer::backgroundPicture(scrubbed.snapshot->canvas, seconds, *scrubbed.snapshot);
        if (!exported)
            return {};
        return CanvasBackgroundPainter::mediaArea(
            CanvasBackgroundPainter::backgroundColour(scrubbed.snapshot->canvas, GradientLook::onScreen),
            QSizeF(kRendererCanvas), *exported);
    }

    static inline const QString kScrubbedRelative = QStringLiteral("Media/Imported/long.mov");
    static inline QTemporaryDir* s_package = nullptr;
    MediaReference movie;
    VelotrineProject project;
    FrameRequest scrubbed;
    std::atomic<int> scrubbedArrivals { 0 };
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
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() > 0; }));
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
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() > 0; }));
    ASSERT_EQ(arrived.load(), 1);
    EXPECT_EQ(testPatternFrameIndex(FrameRenderer::render(canvas).convertToFormat(QImage::Format_RGB32)), 15);

    // The next eighth of a second: the last still stays up until the new one is in.
    canvas.compositionSeconds = 1;
    canvas.layers->first().seconds = 1;
    canvas.layers->first().stillSeconds = clip.sourceSeconds(1);
    EXPECT_EQ(testPatternFrameIndex(FrameRenderer::render(canvas).convertToFormat(QImage::Format_RGB32)), 15)
        << "the newest still it has";
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() >= 2; }));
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
    // The file's own length counts, with or without a stored one (an entry imported without
    // it would otherwise freeze at its first frame).
    for (const std::optional<MediaTime> stored :
        { std::optional<MediaTime>(MediaTime(2)), std::optional<MediaTime>() }) {
        project.media.first().duration = stored;
        for (const Case& c : { Case { true, 0.52, 15 }, Case { true, 2.52, 15 }, Case { false, 2.5, 59 } }) {
            project.canvas.backgroundVideoLoop = c.loop;
            const QImage frame = FrameRenderer::render(request(c.seconds));
            EXPECT_EQ(testPatternFrameIndex(frame.convertToFormat(QImage::Format_RGB32)), c.frame)
                << c.loop << " at " << c.seconds << (stored ? " stored" : " not stored");
        }
    }
}

int shownPatternFrame(const QImage& image)
{
    return testPatternFrameIndex(image.convertToFormat(QImage::Format_RGB32));
}

// On the canvas the video background is decoded off the paint: the paint never decodes, draws
// the newest frame it has until the frame of its time is in, is told when it is, and while
// playing finds the next frames read ahead. The export decodes its exact frame at once.
TEST_F(FrameRendererCanvasTest, aVideoBackgroundOnTheCanvasIsDecodedOffThePaint)
{
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::video;
    project.canvas.backgroundMediaID = movie.id;
    project.canvas.backgroundVideoLoop = true;
    std::atomic<int> arrived { 0 };
    const auto canvasAt = [&](double seconds, bool playing) {
        FrameRequest r = request(seconds);
        r.onPictureArrived = [&arrived] { ++arrived; };
        r.isPlaying = playing;
        return r;
    };
    const std::uint64_t paintReadsBefore = PaintPathReads::count();

    EXPECT_NE(shownPatternFrame(FrameRenderer::render(canvasAt(0.5, false))), 15) << "the paint did not wait";
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() == 1; }));
    EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvasAt(0.5, false))), 15);

    // A scrub shows the previous frame, never an empty canvas, until its own is in.
    EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvasAt(1.2, false))), 15);
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() == 2; }));
    EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvasAt(1.2, false))), 36);
    // Looping: 2.5 s of the timeline is 0.5 s of the medium, which is in.
    EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvasAt(2.5, false))), 15);

    // Playing near the end of the medium: the frames ahead come in order, wrapping to the start.
    const ExportFrameRenderer::BackgroundReadCounts before = ExportFrameRenderer::backgroundReadCounts();
    FrameRenderer::render(canvasAt(55 / 30.0, true));
    ASSERT_TRUE(waitForCanvasReads(
        [&] { return ExportFrameRenderer::backgroundReadCounts().decodedFrames >= before.decodedFrames + 7; }));
    QThreadPool::globalInstance()->waitForDone(20000);
    const std::uint64_t held = ExportFrameRenderer::backgroundReadCounts().heldPaints;
    for (const int frame : { 56, 57, 58, 59, 0 })
        EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvasAt((60 + frame) / 30.0, true))), frame);
    EXPECT_EQ(ExportFrameRenderer::backgroundReadCounts().heldPaints, held) << "every tick found its frame in";

    EXPECT_EQ(shownPatternFrame(FrameRenderer::render(request(1.7))), 51) << "the export decodes at once";
    EXPECT_EQ(PaintPathReads::count(), paintReadsBefore) << "no decode inside the canvas's paint";
    QThreadPool::globalInstance()->waitForDone(20000);
    {
        // The count does see a decode made inside a canvas paint.
        const PaintPathReads::Scope paint;
        ExportFrameRenderer::grabVideoFrame(moviePath(), 0.3, std::nullopt);
    }
    EXPECT_EQ(PaintPathReads::count(), paintReadsBefore + 1);
}

// A background file that does not decode is not read again on every paint; rewritten, it is.
// A blurred background on the canvas is the export's blurred picture laid over its colour.
TEST_F(FrameRendererCanvasTest, anUndecodableBackgroundIsReadAgainOnlyOnceItChanges)
{
    const QString relative = QStringLiteral("Media/Imported/broken.mov");
    const QString path = QDir(s_package->path()).filePath(relative);
    {
        QFile broken(path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
    }
    const MediaReference medium = exportMedia(relative, kRendererCanvas, 2);
    project.media.append(medium);
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::video;
    project.canvas.backgroundMediaID = medium.id;
    project.canvas.backgroundMediaBlur = 0.5;
    FrameRequest canvas = request(0.5);
    canvas.onPictureArrived = [] {};
    const std::uint64_t runs = ExportFrameRenderer::backgroundReadCounts().readerRuns;
    FrameRenderer::render(canvas);
    QThreadPool::globalInstance()->waitForDone(20000);
    ASSERT_EQ(ExportFrameRenderer::backgroundReadCounts().readerRuns, runs + 1);
    for (const double seconds : { 0.6, 0.9, 1.5 }) {
        canvas.compositionSeconds = seconds;
        FrameRenderer::render(canvas);
    }
    QThreadPool::globalInstance()->waitForDone(20000);
    EXPECT_EQ(ExportFrameRenderer::backgroundReadCounts().readerRuns, runs + 1) << "the failure is remembered";

    TestPatternOptions options;
    options.size = kRendererCanvas;
    options.durationSeconds = 2;
    ASSERT_TRUE(QFile::remove(path));
    writeTestPattern(path, options);
    std::atomic<int> arrived { 0 };
    canvas.onPictureArrived = [&arrived] { ++arrived; };
    FrameRenderer::render(canvas);
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() == 1; })) << "the rewritten file is read";
    const std::optional<QImage> later = ExportFrameRenderer::backgroundVideoArea(canvas.snapshot->canvas, 1.5,
        *canvas.snapshot, canvas.onPictureArrived, false, QSizeF(kRendererCanvas), GradientLook::onScreen);
    ExportFrameRenderer::clearFrameCaches();
    const std::optional<QImage> exported
        = ExportFrameRenderer::backgroundPicture(canvas.snapshot->canvas, 1.5, *canvas.snapshot);
    ASSERT_TRUE(later && exported);
    EXPECT_EQ(*later,
        CanvasBackgroundPainter::mediaArea(
            CanvasBackgroundPainter::backgroundColour(canvas.snapshot->canvas, GradientLook::onScreen),
            QSizeF(kRendererCanvas), *exported));
    QThreadPool::globalInstance()->waitForDone(20000);
    QFile::remove(path);
}

// A scrub far from the frame decoded last has the edit proxy's frame of the time stand in while
// the frame itself decodes from its keyframe; it ends on the frame itself, the one the export
// decodes anew, and the stand-in never shows again.
TEST_F(FrameRendererCanvasTest, aScrubbedVideoBackgroundEndsOnItsOwnFrameAfterTheProxysStandsIn)
{
    useScrubbedBackground();
    scrubbedArea(0.5);
    ASSERT_TRUE(waitForCanvasReads([&] { return scrubbedArrivals.load() >= 1; }));
    QThreadPool::globalInstance()->waitForDone(20000);
    ASSERT_EQ(shownPatternFrame(*scrubbedArea(0.5)), 15);

    const std::optional<QImage> first = scrubbedArea(6.5);
    ASSERT_TRUE(first);
    std::optional<QImage> standIn;
    const QImage shown = scrubbedAreaUntilItsFrame(6.5, [&](const QImage& drawn) { standIn = drawn; });
    ASSERT_FALSE(shown.isNull());
    QThreadPool::globalInstance()->waitForDone(20000);
    // Once the frame itself showed, its stand-in never shows again, even read from the cache anew.
    const std::optional<QImage> again = scrubbedArea(6.5);
    ASSERT_TRUE(again);
    const QImage decodedAnew = scrubbedAreaDecodedAnew(6.5);
    ASSERT_FALSE(decodedAnew.isNull());
    EXPECT_EQ(shown, decodedAnew) << "the scrub ends on the frame decoded from scratch";
    EXPECT_NE(shownPatternFrame(*first), 195) << "the paint did not wait for the decode";
    if (standIn) {
        EXPECT_EQ(shownPatternFrame(*standIn), 195) << "the proxy's frame of the time";
        EXPECT_NE(*standIn, decodedAnew);
    }
    EXPECT_EQ(*again, decodedAnew);
    QThreadPool::globalInstance()->waitForDone(20000);
    removeScrubbedBackground();
}

// Scrubs far apart in quick succession, none waited for, end on the frame of the last time,
// the one the export decodes anew; meanwhile no other time's stand-in shows for it.
TEST_F(FrameRendererCanvasTest, rapidScrubsEndOnTheFrameOfTheLastTime)
{
    useScrubbedBackground();
    scrubbedArea(0.5);
    ASSERT_TRUE(waitForCanvasReads([&] { return scrubbedArrivals.load() >= 1; }));
    QThreadPool::globalInstance()->waitForDone(20000);
    ASSERT_EQ(shownPatternFrame(*scrubbedArea(0.5)), 15);

    for (const double seconds : { 6.5, 1.5, 4.5, 7.2, 2.9, 6.1 })
        ASSERT_TRUE(scrubbedArea(seconds));
    constexpr double kLast = 5.3; // frame 159
    int standIns = 0;
    const QImage shown = scrubbedAreaUntilItsFrame(kLast, [&](const QImage& drawn) {
        ++standIns;
        EXPECT_EQ(shownPatternFrame(drawn), 159) << "only the last time's stand-in";
    });
    ASSERT_FALSE(shown.isNull());
    QThreadPool::globalInstance()->waitForDone(20000);
    const QImage decodedAnew = scrubbedAreaDecodedAnew(kLast);
    ASSERT_FALSE(decodedAnew.isNull());
    EXPECT_EQ(shown, decodedAnew) << "after " << standIns << " paints of a stand-in";
    EXPECT_EQ(shownPatternFrame(shown), 159);
    removeScrubbedBackground();
}

// A video overlay whose track did not load (no composition picture of it) shows stills read off
// the paint, as a reversed one does; a file that gives no still is not read again until it
// changes.
TEST_F(FrameRendererCanvasTest, anOverlayWithoutItsTrackShowsStillsAndRemembersAFileThatDoesNotDecode)
{
    TimelineClip clip = exportClip(ClipKind::broll, TrackKind::overlays, 0, 2, movie.id);
    project.timeline.clips = { clip };
    FrameLayer layer;
    layer.kind = FrameLayerKind::video;
    layer.clipID = clip.id;
    layer.seconds = 1;
    layer.stillPath = moviePath();
    layer.stillSeconds = clip.sourceSeconds(1);
    layer.stillMaxEdge = 320;
    std::atomic<int> arrived { 0 };
    FrameRequest canvas = request(1);
    canvas.layers = QList<FrameLayer> { layer };
    canvas.onPictureArrived = [&arrived] { ++arrived; };
    const std::uint64_t paintReadsBefore = PaintPathReads::count();
    EXPECT_EQ(qAlpha(FrameRenderer::render(canvas).pixel(160, 120)), 0) << "the paint does not decode";
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() == 1; }));
    EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvas)), 30);
    EXPECT_EQ(PaintPathReads::count(), paintReadsBefore);

    const QString brokenPath = QDir(s_package->path()).filePath(QStringLiteral("Media/Imported/undecodable.mov"));
    {
        QFile broken(brokenPath);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'y'));
    }
    canvas.layers->first().stillPath = brokenPath;
    const std::uint64_t decodes = PreviewFrameGrabber::shared().decodedCount();
    FrameRenderer::render(canvas);
    QThreadPool::globalInstance()->waitForDone(20000);
    ASSERT_EQ(PreviewFrameGrabber::shared().decodedCount(), decodes + 1);
    for (const double seconds : { 1.25, 1.5, 1.75 }) {
        canvas.layers->first().stillSeconds = seconds;
        FrameRenderer::render(canvas);
    }
    QThreadPool::globalInstance()->waitForDone(20000);
    EXPECT_EQ(PreviewFrameGrabber::shared().decodedCount(), decodes + 1) << "no read per eighth of a second";

    TestPatternOptions options;
    options.size = kRendererCanvas;
    options.durationSeconds = 2;
    ASSERT_TRUE(QFile::remove(brokenPath));
    writeTestPattern(brokenPath, options);
    canvas.layers->first().stillSeconds = 1.5;
    FrameRenderer::render(canvas);
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() == 2; })) << "the rewritten file is read";
    EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvas)), 45);
    QThreadPool::globalInstance()->waitForDone(20000);
    QFile::remove(brokenPath);
}

// On the canvas the screen plate's own frame (before the player hands over its first one, of a
// reversed or frozen clip, and a transition's sides) is read off the paint: the plate is drawn
// without it (or with the newest frame that clip showed) until it is in, the canvas is told,
// and then it shows the export's drawing of the time, which decodes at once.
TEST_F(FrameRendererCanvasTest, theScreenPlatesOwnFrameIsReadOffThePaint)
{
    std::atomic<int> arrived { 0 };
    const auto canvasAt = [&](const QUuid& clipID, double seconds) {
        FrameRequest r = request(seconds);
        FrameLayer plate;
        plate.kind = FrameLayerKind::screenPlate;
        plate.clipID = clipID;
        plate.seconds = seconds;
        r.layers = QList<FrameLayer> { plate };
        r.onPictureArrived = [&arrived] { ++arrived; };
        return r;
    };
    const auto exportedAt = [&](double seconds) {
        ExportFrameRenderer::clearFrameCaches();
        FrameRequest r = request(seconds);
        r.layers.reset();
        r.backgroundLook = GradientLook::exported;
        return FrameRenderer::render(r);
    };
    struct Case {
        const char* name;
        ClipKind kind;
        bool reversed;
        double seconds;
        int frame; // the source frame at `seconds`
        std::optional<double> scrubTo; // a later time whose frame is not in yet
        int scrubFrame;
    };
    const Case cases[] = {
        { "no player frame yet", ClipKind::screenVideo, false, 0.5, 15, 1.0, 30 },
        { "reversed", ClipKind::screenVideo, true, 0.5, 45, 1.2, 24 },
        { "freeze frame", ClipKind::freezeFrame, false, 1.0, 12, std::nullopt, 0 },
    };
    // As a recording's project knows it, so that a freeze frame alone is drawn at its shape.
    project.metadata.captureWidth = kRendererCanvas.width();
    project.metadata.captureHeight = kRendererCanvas.height();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFrameRenderer::clearFrameCaches();
        arrived = 0;
        TimelineClip clip = exportClip(c.kind, TrackKind::screen, 0, 2, movie.id);
        clip.isReversed = c.reversed;
        if (c.kind == ClipKind::freezeFrame)
            clip.sourceIn = MediaTime { 0.4 };
        project.timeline.clips = { clip };
        const std::uint64_t paintReadsBefore = PaintPathReads::count();
        std::uint64_t unfinished = ExportFrameRenderer::unfinishedPictures();
        EXPECT_EQ(qAlpha(FrameRenderer::render(canvasAt(clip.id, c.seconds)).pixel(160, 120)), 0) << "no picture yet";
        EXPECT_GT(ExportFrameRenderer::unfinishedPictures(), unfinished);
        ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() == 1; }));
        const QImage shown = FrameRenderer::render(canvasAt(clip.id, c.seconds));
        EXPECT_EQ(shownPatternFrame(shown), c.frame);
        if (c.scrubTo) {
            unfinished = ExportFrameRenderer::unfinishedPictures();
            EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvasAt(clip.id, *c.scrubTo))), c.frame)
                << "the newest frame stands in";
            EXPECT_GT(ExportFrameRenderer::unfinishedPictures(), unfinished) << "a stand-in is not final";
            ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() == 2; }));
            EXPECT_EQ(shownPatternFrame(FrameRenderer::render(canvasAt(clip.id, *c.scrubTo))), c.scrubFrame);
        }
        EXPECT_EQ(PaintPathReads::count(), paintReadsBefore) << "no decode inside the canvas's paint";
        EXPECT_EQ(largestChannelDifference(exportedAt(c.seconds), shown), 0) << "the export decodes at once";
    }

    // A dissolve's two sides, neither of them the player's frame.
    ExportFrameRenderer::clearFrameCaches();
    arrived = 0;
    const TimelineClip outgoing = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 1, movie.id);
    TimelineClip incoming = exportClip(ClipKind::screenVideo, TrackKind::screen, 1, 1, movie.id);
    incoming.sourceIn = MediaTime { 0.5 };
    project.timeline.clips = { outgoing, incoming };
    project.timeline.transitions = { exportDissolve(outgoing.id, incoming.id, 0.5) };
    const std::uint64_t paintReadsBefore = PaintPathReads::count();
    FrameRenderer::render(canvasAt(incoming.id, 1.1));
    ASSERT_TRUE(waitForCanvasReads([&] { return arrived.load() >= 2; }));
    EXPECT_EQ(arrived.load(), 2) << "one read a side";
    const QImage mixed = FrameRenderer::render(canvasAt(incoming.id, 1.1));
    EXPECT_EQ(PaintPathReads::count(), paintReadsBefore);
    EXPECT_EQ(largestChannelDifference(exportedAt(1.1), mixed), 0);
}

} // namespace
} // namespace velotrine::test
