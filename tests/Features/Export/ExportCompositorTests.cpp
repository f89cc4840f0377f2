#include "Features/Export/ExportCompositor.h"
#include "Render/Frame/ExportStaticFrameKey.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::exportClip;
using test::exportMedia;

// A package with a short recording and a project whose screen lane holds one freeze frame of
// it over 0...3 s.
class FreezeFrameExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_package.isValid());
        QDir(m_package.path()).mkpath("Media");
        TestPatternOptions options;
        options.size = QSize(320, 180);
        options.durationSeconds = 1;
        writeTestPattern(m_package.filePath("Media/screen.mp4"), options);
        m_screen.id = QUuid::createUuid();
        m_screen.relativePath = "Media/screen.mp4";
        m_screen.width = 320;
        m_screen.height = 180;
        m_project.media = { m_screen };
        m_project.canvas = CanvasSettings::rawDefault();
        m_project.canvas.width = 320;
        m_project.canvas.height = 180;
        m_freeze = exportClip(ClipKind::freezeFrame, TrackKind::screen, 0, 3, m_screen.id);
        m_freeze.sourceIn = MediaTime { 0.5 };
        m_freeze.transform.maskShape = LayerTransform::MaskShape::rectangle;
        m_project.timeline.clips = { m_freeze };
        ExportFrameRenderer::clearFrameCaches();
    }

    std::shared_ptr<const ExportInstruction> instruction(
        ExportSettings::QualityProfile quality = ExportSettings::QualityProfile::high) const
    {
        return std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, 1800 },
            ExportRenderSnapshot::make(m_project, m_package.path(), QSizeF(320, 180), 0,
                VideoFrameOrientation::Affine::identity(), {}, {}, quality, 30));
    }

    ExportCompositor::Statistics exportFrames(const std::shared_ptr<const ExportInstruction>& instruction, int count)
    {
        ExportCompositor compositor;
        for (int frame = 0; frame < count; ++frame) {
            FrameRequest request;
            request.compositionSeconds = frame / 30.0;
            request.snapshot = ExportInstruction::sharedSnapshot(instruction);
            const QImage image = compositor.render(request);
            EXPECT_EQ(image.size(), QSize(320, 180));
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(testPatternFrameIndex(image), 15) << "frame " << frame;
        }
        return compositor.statistics();
    }

    QTemporaryDir m_package;
    MediaReference m_screen;
    TimelineClip m_freeze;
    VelotrineProject m_project;
};

TEST_F(FreezeFrameExport, drawsTheFirstFrameAndCopiesTheRest)
{
    const ExportCompositor::Statistics stats = exportFrames(instruction(), 90);
    EXPECT_EQ(stats.drawn, 1);
    EXPECT_EQ(stats.reused, 89);
}

TEST_F(FreezeFrameExport, losslessDrawsEveryFrame)
{
    const ExportCompositor::Statistics stats = exportFrames(instruction(ExportSettings::QualityProfile::lossless), 90);
    EXPECT_EQ(stats.drawn, 90);
    EXPECT_EQ(stats.reused, 0);
}

TEST_F(FreezeFrameExport, aTitleForcesDrawsOnlyWhileActive)
{
    TimelineClip title = exportClip(ClipKind::title, TrackKind::overlays, 1, 1);
    // Above the pattern's frame index, which the frames are checked by.
    title.transform.y = 0.1;
    title.transform.height = 0.1;
    m_project.timeline.clips.append(title);
    const ExportCompositor::Statistics stats = exportFrames(instruction(), 90);
    // Frame 0, then frames 30...60 (1 s - 0.001 to 2 s + 0.001); frame 61 finds the
    // remembered frame again.
    EXPECT_EQ(stats.drawn, 32);
    EXPECT_EQ(stats.reused, 58);
}

TEST_F(FreezeFrameExport, anythingThatMovesHasNoStaticKey)
{
    const ExportRenderSnapshot still = instruction()->snapshot;
    ASSERT_TRUE(ExportFrameRenderer::staticFreezeCacheKey(1.0, still));
    EXPECT_EQ(*ExportFrameRenderer::staticFreezeCacheKey(1.0, still),
        m_freeze.id.toString(QUuid::WithoutBraces).toUpper() + "|1.000|0.000|0.000|1.000|0.00");

    MediaReference picture;
    picture.id = QUuid::createUuid();
    picture.relativePath = "Media/logo.png";
    m_project.media.append(picture);
    TimelineClip overlay = exportClip(ClipKind::image, TrackKind::images, 0, 3, picture.id);
    m_project.timeline.clips.append(overlay);
    const std::optional<QString> withImage = ExportFrameRenderer::staticFreezeCacheKey(1.0, instruction()->snapshot);
    ASSERT_TRUE(withImage);
    EXPECT_TRUE(withImage->endsWith("|v:|i:" + overlay.id.toString(QUuid::WithoutBraces).toUpper()));

    struct Case {
        const char* what;
        std::function<void(VelotrineProject&)> change;
    };
    const Case cases[] = {
        { "keyframed overlay",
            [&](VelotrineProject& p) {
                LayerKeyframe key;
                key.id = QUuid::createUuid();
                p.timeline.clips.last().keyframes = { key };
            } },
        { "keyframed group of the overlay",
            [&](VelotrineProject& p) {
                TimelineClip group = exportClip(ClipKind::group, TrackKind::images, 0, 3);
                LayerKeyframe key;
                key.id = QUuid::createUuid();
                group.keyframes = { key };
                p.timeline.clips.last().parentID = group.id;
                p.timeline.clips.append(group);
            } },
        { "video background",
            [](VelotrineProject& p) { p.canvas.backgroundKind = CanvasSettings::BackgroundKind::video; } },
        { "transition",
            [&](VelotrineProject& p) {
                TimelineClip next = exportClip(ClipKind::freezeFrame, TrackKind::screen, 3, 3, m_screen.id);
                p.timeline.clips.append(next);
                p.timeline.transitions = { test::exportDissolve(m_freeze.id, next.id, 2.5) };
            } },
        { "shape",
            [&](VelotrineProject& p) {
                p.timeline.clips.append(exportClip(ClipKind::shape, TrackKind::overlays, 1.5, 1));
            } },
    };
    for (const Case& c : cases) {
        VelotrineProject changed = m_project;
        c.change(changed);
        const ExportRenderSnapshot snapshot = ExportRenderSnapshot::make(changed, m_package.path(), QSizeF(320, 180), 0,
            VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::high, 30);
        EXPECT_FALSE(ExportFrameRenderer::staticFreezeCacheKey(2.0, snapshot)) << c.what;
    }
}

