#include "App/ProjectCoverServiceAdapter.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Core/Utilities/SystemError.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace velotrine {

namespace {

constexpr int kCoverThreads = 2;

} // namespace

ProjectCoverServiceAdapter::ProjectCoverServiceAdapter(velotrine::ProjectCoverService::Services services)
    : m_services(std::move(services))
{
    m_pool.setMaxThreadCount(kCoverThreads);
}

ProjectCoverServiceAdapter::~ProjectCoverServiceAdapter() { m_pool.waitForDone(); }

QFuture<QString> ProjectCoverServiceAdapter::ensureCover(
    const QString& packageURL, const VelotrineProject& project, double maxPixelSize)
{
    const int edge = std::max(1, int(std::lround(maxPixelSize)));
    const QString key = QDir::cleanPath(QFileInfo(packageURL).absoluteFilePath());
    m_jobs.removeIf([&](const auto& job) { return job.key() != key && job.value().future.isFinished(); });
    std::shared_ptr<std::mutex> rendering;
    if (const auto running = m_jobs.constFind(key); running != m_jobs.cend()) {
        if (!running->future.isFinished() && running->edge == edge && running->project == project)
            return running->future;
        rendering = running->rendering;
    }
    if (!rendering)
        rendering = std::make_shared<std::mutex>();
    // The reason a cover cannot be made ("No media available for cover") reaches the caller.
    QFuture<QString> future = runKeepingErrors(&m_pool, [packageURL, project, edge, rendering, services = m_services] {
        const std::lock_guard lock(*rendering);
        // Making Thumbnails would bring back a package deleted while the job waited.
        if (!QFileInfo(packageURL).isDir())
            throw SystemError(
                QString::fromLatin1(SystemError::generalDomain), 0, QStringLiteral("The project is no longer there"));
        return velotrine::ProjectCoverService::ensureCover(packageURL, project, edge, services);
    });
    m_jobs.insert(key, Job { project, edge, future, rendering });
    return future;
}

std::optional<QImage> ProjectCoverServiceAdapter::loadThumbnail(const QString& packageURL) const
{
    QImage image = velotrine::ProjectCoverService::loadThumbnail(packageURL);
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool ProjectCoverServiceAdapter::isBlankish(const QImage& image) const
{
    return velotrine::ProjectCoverService::isBlankish(image);
}

std::optional<QString> ProjectCoverServiceAdapter::chooseImagePanel()
{
    return velotrine::ProjectCoverService::chooseImagePanel();
}

void ProjectCoverServiceAdapter::importCustomCover(
    const QString& imagePath, const QString& packageURL, VelotrineProject& project)
{
    velotrine::ProjectCoverService::importCustomCover(imagePath, packageURL, project);
}

} // namespace velotrine
