#include "Features/Export/ExportInstruction.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/ExportTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::exportClip;
using test::exportMedia;

ExportRenderSnapshot renderSnapshotOf(const VelotrineProject& project, QSizeF size = { 1920, 1080 },
    ExportSettings::QualityProfile quality = ExportSettings::QualityProfile::high, double frameRate = 30,
    const QHash<QUuid, int>& tracks = {})
{
    return ExportRenderSnapshot::make(project, QStringLiteral("/tmp/p.zephyrcut"), size, 1,
        VideoFrameOrientation::Affine::identity(), tracks, {}, quality, frameRate);
}

TEST(ExportRenderSnapshot, sortsAndFiltersClipsIntoTheirLists)
{
    VelotrineProject project;
    const MediaReference screen = exportMedia("Media/screen.mov");
    const MediaReference picture = exportMedia("Media/logo.png");
    const MediaReference webcam = exportMedia("Media/webcam.mov");
    const MediaReference broll = exportMedia("Media/broll.mp4");
    project.media = { screen, picture, webcam, broll };

    const TimelineClip main = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id);
    const TimelineClip group = exportClip(ClipKind::group, TrackKind::screen, 0, 10);
    const TimelineClip upper = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, broll.id, 1);
    const TimelineClip imageTop = exportClip(ClipKind::image, TrackKind::images, 1, 2, picture.id, 2);
    const TimelineClip imageBottom = exportClip(ClipKind::image, TrackKind::images, 1, 2, picture.id, 0);
    TimelineClip captionedImage = exportClip(ClipKind::image, TrackKind::images, 1, 2, picture.id, 0);
    captionedImage.textStyle = TextClipStyle::titleDefault("Hi");
    const TimelineClip cameraOnBroll = exportClip(ClipKind::cameraVideo, TrackKind::broll, 0, 5, webcam.id);
    const TimelineClip webcamWithImage = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 5, picture.id);
    const TimelineClip caption = exportClip(ClipKind::caption, TrackKind::captions, 0, 1);
    const TimelineClip title = exportClip(ClipKind::title, TrackKind::overlays, 0, 1);
    TimelineClip shapedTitle = exportClip(ClipKind::title, TrackKind::overlays, 0, 1);
    shapedTitle.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse);
    const TimelineClip shape = exportClip(ClipKind::shape, TrackKind::overlays, 0, 1);
    project.timeline.clips = { main, group, upper, imageTop, imageBottom, captionedImage, cameraOnBroll,
        webcamWithImage, caption, title, shapedTitle, shape };

    const ExportRenderSnapshot s = renderSnapshotOf(project, { 1920, 1080 }, ExportSettings::QualityProfile::high, 30,
        { { cameraOnBroll.id, 3 }, { upper.id, 2 } });

    ASSERT_EQ(s.screenClips.size(), 1);
    EXPECT_EQ(s.screenClips[0].id, main.id);
    // Layer 0 (timeline order) before layer 2; a webcam clip on a picture is an image overlay
    // and no webcam item.
    ASSERT_EQ(s.overlays.size(), 3);
    EXPECT_EQ(s.overlays[0].clipID, imageBottom.id);
    EXPECT_EQ(s.overlays[1].clipID, webcamWithImage.id);
    EXPECT_EQ(s.overlays[2].clipID, imageTop.id);
    ASSERT_EQ(s.cameraOverlays.size(), 1);
    EXPECT_EQ(s.cameraOverlays[0].clipID, cameraOnBroll.id);
    EXPECT_EQ(s.cameraOverlays[0].track, TrackKind::camera);
    EXPECT_EQ(s.cameraOverlays[0].compositionTrackID, 3);
    ASSERT_EQ(s.videoOverlays.size(), 1);
    EXPECT_EQ(s.videoOverlays[0].clipID, upper.id);
    EXPECT_EQ(s.videoOverlays[0].track, TrackKind::screen);

    ASSERT_EQ(s.textOverlays.size(), 4);
    QList<QUuid> textIDs;
    for (const TextExportItem& item : s.textOverlays)
        textIDs.append(item.clipID);
    EXPECT_EQ(textIDs, (QList<QUuid> { captionedImage.id, caption.id, title.id, shapedTitle.id }));
    EXPECT_EQ(s.textOverlays[1].style.text, QStringLiteral("Subtitle"));
    EXPECT_EQ(s.textOverlays[1].style, TextClipStyle::subtitleDefault("Subtitle"));
    EXPECT_EQ(s.textOverlays[2].style, TextClipStyle::titleDefault("Title"));
    ASSERT_EQ(s.shapeOverlays.size(), 2);
    EXPECT_EQ(s.shapeOverlays[0].clipID, shapedTitle.id);
    EXPECT_EQ(s.shapeOverlays[1].style, ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle));

    const ExportInstruction instruction(CompositionTimeRange { 0, 600 }, s);
    EXPECT_EQ(instruction.requiredSourceTrackIDs, (std::vector<int> { 1, 2, 3 }));
}

