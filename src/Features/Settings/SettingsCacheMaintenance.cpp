#include "Features/Settings/SettingsCacheMaintenance.h"

#include "App/AppState.h"
#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Media/BackgroundDecodePriority.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

namespace velotrine {

SettingsCacheMaintenance::SettingsCacheMaintenance(
    AppState& state, std::function<QString()> projectsFolder, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_projectsFolder(std::move(projectsFolder))
{
    // Each walk runs at the background niceness (atBackgroundPriority), below the canvas's paint.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("cache-upkeep"));
}

SettingsCacheMaintenance::~SettingsCacheMaintenance() { m_pool.waitForDone(); }

std::int64_t SettingsCacheMaintenance::measurePackage(const QString& package)
{
    std::int64_t total = 0;
    for (const QStringView folder : { QStringView(u"Cache/Timeline"), QStringView(u"Proxies") }) {
        if (const std::optional<QString> resolved = resolvePackagePath(package, folder))
            total += ProjectTimelineCacheStore::directorySize(*resolved);
    }
    return total;
}

bool SettingsCacheMaintenance::isCurrent(std::uint64_t generation, const std::optional<QString>& package) const
{
    return generation == m_generation && m_state.currentPackageURL() == package;
}

void SettingsCacheMaintenance::setBytes(std::int64_t bytes)
{
    if (bytes == m_bytes)
        return;
    m_bytes = bytes;
    emit currentBytesChanged();
}

template <typename Work, typename Done> void SettingsCacheMaintenance::run(Work work, Done done)
{
    using Result = decltype(work());
    auto* watcher = new QFutureWatcher<Result>(this);
    ++m_running;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->future().result());
        if (--m_running == 0)
            emit idle();
    });
    watcher->setFuture(QtConcurrent::run(&m_pool, atBackgroundPriority(std::move(work))));
}

void SettingsCacheMaintenance::measure()
{
    const std::uint64_t generation = ++m_generation;
    const std::optional<QString> package = m_state.currentPackageURL();
    if (!package) {
        setBytes(0);
        return;
    }
    run([path = *package] { return measurePackage(path); },
        [this, generation, package](std::int64_t bytes) {
            if (isCurrent(generation, package))
                setBytes(bytes);
        });
}

void SettingsCacheMaintenance::clearCurrent()
{
    const std::optional<QString> package = m_state.currentPackageURL();
    if (!package)
        return;
    const std::uint64_t generation = ++m_generation;
    run(
        [path = *package] {
            // A folder that cannot be removed still counts in the measurement that follows.
            try {
                ProjectTimelineCacheStore::clearReproducibleCache(path);
            } catch (const std::exception&) {
            }
            return true;
        },
        [this, generation](bool) {
            m_state.cachesCleared();
            if (generation == m_generation)
                measure();
        });
}

void SettingsCacheMaintenance::clearAll()
{
    QString root;
    try {
        root = m_projectsFolder();
    } catch (const std::exception&) {
        return;
    }
    const std::uint64_t generation = ++m_generation;
    run(
        [root] {
            ProjectTimelineCacheStore::clearAllReproducibleCaches(root);
            return true;
        },
        [this, generation](bool) {
            m_state.cachesCleared();
            if (generation == m_generation)
                measure();
        });
}

} // namespace velotrine

#include "moc_SettingsCacheMaintenance.cpp"
