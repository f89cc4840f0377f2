#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Models/VelotrineProject.h"
#include "Render/Backgrounds/BackgroundMediaReads.h"
#include "Render/Backgrounds/ExportBackground.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameRenderer.h"

#include "Support/EventLoopWait.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace velotrine {
namespace {

using namespace velotrine::test;

// A small canvas with an image overlay over a background the cases edit between two frames.
class FrameUnderlay : public ::testing::Test {
protected:
    FrameUnderlay()
    {
        QDir(package.path()).mkpath("Media");
        writePicture("Media/red.png", QColor(220, 30, 30));
        writePicture("Media/blue.png", QColor(30, 30, 220));
        writePicture("Media/wall.png", QColor(30, 160, 60));
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 320;
        project.canvas.height = 180;
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project.canvas.backgroundColorHex = QStringLiteral("#336699");
        project.canvas.backgroundCornerRadius = 24;
        overlay = exportMedia(QStringLiteral("Media/red.png"), QSize(40, 30));
        wallpaper = exportMedia(QStringLiteral("Media/wall.png"), QSize(40, 30));
        project.media = { overlay, wallpaper };
        TimelineClip picture = exportClip(ClipKind::image, TrackKind::images, 0, 10, overlay.id);
        picture.transform.x = 0.9; // over the right edge, into the band
        picture.transform.width = 0.3;
        picture.transform.height = 0.3;
        project.timeline.clips = { picture };
    }

