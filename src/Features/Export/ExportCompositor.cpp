#include "Features/Export/ExportCompositor.h"

#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportCpuRenderer.h"
#include "Features/Export/ExportPlateRenderer.h"
#include "Features/Export/ExportStaticFrameKey.h"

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

// The overlay list: the video pictures, then the webcam items.
template <typename Visit> void forEachOverlayItem(const ExportRenderSnapshot& snapshot, Visit&& visit)
{
    for (const CameraExportItem& item : snapshot.videoOverlays)
        visit(item);
    for (const CameraExportItem& item : snapshot.cameraOverlays)
        visit(item);
}

bool isOverlayTrack(const ExportRenderSnapshot& snapshot, int trackID)
{
    bool found = false;
    forEachOverlayItem(snapshot, [&](const CameraExportItem& item) {
        found = found || (item.compositionTrackID != 0 && item.compositionTrackID == trackID);
    });
    return found;
}

const QImage* screenSource(const FrameRequest& request, const ExportRenderSnapshot& snapshot)
{
    if (const auto found = request.sourceFrames.find(snapshot.sourceTrackID);
        found != request.sourceFrames.end() && !found->second.isNull())
        return &found->second;
    for (const auto& [trackID, frame] : request.sourceFrames) {
        if (trackID != snapshot.sourceTrackID && !isOverlayTrack(snapshot, trackID) && !frame.isNull())
            return &frame;
    }
    return nullptr;
}

ExportFrameRenderer::OverlayFrames overlayFrames(const FrameRequest& request, const ExportRenderSnapshot& snapshot)
{
    ExportFrameRenderer::OverlayFrames frames;
    forEachOverlayItem(snapshot, [&](const CameraExportItem& item) {
        if (item.compositionTrackID == 0 || frames.contains(item.compositionTrackID))
            return;
        const auto found = request.sourceFrames.find(item.compositionTrackID);
        if (found == request.sourceFrames.end() || found->second.isNull())
            return;
        if (std::optional<QImage> picture
            = VideoFrameOrientation::orientedImage(found->second, item.preferredTransform, snapshot.maxSourceEdge))
            frames.insert(item.compositionTrackID, *picture);
    });
    return frames;
}

} // namespace

QImage ExportCompositor::render(const FrameRequest& request)
{
    if (!request.instruction)
        throw VelotrineError::exportFailed(kAllocationFailure);
    const ExportRenderSnapshot& snapshot = request.instruction->snapshot;
    QImage destination;
    if (request.allocateDestination) {
        destination = request.allocateDestination();
    } else {
        const QSize size(std::max(1, int(std::lround(snapshot.renderSize.width()))),
            std::max(1, int(std::lround(snapshot.renderSize.height()))));
        destination = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    if (destination.isNull() || destination.format() != QImage::Format_ARGB32_Premultiplied)
        throw VelotrineError::exportFailed(kAllocationFailure);

    const double time = std::isfinite(request.compositionTimeSeconds) ? request.compositionTimeSeconds : 0.0;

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

    const QImage* source = screenSource(request, snapshot);
    if (!ExportFrameRenderer::renderFastPlate(source, destination, time, snapshot))
        ExportFrameRenderer::renderCPU(source, destination, time, snapshot, overlayFrames(request, snapshot));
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
