#include "Render/Frame/FrameUnderlay.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace velotrine::test
