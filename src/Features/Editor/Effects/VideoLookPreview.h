#pragma once

#include "Core/Models/ClipLook.h"
#include "Core/Utilities/LruCache.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace velotrine {

// The preview of a colour look: the sample picture graded by the filter chain that grades
// clips, drawn to cover its tile. Grading and drawing are pure and run on any thread; the
// cache is used on the main thread only.
namespace VideoLookPreview {

// Whether the look leaves the sample as it is (ClipLook::isIdentity): no grading then.
bool isNeutral(const ClipLook& look);

// The sample graded at its own size; the sample itself for a neutral look or when grading
// gives nothing.
QImage graded(const ClipLook& look, const QImage& sample);

// Where a picture of `picture` pixels is drawn to cover a canvas of `canvas`: scaled by
// max(W / w, H / h) and centred. Empty for a picture of 1 pixel or less on a side.
QRectF coverRect(const QSizeF& picture, const QSizeF& canvas);

// The tile's picture: the graded sample covering `size` points at the device pixel ratio; null
// without a sample or for a size of 1 point or less (the tile shows its plate then).
QImage render(const ClipLook& look, const QImage& sample, const QSizeF& size, qreal devicePixelRatio);

// The key of a look's tile picture: the seven values and the size.
QString key(const ClipLook& look, const QSizeF& size, qreal devicePixelRatio);

// The process-wide cache of tile pictures: about 24 MiB and 512 pictures, least recently
// used first out. Main thread only.
using PictureCache = LruCache<QString, QImage>;
PictureCache& cache();
inline constexpr std::size_t kCacheBytes = 24u << 20;
inline constexpr std::size_t kCacheCount = 512;

} // namespace VideoLookPreview

} // namespace velotrine
