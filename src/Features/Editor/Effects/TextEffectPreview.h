#pragma once

#include "Core/Models/TextClipStyle.h"
#include "Core/Utilities/LruCache.h"

#include <QImage>
#include <QSizeF>
#include <QString>

namespace velotrine {

// What a text preview shows: a style drawn on a sample in a tile of `size` points.
struct TextPreviewRequest {
    TextClipStyle style;
    QString sample;
    bool multiLine = false; // the words may wrap to two or three lines
    double widthFraction = 1; // of the usable width, limited to 0.28 ... 1
    QSizeF size; // points
    qreal devicePixelRatio = 1;
};

// The preview of a text or caption preset: the style drawn by the text renderer that draws
// text clips, on a grey plate, fitted to the tile. Rendering is pure and runs on any thread;
// the cache is used on the main thread only.
namespace TextEffectPreview {

// "v2|<style without text and timings, JSON in Base64>|<sample>|m1 or m0|<fraction, 2 places>|
// WxH@<device pixel ratio>": equal-looking previews share one key, whatever the locale.
QString key(const TextPreviewRequest& request);
// The key's first five fields (without the size) and its last one: a tile keeps the first
// and adds the second for each size it is drawn at.
QString keyPrefix(const TextPreviewRequest& request);
QString sizeField(const QSizeF& size, qreal devicePixelRatio);

// The picture, device pixels at the request's ratio; null for a size of 1 point or less.
QImage render(const TextPreviewRequest& request);

// The style as the preview draws it: the sample (or "Word look here now") centred in a fixed
// box, no motion or path, one line or at most two or three, and emphasis made readable.
TextClipStyle previewStyle(const TextClipStyle& style, const QString& sample, bool multiLine);

// The moment of the preview style at which the middle word is the active one (0 without
// emphasis or words; 1.15 s when the words and timings disagree).
double sampleTime(const TextClipStyle& previewStyle);

// The font size (pixels) at which the style's text fits `box`: 14 bisection steps between
// 10 (8 multi-line) and the larger of 10 and 0.62 (0.42) of the box height, measured by the
// frame the text suggests within w - 2 by 1.2 h (2.2 h); a one-line preview fits only when
// all its words do.
double fontPixelsFitting(const TextClipStyle& style, const QSizeF& box, bool multiLine);

// The text box inside a preview of `size` points: (W - 20) x the fraction wide, H - 16 high,
// centred, 8 from the top.
QRectF textBox(const QSizeF& size, double widthFraction);

// The process-wide cache of rendered previews by key: about 24 MiB and 512 pictures, least
// recently used first out. Main thread only.
using PictureCache = LruCache<QString, QImage>;
PictureCache& cache();
inline constexpr std::size_t kCacheBytes = 24u << 20;
inline constexpr std::size_t kCacheCount = 512;

// The cached picture of the request, rendered and kept on a miss; null (nothing kept) for a
// size of 1 point or less. Main thread.
QImage picture(const TextPreviewRequest& request);

} // namespace TextEffectPreview

} // namespace velotrine
