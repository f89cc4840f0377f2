#include "Render/Frame/RestingBottom.h"

#include "../../../bench/BenchFrames.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Frame/PlateAndPictureLayers.h"
#include "Render/Frame/StampedRecording.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine::test {
namespace {

constexpr QSize kCanvas(640, 360);

// The stage benchmark's layered project at a small size, without its webcam and key chips:
// a polished plate under a zoom that holds, pictures and texts above it, the pointer moving.
VelotrineProject restingProject(const std::function<void(VelotrineProject&)>& change)
{
    VelotrineProject project = bench::layeredProject({ true, true, false, false, 3 });
    project.canvas.width = kCanvas.width();
    project.canvas.height = kCanvas.height();
    project.media[0].width = kCanvas.width();
    project.media[0].height = kCanvas.height();
    project.interactions.captureWidth = kCanvas.width();
    project.interactions.captureHeight = kCanvas.height();
    change(project);
    return project;
}

// The stage's stack at `seconds`: the plate and the pictures (one under the plate when asked),
// the texts, and the pointer on top.
QList<FrameLayer> stageLayers(const ExportRenderSnapshot& snapshot, double seconds, bool pictureUnder)
{
    QList<FrameLayer> layers = plateAndPictureLayers(snapshot, seconds, pictureUnder);
    for (const TextExportItem& item : snapshot.textOverlays) {
        FrameLayer text;
        text.kind = FrameLayerKind::text;
        text.clipID = item.clipID;
        text.seconds = seconds;
        layers.append(text);
    }
    FrameLayer pointer;
    pointer.kind = FrameLayerKind::pointer;
    pointer.seconds = seconds;
    layers.append(pointer);
    return layers;
}

struct RestingCase {
    const char* name;
    std::function<void(VelotrineProject&)> change;
    bool pictureUnder = false;
    bool rests = true; // whether frames lay the kept bottom redrawn on some rows
    bool playing = true;
};

// The stage's frames of a playing recording, each drawn over the last into the same image as
// the stage draws them, equal the same frames drawn whole from empty caches, byte for byte,
// while the recording's picture changes in a band of rows, in a strip, or not at all: with a
// picture hanging over the canvas edge into the band, without the plate's shadow, with the
// plate moving (nothing kept rests then), with a picture under the plate (the plate is not the
// bottom), with a turned plate, whose kept bottom declines, and paused (nothing is kept). A kept
// bottom redrawn on too few rows would show an older picture there. A paused frame after play
// lets the kept bottom go.
TEST(RestingBottom, aPlayingStageFrameFromTheKeptBottomEqualsItsWholeDrawing)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    bench::writeLayeredPictures(package.path());
    const RestingCase cases[] = {
        { "pictures, texts and the pointer over a resting plate", [](VelotrineProject&) {} },
        { "a picture over the canvas edge", [](VelotrineProject& p) { p.timeline.clips[1].transform.x = 0.98; } },
        { "no shadow", [](VelotrineProject& p) { p.canvas.shadowOpacity = 0; } },
        { "a plate moving",
            [](VelotrineProject& p) { p.timeline.clips[0].keyframes = exportLeftThenRight(5, QSizeF(0.6, 0.6)); },
            false, false },
        { "a picture under the plate", [](VelotrineProject&) {}, true, false },
        { "a turned plate, drawn otherwise than by rows",
            [](VelotrineProject& p) { p.timeline.clips[0].transform.rotation = 4; }, false, false },
        { "paused, each frame drawn for an edit", [](VelotrineProject&) {}, false, false, false },
    };
    const QImage still = testPatternFrame(kCanvas, 0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const RestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = std::make_shared<const ExportRenderSnapshot>(
            ExportRenderSnapshot::make(restingProject(c.change), package.path(), QSizeF(kCanvas), 1,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
        // The stage's own caches, as its painter keeps them.
        const auto stageCaches = ExportFrameRenderer::FrameCacheSet::make(256 << 20);
        const ExportFrameRenderer::FrameCacheScope scope(stageCaches.get());
        StampedRecording recording;
        const auto resting = FrameRenderer::makeRestingBottom();
        QImage reused;
        FrameRenderer::FrameContent content;
        const std::uint64_t inPartBefore = ExportFrameRenderer::restingBottomsRedrawnInPart();
        for (int step = 0; step < 24; ++step) {
            SCOPED_TRACE(step);
            const double seconds = 1.0 + step / 30.0;
            FrameRequest request;
            request.snapshot = snapshot;
            request.renderSize = kCanvas;
            request.bleed = QMargins(24, 30, 16, 20);
            request.backgroundLook = GradientLook::onScreen;
            request.drawOnOnePoolThread = true;
            request.isPlaying = c.playing;
            request.restingBottom = resting;
            request.compositionSeconds = seconds;
            request.layers = stageLayers(*snapshot, seconds, c.pictureUnder);
            request.sourceFrames = { { 1, recording.picture(bandedScreen(still, step)), seconds } };
            FrameRenderer::renderReusing(request, reused, content);

            const auto empty = ExportFrameRenderer::FrameCacheSet::make(256 << 20);
            const ExportFrameRenderer::FrameCacheScope whole(empty.get());
            request.restingBottom.reset();
            ASSERT_EQ(largestChannelDifference(reused, FrameRenderer::render(request)), 0);
        }
        const std::uint64_t inPart = ExportFrameRenderer::restingBottomsRedrawnInPart() - inPartBefore;
        if (c.rests)
            EXPECT_GT(inPart, 15u);
        else
            EXPECT_EQ(inPart, 0u);
        if (c.rests) {
            EXPECT_FALSE(resting->image.isNull());
            // Paused, the stage lets its kept bottom go.
            FrameRequest paused;
            paused.snapshot = snapshot;
            paused.renderSize = kCanvas;
            paused.layers = stageLayers(*snapshot, 2.0, false);
            paused.restingBottom = resting;
            FrameRenderer::renderReusing(paused, reused, content);
            EXPECT_TRUE(resting->image.isNull());
            EXPECT_FALSE(resting->snapshot);
        }
    }
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine::test
