#pragma once

#include "Core/Utilities/LruCache.h"

#include <QImage>
#include <QString>

namespace velotrine {

// The process-wide cache of still frames grabbed for the editor's canvas (sampled video
// layers, the posed screen plate). Shared by every view and the grabber's worker: the LRU
// is thread-safe. Bounded by 48 frames and by 96 MiB of pixels, whichever fills first.
//
// Keys are "path#T#E": T = round(8 x seconds) (half away from zero), so requests within the
// same eighth of a second share a frame, and E = the grab edge truncated to an integer.
struct PreviewFrameGrabCache {
    static constexpr std::size_t kCountLimit = 48;
    static constexpr std::size_t kCostLimit = 100'663'296; // bytes
    static constexpr double kMinimumEdge = 320; // pixels

    static LruCache<QString, QImage>& images();

    // round(8 x seconds), half away from zero; the time field of every preview task key.
    static qint64 timeField(double seconds);
    // max(maxEdge, 320), the longest edge a grab asks for.
    static double grabEdge(double maxEdge);
    static QString key(const QString& path, double seconds, double maxEdge);
};

} // namespace velotrine