    void writePicture(const QString& relative, const QColor& colour)
    {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(package.path()).filePath(relative)));
    }

    FrameRequest request(const VelotrineProject& drawn, const QMargins& bleed) const
    {
        FrameRequest frame;
        frame.snapshot = std::make_shared<const ExportRenderSnapshot>(
            ExportRenderSnapshot::make(drawn, package.path(), QSizeF(320, 180), 1,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
        frame.compositionSeconds = 1;
        frame.path = FramePath::general;
        frame.bleed = bleed;
        if (!bleed.isNull()) {
            // The editor's stack: the picture alone, with the checkerboard for transparency.
            frame.layers = QList<FrameLayer> {};
            FrameLayer layer;
            layer.kind = FrameLayerKind::image;
            layer.clipID = drawn.timeline.clips.first().id;
            layer.seconds = 1;
            frame.layers->append(layer);
            frame.transparentCheckerboardSquare = 12;
        }
        return frame;
    }

    // The frame drawn from memory-less caches, as the first frame of a session is.
    QImage fresh(const VelotrineProject& drawn, const QMargins& bleed) const
    {
        ExportFrameRenderer::clearFrameCaches();
        return FrameRenderer::render(request(drawn, bleed));
    }

    QTemporaryDir package;
    VelotrineProject project;
    MediaReference overlay;
    MediaReference wallpaper;
};

TEST_F(FrameUnderlay, aFrameAfterAnEditShowsTheEditNotTheFrameBefore)
{
    using Kind = CanvasSettings::BackgroundKind;
    const QMargins band(20, 10, 30, 10);
    const struct {
        const char* edit;
        QMargins bleed; // of both frames
        std::function<void(VelotrineProject&, QMargins&)> apply;
    } cases[] = {
        { "another colour", {},
            [](VelotrineProject& p, QMargins&) { p.canvas.backgroundColorHex = QStringLiteral("#CC8800"); } },
        { "another corner radius", band, [](VelotrineProject& p, QMargins&) { p.canvas.backgroundCornerRadius = 60; } },
        { "square corners", {}, [](VelotrineProject& p, QMargins&) { p.canvas.backgroundCornerRadius = 0; } },
        { "a gradient", {}, [](VelotrineProject& p, QMargins&) { p.canvas.backgroundKind = Kind::gradient; } },
        { "another gradient", {},
            [](VelotrineProject& p, QMargins&) {
                p.canvas.backgroundKind = Kind::gradient;
                p.canvas.gradientSpec.kind = CanvasGradientSpec::Kind::linear;
                p.canvas.gradientSpec.stops.clear();
                p.canvas.gradientSpec.angle = 20;
            } },
        { "transparent, with the checkerboard", band,
            [](VelotrineProject& p, QMargins&) { p.canvas.backgroundKind = Kind::transparent; } },
        { "a picture", band,
            [&](VelotrineProject& p, QMargins&) {
                p.canvas.backgroundKind = Kind::image;
                p.canvas.backgroundMediaID = wallpaper.id;
            } },
        { "a wider band", band, [](VelotrineProject&, QMargins& bleed) { bleed.setLeft(40); } },
        { "the overlay's picture swapped", band,
            [](VelotrineProject& p, QMargins&) { p.media[0].relativePath = QStringLiteral("Media/blue.png"); } },
        { "the overlay's corner rounded", band,
            [](VelotrineProject& p, QMargins&) { p.timeline.clips[0].transform.cornerRadius = 0.4; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        VelotrineProject edited = project;
        QMargins editedBleed = c.bleed;
        c.apply(edited, editedBleed);
        const QImage before = fresh(project, c.bleed);
        const QImage expected = fresh(edited, editedBleed);
        ASSERT_FALSE(expected.isNull());

        // The frame before fills the caches; the edited one must not come from them.
        ExportFrameRenderer::clearFrameCaches();
        QImage reused = FrameRenderer::render(request(project, c.bleed));
        FrameRenderer::renderReusing(request(project, c.bleed), reused);
        EXPECT_EQ(reused, before) << "the same frame from memory";
        FrameRenderer::renderReusing(request(edited, editedBleed), reused);
        EXPECT_NE(reused, before) << "the edit shows";
        EXPECT_EQ(reused, expected);
    }
}

// A background picture larger than the export's share for it (a 4K wallpaper in a 1080p
// export; here a small budget) is read once for the whole export, sharp or blurred, and draws
// the frames a budget that holds it draws.
TEST_F(FrameUnderlay, aBackgroundPictureLargerThanItsShareIsReadOnceAndDrawsAlike)
{
    const struct {
        const char* look;
        double blur;
    } looks[] = { { "sharp", 0 }, { "blurred", 0.5 } };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.look);
        writePicture("Media/wall.png", QColor(30, 160, 60));
        VelotrineProject pictured = project;
        pictured.canvas.backgroundKind = CanvasSettings::BackgroundKind::image;
        pictured.canvas.backgroundMediaID = wallpaper.id;
        pictured.canvas.backgroundMediaBlur = look.blur;
        const QImage expected = fresh(pictured, {});
        ASSERT_FALSE(expected.isNull());

        ExportFrameRenderer::clearFrameCaches();
        const auto exportCaches = ExportFrameRenderer::FrameCacheSet::make(4096); // a share of 512 bytes for 4800
        const ExportFrameRenderer::FrameCacheScope scope(exportCaches.get());
        QImage reused = FrameRenderer::render(request(pictured, {}));
        EXPECT_EQ(reused, expected);
        // Another picture at that path now would show if a frame read the file again.
        writePicture("Media/wall.png", QColor(200, 40, 200));
        for (int frame = 0; frame < 3; ++frame) {
            FrameRenderer::renderReusing(request(pictured, {}), reused);
            EXPECT_EQ(reused, expected) << "frame " << frame;
        }
        EXPECT_LE(ExportFrameRenderer::backgroundFrameCache().count(), 1u) << "one picture per background";
    }
    ExportFrameRenderer::clearFrameCaches();
}

// The editor's canvas reads such a picture off the paint: once in, it shows, and is not read
// again, sharp or blurred.
TEST_F(FrameUnderlay, aBackgroundPictureLargerThanItsShareShowsOnTheCanvasOnceRead)
{
    for (const double blur : { 0.0, 0.5 }) {
        SCOPED_TRACE(blur);
        writePicture("Media/wall.png", QColor(30, 160, 60));
        VelotrineProject pictured = project;
        pictured.canvas.backgroundKind = CanvasSettings::BackgroundKind::image;
        pictured.canvas.backgroundMediaID = wallpaper.id;
        pictured.canvas.backgroundMediaBlur = blur;
        const std::shared_ptr<const ExportRenderSnapshot> snapshot = request(pictured, {}).snapshot;
        const QImage expected
            = ExportFrameRenderer::backgroundPicture(snapshot->canvas, 1, *snapshot).value_or(QImage());
        ASSERT_FALSE(expected.isNull());

        ExportFrameRenderer::clearFrameCaches();
        ExportFrameRenderer::setFrameCacheBudget(4096); // a share of 512 bytes for 4800
        auto arrived = std::make_shared<std::atomic<bool>>(false);
        const std::function<void()> onArrival = [arrived] { *arrived = true; };
        const ExportFrameRenderer::BackgroundReadCounts before = ExportFrameRenderer::backgroundReadCounts();
        ExportFrameRenderer::backgroundPicture(snapshot->canvas, 1, *snapshot, &onArrival);
        ASSERT_TRUE(test::waitUntil([&] { return arrived->load(); }));
        const std::uint64_t heldBefore = ExportFrameRenderer::backgroundReadCounts().heldPaints;
        for (int paint = 0; paint < 3; ++paint) {
            const std::optional<QImage> shown
                = ExportFrameRenderer::backgroundPicture(snapshot->canvas, 1, *snapshot, &onArrival);
            ASSERT_TRUE(shown) << "paint " << paint;
            EXPECT_EQ(*shown, expected);
        }
        const ExportFrameRenderer::BackgroundReadCounts after = ExportFrameRenderer::backgroundReadCounts();
        EXPECT_EQ(after.heldPaints, heldBefore) << "each paint finds the picture in";
        EXPECT_EQ(after.readerRuns - before.readerRuns, 1u) << "read once";
        ExportFrameRenderer::setFrameCacheBudget(ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)));
    }
    ExportFrameRenderer::clearFrameCaches();
}

