#include "Features/Timeline/Media/ClipFilmstripCropOverlay.h"

#include "Core/Models/VelotrineProject.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

using test::timelineClip;

VelotrineProject cropOverlayProject()
{
    VelotrineProject project;
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.isPolished = false;
    project.canvas.fitMode = CanvasSettings::FitMode::fit;
    project.metadata.captureWidth = 1920;
    project.metadata.captureHeight = 1080;
    return project;
}

TEST(ClipFilmstripCropOverlay, onlyTheMainPictureOfAnOpenProjectHasOne)
{
    const VelotrineProject project = cropOverlayProject();
    struct Case {
        const char* name;
        TimelineClip clip;
        bool open;
        bool expected;
    };
    const Case cases[] = {
        { "the main picture", timelineClip(1, TrackKind::screen, 0, 4), true, true },
        { "a camera clip", timelineClip(1, TrackKind::camera, 0, 4, 0, ClipKind::cameraVideo), true, false },
        { "a second screen layer", timelineClip(1, TrackKind::screen, 0, 4, 1), true, false },
        { "a group on the screen track", timelineClip(1, TrackKind::screen, 0, 4, 0, ClipKind::group), true, false },
        { "no open project", timelineClip(1, TrackKind::screen, 0, 4), false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipFilmstripCropOverlay::make(c.open ? &project : nullptr, c.clip).has_value(), c.expected)
            << c.name;
}

TEST(ClipFilmstripCropOverlay, theCanvasCropAndThePlatesOwnCropUnite)
{
    struct Case {
        const char* name;
        double canvasLeft;
        double plateLeft;
        double expectedLeft;
    };
    const Case cases[] = {
        { "no crop", 0, 0, 0 },
        { "a canvas crop beyond the limit", 0.6, 0, 0.45 },
        { "the plate's own crop is larger", 0.1, 0.2, 0.2 },
        { "the canvas crop is larger", 0.3, 0.2, 0.3 },
    };
    for (const Case& c : cases) {
        VelotrineProject project = cropOverlayProject();
        project.canvas.cropLeft = c.canvasLeft;
        TimelineClip clip = timelineClip(1, TrackKind::screen, 0, 4);
        clip.transform.cropLeft = c.plateLeft;
        const std::optional<TimelineFilmstripCropOverlay> overlay = ClipFilmstripCropOverlay::make(&project, clip);
        ASSERT_TRUE(overlay) << c.name;
        EXPECT_NEAR(overlay->cropLeft, c.expectedLeft, 1e-9) << c.name;
        EXPECT_NEAR(overlay->cropAspect, 1920 * (1 - c.expectedLeft) / 1080, 1e-6) << c.name;
    }
}

TEST(ClipFilmstripCropOverlay, aPolishedCanvasShrinksThePlateByAtMostHalf)
{
    CanvasSettings canvas = cropOverlayProject().canvas;
    canvas.isPolished = true;
    canvas.padding = 0;
    canvas.fitMode = CanvasSettings::FitMode::fill;
    struct Case {
        double screenScale;
        double factor;
    };
    for (const Case& c : { Case { 1.0, 1.0 }, Case { 0.9995, 1.0 }, Case { 0.8, 0.8 }, Case { 0.3, 0.5 } }) {
        canvas.screenScale = c.screenScale;
        const QRectF plate = ClipFilmstripCropOverlay::plateRect(canvas, QSizeF(1920, 1080));
        EXPECT_NEAR(plate.width(), 1920 * c.factor, 1e-9) << c.screenScale;
        EXPECT_NEAR(plate.height(), 1080 * c.factor, 1e-9) << c.screenScale;
        EXPECT_NEAR(plate.center().x(), 960, 1e-9) << c.screenScale;
    }
}

TEST(ClipFilmstripCropOverlay, theRecordingsSizeFallsBackToTheCaptureSize)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> mediaWidth;
        std::optional<std::int64_t> mediaHeight;
        std::int64_t captureWidth;
        std::int64_t captureHeight;
        QSizeF expected;
    };
    const Case cases[] = {
        { "the media's own size", 1000, 500, 1920, 1080, QSizeF(1000, 500) },
        { "media without a size", std::nullopt, std::nullopt, 1600, 900, QSizeF(1600, 900) },
        { "a one-pixel side", 1, 500, 1600, 900, QSizeF(1600, 900) },
        { "no capture size either", std::nullopt, std::nullopt, 0, 0, QSizeF(2, 2) },
    };
    for (const Case& c : cases) {
        VelotrineProject project = cropOverlayProject();
        project.metadata.captureWidth = c.captureWidth;
        project.metadata.captureHeight = c.captureHeight;
        MediaReference media;
        media.id = test::mediaId(1);
        media.relativePath = QStringLiteral("Media/screen.mov");
        media.width = c.mediaWidth;
        media.height = c.mediaHeight;
        project.media = { media };
        TimelineClip clip = timelineClip(1, TrackKind::screen, 0, 4);
        clip.mediaID = media.id;
        EXPECT_EQ(ClipFilmstripCropOverlay::recordingSize(project, clip), c.expected) << c.name;
        const std::optional<TimelineFilmstripCropOverlay> overlay = ClipFilmstripCropOverlay::make(&project, clip);
        ASSERT_TRUE(overlay) << c.name;
        EXPECT_NEAR(overlay->cropAspect, c.expected.width() / c.expected.height(), 1e-9) << c.name;
    }
}

TEST(ClipFilmstripCropOverlay, onlyThePoseAtTheClipsStartCounts)
{
    VelotrineProject project = cropOverlayProject();
    TimelineClip clip = timelineClip(1, TrackKind::screen, 2, 4);
    clip.transform = test::layerBox(0.5, 0.5, 0.5, 0.5);
    const std::optional<TimelineFilmstripCropOverlay> still = ClipFilmstripCropOverlay::make(&project, clip);
    LayerKeyframe later;
    later.time = 3;
    later.transform = test::layerBox(0.3, 0.3, 0.2, 0.9);
    later.transform.cropLeft = 0.3;
    clip.keyframes = { later };
    LayerKeyframe atStart = later;
    atStart.time = 0;
    atStart.transform = clip.transform;
    clip.keyframes.prepend(atStart);
    EXPECT_EQ(ClipFilmstripCropOverlay::make(&project, clip), still);
}

} // namespace
} // namespace velotrine
