#include "Features/Export/ExportStillRenderer.h"

#include "Core/Models/VelotrineProject.h"

#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Export/ExportPixelSize.h"
#include "Features/Export/ExportCompositionSource.h"
#include "Features/Export/ExportSourceResolver.h"
#include "Features/Export/ExportStillFrames.h"
#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportStillRenderer {

QImage render(const VelotrineProject& project, const QString& packageURL, double seconds, QSize size,
    ExportSettings::QualityProfile quality)
{
    const QSize even = evenEncodedSize(size.width(), size.height());
    const FFmpegMediaProbe probe;
    // A project without a recording is drawn on its background: no plate for one frame.
    const auto recording = project.screenCaptureMedia();
    const QString source = recording
        ? ExportSourceResolver::resolvedExportVideoPath(packageURL, recording->relativePath, false)
        : QString();
    const ExportComposition composed
        = ExportCompositionSource::compose(project, packageURL, source, ExportSettings {}, probe);
    const ExportRenderSnapshot snapshot
        = ExportRenderSnapshot::make(project, packageURL, QSizeF(even), composed.screenTrackId,
            composed.screenOrientation, composed.overlayTrackIds, composed.overlayOrientations, quality, 30);
    const double time = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    // The export's own decoder threads: FFmpeg's choice (one a processor) fills every thread
    // with a frame before it gives the first, which for one picture near the start means a
    // dozen decoded for nothing.
    CompositionVideoReader reader(composed.composition, QSize(int(snapshot.maxSourceEdge), int(snapshot.maxSourceEdge)),
        { ExportMemoryBudget::kDecoderThreads });
    std::vector<CompositionSourceFrame> sources = reader.framesAt(time);
    reader.throwIfFailed();
    return ExportFrameRenderer::stillFrame(std::make_shared<const ExportRenderSnapshot>(snapshot), time,
        std::move(sources), FramePath::any, QStringLiteral("Export compositor could not allocate frame"));
}

} // namespace velotrine::ExportStillRenderer
