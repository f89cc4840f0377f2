#include "Features/MediaPreviews/MediaBinThumbnail.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Features/MediaPreviews/WaveformCanvas.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine::MediaBinThumbnail {

namespace {

constexpr qreal kIconWeight = 2;
constexpr qreal kWaveformOpacity = 0.85;
constexpr qreal kMissingIconOpacity = 0.55;
constexpr int kWaveformColumns = 960;

} // namespace

qreal iconSize(qreal side) { return std::min(side * 0.35, 14.0); }

Lucide::Icon kindIcon(const QString& relativePath) { return kindIcon(MediaImportService::classify(relativePath)); }

Lucide::Icon kindIcon(std::optional<MediaImportService::Kind> kind)
{
    if (!kind)
        return Lucide::Icon::file;
    switch (*kind) {
    case MediaImportService::Kind::video:
        return Lucide::Icon::film;
    case MediaImportService::Kind::audio:
        return Lucide::Icon::audioWaveform;
    case MediaImportService::Kind::image:
        return Lucide::Icon::image;
    }
    return Lucide::Icon::file;
}

namespace {

using ThumbnailPreview = std::optional<MediaBinPreviewCache::Preview>;

// The tinted tile with its picture, waveform or icon, cut to the rounded corners and outlined.
void paintThumbnailTile(QPainter& painter, const QRectF& rect, const MediaReference& media,
    const ThumbnailPreview& preview, const VelotrinePalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath tile;
    tile.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    painter.fillPath(tile, withOpacity(palette.primaryLabel, 0.06));
    painter.save();
    painter.setClipPath(tile, Qt::IntersectClip);

    using Kind = MediaBinPreviewCache::Preview::Kind;
    if (preview && preview->kind == Kind::image && !preview->image.isNull()) {
        painter.drawImage(CanvasPresentationLayout::aspectFit(preview->image.size(), rect), preview->image);
    } else if (preview && preview->kind == Kind::waveform && !preview->levels.empty()) {
        WaveformCanvas waveform;
        waveform.samples = preview->levels;
        waveform.fill = withOpacity(palette.brandAccent, kWaveformOpacity);
        waveform.amplitude = 1;
        waveform.maxColumns = kWaveformColumns;
        waveform.paint(painter, rect.adjusted(4, 8, -4, -8));
    } else {
        const qreal side = iconSize(std::min(rect.width(), rect.height()));
        QColor color = palette.secondaryLabel;
        if (!preview)
            color.setAlphaF(float(color.alphaF() * kMissingIconOpacity));
        LucideIcon::paint(painter, kindIcon(media.relativePath),
            QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side), kIconWeight, color);
    }

    painter.restore();
    painter.setPen(QPen(withOpacity(palette.primaryLabel, 0.08), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
    painter.restore();
}

// Everything a drawn tile depends on.
struct ThumbnailTileKey {
    int kind = -1; // the preview's kind; -1 while there is none
    qint64 image = 0;
    size_t levels = 0;
    int icon = 0;
    QSize pixels;
    qreal ratio = 1;
    QRgb primary = 0;
    QRgb secondary = 0;
    QRgb accent = 0;
    bool operator==(const ThumbnailTileKey&) const = default;
};

size_t qHash(const ThumbnailTileKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.kind, key.image, key.levels, key.icon, key.pixels.width(), key.pixels.height(),
        key.ratio, key.primary, key.secondary, key.accent);
}

constexpr int kThumbnailTilesKept = 512;

} // namespace

void paint(QPainter& painter, const QRectF& rect, const MediaReference& media, const QString& root,
    MediaBinPreviewCache& cache)
{
    if (!root.isEmpty())
        cache.ensure(media, root);
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const ThumbnailPreview preview = cache.preview(media.id);
    // Scaling the picture and cutting it to rounded corners costs more than copying the tile:
    // a tile on whole device pixels is drawn once per look and copied from then on.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF device = painter.transform().map(rect.topLeft()) * ratio;
    const bool whole = painter.transform().type() <= QTransform::TxTranslate
        && std::abs(device.x() - std::round(device.x())) < 1e-6 && std::abs(device.y() - std::round(device.y())) < 1e-6
        && std::abs(rect.width() - std::round(rect.width())) < 1e-6
        && std::abs(rect.height() - std::round(rect.height())) < 1e-6 && !rect.isEmpty();
    if (!whole) {
        paintThumbnailTile(painter, rect, media, preview, palette);
        return;
    }
    ThumbnailTileKey key;
    if (preview) {
        key.kind = int(preview->kind);
        key.image = preview->image.cacheKey();
        key.levels = qHashRange(preview->levels.begin(), preview->levels.end());
    }
    key.icon = int(kindIcon(media.relativePath));
    key.pixels = QSize(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)));
    key.ratio = ratio;
    key.primary = palette.primaryLabel.rgba();
    key.secondary = palette.secondaryLabel.rgba();
    key.accent = palette.brandAccent.rgba();
    static QHash<ThumbnailTileKey, QImage> tiles;
    auto found = tiles.constFind(key);
    if (found == tiles.cend()) {
        if (tiles.size() >= kThumbnailTilesKept)
            tiles.clear();
        QImage image(key.pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter inner(&image);
            paintThumbnailTile(inner, QRectF(QPointF(0, 0), rect.size()), media, preview, palette);
        }
        found = tiles.insert(key, image);
    }
    painter.drawImage(rect.topLeft(), *found);
}

} // namespace velotrine::MediaBinThumbnail
