#include "Core/Media/MediaProbe.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace velotrine {

std::optional<QSize> MediaProbe::firstFrameSize(const QString&) const { return std::nullopt; }

QFuture<MediaAsset> MediaProbe::probeAsync(const QString& path) const
{
    return QtConcurrent::run([this, path](QPromise<MediaAsset>& promise) {
        try {
            promise.addResult(probe(path));
        } catch (...) {
            // Forwarded as is, so result() rethrows the VelotrineError itself.
            promise.setException(std::current_exception());
        }
    });
}

} // namespace velotrine
