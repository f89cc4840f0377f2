#include "Features/Timeline/Media/ClipMediaChrome.h"

#include "Core/Media/FreezeFrameDisplay.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/MediaPreviews/WaveformCanvas.h"
#include "Features/Timeline/Blocks/ClipBlockLayout.h"
#include "Features/Timeline/Blocks/ClipBlockPainter.h"
#include "Features/Timeline/FilmstripEnds.h"
#include "Features/Timeline/Media/ClipMediaPreviews.h"
#include "Features/Timeline/VideoClipTimelineChrome.h"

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
    forgetBlocks();
}

void ClipMediaChrome::forgetBlocks()
{
    m_kept.clear();
    m_flatBytes = 0;
}

void ClipMediaChrome::forgetBlock(const QUuid& id)
{
    if (const auto found = m_kept.constFind(id); found != m_kept.cend()) {
        m_flatBytes -= found->flat.bytes();
        m_kept.erase(found);
    }
}

void ClipMediaChrome::keepBlock(const QUuid& id, KeptBlock block)
{
    forgetBlock(id);
    const std::size_t bytes = block.flat.bytes();
    if (m_flatBytes + bytes > kFlatBytes)
        forgetBlocks();
    m_flatBytes += bytes;
    m_kept.insert(id, std::move(block));
}

void ClipMediaChrome::stampPieces(QPainter& painter, const KeptBlock& kept, QPointF origin)
{
    if (kept.strip)
        painter.fillRect(kept.strip->first.translated(origin), kept.strip->second);
    for (const KeptBlock::Piece& piece : kept.pieces)
        painter.drawImage(origin + piece.offset, piece.image);
}

ClipMediaChrome::KeptBlock::Inputs ClipMediaChrome::keptInputs(
    const TimelineClip& clip, const ClipBlockLayout& block, const QRectF& rect, double ratio, bool withBlock) const
{
    KeptBlock::Inputs in;
    in.withBlock = withBlock;
    if (withBlock) {
        in.body = { block.fillOpacity, block.leadingRadius, block.trailingRadius, block.labelSize, block.labelPadding };
        in.label = block.layers.label ? block.label : QString();
    }
    const ClipMediaFiles& files = m_previews.files();
    in.projectStamp = files.projectStamp();
    in.filesEpoch = files.filesEpoch();
    in.waveformGeneration = m_previews.waveformGeneration();
    in.size = rect.size();
    in.ratio = ratio;
    in.fill = block.fill.rgba64();
    in.selected = block.selected;
    in.silent = block.silent;
    in.audio = block.audio;
    in.clip = { clip.start.seconds, clip.duration.seconds, clip.sourceIn.seconds,
        clip.sourceOut ? clip.sourceOut->seconds : -1.0, clip.speed, clip.volume, clip.isMuted ? 1.0 : 0.0,
        clip.isReversed ? 1.0 : 0.0 };
    in.mediaID = clip.mediaID;
    in.kind = int(clip.kind);
    in.track = int(clip.track);
    in.layer = clip.layerIndex;
    return in;
}

template <typename Draw>
void ClipMediaChrome::drawKept(
    QPainter& painter, LruCache<QString, QImage>& cache, const QString& key, const QRectF& rect, Draw&& draw)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = chromeDeviceSize(rect, ratio);
    if (size.width() > kWidestKeptStrip) {
        m_recordable = false;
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
    if (m_recording)
        m_recording->pieces.push_back({ rect.topLeft() - m_recordingOrigin, *kept });
}

void ClipMediaChrome::paint(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
    const TimelineDocument::ClipIndex* positions)
{
    if (block.layers.media && !block.liveDragging)
        paintKept(painter, clip, block, positions, false);
}

void ClipMediaChrome::paintLowerLayers(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
    const TimelineDocument::ClipIndex* positions)
{
    if (block.layers.media && !block.liveDragging)
        paintKept(painter, clip, block, positions, true);
    else
        ClipBlockPainter::paintLowerLayers(painter, block);
}

