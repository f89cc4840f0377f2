#include "Features/Export/ExportCompositor.h"

#include "Core/Utilities/VelotrineError.h"
#include "Render/Frame/ExportStaticFrameKey.h"
#include "Render/Frame/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velotrine {

namespace {

const QString kAllocationFailure = QStringLiteral("Export compositor could not allocate frame");

bool sameShape(const QImage& a, const QImage& b) { return a.size() == b.size() && a.format() == b.format(); }

// Row by row, the smaller of the two strides each.
void copyRows(const QImage& from, QImage& to)
{
    const qsizetype bytes = std::min(from.bytesPerLine(), to.bytesPerLine());
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), size_t(bytes));
}

} // namespace

QImage ExportCompositor::render(const FrameRequest& request)
{
    if (!request.snapshot)
        throw VelotrineError::exportFailed(kAllocationFailure);
    const ExportRenderSnapshot& snapshot = *request.snapshot;
    QImage destination = FrameRenderer::destinationFor(request);
    const double time = std::isfinite(request.compositionSeconds) ? request.compositionSeconds : 0.0;

    std::optional<QString> key;
    if (snapshot.reuseStaticFreezeFrames) {
        key = ExportFrameRenderer::staticFreezeCacheKey(time, snapshot);
        if (key) {
            QImage remembered;
            {
                std::lock_guard lock(m_staticFrameLock);
                if (m_staticFrameKey == key)
                    remembered = m_staticFrame;
            }
            if (!remembered.isNull() && sameShape(remembered, destination)) {
                copyRows(remembered, destination);
                ++m_reused;
                return destination;
            }
        }
    }

    FrameRenderer::renderInto(request, destination);
    ++m_drawn;

    if (key) {
        std::lock_guard lock(m_staticFrameLock);
        if (m_staticFrameKey != key) {
            m_staticFrame = destination.copy();
            m_staticFrameKey = key;
        }
    }
    return destination;
}

void ExportCompositor::cancelAllPendingRequests()
{
    std::lock_guard lock(m_staticFrameLock);
    m_staticFrameKey.reset();
    m_staticFrame = QImage();
}

} // namespace velotrine
