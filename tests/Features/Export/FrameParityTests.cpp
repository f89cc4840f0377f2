#include "Core/Models/VelotrineProject.h"
#include "Features/Export/ExportCompositorFrameRenderer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace velotrine {
namespace {

using test::exportClip;
using test::exportMedia;

constexpr QSize kCanvas(1280, 720);
constexpr QSize kPreview(640, 360);
constexpr int kScreenTrack = 1;
constexpr int kWebcamTrack = 5;

// How far two frames of one size are apart.
struct Difference {
    double meanLevels = 0; // mean over pixels of the largest channel difference
    // Share of pixels whose 3 x 3 means differ by more than 24 levels in a channel: drawing at
    // another scale may land a hard edge a fraction of a pixel away, a missing or misplaced
    // layer shows here.
    double farShare = 0;
};

int channelDistance(QRgb p, QRgb q)
{
    return std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
        std::abs(qAlpha(p) - qAlpha(q)) });
}

QRgb neighbourhoodMean(const QImage& image, int x, int y)
{
    int r = 0, g = 0, b = 0, a = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(std::clamp(y + dy, 0, image.height() - 1)));
        for (int dx = -1; dx <= 1; ++dx) {
            const QRgb p = row[std::clamp(x + dx, 0, image.width() - 1)];
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            a += qAlpha(p);
        }
    }
    return qRgba(r / 9, g / 9, b / 9, a / 9);
}

Difference differenceOf(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return { 255, 1 };
    long long sum = 0;
    long long far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sum += channelDistance(p[x], q[x]);
            far += channelDistance(neighbourhoodMean(a, x, y), neighbourhoodMean(b, x, y)) > 24;
        }
    }
    const double pixels = double(a.width()) * a.height();
    return { double(sum) / pixels, double(far) / pixels };
}

QImage screenPicture()
{
    QImage image = testPatternFrame(kCanvas, 42).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int i = 0; i < 12; ++i)
        painter.fillRect(QRect(i * 100, (i * 53) % 600, 180, 90), QColor::fromHsv(i * 30, 140, 230));
    return image;
}

// One project frame drawn through the export road (the export's compositor at the output
// size) and through the preview road (one request from a full-size snapshot at a smaller
// size, as the canvas stage sends it): same pixels within a small tolerance. Frames the fast
// plate path accepts must match the general path's.
class FrameParity : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_package.isValid());
        QDir(m_package.path()).mkpath("Media");
        TestPatternOptions movie;
        movie.durationSeconds = 4;
        movie.size = QSize(320, 180);
        writeTestPattern(m_package.filePath("Media/screen.mov"), movie);
        QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(240, 190, 60));
        QPainter(&picture).fillRect(QRect(40, 40, 120, 220), QColor(30, 90, 200));
        picture.save(m_package.filePath("Media/picture.png"));
        ExportFrameRenderer::clearFrameCaches();
    }

    VelotrineProject baseProject()
    {
        VelotrineProject project;
        m_screen = exportMedia("Media/screen.mov", kCanvas, 4);
        m_picture = exportMedia("Media/picture.png", QSize(400, 300));
        m_webcam = exportMedia("Media/webcam.mov", QSize(640, 360), 4);
        project.media = { m_screen, m_picture, m_webcam };
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = kCanvas.width();
        project.canvas.height = kCanvas.height();
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
        project.timeline.clips = { exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 4, m_screen.id) };
        project.interactions.captureWidth = kCanvas.width();
        project.interactions.captureHeight = kCanvas.height();
        project.cursor.visible = false;
        return project;
    }

    std::shared_ptr<const ExportRenderSnapshot> snapshotOf(const VelotrineProject& project, QSize size) const
    {
        QHash<QUuid, int> overlayTracks;
        for (const TimelineClip& clip : project.timeline.clips) {
            if (clip.kind == ClipKind::cameraVideo)
                overlayTracks.insert(clip.id, kWebcamTrack);
        }
        return std::make_shared<const ExportRenderSnapshot>(ExportRenderSnapshot::make(project, m_package.path(),
            QSizeF(size), kScreenTrack, VideoFrameOrientation::Affine::identity(), overlayTracks, {},
            ExportSettings::QualityProfile::balanced, 30));
    }

    static std::vector<CompositionSourceFrame> sources(double time)
    {
        QImage webcam(640, 360, QImage::Format_ARGB32_Premultiplied);
        webcam.fill(QColor(200, 60, 120));
        QPainter(&webcam).fillRect(QRect(200, 100, 240, 160), QColor(250, 250, 250));
        return { { kScreenTrack, screenPicture(), time }, { kWebcamTrack, webcam, time } };
    }

    QTemporaryDir m_package;
    MediaReference m_screen;
    MediaReference m_picture;
    MediaReference m_webcam;
};

