#include "App/Services/ProjectMediaJanitorAdapter.h"

#include "Core/Media/PackageMediaReconcile.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <QtConcurrent/QtConcurrentRun>

namespace velotrine {

ProjectMediaJanitorAdapter::ProjectMediaJanitorAdapter(std::shared_ptr<const MediaProbe> probe)
    : m_probe(probe ? std::move(probe) : std::make_shared<FFmpegMediaProbe>())
{
}

QFuture<app::ProjectMediaJanitor::ReconcileResult> ProjectMediaJanitorAdapter::reconcile(
    VelotrineProject project, const QString& packagePath)
{
    return QtConcurrent::run([probe = m_probe, project = std::move(project), packagePath] {
        ReconcileResult result { project, false, {} };
        // Never fails: a scan that cannot finish leaves the catalogue as it was.
        try {
            PackageMediaJanitor::ReconcileResult scan = PackageMediaJanitor::reconcile(project, packagePath, *probe);
            result.project = std::move(scan.project);
            result.didChange = scan.didChange;
            for (const PackageMediaJanitor::FreezeFile& file : scan.freezeFiles)
                result.orphanFiles.append(file.relativePath);
        } catch (const std::exception&) {
            result = ReconcileResult { project, false, {} };
        }
        return result;
    });
}

VelotrineProject ProjectMediaJanitorAdapter::mergeCatalog(
    const VelotrineProject& from, const VelotrineProject& into) const
{
    return PackageMediaJanitor::mergeCatalog(from, into);
}

} // namespace velotrine
