#include "Features/Editor/Effects/PreviewRenderQueue.h"

#include <QMetaObject>
#include <QThreadPool>

namespace velotrine {

PreviewRenderQueue& PreviewRenderQueue::instance()
{
    // Never deleted: a worker may still post its picture while the process ends, and the
    // global pool it runs on is waited for when the application goes.
    static PreviewRenderQueue* const queue = new PreviewRenderQueue;
    return *queue;
}

void PreviewRenderQueue::request(PictureCache& cache, const QString& key, std::function<QImage()> render)
{
    if (!render || m_pending.contains(key) || cache.contains(key))
        return;
    m_pending.insert(key);
    PictureCache* const target = &cache;
    QThreadPool::globalInstance()->start([this, target, key, render = std::move(render)] {
        QImage picture;
        try {
            picture = render();
        } catch (...) {
            picture = QImage(); // shown as the plate; asked again on the next paint
        }
        QMetaObject::invokeMethod(
            this, [this, target, key, picture] { finish(target, key, picture); }, Qt::QueuedConnection);
    });
}

void PreviewRenderQueue::finish(PictureCache* cache, const QString& key, const QImage& picture)
{
    m_pending.remove(key);
    if (!picture.isNull())
        cache->insert(key, picture, std::size_t(picture.sizeInBytes()));
    emit rendered(key);
}

} // namespace velotrine
