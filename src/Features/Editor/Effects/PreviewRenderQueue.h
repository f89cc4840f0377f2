#pragma once

#include "Core/Utilities/LruCache.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace velotrine {

// Renders preset previews off the main thread: one job per key, on the global thread pool;
// the finished picture goes into its cache on the main thread, then `rendered` tells the tiles.
// A key already kept or on its way starts nothing. The one queue lives for the process;
// main thread only (the render functions run on workers and read only what they captured).
class PreviewRenderQueue : public QObject {
    Q_OBJECT

public:
    static PreviewRenderQueue& instance();

    using PictureCache = LruCache<QString, QImage>;
    // `render` returns the picture in device pixels, or null (nothing kept; asked again later).
    void request(PictureCache& cache, const QString& key, std::function<QImage()> render);
    // Jobs started and not yet back.
    int pendingCount() const { return int(m_pending.size()); }

signals:
    // The picture of `key` is in its cache (or the render gave none).
    void rendered(const QString& key);

private:
    PreviewRenderQueue() = default;
    void finish(PictureCache* cache, const QString& key, const QImage& picture);

    QSet<QString> m_pending;
};

} // namespace velotrine
