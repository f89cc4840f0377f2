#include "Features/Timeline/Media/ClipMediaChrome.h"

#include "Core/Media/FreezeFrameDisplay.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Blocks/ClipBlockLayout.h"
#include "Features/Timeline/FilmstripEnds.h"
#include "Features/Timeline/Media/ClipMediaPreviews.h"
#include "Features/Timeline/VideoClipTimelineChrome.h"
#include "Features/Timeline/WaveformCanvas.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace velotrine {

namespace {

QString chromeColourText(const QColor& color) { return QString::number(color.rgba64(), 16); }

QString chromeOverlayText(const std::optional<TimelineFilmstripCropOverlay>& overlay)
{
    if (!overlay)
        return QStringLiteral("-");
    const QRectF& r = overlay->frameRect;
    QString out;
    for (double value : { overlay->cropAspect, r.x(), r.y(), r.width(), r.height(), overlay->cropLeft, overlay->cropTop,
             overlay->cropRight, overlay->cropBottom }) {
        out += QString::number(value, 'g', 9);
        out += u',';
    }
    return out;
}

QSize chromeDeviceSize(const QRectF& rect, double ratio)
{
    return QSize(std::max(1, int(std::ceil(rect.width() * ratio))), std::max(1, int(std::ceil(rect.height() * ratio))));
}

} // namespace

ClipMediaChrome::ClipMediaChrome(std::shared_ptr<ClipMediaPreviews> previews)
    : m_previewsOwner(std::move(previews))
    , m_previews(*m_previewsOwner)
    , m_tiles(8192, kTileBytes)
    , m_strips(8192, kStripBytes)
{
}

void ClipMediaChrome::beginPaint()
{
    m_previews.beginPass();
    const VelotrineProject* project = m_previews.files().project();
    const std::optional<QUuid> id = project ? std::optional<QUuid>(project->id) : std::nullopt;
    if (id != m_projectID) {
        clear();
        m_projectID = id;
    }
}

void ClipMediaChrome::clear()
{
    m_tiles.clear();
    m_strips.clear();
}

template <typename Draw>
void ClipMediaChrome::drawKept(
    QPainter& painter, LruCache<QString, QImage>& cache, const QString& key, const QRectF& rect, Draw&& draw)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = chromeDeviceSize(rect, ratio);
    if (size.width() > kWidestKeptStrip) {
        draw(painter, rect);
        return;
    }
    const QString sized = key + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
    std::optional<QImage> kept = cache.get(sized);
    if (kept) {
        ++m_counts.hits;
    } else {
        ++m_counts.misses;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter inner(&image);
            inner.setRenderHint(QPainter::Antialiasing);
            draw(inner, QRectF(QPointF(0, 0), QSizeF(size) / ratio));
        }
        cache.insert(sized, image, std::size_t(image.sizeInBytes()));
        kept = std::move(image);
    }
    painter.drawImage(rect.topLeft(), *kept);
}

void ClipMediaChrome::paint(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
    const TimelineDocument::ClipIndex* positions)
{
    if (!block.layers.media || block.liveDragging)
        return;
    const QRectF rect = block.visualRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (block.audio) {
        const std::optional<std::vector<float>> samples = m_previews.waveformSamples(clip);
        if (samples && !samples->empty()) {
            const QColor fill = block.silent
                ? withOpacity(
                    VelotrineTheme::systemColor(VelotrineTheme::SystemColor::gray), block.selected ? 0.34 : 0.22)
                : withOpacity(Qt::white, block.selected ? 0.85 : 0.42);
            WaveformCanvas canvas { *samples, fill, m_previews.waveformAmplitude(clip, positions),
                m_previews.waveformRevision(clip) + QStringLiteral("|dyn"),
                VideoClipTimelineChrome::kMaxWaveformColumns };
            const QRectF area = rect.adjusted(2, 3, -2, -3);
            if (area.width() > 0 && area.height() > 0)
                drawKept(painter, m_strips, canvas.identity() + u'|' + chromeColourText(fill), area,
                    [&canvas](QPainter& p, const QRectF& r) { canvas.paint(p, r); });
            return;
        }
    }
    const std::optional<ClipFilmstripFrames> frames = m_previews.filmstripFrames(clip);
    if (!frames)
        return;
    const std::optional<TimelineFilmstripCropOverlay> overlay = m_previews.filmstripCropOverlay(clip);
    const QRectF ends = VideoClipTimelineChrome::endsRect(rect);
    painter.fillRect(QRectF(rect.left(), ends.top() - VideoClipTimelineChrome::kStripHeight, rect.width(),
                         VideoClipTimelineChrome::kStripHeight),
        VideoClipTimelineChrome::stripColor(block.fill));
    const FilmstripEnds shape { QImage(), QImage(), overlay };
    const FilmstripEnds::Layout tiles = shape.layout(ends.size());
    const QString overlayText = chromeOverlayText(overlay);
    auto paintEnd = [&](const ClipFilmstripFrames::End& end, const QRectF& tile) {
        if (end.image.isNull() || tile.isEmpty())
            return;
        drawKept(painter, m_tiles,
            end.key + (end.mirrored ? QStringLiteral("|m|") : QStringLiteral("|n|")) + overlayText,
            tile.translated(ends.topLeft()), [&](QPainter& p, const QRectF& r) {
                const QImage shown = end.mirrored ? FreezeFrameDisplay::mirroredHorizontally(end.image) : end.image;
                shape.paintTile(p, r, shown);
            });
    };
    paintEnd(frames->first, tiles.first);
    if (tiles.last)
        paintEnd(frames->last, *tiles.last);
    const std::optional<std::vector<float>> sound = m_previews.embeddedWaveformSamples(clip);
    if (!sound || sound->empty())
        return;
    const QColor fill = VideoClipTimelineChrome::waveformFill(block.silent);
    WaveformCanvas canvas { *sound, fill, 1.0, m_previews.waveformRevision(clip),
        VideoClipTimelineChrome::kMaxWaveformColumns };
    const QRectF area = VideoClipTimelineChrome::waveformRect(rect);
    if (area.width() > 0 && area.height() > 0)
        drawKept(painter, m_strips, canvas.identity() + u'|' + chromeColourText(fill), area,
            [&canvas](QPainter& p, const QRectF& r) { canvas.paint(p, r); });
}

} // namespace velotrine
