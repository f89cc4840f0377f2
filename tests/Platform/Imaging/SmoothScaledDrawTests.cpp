#include "FilterTestSupport.h"
#include "Platform/Imaging/SmoothScaledDraw.h"

#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velotrine {
namespace {

using SmoothScaledDraw::SourceAlpha;

// A small noisy opaque picture: neighbouring pixels differ widely, so any change of a weight,
// a step or a clamped edge shows in some channel.
const QImage& noisyPicture()
{
    static const QImage picture = test::randomPicture(61, 47, 81, true);
    return picture;
}

// A canvas already painted, so that a pixel left out or drawn past the edge shows.
QImage paintedCanvas(const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(30, 160, 90));
    return canvas;
}

struct DrawCase {
    const char* name;
    QSize canvas;
    double deviceScale; // the painter's scale before the case's own transform
    QPointF offset; // the painter's translation, in its scaled points
    double zoom; // the painter's zoom about the offset
    QRectF target; // where the picture is drawn, in the zoomed points
    QRect part; // the part of the picture drawn (a view sharing its pixels); empty for all
    std::optional<QRectF> clip; // in the zoomed points
    bool antialiased = false;
    QPointF stretch = { 1, 1 }; // the painter's own unequal scale, after the zoom
    double roundedClip = 0; // the corner radius of a rounded clip around the target, in points
    double zoomInClip = 1; // the painter's zoom after its rounded clip is set
    bool mirrored = false; // the picture flipped across its target, after the clip is set
};

// A fast draw watched (SmoothScaledDraw::RowWatch): over `canvas` instead of the painted one, of
// `source` instead of the noisy picture, only the pixels of `spans`; the rows it sampled, and
// where across.
struct Watched {
    QImage canvas;
    QImage source;
    const RowSpans* spans = nullptr;
    std::vector<RowSample> samples;
};

// Draws the case with Qt's smooth drawImage, or with the fast road (nothing if it declines).
QImage drawn(const DrawCase& c, bool fast, bool* taken = nullptr, Watched* watched = nullptr)
{
    QImage canvas = watched ? watched->canvas.copy() : paintedCanvas(c.canvas);
    const QImage& whole = watched ? watched->source : noisyPicture();
    QImage picture = whole;
    if (!c.part.isEmpty()) {
        const uchar* bits = whole.constBits() + c.part.y() * whole.bytesPerLine() + c.part.x() * 4;
        picture = QImage(bits, c.part.width(), c.part.height(), whole.bytesPerLine(), whole.format());
    }
    std::optional<SmoothScaledDraw::RowWatch> watch;
    if (watched)
        watch.emplace(canvas, whole, watched->spans);
    QPainter painter(&canvas);
    painter.scale(c.deviceScale, c.deviceScale);
    painter.translate(c.offset);
    painter.scale(c.zoom, c.zoom);
    painter.scale(c.stretch.x(), c.stretch.y());
    painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
    if (c.clip)
        painter.setClipRect(*c.clip);
    std::optional<SmoothScaledDraw::PathClip> pathClip;
    if (c.roundedClip > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(c.target.adjusted(2.3, 1.6, -3.1, -2.7), c.roundedClip, c.roundedClip);
        rounded.setFillRule(Qt::WindingFill);
        painter.setClipPath(rounded, Qt::IntersectClip);
        pathClip = SmoothScaledDraw::PathClip { rounded, painter.transform() };
        // The camera magnifies the picture inside the plate's clip.
        painter.translate(c.target.center());
        painter.scale(c.zoomInClip, c.zoomInClip);
        painter.translate(-c.target.center());
    }
    if (c.mirrored) {
        painter.translate(c.target.left() + c.target.right(), 0);
        painter.scale(-1, 1);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fast) {
        const bool drew
            = SmoothScaledDraw::draw(painter, c.target, picture, SourceAlpha::opaque, pathClip ? &*pathClip : nullptr);
        if (taken)
            *taken = drew;
    } else {
        painter.drawImage(c.target, picture);
    }
    painter.end();
    if (watched) {
        watched->samples = watch->samples();
    }
    return canvas;
}

