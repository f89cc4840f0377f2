#include "Features/Export/ExportStillRenderer.h"

#include "Core/Export/ExportPixelSize.h"
#include "Features/Export/ExportCompositionSource.h"
#include "Features/Export/ExportCompositorFrameRenderer.h"
#include "Features/Export/ExportSourceResolver.h"
#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportStillRenderer {

QImage render(const VelotrineProject& project, const QString& packagePath, double timeSeconds, QSize size,
    ExportSettings::QualityProfile quality)
{
    const QSize even = evenEncodedSize(size.width(), size.height());
    const FFmpegMediaProbe probe;
    // A project without a recording is drawn on its background: no plate for one frame.
    const auto recording = project.screenCaptureMedia();
    const QString source = recording
        ? ExportSourceResolver::resolvedExportVideoPath(packagePath, recording->relativePath, false)
        : QString();
    const ExportComposition composed
        = ExportCompositionSource::compose(project, packagePath, source, ExportSettings {}, probe);
    const ExportRenderSnapshot snapshot
        = ExportRenderSnapshot::make(project, packagePath, QSizeF(even), composed.screenTrackId,
            composed.screenOrientation, composed.overlayTrackIds, composed.overlayOrientations, quality, 30);
    const CompositionTicks end = std::max<CompositionTicks>(
        { composed.composition.duration(), compositionTicks(project.timeline.duration().seconds), 1 });
    ExportCompositorFrameRenderer renderer(
        std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, end }, snapshot));
    const double time = std::isfinite(timeSeconds) ? std::max(timeSeconds, 0.0) : 0.0;
    CompositionVideoReader reader(
        composed.composition, QSize(int(snapshot.maxSourceEdge), int(snapshot.maxSourceEdge)));
    CompositionFrameRequest request;
    request.compositionSeconds = time;
    request.renderSize = even;
    request.sourceFrames = reader.framesAt(time);
    return renderer.render(request);
}

} // namespace velotrine::ExportStillRenderer
