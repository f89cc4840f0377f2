#pragma once

#include "Core/Models/ClipLook.h"
#include "Platform/Media/PreviewFrameGrabber.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace velotrine {

// The cancellable frame fetch of a canvas view: a new key starts a new fetch and makes every
// older one stale, so only the latest result is delivered. Video frames come from the shared
// PreviewFrameGrabber; an image file is read whole (bounded). The result is graded with the
// look (ClipLookFilters::gradedNSImage) on the main thread and handed to `done`, or a null
// image when nothing could be read. Nothing is delivered once the owner is gone. Main thread.
class PreviewFrameTask {
public:
    enum class Source { video, imageFile };

    explicit PreviewFrameTask(QWidget* owner);

    // Does nothing while `key` equals the last one asked for.
    void request(const QString& key, Source source, const QString& path, double seconds, double maxEdge,
        const ClipLook& look, std::function<void(const QImage&)> done);
    // Forgets the key and makes pending fetches stale.
    void cancel();
    const QString& key() const { return m_key; }

    // A look as it appears in keys: its seven values, locale-free.
    static QString lookText(const ClipLook& look);

private:
    QPointer<QWidget> m_owner;
    FrameGrabGeneration m_generation;
    QString m_key;
    bool m_asked = false;
};

} // namespace velotrine