TEST(SmoothScaledDraw, drawsQtsSmoothPixelsExactly_upAndDown_betweenPixels_partsClipsAndDeviceRatios)
{
    const QRectF whole(0, 0, 61, 47);
    const DrawCase cases[] = {
        { "zoom 1.3 between pixels", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, whole, {}, {} },
        { "zoom 2 on whole pixels", { 160, 120 }, 1, { 4, 2 }, 2, whole, {}, {} },
        { "zoom 1.17, eight pixels reaching across eight columns", { 160, 120 }, 1, { 0.93, 1.27 }, 1.17, whole, {},
            {} },
        { "zoom 1.16, eight pixels reaching across nine", { 160, 120 }, 1, { 0.93, 1.27 }, 1.16, whole, {}, {} },
        { "zoom 2.7 cut by the device's edges", { 150, 100 }, 1, { -7.25, -12.5 }, 2.7, whole, {}, {} },
        { "down to 0.83", { 100, 80 }, 1, { 1.6, 0.4 }, 0.83, whole, {}, {} },
        { "down to 0.6", { 100, 80 }, 1, { 2.45, 3.1 }, 0.6, whole, {}, {} },
        { "stretched more across than down", { 200, 100 }, 1, { 0.3, 0.7 }, 1.1, QRectF(1.2, 2.9, 151.7, 60.35), {},
            {} },
        { "a part cut from the picture", { 160, 120 }, 1, { 2.2, 1.9 }, 1.7, QRectF(0, 0, 40, 27), QRect(13, 9, 40, 27),
            {} },
        { "a clip rectangle between pixels", { 160, 120 }, 1, { 3.1, 4.6 }, 1.5, whole, {},
            QRectF(10.3, 7.8, 70.4, 50.2) },
        { "device ratio 2 under zoom 1.3", { 240, 180 }, 2, { 1.37, 0.29 }, 1.3, whole, {}, QRectF(0, 0, 90, 60) },
        { "rows longer than Qt's fetch chunk", { 2600, 24 }, 1, { 0.41, -300.2 }, 41.5, whole, {}, {} },
        { "a rounded clip, the camera zoomed inside it", { 180, 140 }, 1, { 1.6, 2.35 }, 1.9, whole, {}, {}, false,
            { 1, 1 }, 6, 1.7 },
        { "a rounded clip over many rows", { 1900, 1000 }, 1, { 0.71, 0.35 }, 20.9, whole, {}, {}, false, { 1, 1 }, 40,
            1.21 },
        { "mirrored, zoom 1.3 between pixels", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, whole, {}, {}, false, { 1, 1 }, 0,
            1, true },
        { "mirrored, zoom 1.16 reaching across nine", { 160, 120 }, 1, { 0.93, 1.27 }, 1.16, whole, {}, {}, false,
            { 1, 1 }, 0, 1, true },
        { "mirrored, down to 0.6", { 100, 80 }, 1, { 2.45, 3.1 }, 0.6, whole, {}, {}, false, { 1, 1 }, 0, 1, true },
        { "mirrored, cut by the device's edges", { 150, 100 }, 1, { -7.25, -12.5 }, 2.7, whole, {}, {}, false, { 1, 1 },
            0, 1, true },
        { "mirrored, a part cut from the picture", { 160, 120 }, 1, { 2.2, 1.9 }, 1.7, QRectF(0, 0, 40, 27),
            QRect(13, 9, 40, 27), {}, false, { 1, 1 }, 0, 1, true },
        { "mirrored, rows longer than Qt's fetch chunk", { 2600, 24 }, 1, { 0.41, -300.2 }, 41.5, whole, {}, {}, false,
            { 1, 1 }, 0, 1, true },
        { "mirrored in a rounded clip at device ratio 2", { 360, 280 }, 2, { 1.6, 2.35 }, 1.9, whole, {}, {}, false,
            { 1, 1 }, 6, 1.7, true },
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool taken = false;
        const QImage fast = drawn(c, true, &taken);
        ASSERT_TRUE(taken) << "the fast road declined";
        const QImage qt = drawn(c, false);
        EXPECT_EQ(test::maxChannelDifference(fast, qt), 0);
        EXPECT_GT(test::maxChannelDifference(qt, paintedCanvas(c.canvas)), 0) << "the case draws nothing";
    }
}

TEST(SmoothScaledDraw, antialiased_matchesQtsEdgesAndWhereItsFetchesBegin_onAnyThread)
{
    // Qt hands the rasterized spans on in buffers and, off its pool, splits each among its
    // threads: a fetch begins again at each cut, and the pixels after it follow from there.
    const QRectF whole(0, 0, 61, 47);
    DrawCase cases[] = {
        { "zoom 1.3 between pixels", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, whole, {}, {} },
        { "down to 0.83", { 100, 80 }, 1, { 1.6, 0.4 }, 0.83, whole, {}, {} },
        { "zoom 2.7 cut by the device's edges", { 150, 100 }, 1, { -7.25, -12.5 }, 2.7, whole, {}, {} },
        { "a clip rectangle at device ratio 2", { 240, 180 }, 2, { 1.37, 0.29 }, 1.3, whole, {},
            QRectF(4.6, 3.3, 80.2, 51.7) },
        { "stretched unequally by the painter", { 200, 160 }, 1, { 2.3, 1.1 }, 1.2, whole, {}, {}, true, { 1.4, 1.9 } },
        { "many buffers of spans over long rows", { 2300, 700 }, 1, { 0.71, 0.35 }, 14.9, whole, {}, {} },
        { "a translation alone, the picture stretched", { 160, 120 }, 1, { 3.37, 5.81 }, 1,
            QRectF(0.4, 1.2, 97.3, 70.9), {}, {} },
        { "a rounded clip", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, whole, {}, {}, true, { 1, 1 }, 7.5 },
        { "a rounded clip, the camera zoomed inside it", { 180, 140 }, 1, { 1.6, 2.35 }, 1.9, whole, {}, {}, true,
            { 1, 1 }, 6, 1.7 },
        { "a rounded clip over many buffers of spans", { 1900, 1000 }, 1, { 0.71, 0.35 }, 20.9, whole, {}, {}, true,
            { 1, 1 }, 40, 1.21 },
        { "mirrored, zoom 1.3 between pixels", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, whole, {}, {}, true, { 1, 1 }, 0,
            1, true },
        { "mirrored, down to 0.83", { 100, 80 }, 1, { 1.6, 0.4 }, 0.83, whole, {}, {}, true, { 1, 1 }, 0, 1, true },
        { "mirrored and stretched unequally", { 200, 160 }, 1, { 2.3, 1.1 }, 1.2, whole, {}, {}, true, { 1.4, 1.9 }, 0,
            1, true },
        { "mirrored in a rounded clip, the camera zoomed inside it", { 180, 140 }, 1, { 1.6, 2.35 }, 1.9, whole, {}, {},
            true, { 1, 1 }, 6, 1.7, true },
        { "mirrored over many buffers of spans", { 2300, 700 }, 1, { 0.71, 0.35 }, 14.9, whole, {}, {}, true, { 1, 1 },
            0, 1, true },
    };
    for (DrawCase& c : cases) {
        c.antialiased = true;
        for (const bool onPool : { false, true }) {
            const auto compare = [&] {
                // A trace is the thread's own.
                SCOPED_TRACE(testing::Message() << c.name << (onPool ? ", on Qt's pool" : ", off Qt's pool"));
                bool taken = false;
                const QImage fast = drawn(c, true, &taken);
                ASSERT_TRUE(taken) << "the fast road declined";
                EXPECT_EQ(test::maxChannelDifference(fast, drawn(c, false)), 0);
            };
            if (!onPool) {
                compare();
                continue;
            }
            QThreadPool::globalInstance()->start(compare);
            QThreadPool::globalInstance()->waitForDone();
        }
    }
}

// Within a RowSplitScope on a pool thread (the stage's frame), a large draw is split by rows over
// the pool and still draws Qt's very pixels: with and without antialiasing, whole rows and rows
// cut by a rounded clip. A small one stays whole.
TEST(SmoothScaledDraw, aLargeDrawSplitOverThePoolDrawsQtsPixels)
{
    const QRectF whole(0, 0, 61, 47);
    const DrawCase cases[] = {
        { "whole rows", { 1900, 1000 }, 1, { 0.71, 0.35 }, 20.9, whole, {}, {} },
        { "a rounded clip over many rows", { 1900, 1000 }, 1, { 0.71, 0.35 }, 20.9, whole, {}, {}, false, { 1, 1 }, 40,
            1.21 },
        { "antialiased, many buffers of spans", { 2300, 700 }, 1, { 0.71, 0.35 }, 14.9, whole, {}, {}, true },
        { "antialiased, a rounded clip", { 1900, 1000 }, 1, { 0.71, 0.35 }, 20.9, whole, {}, {}, true, { 1, 1 }, 40,
            1.21 },
    };
    for (const DrawCase& c : cases) {
        const auto compare = [&] {
            SCOPED_TRACE(c.name);
            const SmoothScaledDraw::RowSplitScope splits;
            const std::size_t before = SmoothScaledDraw::splitDrawCount();
            bool taken = false;
            const QImage fast = drawn(c, true, &taken);
            ASSERT_TRUE(taken) << "the fast road declined";
            EXPECT_GT(SmoothScaledDraw::splitDrawCount(), before) << "not split";
            EXPECT_EQ(test::maxChannelDifference(fast, drawn(c, false)), 0);
        };
        QThreadPool::globalInstance()->start(compare);
        QThreadPool::globalInstance()->waitForDone();
    }
    const auto small = [] {
        const SmoothScaledDraw::RowSplitScope splits;
        const std::size_t before = SmoothScaledDraw::splitDrawCount();
        drawn({ "small", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, QRectF(0, 0, 61, 47), {}, {} }, true);
        EXPECT_EQ(SmoothScaledDraw::splitDrawCount(), before);
    };
    QThreadPool::globalInstance()->start(small);
    QThreadPool::globalInstance()->waitForDone();
}

TEST(SmoothScaledDraw, declinesWhatItCannotMatch_leavingTheCanvasUntouched)
{
    struct Decline {
        const char* name;
        std::function<void(QPainter&)> setUp;
        SourceAlpha alpha;
    };
    const Decline declines[] = {
        { "a picture not known opaque", [](QPainter&) {}, SourceAlpha::unknown },
        { "a rounded clip not described",
            [](QPainter& p) {
                QPainterPath rounded;
                rounded.addRoundedRect(QRectF(5, 5, 60, 40), 8, 8);
                p.setClipPath(rounded);
            },
            SourceAlpha::opaque },
        { "upside down", [](QPainter& p) { p.scale(1, -1), p.translate(0, -80); }, SourceAlpha::opaque },
        { "a turn", [](QPainter& p) { p.rotate(3); }, SourceAlpha::opaque },
        { "more than twice smaller", [](QPainter& p) { p.scale(0.35, 0.35); }, SourceAlpha::opaque },
        { "half transparent", [](QPainter& p) { p.setOpacity(0.5); }, SourceAlpha::opaque },
        { "another composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Plus); },
            SourceAlpha::opaque },
    };
    for (const Decline& d : declines) {
        SCOPED_TRACE(d.name);
        QImage canvas = paintedCanvas({ 100, 80 });
        QPainter painter(&canvas);
        painter.translate(2.3, 1.7);
        painter.scale(1.3, 1.3);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        d.setUp(painter);
        EXPECT_FALSE(SmoothScaledDraw::draw(painter, QRectF(0, 0, 61, 47), noisyPicture(), d.alpha));
        painter.end();
        EXPECT_EQ(test::maxChannelDifference(canvas, paintedCanvas({ 100, 80 })), 0);
    }
}

