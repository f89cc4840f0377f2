#include "PreviewStackTestSupport.h"

#include "Platform/Media/MovieWriter.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/ExportVideoOverlayPainter.h"

#include <QDir>
#include <QThreadPool>

namespace velotrine::test {
namespace {

constexpr QColor kBackdrop(0x10, 0x20, 0x30);

// A package with one movie of coded frames (30 fps, frame n shows n), on a raw canvas in one
// colour.
class VideoOverlayCodedFramesTest : public PreviewStackTest {
protected:
    void SetUp() override
    {
        ExportFrameRenderer::clearFrameCaches();
        QDir(folder.path()).mkpath(QStringLiteral("Media"));
        TestPatternOptions coded;
        coded.size = QSize(320, 180);
        coded.durationSeconds = 8;
        writeTestPattern(QDir(folder.path()).filePath(QStringLiteral("Media/coded.mov")), coded);
        project().canvas = CanvasSettings::rawDefault();
        project().canvas.width = 1920;
        project().canvas.height = 1080;
        project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project().canvas.backgroundColorHex = kBackdrop.name();
        project().keyDisplay.visible = false;
    }

    // The canvas's frame, once every picture it reads later is in, and the export's frame.
    std::pair<QImage, QImage> canvasAndExport(double time, QSize device)
    {
        state.sampleTime = time;
        refresh();
        std::optional<FrameRequest> canvas = visual.frameRequest(frame(), parameters(QSizeF(device)), device);
        if (!canvas)
            return {};
        // As on the stage: the canvas reads what it lacks later, never in the paint.
        canvas->onPictureArrived = [] {};
        FrameRequest exported = *canvas;
        exported.layers.reset();
        exported.onPictureArrived = nullptr;
        exported.path = FramePath::general;
        FrameRenderer::render(*canvas);
        QThreadPool::globalInstance()->waitForDone();
        return { FrameRenderer::render(*canvas), FrameRenderer::render(exported) };
    }
};

// Paused, sourceIn 2 s: the frame each road shows. The export decodes the media time exactly;
// the canvas draws a clip the player has no track of from stills on eighths of a second.
TEST_F(VideoOverlayCodedFramesTest, theMediaTimeShownFollowsSpeedDirectionAndFreezeFrames)
{
    const MediaReference media = addMedia(QStringLiteral("Media/coded.mov"), QSize(320, 180), 8);
    struct Case {
        const char* name;
        double speed;
        bool reversed;
        bool freeze;
        double time; // into the clip, which starts at 1 s and is 4 s long
        int exported;
        int canvas;
    };
    const Case cases[] = {
        { "1.5 s in", 1, false, false, 1.5, 105, 105 },
        { "1.5 s in at speed 2", 2, false, false, 1.5, 150, 150 },
        { "reversed: the still at 4.5 s", 1, true, false, 1.5, 135, 135 },
        { "speed 0 counts as 0.05", 0, false, false, 2, 63, 64 }, // 2.1 s; the still at 2.125
        { "a freeze frame: sourceIn", 1, false, true, 3, 60, 60 },
    };
    const QSize device(384, 216);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project().timeline.clips.clear();
        TimelineClip clip
            = exportClip(c.freeze ? ClipKind::freezeFrame : ClipKind::broll, TrackKind::broll, 1, 4, media.id);
        clip.sourceIn = MediaTime { 2 };
        clip.speed = c.speed;
        clip.isReversed = c.reversed;
        clip.transform.width = 0.5;
        clip.transform.height = 0.5;
        addClip(clip);
        const auto [canvas, exported] = canvasAndExport(1 + c.time, device);
        const QRect box(device.width() / 4, device.height() / 4, device.width() / 2, device.height() / 2);
        EXPECT_EQ(testPatternFrameIndex(exported.copy(box)), c.exported);
        // A still is the frame nearest its eighth of a second.
        EXPECT_EQ(testPatternFrameIndex(canvas.copy(box)), c.canvas);
    }

