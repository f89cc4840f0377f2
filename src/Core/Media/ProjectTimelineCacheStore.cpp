#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/BinaryPropertyList.h"
#include "Core/Utilities/FileDescriptor.h"
#include "Core/Utilities/FolderTreeWalk.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {

namespace {

const QString kTimelineFolder = QStringLiteral("Cache/Timeline");
const QString kProxiesFolder = QStringLiteral("Proxies");

// The package's own path for `relative` when no component of it is a link; nothing otherwise.
std::optional<QString> linkFreePath(const QString& package, const QString& relative)
{
    const QString root = QFileInfo(package).canonicalFilePath();
    const auto resolved = resolvePackagePath(package, relative);
    if (root.isEmpty() || !resolved || *resolved != root + u'/' + relative)
        return std::nullopt;
    return resolved;
}

void writeInsidePackage(const QByteArray& bytes, const QString& package, const QString& relative)
{
    const auto target = resolvePackageFileForReplacing(package, relative);
    if (!target || !QDir().mkpath(QFileInfo(*target).absolutePath()))
        return;
    // The folder was made where the resolved path said; check again in case it is a link now.
    if (resolvePackageFileForReplacing(package, relative) != target)
        return;
    writeFileAtomicallyReportingError(*target, bytes.constData(), bytes.size()); // a cache can be rebuilt
}

// Reads a regular file of at most `maxBytes` and, when `accept` takes its bytes, marks it as
// just used for prune (both dates: prune orders by access time, which noatime mounts leave).
template <typename Accept>
auto readInsidePackage(const QString& package, const QString& relative, qint64 maxBytes, Accept accept)
    -> decltype(accept(QByteArray()))
{
    const auto path = resolvePackagePath(package, relative);
    if (!path)
        return std::nullopt;
    FileDescriptor fd(::open(QFile::encodeName(*path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status { };
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes)
        return std::nullopt;
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    auto value = accept(std::move(bytes));
    if (value)
        ::futimens(fd.get(), nullptr);
    return value;
}

qint64 usedDateMs(const QFileInfo& info)
{
    QDateTime date = info.fileTime(QFileDevice::FileAccessTime);
    if (!date.isValid())
        date = info.fileTime(QFileDevice::FileModificationTime);
    return date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

bool isRegularFile(const QFileInfo& info) { return !info.isSymLink() && info.isFile(); }

} // namespace

QString ProjectTimelineCacheStore::artifactRelativePath(
    const QString& category, const QString& key, const QString& extension)
{
    const QByteArray digest
        = QCryptographicHash::hash((QStringLiteral("v1:") + key).toUtf8(), QCryptographicHash::Sha256).toHex();
    return kTimelineFolder + u'/' + category + u'/' + QString::fromLatin1(digest) + u'.' + extension;
}

QString ProjectTimelineCacheStore::artifactPath(
    const QString& package, const QString& category, const QString& key, const QString& extension)
{
    return package + u'/' + artifactRelativePath(category, key, extension);
}

QString ProjectTimelineCacheStore::timelineFolder(const QString& package) { return package + u'/' + kTimelineFolder; }

QString ProjectTimelineCacheStore::proxiesFolder(const QString& package) { return package + u'/' + kProxiesFolder; }

void ProjectTimelineCacheStore::saveFilmstrip(const QByteArray& bytes, const QString& package, const QString& key)
{
    writeInsidePackage(bytes, package, artifactRelativePath(kFilmstripsFolder, key, QStringLiteral("jpg")));
}

std::optional<QByteArray> ProjectTimelineCacheStore::loadFilmstrip(const QString& package, const QString& key)
{
    return readInsidePackage(package, artifactRelativePath(kFilmstripsFolder, key, QStringLiteral("jpg")),
        kMaxFilmstripFileBytes, [](QByteArray bytes) { return std::optional<QByteArray>(std::move(bytes)); });
}

QByteArray ProjectTimelineCacheStore::encodeWaveform(const WaveformArtifact& artifact)
{
    return BinaryPropertyList::write(
        { { QStringLiteral("samples"), artifact.samples }, { QStringLiteral("duration"), artifact.duration } });
}

std::optional<ProjectTimelineCacheStore::WaveformArtifact> ProjectTimelineCacheStore::decodeWaveform(
    const QByteArray& data)
{
    const auto dictionary = BinaryPropertyList::read(data);
    if (!dictionary)
        return std::nullopt;
    const auto samples = dictionary->find(QStringLiteral("samples"));
    const auto duration = dictionary->find(QStringLiteral("duration"));
    if (samples == dictionary->end() || duration == dictionary->end() || !samples->second.isList
        || duration->second.isList || duration->second.other)
        return std::nullopt;
    WaveformArtifact artifact;
    artifact.samples.reserve(samples->second.numbers.size());
    for (double level : samples->second.numbers)
        artifact.samples.push_back(float(level));
    artifact.duration = duration->second.number;
    return artifact;
}

void ProjectTimelineCacheStore::saveWaveform(
    const WaveformArtifact& artifact, const QString& package, const QString& key)
{
    writeInsidePackage(
        encodeWaveform(artifact), package, artifactRelativePath(kWaveformsFolder, key, QStringLiteral("plist")));
}

std::optional<ProjectTimelineCacheStore::WaveformArtifact> ProjectTimelineCacheStore::loadWaveform(
    const QString& package, const QString& key)
{
    return readInsidePackage(package, artifactRelativePath(kWaveformsFolder, key, QStringLiteral("plist")),
        kMaxWaveformFileBytes, [](QByteArray bytes) { return decodeWaveform(bytes); });
}

qint64 ProjectTimelineCacheStore::directorySize(const QString& folder)
{
    const QFileInfo root(folder);
    if (root.isSymLink() || !root.isDir())
        return 0;
    qint64 total = 0;
    walkFolderTree(folder, [&](const QFileInfo& entry) {
        if (isRegularFile(entry))
            total += entry.size();
        return FolderWalkStep::proceed;
    });
    return total;
}

void ProjectTimelineCacheStore::prune(const QString& package, qint64 limitBytes)
{
    const auto root = linkFreePath(package, kTimelineFolder);
    if (!root || directorySize(*root) <= limitBytes)
        return;
    struct Entry {
        QString path;
        qint64 date;
        qint64 size;
    };
    std::vector<Entry> files;
    qint64 total = 0;
    walkFolderTree(*root, [&](const QFileInfo& entry) {
        if (isRegularFile(entry)) {
            files.push_back({ entry.filePath(), usedDateMs(entry), entry.size() });
            total += entry.size();
        }
        return FolderWalkStep::proceed;
    });
    std::stable_sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.date < b.date; });
    for (const Entry& file : files) {
        if (total <= limitBytes)
            break;
        try {
            if (removeTreeWithoutFollowingLinks(file.path, *root))
                total -= file.size;
        } catch (const SystemError&) {
            // Stays counted; the next file may go.
        }
    }
}

void ProjectTimelineCacheStore::clearReproducibleCache(const QString& package)
{
    const QString root = QFileInfo(package).canonicalFilePath();
    if (root.isEmpty())
        return;
    // A folder reached through a link outside the package is not ours to clear.
    removeTreeWithoutFollowingLinks(root + u'/' + kTimelineFolder, root);
    removeTreeWithoutFollowingLinks(root + u'/' + kProxiesFolder, root);
}

void ProjectTimelineCacheStore::clearAllReproducibleCaches(const QString& root)
{
    walkFolderTree(root, [](const QFileInfo& entry) {
        if (entry.isSymLink() || !entry.isDir())
            return FolderWalkStep::proceed;
        const QString suffix = entry.suffix().toLower();
        if (suffix != QStringLiteral("velotrine") && suffix != QStringLiteral("zephyrcut"))
            return FolderWalkStep::proceed;
        try {
            clearReproducibleCache(entry.filePath());
        } catch (const SystemError&) {
        }
        return FolderWalkStep::skipContents;
    });
}

} // namespace velotrine
