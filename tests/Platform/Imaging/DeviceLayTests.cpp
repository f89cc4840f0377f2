#include "FilterTestSupport.h"
#include "Platform/Imaging/DeviceLay.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

// Premultiplied pixels of every kind: clear, opaque and between, each channel at most its alpha.
QImage mixedPicture(int width, int height, std::uint32_t seed)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int pick = random.bounded(10);
            const int a = pick < 2 ? 0 : pick < 4 ? 255 : random.bounded(256);
            row[x] = qRgba(random.bounded(a + 1), random.bounded(a + 1), random.bounded(a + 1), a);
        }
    }
    return picture;
}

// The picture laid by the raster engine, or by DeviceLay (nothing when it declines).
QImage laid(const QImage& canvas, QPoint at, const QImage& picture, bool direct, bool* taken = nullptr)
{
    QImage result = canvas.copy();
    QPainter painter(&result);
    painter.setClipRect(result.rect()); // as a widget's paint sets it
    const bool drew = direct && DeviceLay::layAt(painter, at, picture);
    if (!direct)
        painter.drawImage(at, picture);
    if (taken)
        *taken = drew;
    return result;
}

// A column a guide line lays, an antialiased band of an outline and pixels of every kind, onto
// premultiplied and opaque canvases: the raster engine's very pixels.
TEST(DeviceLay, laysTheRasterEnginesPixels_onEitherFormat)
{
    QImage column(3, 400, QImage::Format_ARGB32_Premultiplied);
    column.fill(QColor(20, 30, 40, 46));
    QImage band(12, 300, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    {
        QPainter painter(&band);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(250, 250, 250, 56), 2));
        painter.drawRoundedRect(QRectF(3.5, -20.5, 40, 330), 4, 4);
    }
    struct Case {
        const char* name;
        QImage picture;
        QPoint at;
    };
    const Case cases[] = {
        { "a guide's column", column, { 171, 3 } },
        { "an outline's band", band, { 0, 150 } },
        { "pixels of every kind", mixedPicture(29, 61, 7), { 233, 311 } },
    };
    for (const QImage::Format format : { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32 }) {
        const QImage canvas = test::randomPicture(400, 450, 11, format == QImage::Format_RGB32).convertToFormat(format);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (format == QImage::Format_RGB32 ? ", RGB32" : ""));
            bool taken = false;
            const QImage direct = laid(canvas, c.at, c.picture, true, &taken);
            ASSERT_TRUE(taken);
            const QImage qt = laid(canvas, c.at, c.picture, false);
            EXPECT_EQ(direct, qt);
            EXPECT_NE(qt, canvas) << "the case lays nothing";
        }
    }
}

// What it cannot lay as the engine would, it leaves to the engine, the canvas untouched.
TEST(DeviceLay, declinesWhatItCannotMatch_leavingTheCanvasUntouched)
{
    const QImage picture = mixedPicture(20, 30, 3);
    struct Decline {
        const char* name;
        std::function<void(QPainter&)> setUp;
        QPoint at;
        QImage picture;
    };
    const Decline declines[] = {
        { "a scaled painter", [](QPainter& p) { p.scale(2, 2); }, { 4, 4 }, picture },
        { "a rounded clip",
            [](QPainter& p) {
                QPainterPath rounded;
                rounded.addRoundedRect(QRectF(0, 0, 60, 60), 9, 9);
                p.setClipPath(rounded);
            },
            { 4, 4 }, picture },
        { "a clip cutting the picture", [](QPainter& p) { p.setClipRect(0, 0, 10, 10); }, { 4, 4 }, picture },
        { "half opacity", [](QPainter& p) { p.setOpacity(0.5); }, { 4, 4 }, picture },
        { "another composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }, { 4, 4 },
            picture },
        { "past the device's edge", [](QPainter&) {}, { 50, 4 }, picture },
        { "a picture not premultiplied", [](QPainter&) {}, { 4, 4 }, picture.convertToFormat(QImage::Format_ARGB32) },
        { "a picture wider than a few pixels", [](QPainter&) {}, { 4, 4 }, mixedPicture(40, 8, 9) },
    };
    const QImage canvas = test::randomPicture(64, 64, 5);
    for (const Decline& d : declines) {
        SCOPED_TRACE(d.name);
        QImage target = canvas.copy();
        QPainter painter(&target);
        d.setUp(painter);
        EXPECT_FALSE(DeviceLay::layAt(painter, d.at, d.picture));
        painter.end();
        EXPECT_EQ(target, canvas);
    }
}

} // namespace
} // namespace velotrine