TEST_F(FrameParity, exportAndPreviewRoadsAndBothPathsDrawTheSameFrames)
{
    struct Case {
        const char* what;
        double time;
        std::function<void(VelotrineProject&)> build;
    };
    const auto add = [](VelotrineProject& p, const TimelineClip& clip) { p.timeline.clips.append(clip); };
    const Case cases[] = {
        { "zoomed plate with motion blur", 0.35,
            [](VelotrineProject& p) {
                ZoomBlock zoom;
                zoom.range = MediaRange { MediaTime { 0.2 }, MediaTime { 3 } };
                zoom.strength = 0.75;
                p.timeline.zooms = { zoom };
            } },
        { "rotated text in a masked group at half opacity", 1.0,
            [&](VelotrineProject& p) {
                TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 4);
                group.transform.opacity = 0.5;
                group.isMaskGroup = true;
                TimelineClip text = exportClip(ClipKind::title, TrackKind::overlays, 0, 4, {}, 1);
                text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Parity"));
                text.transform.rotation = 18;
                text.parentID = group.id;
                TimelineClip mask = exportClip(ClipKind::shape, TrackKind::overlays, 0, 4, {}, 2);
                mask.shapeStyle = ShapeClipStyle {};
                mask.transform.width = 0.3;
                mask.transform.height = 0.2;
                mask.parentID = group.id;
                add(p, group);
                add(p, text);
                add(p, mask);
            } },
        { "privacy blur over an image", 1.0,
            [&](VelotrineProject& p) {
                TimelineClip image = exportClip(ClipKind::image, TrackKind::images, 0, 4, m_picture.id, 1);
                image.transform.width = 0.4;
                image.transform.height = 0.4;
                TimelineClip blur = exportClip(ClipKind::shape, TrackKind::overlays, 0, 4, {}, 2);
                ShapeClipStyle style;
                style.kind = ShapeClipStyle::Kind::rectangle;
                style.blurRadius = 14;
                blur.shapeStyle = style;
                blur.transform.width = 0.25;
                blur.transform.height = 0.2;
                add(p, image);
                add(p, blur);
            } },
        { "cursor and key chips", 1.0,
            [](VelotrineProject& p) {
                p.cursor.visible = true;
                p.cursor.hideWhenInactive = false;
                for (double t = 0; t < 2; t += 0.1) {
                    InteractionEvent move;
                    move.id = QUuid::createUuid();
                    move.time = MediaTime { t };
                    move.x = 0.3 + 0.1 * t;
                    move.y = 0.4;
                    p.interactions.events.append(move);
                }
                InteractionEvent key;
                key.id = QUuid::createUuid();
                key.kind = InteractionEventKind::keyActivity;
                key.time = MediaTime { 0.9 };
                key.keyLabel = QStringLiteral("⌘⇧K");
                p.interactions.events.append(key);
            } },
        { "webcam bubble", 1.0,
            [&](VelotrineProject& p) {
                TimelineClip webcam = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 4, m_webcam.id);
                webcam.transform = p.webcam.transform(16.0 / 9);
                add(p, webcam);
            } },
        { "dissolve between two screen clips", 2.0,
            [&](VelotrineProject& p) {
                TimelineClip first = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 2, m_screen.id);
                TimelineClip second = exportClip(ClipKind::screenVideo, TrackKind::screen, 2, 2, m_screen.id);
                second.sourceIn = MediaTime { 2 };
                p.timeline.clips = { first, second };
                TransitionRef dissolve;
                dissolve.id = QUuid::createUuid();
                dissolve.betweenClipA = first.id;
                dissolve.betweenClipB = second.id;
                dissolve.duration = MediaTime { 1 };
                p.timeline.transitions = { dissolve };
            } },
        { "posed plate with the layout's rounded corners and no shadow", 1.0,
            [](VelotrineProject& p) {
                p.canvas.shadowOpacity = 0;
                p.canvas.cornerRadius = 80;
                TimelineClip& plate = p.timeline.clips.first();
                plate.transform.maskShape = LayerTransform::MaskShape::rectangle;
                plate.transform.width = 0.5;
                plate.transform.height = 0.5;
                plate.transform.x = 0.4;
                plate.transform.y = 0.45;
            } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VelotrineProject project = baseProject();
        c.build(project);

        // The export road: the movie loop's request through the export's compositor.
        const auto exportSnapshot = snapshotOf(project, kPreview);
        ExportCompositorFrameRenderer exporter(
            std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, 2400 }, *exportSnapshot));
        CompositionFrameRequest movieFrame;
        movieFrame.compositionSeconds = c.time;
        movieFrame.renderSize = kPreview;
        movieFrame.sourceFrames = sources(c.time);
        const QImage exported = exporter.render(movieFrame);

        // The preview road: the canvas stage's request, from the project's full-size snapshot.
        FrameRequest preview;
        preview.snapshot = snapshotOf(project, kCanvas);
        preview.compositionSeconds = c.time;
        preview.renderSize = kPreview;
        preview.sourceFrames = sources(c.time);
        const QImage previewed = FrameRenderer::render(preview);

        ASSERT_EQ(exported.size(), kPreview);
        ASSERT_EQ(previewed.size(), kPreview);
        const Difference roads = differenceOf(exported, previewed);
        EXPECT_LT(roads.meanLevels, 1.5) << "export and preview differ";
        EXPECT_LT(roads.farShare, 0.0005) << "export and preview differ";

        // The fast path, where it draws the frame, draws what the general path draws.
        const QImage source = screenPicture();
        QImage fast(kPreview, QImage::Format_ARGB32_Premultiplied);
        QImage general(kPreview, QImage::Format_ARGB32_Premultiplied);
        ExportFrameRenderer::renderCPU(&source, general, c.time, *exportSnapshot, {});
        if (ExportFrameRenderer::renderFastPlate(&source, fast, c.time, *exportSnapshot)) {
            const Difference paths = differenceOf(fast, general);
            EXPECT_LT(paths.meanLevels, 1.5) << "fast and general paths differ";
            EXPECT_LT(paths.farShare, 0.0005) << "fast and general paths differ";
        }
    }
}