    // Outside its span the clip is not drawn; its picture there is held at its ends.
    TimelineClip clip = exportClip(ClipKind::broll, TrackKind::broll, 1, 4, media.id);
    clip.sourceIn = MediaTime { 2 };
    project().timeline.clips = { clip };
    const ExportRenderSnapshot snapshot = ExportRenderSnapshot::make(project(), folder.path(), QSizeF(1920, 1080), 0,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
    ASSERT_EQ(snapshot.videoOverlays.size(), 1);
    for (const auto& [time, expected] : { std::pair { 0.2, 60 }, std::pair { 7.0, 180 } }) {
        const std::optional<QImage> picture
            = ExportFrameRenderer::overlayPlateImage(snapshot.videoOverlays.first(), time, snapshot, {});
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(testPatternFrameIndex(*picture), expected) << time;
    }
}

// A video whose media entry has no size, or a width of 1, lays out as the 16:9 picture it
// holds, on the canvas and in the export alike: fitted into a square box it leaves bars above
// and below, as with its size known.
TEST_F(VideoOverlayCodedFramesTest, mediaWithoutASizeLaysOutAtSixteenByNine)
{
    const QSize device(384, 216);
    const QSize sizes[] = { QSize(320, 180), QSize(), QSize(1, 180) };
    QImage known;
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        ExportFrameRenderer::clearFrameCaches();
        project().media = { screenMedia };
        const MediaReference media = addMedia(QStringLiteral("Media/coded.mov"), size, 8);
        project().timeline.clips.clear();
        TimelineClip clip = exportClip(ClipKind::broll, TrackKind::broll, 0, 4, media.id);
        clip.transform.width = 0.3;
        clip.transform.height = 0.3 * 16 / 9; // square on the 16:9 canvas
        clip.transform.contentFit = LayerTransform::ContentFit::fit;
        clip.transform.maskShape = LayerTransform::MaskShape::rectangle;
        addClip(clip);
        const auto [canvas, exported] = canvasAndExport(1, device);
        for (const QImage& drawn : { canvas, exported }) {
            // The square box is 115 pixels on a side; the 16:9 picture in it 65 high.
            int rows = 0;
            for (int y = 0; y < device.height(); ++y)
                rows += drawn.pixelColor(device.width() / 2, y) != kBackdrop ? 1 : 0;
            EXPECT_NEAR(rows, 115 * 9 / 16, 2);
        }
        if (known.isNull())
            known = exported;
        EXPECT_EQ(exported, known);
    }
}

// A video on any picture lane, with the kinds a move gives it there, is drawn: H.264 and ProRes
// 4444 with alpha alike, the canvas and the export agreeing.
TEST_F(VideoOverlayCodedFramesTest, aVideoOnAnyPictureLaneIsDrawn)
{
    const QString prores = QDir(folder.path()).filePath(QStringLiteral("Media/coded4444.mov"));
    {
        MovieWriterSettings settings;
        settings.container = MovieContainer::mov;
        VideoEncoderSettings video;
        video.codec = VideoCodec::proRes4444;
        video.width = 320;
        video.height = 180;
        settings.video = video;
        MovieWriter writer(prores, settings);
        for (int frame = 0; frame < 60; ++frame)
            writer.writeVideo(
                testPatternFrame(QSize(320, 180), frame).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                frame / 30.0);
        writer.finish();
    }
    const MediaReference h264 = addMedia(QStringLiteral("Media/coded.mov"), QSize(320, 180), 8);
    const MediaReference alpha = addMedia(QStringLiteral("Media/coded4444.mov"), QSize(320, 180), 2);
    struct Case {
        ClipKind kind;
        TrackKind track;
        const MediaReference* media;
    };
    const Case cases[] = {
        { ClipKind::broll, TrackKind::broll, &h264 },
        { ClipKind::broll, TrackKind::overlays, &h264 },
        { ClipKind::broll, TrackKind::images, &h264 },
        { ClipKind::screenVideo, TrackKind::overlays, &h264 },
        { ClipKind::broll, TrackKind::broll, &alpha },
        { ClipKind::broll, TrackKind::overlays, &alpha },
    };
    const QSize device(384, 216);
    const QRect box(device.width() / 4, device.height() / 4, device.width() / 2, device.height() / 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.kind).toStdString() + " on " + enumName(c.track).toStdString() + ", "
            + c.media->relativePath.toStdString());
        project().timeline.clips.clear();
        TimelineClip clip = exportClip(c.kind, c.track, 0, 2, c.media->id);
        clip.transform.width = 0.5;
        clip.transform.height = 0.5;
        addClip(clip);
        const auto [canvas, exported] = canvasAndExport(1, device);
        EXPECT_EQ(testPatternFrameIndex(exported.copy(box)), 30);
        EXPECT_EQ(testPatternFrameIndex(canvas.copy(box)), 30);
    }
}

} // namespace
} // namespace velotrine::test
