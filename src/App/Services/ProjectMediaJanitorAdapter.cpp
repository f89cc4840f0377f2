#include "App/Services/ProjectMediaJanitorAdapter.h"

#include "Core/Media/PackageMediaReconcile.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include "Core/Utilities/ConcurrentRun.h"

namespace velotrine {

ProjectMediaJanitorAdapter::ProjectMediaJanitorAdapter(std::shared_ptr<const MediaProbe> probe)
    : m_probe(probe ? std::move(probe) : std::make_shared<FFmpegMediaProbe>())
{
}

QFuture<app::ProjectMediaJanitor::ReconcileResult> ProjectMediaJanitorAdapter::reconcile(
    VelotrineProject project, const QString& packageURL)
{
    return runKeepingErrors(nullptr, [probe = m_probe, project = std::move(project), packageURL] {
        // A scan that cannot finish leaves the catalogue as it was.
        try {
            return PackageMediaJanitor::reconcile(project, packageURL, *probe);
        } catch (const std::exception&) {
            return ReconcileResult { project };
        }
    });
}

} // namespace velotrine
