#include "Features/Export/ExportCompositorFrameRenderer.h"

#include "../../../bench/StandardExportProject.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Frame/FrameUnderlay.h"
#include "Render/Frame/StampedRecording.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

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

// The export of the pooled project changed so, drawn from empty caches.
std::shared_ptr<const ExportInstruction> pooledInstruction(const std::function<void(VelotrineProject&)>& change)
{
    VelotrineProject project = pooledProject();
    change(project);
    ExportFrameRenderer::clearFrameCaches();
    return std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, 3600 },
        ExportRenderSnapshot::make(project, "/tmp/pooled.zephyrcut", QSizeF(kSize), 1,
            VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
}

// The request's frame drawn whole, from caches of its own made for this frame alone.
QImage wholeDrawing(const CompositionFrameRequest& request, const std::shared_ptr<const ExportInstruction>& instruction)
{
    FrameRequest whole;
    static_cast<CompositionFrameRequest&>(whole) = request;
    whole.snapshot = ExportInstruction::sharedSnapshot(instruction);
    const auto empty = ExportFrameRenderer::FrameCacheSet::make(64 << 20);
    const ExportFrameRenderer::FrameCacheScope scope(empty.get());
    return FrameRenderer::render(whole);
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
        const auto instruction = pooledInstruction(c.change);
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

            ASSERT_EQ(test::largestChannelDifference(frame, wholeDrawing(request, instruction)), 0);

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

// The recording's picture n: still but for a block that moves every other picture within a
// band of rows, and a strip at the top every seventh.
QImage bandedScreenAt(int n)
{
    static const QImage still = screenAt(0);
    return test::bandedScreen(still, n);
}

struct RestCase {
    const char* name;
    std::function<void(VelotrineProject&)> change;
    double from; // the first frame's time
    bool rests; // whether some frames draw only the rows that changed
};

// What a pooled buffer held after its last drawing, and that drawing's number.
struct HeldDrawing {
    QImage pixels;
    std::uint64_t number = 0;
};

// Whether two pictures of one size are equal outside the spans of each row.
bool equalOutside(const QImage& a, const QImage& b, const RowSpans& rows)
{
    for (int y = 0; y < a.height(); ++y) {
        const auto* x = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* z = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int column = 0; column < a.width(); ++column)
            if (x[column] != z[column]
                && (column < rows[std::size_t(y)].first || column >= rows[std::size_t(y)].second))
                return false;
    }
    return true;
}

// A frame drawn into a buffer whose last frame rested alike draws only the rows its picture
// and pointers changed, and still equals its whole drawing from empty caches, byte for byte;
// and where its note names the rows it changed (for the encoder picture that converts only
// those, EncoderPicturePoolTests), it equals the buffer's drawing before on every other row:
// the pointer moving to the plate's edges and clicking, the picture changing in a band, in a
// strip, or not at all, the pointer leaving the plate and coming back, the camera starting to
// zoom, the screen clip cut in two (a new segment), and buffers of different ages (one kept a
// while, so another takes turns with it).
TEST(PooledExportFrames, framesAtRestDrawnOnlyWhereTheyChangedEqualTheirWholeDrawing)
{
    const auto pointerAway = [](VelotrineProject& p) {
        for (int i = 0; i < p.interactions.events.size(); ++i)
            if (i % 4 == 1)
                p.interactions.events[i].x = 1.6;
    };
    const RestCase cases[] = {
        { "the benchmark's frame, the camera at rest", [](VelotrineProject&) {}, 0.3, true },
        { "no shadow", [](VelotrineProject& p) { p.canvas.shadowOpacity = 0; }, 0.3, true },
        { "the pointer leaving the plate and coming back", pointerAway, 0.3, true },
        { "the camera starting to move", [](VelotrineProject&) {}, 0.7, true },
        { "the camera holding zoomed in", [](VelotrineProject&) {}, 2.0, true },
        { "a new segment",
            [](VelotrineProject& p) {
                TimelineClip second = p.timeline.clips[0];
                p.timeline.clips[0].duration = MediaTime { 0.8 };
                second.id = QUuid::createUuid();
                second.start = MediaTime { 0.8 };
                second.sourceIn = MediaTime { second.sourceIn.seconds + 0.8 };
                second.duration = MediaTime { second.duration.seconds - 0.8 };
                p.timeline.clips.append(second);
            },
            0.3, true },
        { "a plate moving",
            [](VelotrineProject& p) { p.timeline.clips[0].keyframes = test::exportLeftThenRight(5, QSizeF(0.5, 0.5)); },
            0.3, false },
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto instruction = pooledInstruction(c.change);
        ExportCompositorFrameRenderer renderer(instruction);
        test::StampedRecording recording;
        const std::size_t restingBefore = ExportFrameRenderer::restFramesDrawn();
        std::map<const uchar*, HeldDrawing> buffers;
        int changesKnown = 0;
        QImage held;
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE(step);
            const double seconds = c.from + step / 30.0;
            CompositionFrameRequest request;
            request.frameIndex = step;
            request.compositionSeconds = seconds;
            request.sourceFrames = { { 1, recording.picture(bandedScreenAt(step)), seconds } };
            QImage frame = renderer.render(request);

            ASSERT_EQ(test::largestChannelDifference(frame, wholeDrawing(request, instruction)), 0);
            const std::shared_ptr<UnderlayNote> note = renderer.underlayNote(frame);
            ASSERT_TRUE(note && !note->drawings.empty());
            const auto& changed = note->drawings.back().changedRows;
            HeldDrawing& before = buffers[frame.constBits()];
            if (changed.size() == std::size_t(frame.height())) {
                ++changesKnown;
                ASSERT_EQ(
                    note->drawings.size() >= 2 ? note->drawings[note->drawings.size() - 2].number : 0, before.number);
                ASSERT_TRUE(equalOutside(frame, before.pixels, changed));
            }
            before = { frame.copy(), note->drawing() };

            if (step % 5 == 0)
                held = std::move(frame);
            else if (step % 5 == 3)
                held = QImage();
        }
        const std::size_t resting = ExportFrameRenderer::restFramesDrawn() - restingBefore;
        if (c.rests) {
            EXPECT_GT(resting, 5u);
            EXPECT_EQ(changesKnown, int(resting));
        } else {
            EXPECT_EQ(resting, 0u);
            EXPECT_EQ(changesKnown, 0);
        }
    }
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine
