#include "Render/Frame/FrameUnderlay.h"

#include "../../../bench/BenchFrames.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Layers/LayerMotion.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine::test {
namespace {

// A steady underlay is kept from its second request; a new one of the same background (a zoom
// at rest somewhere else) replaces the last rather than piling full frames up, while another
// background's is held beside it.
TEST(SteadyUnderlay, replacesTheLastOfItsBackgroundAndThePlainOne)
{
    ExportFrameRenderer::clearUnderlays();
    QImage frame(32, 18, QImage::Format_ARGB32_Premultiplied);
    int draws = 0;
    const auto request = [&](const QString& family, const QString& key, QColor colour) {
        frame.fill(Qt::magenta);
        const bool drawn = ExportFrameRenderer::drawSteadyUnderlay(frame, family, key, [&](QImage& target) {
            ++draws;
            target.fill(colour);
        });
        EXPECT_TRUE(!drawn || frame.pixelColor(5, 5) == colour) << key.toStdString();
        return drawn;
    };
    EXPECT_FALSE(request("a", "a|rest 1", Qt::red));
    EXPECT_TRUE(request("a", "a|rest 1", Qt::red));
    EXPECT_FALSE(request("b", "b|rest 1", Qt::blue));
    EXPECT_TRUE(request("b", "b|rest 1", Qt::blue));
    EXPECT_TRUE(request("a", "a|rest 1", Qt::red));
    EXPECT_EQ(draws, 2); // each drawn once, then copied

    EXPECT_FALSE(request("a", "a|rest 2", Qt::green));
    EXPECT_TRUE(request("a", "a|rest 2", Qt::green));
    EXPECT_EQ(draws, 3);
    EXPECT_TRUE(request("b", "b|rest 1", Qt::blue));
    EXPECT_EQ(draws, 3); // the other background's is still held
    EXPECT_TRUE(request("a", "a|rest 1", Qt::red));
    EXPECT_EQ(draws, 4); // the first rest of "a" was let go

    // The plain underlay of "a" is kept until a steady one of "a" is, and drawn again after.
    const auto plain = [&] {
        ExportFrameRenderer::drawUnderlay(frame, "a", [&](QImage& target) {
            ++draws;
            target.fill(Qt::yellow);
        });
    };
    plain();
    plain();
    EXPECT_EQ(draws, 5);
    EXPECT_TRUE(request("a", "a|rest 1", Qt::red));
    EXPECT_EQ(draws, 5);
    plain();
    EXPECT_EQ(draws, 6);
    ExportFrameRenderer::clearUnderlays();
}

// The plain underlay keeps the picture it is drawn as (the cached gradient) instead of a copy,
// when the drawing is that picture byte for byte; and copies from memory give the drawing.
TEST(SteadyUnderlay, aPlainUnderlayDrawnAsAPictureKeepsThatPicture_notACopy)
{
    QImage premultiplied(32, 18, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(QColor(20, 90, 200, 180));
    QImage opaque(32, 18, QImage::Format_RGB32);
    opaque.fill(QColor(200, 90, 20));
    const struct {
        const char* name;
        QImage picture;
        bool drawnOver; // something more painted over the picture
        bool shares;
    } cases[] = {
        { "a premultiplied picture", premultiplied, false, true },
        { "an opaque picture", opaque, false, true },
        { "a picture drawn over", premultiplied, true, false },
        { "a picture of another size", premultiplied.copy(0, 0, 16, 18), false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFrameRenderer::clearUnderlays();
        int draws = 0;
        const auto draw = [&](QImage& target) {
            ++draws;
            target.fill(Qt::transparent);
            QPainter painter(&target);
            painter.drawImage(0, 0, c.picture);
            if (c.drawnOver)
                painter.fillRect(4, 4, 6, 6, QColor(0, 255, 0));
        };
        QImage first(32, 18, QImage::Format_ARGB32_Premultiplied);
        first.fill(Qt::magenta);
        const std::size_t sharedBefore = ExportFrameRenderer::underlaysSharingTheirPicture();
        ExportFrameRenderer::drawUnderlay(first, "plain", draw, {}, std::nullopt, c.picture);
        EXPECT_EQ(ExportFrameRenderer::underlaysSharingTheirPicture() - sharedBefore, c.shares ? 1u : 0u);
        QImage again(32, 18, QImage::Format_ARGB32_Premultiplied);
        again.fill(Qt::magenta);
        ExportFrameRenderer::drawUnderlay(again, "plain", draw, {}, std::nullopt, c.picture);
        EXPECT_EQ(draws, 1) << "the second from memory";
        EXPECT_EQ(test::largestChannelDifference(again, first), 0);
    }
    ExportFrameRenderer::clearUnderlays();
}

// A plate resting on a gradient: its first frame keeps the gradient as the plain underlay and
// the plate's shadow; once the shadow is baked into the kept underlay it is let go, and the
// frames from memory stay those of the first.
TEST(SteadyUnderlay, aShadowBakedIntoTheKeptUnderlayIsNotKeptBesideIt)
{
    const QSize size(320, 180);
    const auto snapshot = std::make_shared<const ExportRenderSnapshot>(bench::standardSnapshot(size));
    ASSERT_GT(snapshot->canvas.shadowOpacity, 0);
    const QImage screen = bench::screenPicture(size);
    FrameRequest request;
    request.snapshot = snapshot;
    request.compositionSeconds = 1;
    request.sourceFrames = { { 1, screen, 1 } };
    request.renderSize = size;
    request.camera = bench::standardCamera();

    ExportFrameRenderer::clearFrameCaches();
    const auto exportCaches
        = ExportFrameRenderer::FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)));
    const ExportFrameRenderer::FrameCacheScope scope(exportCaches.get());
    const std::size_t sharedBefore = ExportFrameRenderer::underlaysSharingTheirPicture();
    const QImage first = FrameRenderer::render(request);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(ExportFrameRenderer::underlaysSharingTheirPicture() - sharedBefore, 1u) << "the gradient itself";
    EXPECT_EQ(LayerMotion::keptDropShadows(), 1u) << "cast by the plate";
    for (int frame = 0; frame < 3; ++frame) { // baked, then from memory
        SCOPED_TRACE(frame);
        EXPECT_EQ(test::largestChannelDifference(FrameRenderer::render(request), first), 0);
        EXPECT_EQ(LayerMotion::keptDropShadows(), 0u);
    }
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine::test
