#include "Platform/Media/PreviewFrameGrabCache.h"

#include <cmath>

namespace velotrine {

LruCache<QString, QImage>& PreviewFrameGrabCache::images()
{
    static LruCache<QString, QImage> cache(kCountLimit, kCostLimit);
    return cache;
}

qint64 PreviewFrameGrabCache::timeField(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    return qint64(std::llround(seconds * 8.0)); // llround rounds halves away from zero
}

double PreviewFrameGrabCache::grabEdge(double maxEdge)
{
    return std::isfinite(maxEdge) ? std::max(maxEdge, kMinimumEdge) : kMinimumEdge;
}

QString PreviewFrameGrabCache::key(const QString& path, double seconds, double maxEdge)
{
    return path + u'#' + QString::number(timeField(seconds)) + u'#' + QString::number(qint64(grabEdge(maxEdge)));
}

} // namespace velotrine
