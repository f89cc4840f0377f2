#include "Features/Export/ExportCompositorFrameRenderer.h"

#include "../../../bench/StandardExportProject.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Frame/FrameUnderlay.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

constexpr QSize kSize(640, 360);

// The recording's picture of frame n: the test pattern with a block that moves, marked opaque
// as the decoder marks it.
QImage screenAt(int n)
{
    QImage image = testPatternFrame(kSize, n).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(QRect((n * 37) % 560, (n * 23) % 300, 80, 60), QColor::fromHsv((n * 29) % 360, 200, 220));
    painter.end();
    OpaquePictures::mark(image);
    return image;
}

// The export benchmark's project at a small size, its pointer going to the plate's edges and
// corners (where the glyph and its click rings hang over them) with a click every fifth move.
VelotrineProject pooledProject()
{
    QList<MediaRange> zooms { MediaRange { MediaTime { 1 }, MediaTime { 4 } } };
    VelotrineProject project = bench::standardExportProject(6, zooms, 0);
    project.media[0].width = kSize.width();
    project.media[0].height = kSize.height();
    project.canvas.width = kSize.width();
    project.canvas.height = kSize.height();
    project.interactions.events.clear();
    const QList<QPointF> places { { 0.0, 0.0 }, { 1.0, 0.5 }, { 0.5, 1.0 }, { 1.0, 1.0 }, { 0.02, 0.6 }, { 0.5, 0.5 } };
    for (int i = 0; i <= 60; ++i) {
        InteractionEvent event;
        event.id = QUuid::createUuid();
        event.time = MediaTime { i / 10.0 };
        event.kind = i % 5 == 2 ? InteractionEventKind::click : InteractionEventKind::move;
        event.x = places[i % places.size()].x();
        event.y = places[i % places.size()].y();
        project.interactions.events.append(event);
    }
    return project;
}

struct PooledCase {
    const char* name;
    std::function<void(VelotrineProject&)> change;
    bool drawsOnlyOnThePlate; // whether frames lay their underlay only where the last one drew
};

// An export's frames, each drawn into a pooled buffer over what its last frame left there,
// equal the same frames drawn whole from empty caches, byte for byte: with the pointer and its
// clicks at the plate's edges, under a zoom coming and going, with a plate that moves, across
// plate shapes and backgrounds. A note that claimed too little would leave pixels of an
// earlier frame behind. The frames lay their underlay only where the last frame drew above it
// when the plate alone draws there, and whole when a shape, cut corners, a turned or unclipped
// plate may draw elsewhere. (EncoderPicturePoolTests checks the encoder's side of the notes.)
TEST(PooledExportFrames, framesDrawnOverTheLastFrameOfTheirBufferEqualTheirWholeDrawing)
{
    const PooledCase cases[] = {
        { "the benchmark's frame", [](VelotrineProject&) {}, true },
        { "a square plate filling the frame",
            [](VelotrineProject& p) {
                p.canvas.padding = 0;
                p.canvas.cornerRadius = 0;
            },
            true },
        { "no shadow", [](VelotrineProject& p) { p.canvas.shadowOpacity = 0; }, true },
        { "a plate moving without a shadow, so what it reaches changes from frame to frame",
            [](VelotrineProject& p) {
                p.canvas.shadowOpacity = 0;
                p.timeline.clips[0].keyframes = test::exportLeftThenRight(5, QSizeF(0.5, 0.5));
            },
            true },
        { "a colour background",
            [](VelotrineProject& p) { p.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid; }, true },
        { "rounded canvas corners", [](VelotrineProject& p) { p.canvas.backgroundCornerRadius = 40; }, false },
        { "a shape above the plate",
            [](VelotrineProject& p) {
                p.timeline.clips.append(test::solidShapeClip(ShapeClipStyle::Kind::rectangle, "#3366FF", 0.2));
            },
            false },
        { "a turned plate", [](VelotrineProject& p) { p.timeline.clips[0].transform.rotation = 4; }, false },
        { "a plate not cut to its frame", [](VelotrineProject& p) { p.timeline.clips[0].clipsToBounds = false; },
            false },
    };
    for (const PooledCase& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = pooledProject();
        c.change(project);
        ExportFrameRenderer::clearFrameCaches();
        const auto instruction = std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, 3600 },
            ExportRenderSnapshot::make(project, "/tmp/pooled.zephyrcut", QSizeF(kSize), 1,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
        ExportCompositorFrameRenderer renderer(instruction);
        const std::size_t rowCopiesBefore = ExportFrameRenderer::underlayCopiesOfDifferingRows();
        int known = 0;
        QImage held; // every third frame is kept a while, so two buffers take turns
        for (int step = 0; step < 36; ++step) {
            SCOPED_TRACE(step);
            const double seconds = 0.3 + step * 0.16;
            CompositionFrameRequest request;
            request.frameIndex = step;
            request.compositionSeconds = seconds;
            request.sourceFrames = { { 1, screenAt(step), seconds } };
            QImage frame = renderer.render(request);
            const std::shared_ptr<UnderlayNote> note = renderer.underlayNote(frame);
            ASSERT_TRUE(note);
            known += note->knows(frame.height());

            FrameRequest whole;
            static_cast<CompositionFrameRequest&>(whole) = request;
            whole.snapshot = ExportInstruction::sharedSnapshot(instruction);
            // From caches of its own, made for this frame alone.
            const auto empty = ExportFrameRenderer::FrameCacheSet::make(64 << 20);
            const ExportFrameRenderer::FrameCacheScope scope(empty.get());
            const QImage expected = FrameRenderer::render(whole);
            ASSERT_EQ(test::largestChannelDifference(frame, expected), 0);

            if (step % 3 == 0)
                held = std::move(frame);
            else if (step % 3 == 2)
                held = QImage();
        }
        if (c.drawsOnlyOnThePlate) {
            EXPECT_GT(known, 20);
            EXPECT_GT(ExportFrameRenderer::underlayCopiesOfDifferingRows(), rowCopiesBefore);
        } else {
            EXPECT_EQ(known, 0);
        }
    }
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine
