#pragma once

#include "Core/Utilities/ThreadFlag.h"
#include "Platform/Imaging/RowSample.h"
#include "Platform/Imaging/RowSpans.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace velotrine::SmoothScaledDraw {

// What the caller knows of the picture's alpha.
enum class SourceAlpha { opaque, unknown };

// Draws `picture` into `target` (the painter's user space) with the very pixels that
// painter.drawImage(target, picture) draws under SmoothPixmapTransform on Qt 6.4's raster
// engine, without its span machinery: each destination row is interpolated from two source
// rows once, then across, with Qt's fixed-point stepping, 8-bit weights and edge clamping,
// its fetches beginning where Qt's begin, and with antialiasing its partly covered edge pixels
// laid on as Qt lays them. It takes only the case it matches exactly: an opaque ARGB32
// (premultiplied) picture onto an ARGB32 premultiplied image, a painter scaling up or down by
// less than 2 with a translation (mirrored across or not), full opacity, source-over, and no clip or one rectangle
// whose edges do not fall halfway between pixels. Otherwise, or on a processor without AVX2,
// it draws nothing and returns false, and the caller lets Qt draw. The caller's thread;
// writes only the device.
// The painter's clip when it is a path: the path and the world transform it was set under
// (IntersectClip) on a painter that had no clip before. Without one, a clip must be a rectangle.
struct PathClip {
    QPainterPath path;
    QTransform transform;
};

bool draw(QPainter& painter, const QRectF& target, const QImage& picture, SourceAlpha alpha,
    const PathClip* pathClip = nullptr);

// Gives the painter's device (an ARGB32 premultiplied image, scanned lines untransformed) the
// very pixels that `paint`, drawing one picture source-over onto a transparent image of
// `pixels`' size, would give once that image is laid unscaled at pixels.topLeft() through the
// painter's clip (none, or `pathClip`) at full opacity, source-over. `paint` draws straight onto
// the device's rows there (an image of that size over them), so no picture between is written
// and read; only the pixels the clip does not cover whole are cleared first and then laid
// through it. False, with nothing drawn, for any other painter or clip. The caller's thread.
bool drawLevelInPlace(QPainter& painter, const QRect& pixels, const std::function<void(QImage&)>& paint,
    const PathClip* pathClip = nullptr);

// Watches the draws onto one canvas (an image, by its pixels) on the calling thread while it
// lives: for each row of the canvas, the first and last rows of `picture` (the image whose
// pixels, or a part of them, are drawn) the fast road sampled there, and where across it read
// them; and, given `drawnSpans` (the pixels [first, end) of each row of the canvas to draw,
// (0, 0) for none), the fast road leaves out the fetches of the other pixels, its plan
// unchanged, so the pixels drawn get the very values of the whole draw and the others keep
// theirs. It counts the fast draws made onto the canvas, and as declined the draws it did not
// make (which the caller draws otherwise, every row) and those of another picture. One at a
// time on a thread.
class RowWatch {
public:
    RowWatch(const QImage& canvas, const QImage& picture, const RowSpans* drawnSpans = nullptr);
    ~RowWatch();
    RowWatch(const RowWatch&) = delete;
    RowWatch& operator=(const RowWatch&) = delete;

    // What each canvas row sampled.
    const std::vector<RowSample>& samples() const { return m_samples; }
    int draws() const { return m_draws; }
    int declined() const { return m_declined; }

    // For the drawing code: the watch of draws onto `canvas` on this thread, or null.
    static RowWatch* of(const QImage& canvas);
    // The pixels [first, end) of the row to draw, of those [first, end) the draw covers.
    std::pair<int, int> drawnOf(int row, int first, int end) const
    {
        if (!m_drawnSpans)
            return { first, end };
        const auto& span = (*m_drawnSpans)[std::size_t(row)];
        return { std::max(first, span.first), std::min(end, span.second) };
    }
    // Canvas row `row` sampled the picture's rows that begin at `first` and `last`, by a fetch
    // from canvas pixel x at the picture's fixed-point column `fixedX`, stepping `step`.
    void sampled(int row, const uchar* first, const uchar* last, int x, int fixedX, int step);
    void count(bool drawn) { ++(drawn ? m_draws : m_declined); }

private:
    int pictureRow(const uchar* line) const;

    const uchar* m_canvas;
    const uchar* m_picture;
    qsizetype m_pictureRowBytes;
    int m_pictureRows;
    const RowSpans* m_drawnSpans;
    std::vector<RowSample> m_samples;
    int m_draws = 0;
    int m_declined = 0;
    RowWatch* m_outer;
};

// While one lives on a thread, the large fast draws made there (a stage's plate) split their
// rows over the global pool: for a frame drawn alone on its pool thread (the stage's), not for
// one of several drawn side by side (an export's), where a split only adds its hand-overs. The
// pixels are the same either way. Nests; one thread's.
struct RowSplitTag;
using RowSplitScope = ThreadFlag<RowSplitTag>::Raised;

// How many fast draws have been split over the pool since the program started; thread-safe.
std::size_t splitDrawCount();

// Turns the fast road off (every draw() returns false) or on again, so that tests and
// benchmarks can set it against Qt's own drawing. On by default; thread-safe.
void setEnabled(bool enabled);
// How many draws the fast road has made since the program started; thread-safe.
std::size_t drawCount();
// The same for drawLevelInPlace: off, it returns false; how many it has drawn.
void setLevelsInPlace(bool enabled);
std::size_t levelsInPlaceCount();

} // namespace velotrine::SmoothScaledDraw
