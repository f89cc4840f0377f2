#include "Features/Export/ExportCoverServices.h"

#include "Features/Export/ExportStillRenderer.h"
#include "Platform/Media/FreezeFrameGrabber.h"

namespace velotrine {

ProjectCoverService::Services exportCoverServices()
{
    ProjectCoverService::Services services;
    services.still = [](const VelotrineProject& project, const QString& packageURL, double seconds, QSize size) {
        return ExportStillRenderer::render(project, packageURL, seconds, size, ExportSettings::QualityProfile::high);
    };
    services.grab = [](const QString& moviePath, double seconds, int maxEdge) {
        return FreezeFrameGrabber::grabWithGenerator(moviePath, seconds, maxEdge);
    };
    return services;
}

} // namespace velotrine
