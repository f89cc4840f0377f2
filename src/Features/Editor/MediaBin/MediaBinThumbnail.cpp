#include "Features/Editor/MediaBin/MediaBinThumbnail.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Features/Editor/MediaBin/MediaBinPreviewCache.h"
#include "Features/Timeline/WaveformCanvas.h"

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

void paint(QPainter& painter, const QRectF& rect, const MediaReference& media, const QString& root,
    MediaBinPreviewCache& cache)
{
    if (!root.isEmpty())
        cache.ensure(media, root);
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath tile;
    tile.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    painter.fillPath(tile, withOpacity(palette.primaryLabel, 0.06));
    painter.save();
    painter.setClipPath(tile, Qt::IntersectClip);

    const std::optional<MediaBinPreviewCache::Preview> preview = cache.preview(media.id);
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

} // namespace velotrine::MediaBinThumbnail
