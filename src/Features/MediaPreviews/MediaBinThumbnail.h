#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/MediaReference.h"
#include "Core/UI/Lucide.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace velotrine {

class MediaBinPreviewCache;

// The square tile of one media item for the list and grid delegates of the media bin and the
// asset library: the item's picture (whole, centred on the tinted tile), the waveform of a
// sound, or the icon of its kind: dimmed while nothing is known, full secondary colour once
// the item has no preview. Painting a tile that has a root asks the cache for the preview
// (cheap when it is present, queued or loading), so a repaint after invalidateAll() asks again;
// without a root it shows what the cache holds. Main thread.
namespace MediaBinThumbnail {

inline constexpr qreal kCornerRadius = 6;

// `root` is the folder relativePath is relative to; empty: nothing is asked for.
void paint(QPainter& painter, const QRectF& rect, const MediaReference& media, const QString& root,
    MediaBinPreviewCache& cache);
// The kind icon's side in a tile: min(side × 0.35, 14).
qreal iconSize(qreal side);
// film, audioWaveform, image or file, by the extension of relativePath.
Lucide::Icon kindIcon(const QString& relativePath);
// film, audioWaveform or image by the kind; file without one.
Lucide::Icon kindIcon(std::optional<MediaImportService::Kind> kind);

} // namespace MediaBinThumbnail

} // namespace velotrine
