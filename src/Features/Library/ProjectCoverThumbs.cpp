#include "Features/Library/ProjectCoverThumbs.h"

#include "Platform/Imaging/BoundedImageReader.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace velotrine {

namespace {

constexpr std::size_t kMaxCovers = 600;
constexpr std::size_t kMaxCoverBytes = 96u * 1024 * 1024;
// A cover file is a small JPEG; anything larger is not read.
constexpr qint64 kMaxCoverFileBytes = 32 * 1024 * 1024;

} // namespace

ProjectCoverThumbs::ProjectCoverThumbs(QObject* parent)
    : QObject(parent)
    , m_images(kMaxCovers, kMaxCoverBytes)
{
    m_pool.setMaxThreadCount(2);
}

ProjectCoverThumbs::~ProjectCoverThumbs()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QString ProjectCoverThumbs::stateKey(const ProjectSummary& row)
{
    return row.url + QLatin1Char('-') + (row.hasCover ? QLatin1String("true") : QLatin1String("false"));
}

QImage ProjectCoverThumbs::cover(const ProjectSummary& row, QSize deviceSize)
{
    const QString key = stateKey(row);
    if (const std::optional<QImage> cached = m_images.get(key))
        return *cached;
    State& state = m_states[key];
    if (state.loading || state.done)
        return {};
    state.loading = true;
    state.generation = ++m_nextGeneration;
    const std::uint64_t generation = state.generation;
    const QString path = row.url;
    const int edge = std::max(deviceSize.width(), deviceSize.height());
    QPointer<ProjectCoverThumbs> self(this);
    std::atomic<int>* reads = &m_reads;
    // Reads run off the main thread: the file is outside input (a FIFO must not stall).
    m_pool.start([self, key, path, generation, edge, reads] {
        ++*reads;
        const std::optional<QImage> image = readBoundedImageFile(
            QDir(path).filePath(QStringLiteral("Thumbnails/cover.jpg")), kMaxCoverFileBytes, edge);
        QImage result = image.value_or(QImage());
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, key, path, generation, result = std::move(result)]() mutable {
                if (self)
                    self->finish(key, path, generation, std::move(result));
            },
            Qt::QueuedConnection);
    });
    return {};
}

void ProjectCoverThumbs::finish(const QString& key, const QString& packagePath, std::uint64_t generation, QImage image)
{
    const auto found = m_states.find(key);
    if (found == m_states.end() || found->generation != generation)
        return;
    found->loading = false;
    found->done = true;
    // A package deleted meanwhile keeps no cover.
    if (image.isNull() || !QFileInfo(packagePath).isDir())
        return;
    m_images.insert(key, image, std::size_t(image.sizeInBytes()));
    emit coverReady(packagePath);
}

} // namespace velotrine
