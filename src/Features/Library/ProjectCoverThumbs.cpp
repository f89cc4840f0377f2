#include "Features/Library/ProjectCoverThumbs.h"

#include "App/Services/ProjectCoverService.h"
#include "Features/Library/AppStateCoverLoader.h"
#include "Features/MediaPreviews/ProjectCoverService.h"
#include "Platform/Imaging/BoundedImageReader.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>

#include <algorithm>

namespace velotrine {

namespace {

constexpr std::size_t kMaxCovers = 600;
constexpr std::size_t kMaxCoverBytes = 96u * 1024 * 1024;
// A cover file is a small JPEG; anything larger is not read.
constexpr qint64 kMaxCoverFileBytes = 32 * 1024 * 1024;

} // namespace

ProjectCoverThumbs::ProjectCoverThumbs(QObject* parent)
    : ProjectCoverThumbs(Services {}, parent)
{
}

ProjectCoverThumbs::ProjectCoverThumbs(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_images(kMaxCovers, kMaxCoverBytes)
{
    if (!m_services.load)
        m_services.load = &AppStateCoverLoader::load;
    m_readPool.setMaxThreadCount(2);
    m_loadPool.setMaxThreadCount(kMaxRepairs);
}

ProjectCoverThumbs::~ProjectCoverThumbs()
{
    m_readPool.clear();
    m_loadPool.clear();
    m_readPool.waitForDone();
    m_loadPool.waitForDone();
}

QString ProjectCoverThumbs::stateKey(const ProjectSummary& row)
{
    return row.url + QLatin1Char('-') + (row.hasCover ? QLatin1String("true") : QLatin1String("false"));
}

QImage ProjectCoverThumbs::cover(const ProjectSummary& row, QSize deviceSize)
{
    const QString key = stateKey(row);
    State& state = m_states[key];
    state.packageURL = row.url;
    if (state.phase == Phase::idle) {
        state.edge = std::max(deviceSize.width(), deviceSize.height());
        startRead(key);
    }
    // What the card showed before stays while its file is read again.
    return m_images.get(row.url).value_or(QImage());
}

bool ProjectCoverThumbs::isWorking() const
{
    return std::any_of(m_states.cbegin(), m_states.cend(), [](const State& state) {
        return state.phase == Phase::reading || state.phase == Phase::queued || state.phase == Phase::repairing;
    });
}

void ProjectCoverThumbs::setVisibleRows(const QList<ProjectSummary>& rows)
{
    QSet<QString> visible;
    for (const ProjectSummary& row : rows) {
        const QString key = stateKey(row);
        visible.insert(key);
        if (m_visible.contains(key))
            continue;
        const auto found = m_states.find(key);
        if (found != m_states.end() && found->phase == Phase::done) {
            found->phase = Phase::idle;
            found->repaired = false;
        }
    }
    m_visible = std::move(visible);
}

void ProjectCoverThumbs::startRead(const QString& key)
{
    State& state = m_states[key];
    state.phase = Phase::reading;
    state.generation = ++m_nextGeneration;
    const std::uint64_t generation = state.generation;
    const QString path = state.packageURL;
    const int edge = state.edge;
    QPointer<ProjectCoverThumbs> self(this);
    std::atomic<int>* reads = &m_reads;
    // The file is outside input, read off the main thread: a FIFO by that name must not
    // stall the window. The destructor waits for the pool, so `self` outlives the task.
    m_readPool.start([self, key, path, generation, edge, reads] {
        const std::optional<QString> file = app::coverFilePath(path);
        QImage image = file ? readBoundedImageFile(*file, kMaxCoverFileBytes, edge).value_or(QImage()) : QImage();
        ++*reads;
        if (!image.isNull() && ProjectCoverService::isBlankish(image))
            image = QImage();
        QMetaObject::invokeMethod(
            self.data(),
            [self, key, generation, image = std::move(image)]() mutable {
                if (self)
                    self->finishRead(key, generation, std::move(image));
            },
            Qt::QueuedConnection);
    });
}

void ProjectCoverThumbs::finishRead(const QString& key, std::uint64_t generation, QImage image)
{
    const auto found = m_states.find(key);
    if (found == m_states.end() || found->generation != generation || found->phase != Phase::reading)
        return;
    const QString path = found->packageURL;
    // A package deleted meanwhile keeps no cover and is not repaired.
    if (!QFileInfo(path).isDir()) {
        found->phase = Phase::done;
        m_images.remove(path);
        return;
    }
    if (!image.isNull()) {
        found->phase = Phase::done;
        m_images.insert(path, image, std::size_t(image.sizeInBytes()));
        emit coverReady(path);
        return;
    }
    if (found->repaired || !m_services.covers) {
        found->phase = Phase::done;
        return;
    }
    found->phase = Phase::queued;
    m_repairQueue.append(key);
    startRepairs();
}

void ProjectCoverThumbs::startRepairs()
{
    while (m_repairsRunning < kMaxRepairs && !m_repairQueue.isEmpty()) {
        qsizetype next = 0;
        for (qsizetype index = 0; index < m_repairQueue.size(); ++index) {
            if (m_visible.contains(m_repairQueue.at(index))) {
                next = index;
                break;
            }
        }
        repair(m_repairQueue.takeAt(next));
    }
}

void ProjectCoverThumbs::repair(const QString& key)
{
    const auto found = m_states.find(key);
    if (found == m_states.end() || found->phase != Phase::queued)
        return;
    found->phase = Phase::repairing;
    ++m_repairsRunning;
    const std::uint64_t generation = found->generation;
    const QString path = found->packageURL;
    QPointer<ProjectCoverThumbs> self(this);
    std::atomic<int>* loads = &m_loads;
    auto load = m_services.load;
    m_loadPool.start([self, key, path, generation, loads, load] {
        ++*loads;
        std::optional<VelotrineProject> project = load(path);
        QMetaObject::invokeMethod(
            self.data(),
            [self, key, path, generation, project = std::move(project)] {
                if (!self)
                    return;
                if (!project || !QFileInfo(path).isDir()) {
                    self->finishRepair(key, generation, false);
                    return;
                }
                // Through the application state's service, which makes one package's
                // cover once at a time for the cards and the library refresh together.
                auto* watcher = new QFutureWatcher<QString>(self.data());
                QObject::connect(
                    watcher, &QFutureWatcher<QString>::finished, self.data(), [self, watcher, key, generation] {
                        watcher->deleteLater();
                        if (self)
                            self->finishRepair(key, generation, true);
                    });
                watcher->setFuture(self->m_services.covers->ensureCover(path, *project, kRepairPixelSize));
            },
            Qt::QueuedConnection);
    });
}

void ProjectCoverThumbs::finishRepair(const QString& key, std::uint64_t generation, bool readAgain)
{
    --m_repairsRunning;
    const auto found = m_states.find(key);
    if (found != m_states.end() && found->generation == generation && found->phase == Phase::repairing) {
        found->repaired = true;
        // Read again whether the cover was made or not; a project that would not load
        // leaves the placeholder.
        if (readAgain && QFileInfo(found->packageURL).isDir())
            startRead(key);
        else
            found->phase = Phase::done;
    }
    startRepairs();
}

} // namespace velotrine

#include "moc_ProjectCoverThumbs.cpp"