// A frame drawn again into its image knowing where the last one held pixels clears no more of
// the band than that, and equals a first drawing exactly as its picture moves into the band on
// each side, back inside, and out past the band again; the band is known clear while nothing
// lies in it.
TEST_F(FrameUnderlay, aFrameDrawnAgainOverWhatItHeldEqualsAFreshOneAsAPictureCrossesTheBand)
{
    const QMargins band(20, 10, 30, 10);
    const struct {
        const char* where;
        double x;
        double y;
        bool inBand;
    } places[] = {
        { "over the right edge", 0.9, 0.5, true },
        { "inside", 0.5, 0.5, false },
        { "inside again", 0.4, 0.6, false },
        { "over the left edge", 0.05, 0.5, true },
        { "over the top edge", 0.5, 0.02, true },
        { "over the bottom and right", 0.97, 0.97, true },
        { "inside once more", 0.5, 0.5, false },
        { "past the band", 1.6, 0.5, false },
    };
    QList<QImage> expected;
    for (const auto& place : places) {
        VelotrineProject moved = project;
        moved.timeline.clips[0].transform.x = place.x;
        moved.timeline.clips[0].transform.y = place.y;
        expected.append(fresh(moved, band));
    }
    ExportFrameRenderer::clearFrameCaches();
    QImage reused;
    FrameRenderer::FrameContent content;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(places[i].where);
        VelotrineProject moved = project;
        moved.timeline.clips[0].transform.x = places[i].x;
        moved.timeline.clips[0].transform.y = places[i].y;
        for (int pass = 0; pass < 2; ++pass) { // the underlay drawn, then from memory
            FrameRenderer::renderReusing(request(moved, band), reused, content);
            EXPECT_EQ(reused, expected[i]);
        }
        const std::optional<QRect> held = content.of(reused);
        ASSERT_TRUE(held);
        EXPECT_EQ(*held == reused.rect().marginsRemoved(band), !places[i].inBand);
    }
    ExportFrameRenderer::clearFrameCaches();
}

TEST_F(FrameUnderlay, aReusedDestinationIsDrawnWhollyAndOneHeldElsewhereIsKept)
{
    const QMargins band(20, 10, 30, 10);
    const QImage expected = fresh(project, band);

    // A destination holding anything else draws the same frame.
    QImage target(expected.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(QColor(0, 255, 0, 128));
    const uchar* pixels = target.constBits();
    FrameRenderer::renderReusing(request(project, band), target);
    EXPECT_EQ(target.constBits(), pixels) << "drawn in place";
    EXPECT_EQ(target, expected);

    // A copy held elsewhere keeps its pixels.
    const QImage held = target;
    VelotrineProject edited = project;
    edited.canvas.backgroundColorHex = QStringLiteral("#CC8800");
    FrameRenderer::renderReusing(request(edited, band), target);
    EXPECT_EQ(held, expected);
    EXPECT_EQ(target, fresh(edited, band));

    // Another size gets a new destination.
    QImage small(10, 10, QImage::Format_ARGB32_Premultiplied);
    FrameRenderer::renderReusing(request(project, band), small);
    EXPECT_EQ(small, expected);
}

} // namespace
} // namespace velotrine
