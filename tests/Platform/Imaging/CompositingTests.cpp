#include "FilterTestSupport.h"
#include "Platform/Imaging/DropShadow.h"
#include "Platform/Imaging/MaskedComposite.h"
#include "Platform/Imaging/ZoomMotionBlur.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace velotrine {
namespace {

QImage squareOn(int size, QRect square, QColor colour = Qt::white)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(square, colour);
    return image;
}

TEST(DropShadow, tintsMovesAndBlursTheAlpha)
{
    const QImage square = squareOn(80, QRect(30, 30, 20, 20));
    const QImage sharp = dropShadowOf(square, QColor(0, 0, 0, 128), 0, QPointF(5, 3));
    EXPECT_EQ(qAlpha(sharp.pixel(36, 34)), 128);
    EXPECT_EQ(qAlpha(sharp.pixel(54, 52)), 128) << "moved by the offset";
    EXPECT_EQ(qAlpha(sharp.pixel(32, 40)), 0);
    EXPECT_EQ(qRed(sharp.pixel(40, 40)), 0);

    const QImage soft = dropShadowOf(square, QColor(255, 0, 0), 8, QPointF());
    // Blur 8 is sigma 4: the square [30, 50)^2 convolved with that Gaussian.
    auto covered = [](double centre) {
        auto phi = [](double t) { return 0.5 * std::erfc(-t / (4 * std::sqrt(2.0))); };
        return phi(50 - centre) - phi(30 - centre);
    };
    for (const QPoint probe : { QPoint(30, 40), QPoint(40, 40), QPoint(22, 40), QPoint(27, 27) })
        EXPECT_NEAR(qAlpha(soft.pixel(probe)), 255 * covered(probe.x() + 0.5) * covered(probe.y() + 0.5), 3)
            << probe.x() << "," << probe.y();
    const QRgb p = reinterpret_cast<const QRgb*>(soft.constScanLine(40))[30];
    EXPECT_EQ(qRed(p), qAlpha(p));
    EXPECT_EQ(qGreen(p), 0);
}

TEST(MaskedComposite, applyMask_scalesByMaskAlpha_andDropsWhatLiesOutside)
{
    QImage layer(40, 40, QImage::Format_ARGB32_Premultiplied);
    layer.fill(qRgb(200, 100, 0));
    QImage mask(10, 10, QImage::Format_ARGB32_Premultiplied);
    mask.fill(qPremultiply(qRgba(255, 255, 255, 128)));
    applyMask(layer, mask, QRectF(10, 10, 20, 20));
    EXPECT_NEAR(qAlpha(layer.pixel(20, 20)), 128, 1);
    EXPECT_NEAR(qRed(reinterpret_cast<const QRgb*>(layer.constScanLine(20))[20]), 100, 1);
    EXPECT_EQ(qAlpha(layer.pixel(5, 20)), 0);
    EXPECT_EQ(qAlpha(layer.pixel(35, 35)), 0);
}

TEST(MaskedComposite, drawMasked_followsThePainterTransform_andKeepsTheBackdrop)
{
    QImage target(60, 60, QImage::Format_ARGB32_Premultiplied);
    target.fill(qRgb(0, 0, 255));
    QImage mask(2, 1, QImage::Format_ARGB32_Premultiplied);
    mask.setPixel(0, 0, qRgba(255, 255, 255, 255));
    mask.setPixel(1, 0, 0);
    {
        QPainter painter(&target);
        painter.translate(10, 20);
        // The mask covers (0, 0, 40, 20) in user space: opaque left half, clear right half.
        drawMasked(painter, mask, QRectF(0, 0, 40, 20),
            [](QPainter& layer) { layer.fillRect(QRectF(-100, -100, 300, 300), Qt::red); });
    }
    EXPECT_EQ(target.pixel(15, 30), qRgb(255, 0, 0)) << "inside, under the opaque half";
    EXPECT_EQ(target.pixel(47, 30), qRgb(0, 0, 255)) << "under the clear half the backdrop stays";
    EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 255)) << "outside the mask nothing is drawn";
}

// A feathered mask (alpha rising across it) and a backdrop of every kind of pixel.
QImage featheredMask(QSize size)
{
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int a = std::min({ x, y, size.width() - 1 - x, size.height() - 1 - y, 12 }) * 255 / 12;
            mask.setPixel(x, y, qRgba(a, a, a, a));
        }
    return mask;
}

