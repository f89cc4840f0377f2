#include "Render/Layers/VideoOverlayTrackSize.h"

#include <gtest/gtest.h>

namespace velotrine::ExportFrameRenderer {
namespace {

constexpr QSizeF kCanvas(1920, 1080);
constexpr QSize kMedia(1920, 1080);

CameraExportItem overlayOf(double width, double height)
{
    CameraExportItem item;
    item.start = 2;
    item.end = 8;
    item.transform.width = width;
    item.transform.height = height;
    return item;
}

// The bound the canvas asks of a playing overlay's track follows its box on the device and
// the media's size; empty asks for the track's own size.
TEST(VideoOverlayTrackSize, theBoundCoversTheContentOnTheDeviceAndIsNeverLargerThanTheMedia)
{
    const struct {
        const char* name;
        double width;
        double height;
        double deviceScale;
        QSize media;
        QSize expected;
    } cases[] = {
        // A 576 x 324 box: 288 device pixels wide, rounded up to a step.
        { "half the canvas's pixels", 0.3, 0.3, 0.5, kMedia, QSize(320, 320) },
        { "a box a few pixels larger keeps its bound", 0.305, 0.305, 0.5, kMedia, QSize(320, 320) },
        { "the canvas's own pixels", 0.3, 0.3, 1, kMedia, QSize(576, 576) },
        { "a device ratio of 2", 0.3, 0.3, 2, kMedia, QSize(1152, 1152) },
        // Covering a tall box needs the media twice as wide as the box.
        { "a tall box covered", 0.3, 0.6, 1, kMedia, QSize(1152, 1152) },
        { "as large as the media", 0.3, 0.3, 4, kMedia, QSize() },
        { "a small media file", 0.3, 0.3, 1, QSize(480, 270), QSize() },
        { "a media file of unknown size", 0.3, 0.3, 1, QSize(), QSize() },
        { "a media file a pixel wide", 0.3, 0.3, 1, QSize(1, 1080), QSize() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(videoOverlayTrackSize(overlayOf(c.width, c.height), 3, kCanvas, c.deviceScale, c.media), c.expected);
    }
}

TEST(VideoOverlayTrackSize, cropsTiltsKeyframesAndBlursChangeWhatTheBoxNeeds)
{
    CameraExportItem cropped = overlayOf(0.3, 0.3);
    cropped.transform.cropLeft = 0.25;
    cropped.transform.cropRight = 0.25;
    CameraExportItem tilted = overlayOf(0.3, 0.3);
    tilted.transform.rotateX = 12;
    CameraExportItem blurred = overlayOf(0.3, 0.3);
    blurred.look.blur = 0.2;
    CameraExportItem warm = overlayOf(0.3, 0.3);
    warm.look.warmth = 0.4;
    // Held keyframes: 0.1 of the canvas, then 0.3 from 4 s into the clip.
    CameraExportItem growing = overlayOf(0.1, 0.1);
    LayerKeyframe wide;
    wide.time = 4;
    wide.transform = growing.transform;
    wide.transform.width = 0.3;
    wide.transform.height = 0.3;
    LayerKeyframe narrow = wide;
    narrow.time = 0;
    narrow.transform = growing.transform;
    growing.keyframes = { narrow, wide };
    growing.autoAnimate = false;

    // Half the media shows across the box: the whole frame is twice as wide.
    EXPECT_EQ(videoOverlayTrackSize(cropped, 3, kCanvas, 0.5, kMedia), QSize(576, 576));
    // Drawn in depth, the picture is sampled at twice the box (as image overlays are).
    EXPECT_EQ(videoOverlayTrackSize(tilted, 3, kCanvas, 0.5, kMedia), QSize(576, 576));
    // A blur's radius counts in the picture's pixels: the track keeps its own size.
    EXPECT_EQ(videoOverlayTrackSize(blurred, 3, kCanvas, 0.5, kMedia), QSize());
    EXPECT_EQ(videoOverlayTrackSize(warm, 3, kCanvas, 0.5, kMedia), QSize(320, 320));
    // The box at the time asked.
    EXPECT_EQ(videoOverlayTrackSize(growing, 2.5, kCanvas, 0.5, kMedia), QSize(128, 128));
    EXPECT_EQ(videoOverlayTrackSize(growing, 7, kCanvas, 0.5, kMedia), QSize(320, 320));
}

} // namespace
} // namespace velotrine::ExportFrameRenderer