void ClipMediaChrome::paintKept(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
    const TimelineDocument::ClipIndex* positions, bool withBlock)
{
    const QRectF rect = block.visualRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The media keeps to the block; the body and the label are drawn as the block painter
    // draws them, unclipped.
    auto clipped = [&rect](QPainter& p, auto&& draw) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        draw(p);
        p.restore();
    };
    auto layers = [&](QPainter& p, auto&& media) {
        if (withBlock)
            ClipBlockPainter::paintLowerLayers(p, block, [&](QPainter& q) { clipped(q, media); });
        else
            clipped(p, media);
    };
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    KeptBlock::Inputs inputs = keptInputs(clip, block, rect, ratio, withBlock);
    const std::optional<FlatBlockPicture::Place> place = FlatBlockPicture::placeFor(painter, rect, kWidestFlatBlock);
    if (const auto found = m_kept.find(clip.id); found != m_kept.end() && found->inputs == inputs) {
        if (found->drawsNothing())
            return;
        const KeptBlock& kept = *found;
        auto stamp = [&](QPainter& p) { stampPieces(p, kept, rect.topLeft()); };
        if (!place) {
            layers(painter, stamp);
            m_counts.hits += qint64(found->pieces.size());
            return;
        }
        if (!found->flat.fits(painter, *place)) {
            FlatBlockPicture flat = FlatBlockPicture::blank(painter, *place);
            {
                QPainter inner(&flat.image);
                flat.setUp(inner, painter, *place);
                layers(inner, stamp);
            }
            m_flatBytes += flat.bytes();
            m_flatBytes -= found->flat.bytes();
            found->flat = std::move(flat);
        }
        found->flat.drawAt(painter, *place);
        ++m_counts.hits;
        return;
    }
    if (m_kept.size() >= kMostKeptBlocks
        || (!m_kept.isEmpty() && m_kept.cbegin()->inputs.projectStamp != inputs.projectStamp))
        forgetBlocks();
    KeptBlock fresh;
    fresh.inputs = std::move(inputs);
    m_recording = &fresh;
    m_recordingOrigin = rect.topLeft();
    m_recordable = true;
    m_previews.takeWaveformPending();
    auto media = [&](QPainter& p) { paintFresh(p, clip, block, positions, rect); };
    if (place) {
        fresh.flat = FlatBlockPicture::blank(painter, *place);
        {
            QPainter inner(&fresh.flat.image);
            fresh.flat.setUp(inner, painter, *place);
            layers(inner, media);
        }
        if (fresh.drawsNothing())
            fresh.flat = {};
        else
            fresh.flat.drawAt(painter, *place);
    } else {
        layers(painter, media);
    }
    m_recording = nullptr;
    // Missing pictures are asked for again by the next paint.
    if (m_recordable && !m_previews.takeWaveformPending())
        keepBlock(clip.id, std::move(fresh));
    else
        forgetBlock(clip.id);
}

void ClipMediaChrome::paintFresh(QPainter& painter, const TimelineClip& clip, const ClipBlockLayout& block,
    const TimelineDocument::ClipIndex* positions, const QRectF& rect)
{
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
    const QRectF stripRect(rect.left(), ends.top() - VideoClipTimelineChrome::kStripHeight, rect.width(),
        VideoClipTimelineChrome::kStripHeight);
    const QColor stripColour = VideoClipTimelineChrome::stripColor(block.fill);
    painter.fillRect(stripRect, stripColour);
    if (m_recording)
        m_recording->strip = std::pair { stripRect.translated(-m_recordingOrigin), stripColour };
    const FilmstripEnds shape { QImage(), QImage(), overlay };
    const FilmstripEnds::Layout tiles = shape.layout(ends.size());
    const QString overlayText = chromeOverlayText(overlay);
    auto paintEnd = [&](const ClipFilmstripFrames::End& end, const QRectF& tile) {
        if (end.image.isNull())
            m_recordable = false;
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