QImage mixedBackdrop(QSize size)
{
    QImage backdrop(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int a = (x * 7 + y * 3) % 3 == 0 ? 255 : (x * 13 + y * 5) % 256;
            backdrop.setPixel(x, y, qPremultiply(qRgba((x * 5) % 256, (y * 11) % 256, (x * y) % 256, a)));
        }
    return backdrop;
}

TEST(MaskedComposite, sparseContentIsMaskedAndLaidOnOnlyWhereItDrewWithTheSamePixels)
{
    struct Case {
        const char* name;
        QTransform transform; // of the painter
        double opacity;
        QPainter::CompositionMode mode;
        std::function<void(QPainter&)> draw; // in user space, over the mask's (0, 0, 120, 80)
    };
    const auto picture = [](QRectF rect, double turn) {
        return [rect, turn](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(rect.center());
            p.rotate(turn);
            p.translate(-rect.center());
            p.setBrush(QColor(220, 40, 90, 200));
            p.setPen(QPen(QColor(20, 200, 60), 1.5));
            p.drawEllipse(rect);
        };
    };
    const std::vector<Case> cases {
        { "small, inside", QTransform(), 1, QPainter::CompositionMode_SourceOver, picture({ 30, 20, 25, 15 }, 0) },
        { "across the feathered edge", QTransform(), 1, QPainter::CompositionMode_SourceOver,
            picture({ -10, 50, 40, 45 }, 17) },
        { "scaled, off the pixel grid", QTransform::fromScale(1.7, 1.3) * QTransform::fromTranslate(3.4, 7.7), 1,
            QPainter::CompositionMode_SourceOver, picture({ 70, 5, 30, 22 }, 33) },
        { "with the painter's opacity", QTransform::fromTranslate(11, 9), 0.45, QPainter::CompositionMode_SourceOver,
            picture({ 10, 10, 90, 60 }, 5) },
        { "drawing nothing", QTransform(), 1, QPainter::CompositionMode_SourceOver, [](QPainter&) {} },
        // Clear pixels change the backdrop under this mode, so it is laid on whole.
        { "another composition mode", QTransform::fromTranslate(5, 5), 1, QPainter::CompositionMode_Source,
            picture({ 30, 20, 25, 15 }, 0) },
    };
    const QRectF maskRect(0, 0, 120, 80);
    for (const Case& c : cases) {
        // The mask stretched smoothly over maskRect, and one made at the device's pixels.
        for (const bool atDevicePixels : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (atDevicePixels ? ", mask at device pixels" : ""));
            const QRect deviceRect = c.transform.mapRect(maskRect).toAlignedRect();
            const QImage mask = featheredMask(atDevicePixels ? deviceRect.size() : QSize(60, 40));
            const auto drawn = [&](MaskedContent content) {
                QImage target = mixedBackdrop(QSize(260, 160));
                QPainter painter(&target);
                painter.setTransform(c.transform);
                painter.setOpacity(c.opacity);
                painter.setCompositionMode(c.mode);
                if (atDevicePixels)
                    drawMaskedAtDevicePixels(painter, mask, deviceRect, c.draw, content);
                else
                    drawMasked(painter, mask, maskRect, c.draw, content);
                painter.end();
                return target;
            };
            const QImage whole = drawn(MaskedContent::dense);
            EXPECT_EQ(test::maxChannelDifference(drawn(MaskedContent::sparse), whole), 0);
            if (std::string(c.name) != "drawing nothing") {
                EXPECT_GT(test::maxChannelDifference(whole, mixedBackdrop(whole.size())), 0) << "the case draws";
            }
        }
    }
}

TEST(ZoomMotionBlur, blursOnlyAbove035_withEdgesSofteningTowardsTransparent)
{
    QImage frame(40, 30, QImage::Format_ARGB32_Premultiplied);
    frame.fill(qRgb(90, 90, 90));
    EXPECT_EQ(ZoomMotionBlur::apply(frame, 0.35).cacheKey(), frame.cacheKey());
    EXPECT_EQ(ZoomMotionBlur::apply(frame, -1).cacheKey(), frame.cacheKey());
    const QImage blurred = ZoomMotionBlur::apply(frame, 3);
    EXPECT_LT(qAlpha(blurred.pixel(0, 0)), 128);
    EXPECT_EQ(qAlpha(blurred.pixel(20, 15)), 255);
}

} // namespace
} // namespace velotrine