// Watched, a fast draw says which rows of its picture each canvas row sampled, and where across:
// a change of any other picture row leaves that canvas row as it was, and a change of a picture
// column leaves the row as it was outside the pixels that read it. Given pixels to draw, it
// draws those with the whole draw's very pixels and leaves the others as they were, with and
// without antialiasing, mirrored, for a part of the picture, a clip rectangle and a rounded clip.
TEST(SmoothScaledDraw, watchedDrawsSayWhatTheySampledAndDrawOnlyThePixelsAskedFor)
{
    const QRectF whole(0, 0, 61, 47);
    DrawCase cases[] = {
        { "zoom 1.3 between pixels", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, whole, {}, {} },
        { "down to 0.6", { 100, 80 }, 1, { 2.45, 3.1 }, 0.6, whole, {}, {} },
        { "a part cut from the picture", { 160, 120 }, 1, { 2.2, 1.9 }, 1.7, QRectF(0, 0, 40, 27), QRect(13, 9, 40, 27),
            {} },
        { "a clip rectangle between pixels", { 160, 120 }, 1, { 3.1, 4.6 }, 1.5, whole, {},
            QRectF(10.3, 7.8, 70.4, 50.2) },
        { "a rounded clip, the camera zoomed inside it", { 180, 140 }, 1, { 1.6, 2.35 }, 1.9, whole, {}, {}, false,
            { 1, 1 }, 6, 1.7 },
        { "mirrored", { 160, 120 }, 1, { 3.37, 5.81 }, 1.3, whole, {}, {}, false, { 1, 1 }, 0, 1, true },
    };
    for (DrawCase& c : cases) {
        for (const bool antialiased : { false, true }) {
            c.antialiased = antialiased;
            SCOPED_TRACE(testing::Message() << c.name << (antialiased ? ", antialiased" : ""));
            Watched first { paintedCanvas(c.canvas), noisyPicture() };
            bool taken = false;
            const QImage before = drawn(c, true, &taken, &first);
            ASSERT_TRUE(taken);
            ASSERT_EQ(first.samples.size(), std::size_t(c.canvas.height()));
            int sampledRows = 0;
            for (const RowSample& sample : first.samples)
                sampledRows += sample.rows.first <= sample.rows.second;
            EXPECT_GT(sampledRows, c.canvas.height() / 4);

            for (const int changed : { 0, 9, 20, 33, 46 }) {
                QImage source = noisyPicture().copy();
                for (int x = 0; x < source.width(); ++x)
                    source.setPixel(x, changed, qRgb(255 - x * 3, x * 4, 17));
                Watched second { paintedCanvas(c.canvas), source };
                const QImage after = drawn(c, true, nullptr, &second);
                for (int y = 0; y < c.canvas.height(); ++y) {
                    const auto [top, bottom] = first.samples[std::size_t(y)].rows;
                    if (top <= changed && changed <= bottom)
                        continue;
                    ASSERT_EQ(
                        std::memcmp(before.constScanLine(y), after.constScanLine(y), std::size_t(before.width()) * 4),
                        0)
                        << "row " << y << " changed with picture row " << changed;
                }
            }
            for (const int changed : { 0, 7, 30, 60 }) {
                QImage source = noisyPicture().copy();
                for (int y = 0; y < source.height(); ++y)
                    source.setPixel(changed, y, qRgb(y * 5, 255 - y * 2, 90));
                Watched second { paintedCanvas(c.canvas), source };
                const QImage after = drawn(c, true, nullptr, &second);
                for (int y = 0; y < c.canvas.height(); ++y) {
                    const auto [from, to] = canvasPixelsReading(
                        first.samples[std::size_t(y)].columns, changed, changed + 1, source.width(), c.canvas.width());
                    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                    const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
                    for (int x = 0; x < c.canvas.width(); ++x)
                        ASSERT_TRUE(a[x] == b[x] || (from <= x && x < to))
                            << "pixel " << x << " of row " << y << " changed with picture column " << changed
                            << ", outside " << from << "..." << to;
                }
            }

            // Whole rows, parts of rows that begin and end anywhere, and none.
            RowSpans spans(std::size_t(c.canvas.height()), { 0, 0 });
            for (std::size_t y = 0; y < spans.size(); ++y) {
                if (y > 40 && y < 52)
                    spans[y] = { 0, c.canvas.width() };
                else if (y % 3 == 1)
                    spans[y] = { int(y % 17) * 3, c.canvas.width() - int(y % 23) * 2 };
            }
            QImage start(c.canvas, QImage::Format_ARGB32_Premultiplied);
            start.fill(QColor(200, 40, 120));
            Watched some { start, noisyPicture(), &spans };
            // Drawn over the whole draw's canvas for the pixels asked for, over another elsewhere.
            // The whole draw over the painted canvas and over `start` differ at partly covered
            // pixels, so the pixels asked for are drawn over the painted canvas's.
            QImage expected = start.copy();
            const QImage everything = drawn(c, true, nullptr, &first);
            const QImage painted = paintedCanvas(c.canvas);
            for (int y = 0; y < c.canvas.height(); ++y) {
                const auto [from, to] = spans[std::size_t(y)];
                for (int x = from; x < to; ++x) {
                    expected.setPixel(x, y, everything.pixel(x, y));
                    some.canvas.setPixel(x, y, painted.pixel(x, y));
                }
            }
            const QImage partly = drawn(c, true, nullptr, &some);
            EXPECT_EQ(test::maxChannelDifference(partly, expected), 0);
        }
    }
}

} // namespace
} // namespace velotrine
