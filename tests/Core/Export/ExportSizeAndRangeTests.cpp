#include "Core/Export/ExportPixelSize.h"
#include "Core/Export/ExportTimeRange.h"
#include "Core/Models/VelotrineProject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using Quality = ExportSettings::QualityProfile;

VelotrineProject projectWithRecording(std::optional<std::int64_t> width, std::optional<std::int64_t> height,
    QString path = QStringLiteral("Media/screen.mov"))
{
    VelotrineProject project;
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = path;
    media.width = width;
    media.height = height;
    project.media.append(media);
    project.metadata.captureWidth = 1000;
    project.metadata.captureHeight = 700;
    return project;
}

CanvasSettings canvasOf(std::int64_t width, std::int64_t height)
{
    CanvasSettings canvas;
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

TEST(ExportPixelSize, exportPixelSizeFollowsAspectCoverCapAndLossless)
{
    struct Case {
        std::int64_t baseWidth, baseHeight, canvasWidth, canvasHeight;
        Quality quality;
        int width, height;
    };
    const Case cases[] = {
        { 2880, 1800, 1920, 1080, Quality::high, 2560, 1440 },
        { 1280, 720, 3840, 2160, Quality::balanced, 1920, 1080 },
        { 1920, 1080, 1080, 1920, Quality::balanced, 1080, 1920 },
        { 3456, 2234, 1920, 1080, Quality::lossless, 3972, 2234 },
        // The canvas aspect: scaled to cover the base, then capped.
        { 2880, 1800, 1920, 1200, Quality::lossless, 3574, 2234 }, // covers the 3456x2234 recording
        { 2880, 1800, 1920, 1200, Quality::high, 2560, 1600 },
        { 2880, 1800, 1920, 1200, Quality::balanced, 1920, 1200 },
        // A smaller base of the same aspect gives the canvas size; web caps at 1280.
        { 960, 540, 1920, 1080, Quality::balanced, 1920, 1080 },
        { 960, 540, 1920, 1080, Quality::web, 1280, 720 },
        // Within the cap only evened out; degenerate bases still give even sizes of 2 and more.
        { 1001, 1001, 1001, 1001, Quality::high, 1000, 1000 },
        { 0, 0, 0, 0, Quality::balanced, 2, 2 },
        { 1, 1, 1, 1, Quality::web, 2, 2 },
    };
    const VelotrineProject project = projectWithRecording(3456, 2234);
    for (const Case& c : cases) {
        const QSize size = ExportEncoder::exportPixelSize(
            c.baseWidth, c.baseHeight, canvasOf(c.canvasWidth, c.canvasHeight), project, c.quality);
        EXPECT_EQ(size, QSize(c.width, c.height))
            << c.baseWidth << "x" << c.baseHeight << " on " << c.canvasWidth << "x" << c.canvasHeight;
        EXPECT_EQ(size.width() % 2, 0);
        EXPECT_EQ(size.height() % 2, 0);
    }
}

TEST(ExportPixelSize, losslessNeverShrinksBelowTheComputedSize)
{
    const VelotrineProject small = projectWithRecording(640, 360);
    EXPECT_EQ(
        ExportEncoder::exportPixelSize(1920, 1080, canvasOf(1920, 1080), small, Quality::lossless), QSize(1920, 1080));
}

TEST(ExportPixelSize, captureSizeComesFromTheMediaSideBySideThenTheMetadata)
{
    struct Case {
        std::optional<std::int64_t> width, height;
        QString path;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        { 1919, 1079, QStringLiteral("Media/screen.mov"), 1918, 1078 },
        { 0, 0, QStringLiteral("Media/screen.mov"), 2, 2 },
        // A recording without a stored width takes the metadata's width only.
        { std::nullopt, 801, QStringLiteral("Media/screen.mov"), 1000, 800 },
        // Found by "screen" in any case when it is not the screen capture media.
        { 640, 480, QStringLiteral("Media/SCREEN-extra.png"), 640, 480 },
        // Nothing of the kind: the metadata's capture size.
        { 640, 480, QStringLiteral("Media/music.m4a"), 1000, 700 },
    };
    for (const Case& c : cases) {
        const VelotrineProject project = projectWithRecording(c.width, c.height, c.path);
        EXPECT_EQ(ExportEncoder::capturePixelSize(project), QSize(c.expectedWidth, c.expectedHeight))
            << qPrintable(c.path);
    }
}

// Without a recording, the plate shows the picture of the main lane: a frozen frame or a still
// dropped there. Its stored size comes before the metadata, which such projects often lack.
TEST(ExportPixelSize, withoutARecordingTheCaptureSizeIsThatOfTheMainLanesPicture)
{
    struct Case {
        const char* name;
        ClipKind kind;
        TrackKind track;
        std::int64_t layer;
        QString path;
        std::optional<std::int64_t> width, height;
        QSize expected;
    };
    const Case cases[] = {
        { "a freeze frame", ClipKind::freezeFrame, TrackKind::screen, 0, QStringLiteral("Media/Freeze/A1.png"), 640,
            360, QSize(640, 360) },
        { "a still", ClipKind::overlay, TrackKind::screen, 0, QStringLiteral("Media/Imported/shot.png"), 1201, 901,
            QSize(1200, 900) },
        { "a picture without a size: the metadata", ClipKind::freezeFrame, TrackKind::screen, 0,
            QStringLiteral("Media/Freeze/A1.png"), std::nullopt, std::nullopt, QSize(1000, 700) },
        { "on another lane: the metadata", ClipKind::freezeFrame, TrackKind::screen, 1,
            QStringLiteral("Media/Freeze/A1.png"), 640, 360, QSize(1000, 700) },
        { "on another track: the metadata", ClipKind::image, TrackKind::images, 0,
            QStringLiteral("Media/Imported/shot.png"), 640, 360, QSize(1000, 700) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = projectWithRecording(c.width, c.height, c.path);
        TimelineClip clip;
        clip.kind = c.kind;
        clip.track = c.track;
        clip.layerIndex = c.layer;
        clip.mediaID = project.media.first().id;
        project.timeline.clips = { clip };
        EXPECT_EQ(ExportEncoder::capturePixelSize(project), c.expected);
    }
}

TEST(ExportPixelSize, previewSeedSizeBringsTheLongSideTo720)
{
    struct Case {
        std::int64_t width, height;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        { 1920, 1080, 720, 404 }, // 405 made even by clearing its lowest bit
        { 0, 0, 2, 2 },
        { 600, 400, 600, 400 },
        { 1080, 1920, 404, 720 },
        { 1, 1440, 2, 720 },
        { 1440, 1, 720, 2 },
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        EXPECT_EQ(exportPreviewSeedSize(settings), QSize(c.expectedWidth, c.expectedHeight))
            << c.width << "x" << c.height;
    }
}

TEST(ExportTimeRange, resolvedRangeLiesInsideTheCompositionAndIsNeverShorterThanTheShortestSpan)
{
    struct Case {
        std::optional<std::pair<double, double>> range;
        double duration;
        std::optional<std::pair<double, double>> expected; // start, length
    };
    const double nan = std::nan("");
    const Case cases[] = {
        { std::nullopt, 10, std::nullopt },
        { std::pair { -3.0, 5.0 }, 10, std::pair { 0.0, 5.0 } },
        { std::pair { 2.0, 20.0 }, 10, std::pair { 2.0, 8.0 } },
        { std::pair { 10.0, 15.0 }, 60, std::pair { 10.0, 5.0 } },
        // A tiny range exports its own 0.05 s, not the whole composition.
        { std::pair { 0.0, 0.03 }, 10, std::pair { 0.0, 0.05 } },
        { std::pair { 2.0, 2.01 }, 10, std::pair { 2.0, 0.05 } },
        // A start past the end keeps the last 0.05 s.
        { std::pair { 20.0, 25.0 }, 10, std::pair { 9.95, 0.05 } },
        // Nothing to choose from in a composition of 0.05 s or less.
        { std::pair { 0.0, 1.0 }, 0.05, std::nullopt },
        { std::pair { 0.0, 1.0 }, nan, std::nullopt },
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        if (c.range)
            settings.exportRange = MediaRange { MediaTime(c.range->first), MediaTime(c.range->second) };
        const auto resolved = ExportTimeRange::resolved(settings, c.duration);
        ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << (c.range ? c.range->first : -1);
        if (!resolved)
            continue;
        EXPECT_EQ(resolved->start, compositionTicks(c.expected->first));
        EXPECT_EQ(resolved->duration, compositionTicks(c.expected->second));
    }
}

TEST(ExportDurationPolicy, animationsAreGifWebpLottieAndSvgButNotAWebpStill)
{
    using Container = ExportSettings::Container;
    const std::pair<Container, bool> cases[] = {
        { Container::gif, true },
        { Container::svg, true },
        { Container::lottie, true },
        { Container::webp, true },
        { Container::mp4, false },
        { Container::mov, false },
        { Container::png, false },
        { Container::jpg, false },
        { Container::avif, false },
        { Container::fcpxml, false },
    };
    for (const auto& [container, animation] : cases) {
        ExportSettings settings;
        settings.container = container;
        EXPECT_EQ(ExportDurationPolicy::isAnimation(settings), animation) << int(container);
    }
    ExportSettings still;
    still.container = Container::webp;
    still.stillImageExport = true;
    EXPECT_FALSE(ExportDurationPolicy::isAnimation(still));
}

} // namespace
} // namespace velotrine