TEST_F(FreezeFrameExport, requestsInFlightAgreeWithOneAtATime)
{
    const auto shared = instruction(ExportSettings::QualityProfile::lossless);
    ExportCompositor serial;
    FrameRequest request;
    request.snapshot = ExportInstruction::sharedSnapshot(shared);
    const QImage expected = serial.render(request);

    ExportCompositor compositor;
    QList<int> frames;
    for (int i = 0; i < 24; ++i)
        frames.append(i);
    const QList<QImage> images = QtConcurrent::blockingMapped(frames, [&](int frame) {
        FrameRequest r;
        r.compositionSeconds = frame / 30.0;
        r.snapshot = ExportInstruction::sharedSnapshot(shared);
        return compositor.render(r);
    });
    for (const QImage& image : images)
        EXPECT_EQ(image, expected);
}

TEST_F(FreezeFrameExport, webcamSourceTimesEnterTheKey)
{
    MediaReference webcam;
    webcam.id = QUuid::createUuid();
    webcam.relativePath = "Media/webcam.mov";
    m_project.media.append(webcam);
    m_project.webcam.entrance = WebcamLayout::Motion::none;
    m_project.webcam.exit = WebcamLayout::Motion::none;
    TimelineClip playing = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 3, webcam.id);
    m_project.timeline.clips.append(playing);
    const ExportRenderSnapshot snapshot = instruction()->snapshot;
    const auto key = [&](double t) { return ExportFrameRenderer::staticFreezeCacheKey(t, snapshot); };
    ASSERT_TRUE(key(1.0));
    EXPECT_NE(*key(1.0), *key(1.0 + 1 / 30.0));
    EXPECT_TRUE(key(1.0)->contains(uuidString(playing.id) + ":1.000|i:"));

    m_project.timeline.clips.last().kind = ClipKind::freezeFrame;
    m_project.timeline.clips.last().sourceIn = MediaTime { 0.25 };
    const ExportRenderSnapshot held = instruction()->snapshot;
    EXPECT_EQ(
        *ExportFrameRenderer::staticFreezeCacheKey(1.0, held), *ExportFrameRenderer::staticFreezeCacheKey(2.0, held));

    // With its entrance motion on, the webcam moves at its start and the frame is drawn.
    m_project.webcam.entrance = WebcamLayout::Motion::slide;
    EXPECT_FALSE(ExportFrameRenderer::staticFreezeCacheKey(0.1, instruction()->snapshot));

    CameraExportItem reversed;
    reversed.start = 2;
    reversed.end = 4;
    reversed.sourceIn = 1;
    reversed.speed = 2;
    reversed.isReversed = true;
    EXPECT_DOUBLE_EQ(reversed.sourceSeconds(2), 5);
    EXPECT_DOUBLE_EQ(reversed.sourceSeconds(3.5), 2);
    EXPECT_DOUBLE_EQ(reversed.sourceSeconds(9), 1);
}

TEST_F(FreezeFrameExport, cancelForgetsTheRememberedFrame)
{
    const auto shared = instruction();
    ExportCompositor compositor;
    FrameRequest request;
    request.snapshot = ExportInstruction::sharedSnapshot(shared);
    compositor.render(request);
    compositor.render(request);
    compositor.cancelAllPendingRequests();
    compositor.render(request);
    EXPECT_EQ(compositor.statistics().drawn, 2);
    EXPECT_EQ(compositor.statistics().reused, 1);
}

TEST(ExportCompositor, failsWithoutInstructionOrDestination)
{
    ExportCompositor compositor;
    FrameRequest request;
    try {
        compositor.render(request);
        FAIL() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::exportFailed);
        EXPECT_EQ(error.payload(), QStringLiteral("Export compositor could not allocate frame"));
    }
    request.snapshot
        = ExportInstruction::sharedSnapshot(std::make_shared<const ExportInstruction>(CompositionTimeRange {},
            ExportRenderSnapshot::make(VelotrineProject {}, "/tmp/none", QSizeF(64, 36), 0,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::high, 30)));
    request.allocateDestination = [] { return QImage(); };
    EXPECT_THROW(compositor.render(request), VelotrineError);
    request.allocateDestination = [] { return QImage(64, 36, QImage::Format_RGB32); };
    EXPECT_THROW(compositor.render(request), VelotrineError);

    // A time that is not a number draws time 0; the empty project shows its background colour.
    request.allocateDestination = {};
    request.compositionSeconds = std::nan("");
    const QImage frame = compositor.render(request);
    EXPECT_EQ(frame.pixelColor(10, 10), QColor(0x1C, 0x1C, 0x1E));
}

} // namespace
} // namespace velotrine