TEST_F(FrameParity, theRequestLeavesOutGhostsAndSkipsTheCursorAsTheEditorAsks)
{
    VelotrineProject project = baseProject();
    TimelineClip image = exportClip(ClipKind::image, TrackKind::images, 0, 4, m_picture.id, 1);
    image.transform.x = 0.25;
    image.transform.width = 0.3;
    image.transform.height = 0.3;
    image.keyframes = { LayerKeyframe {}, LayerKeyframe {} };
    image.keyframes[0].time = 0;
    image.keyframes[0].transform = image.transform;
    image.keyframes[1].time = 2;
    image.keyframes[1].transform = image.transform;
    image.keyframes[1].transform.x = 0.75;
    project.timeline.clips.append(image);

    FrameRequest request;
    request.snapshot = snapshotOf(project, kPreview);
    request.sourceFrames = sources(0);
    const QImage whole = FrameRenderer::render(request);
    const QPoint left(int(0.25 * kPreview.width()), kPreview.height() / 2);
    const QPoint right(int(0.75 * kPreview.width()), kPreview.height() / 2);
    EXPECT_EQ(whole.pixelColor(left), QColor(240, 190, 60)) << "the picture is drawn at its start";

    request.omittedLayers = { image.id };
    const QImage without = FrameRenderer::render(request);
    EXPECT_NE(without.pixelColor(left), QColor(240, 190, 60)) << "a left-out layer is not drawn";

    // A ghost of the layer at its last keyframe, faded, over the frame without it.
    FrameLayer ghostLayer;
    ghostLayer.kind = FrameLayerKind::image;
    ghostLayer.clipID = image.id;
    ghostLayer.seconds = 2.0;
    ghostLayer.opacity = 0.5;
    request.ghosts = { ghostLayer };
    const QImage ghosted = FrameRenderer::render(request);
    EXPECT_EQ(ghosted.pixelColor(left), without.pixelColor(left));
    const QColor under = without.pixelColor(right);
    const QColor ghost = ghosted.pixelColor(right);
    EXPECT_NEAR(ghost.red(), (under.red() + 240) / 2.0, 3);
    EXPECT_NEAR(ghost.blue(), (under.blue() + 60) / 2.0, 3);
}

} // namespace
} // namespace velotrine