TEST(ExportRenderSnapshot, hiddenTracksAndAbuttingWebcamPieces)
{
    VelotrineProject project;
    const MediaReference webcam = exportMedia("Media/webcam.mov");
    project.media = { webcam };
    const TimelineClip first = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 2, webcam.id);
    const TimelineClip second = exportClip(ClipKind::cameraVideo, TrackKind::camera, 2, 3, webcam.id);
    const TimelineClip apart = exportClip(ClipKind::cameraVideo, TrackKind::camera, 7, 1, webcam.id);
    project.timeline.clips = { first, second, apart };
    project.timeline.hiddenTracks = { TrackKind::keyDisplay };
    project.keyDisplay.visible = true;

    const ExportRenderSnapshot s = renderSnapshotOf(project);
    ASSERT_EQ(s.cameraOverlays.size(), 3);
    EXPECT_DOUBLE_EQ(s.cameraOverlays[0].motionStart, 0);
    EXPECT_DOUBLE_EQ(s.cameraOverlays[0].motionEnd, 5);
    EXPECT_DOUBLE_EQ(s.cameraOverlays[1].motionStart, 0);
    EXPECT_DOUBLE_EQ(s.cameraOverlays[1].motionEnd, 5);
    EXPECT_DOUBLE_EQ(s.cameraOverlays[2].motionStart, 7);
    EXPECT_DOUBLE_EQ(s.cameraOverlays[2].motionEnd, 8);
    EXPECT_FALSE(s.keyDisplay.visible);

    const ExportInstruction instruction(CompositionTimeRange { 0, 600 }, renderSnapshotOf(VelotrineProject {}));
    EXPECT_EQ(instruction.requiredSourceTrackIDs, (std::vector<int> { 1 }));
}

TEST(ExportRenderSnapshot, maxSourceEdgeFollowsTheStrongestZoom)
{
    using Q = ExportSettings::QualityProfile;
    struct Case {
        QSizeF size;
        std::optional<double> strength;
        Q quality;
        double expected;
    };
    const Case cases[] = {
        { { 1920, 1080 }, std::nullopt, Q::high, 1920 },
        { { 1920, 1080 }, 0.5, Q::high, 3216 },
        { { 1920, 1080 }, 0.0, Q::high, 2208 },
        { { 1920, 1080 }, 1.0, Q::high, 3552 },
        { { 1920, 1080 }, 0.5, Q::web, 2400 },
        { { 400, 300 }, std::nullopt, Q::balanced, 720 },
        { { 400, 300 }, std::nullopt, Q::web, 640 },
    };
    for (const Case& c : cases) {
        VelotrineProject project;
        if (c.strength) {
            ZoomBlock zoom;
            zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 2 } };
            zoom.strength = *c.strength;
            project.timeline.zooms = { zoom };
        }
        EXPECT_NEAR(renderSnapshotOf(project, c.size, c.quality).maxSourceEdge, c.expected, 1e-9)
            << c.size.width() << " " << c.strength.value_or(-1);
    }
    // A hidden zoom track empties the zooms.
    VelotrineProject hidden;
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 2 } };
    zoom.strength = 1;
    hidden.timeline.zooms = { zoom };
    hidden.timeline.hiddenTracks = { TrackKind::zoomPan };
    EXPECT_DOUBLE_EQ(renderSnapshotOf(hidden).maxSourceEdge, 1920);
}

TEST(ExportRenderSnapshot, scalarsAreClampedAndQualityDecidesReuse)
{
    VelotrineProject project;
    project.smartZoom.followStrength = 0;
    EXPECT_DOUBLE_EQ(
        renderSnapshotOf(project, { 1920, 1080 }, ExportSettings::QualityProfile::high, 8).sampleFrameRate, 12);
    EXPECT_DOUBLE_EQ(
        renderSnapshotOf(project, { 1920, 1080 }, ExportSettings::QualityProfile::high, 240).sampleFrameRate, 120);
    EXPECT_DOUBLE_EQ(
        renderSnapshotOf(project, { 1920, 1080 }, ExportSettings::QualityProfile::high, 30).sampleFrameRate, 30);
    EXPECT_DOUBLE_EQ(renderSnapshotOf(project).zoomFollowStrength, 0.15);
    project.smartZoom.followStrength = 3;
    EXPECT_DOUBLE_EQ(renderSnapshotOf(project).zoomFollowStrength, 1.0);

    for (const auto quality : { ExportSettings::QualityProfile::web, ExportSettings::QualityProfile::balanced,
             ExportSettings::QualityProfile::high }) {
        const ExportRenderSnapshot s = renderSnapshotOf(project, { 1920, 1080 }, quality);
        EXPECT_TRUE(s.skipLanczosDownscale);
        EXPECT_TRUE(s.reuseStaticFreezeFrames);
    }
    const ExportRenderSnapshot lossless
        = renderSnapshotOf(project, { 1920, 1080 }, ExportSettings::QualityProfile::lossless);
    EXPECT_FALSE(lossless.skipLanczosDownscale);
    EXPECT_FALSE(lossless.reuseStaticFreezeFrames);
}

TEST(ExportRenderSnapshot, backgroundMediaAndCaptureSize)
{
    VelotrineProject project;
    EXPECT_FALSE(renderSnapshotOf(project).backgroundMediaRelativePath);
    EXPECT_DOUBLE_EQ(renderSnapshotOf(project).backgroundMediaDuration, 0);
    EXPECT_TRUE(renderSnapshotOf(project).mediaRelativePaths.isEmpty());

    MediaReference background = exportMedia("Media/loop.mp4", {}, 10);
    MediaReference screen = exportMedia("Media/Screen-1.mov");
    screen.width = 1281;
    screen.height = 2;
    project.media = { background, screen };
    project.metadata.captureWidth = 99;
    project.canvas.backgroundMediaID = background.id;
    const ExportRenderSnapshot s = renderSnapshotOf(project);
    EXPECT_EQ(s.backgroundMediaRelativePath, QStringLiteral("Media/loop.mp4"));
    EXPECT_DOUBLE_EQ(s.backgroundMediaDuration, 10);
    EXPECT_EQ(s.mediaRelativePaths.size(), 2);
    EXPECT_EQ(s.captureAspect, QSizeF(1280, 2));
}

} // namespace
} // namespace velotrine
