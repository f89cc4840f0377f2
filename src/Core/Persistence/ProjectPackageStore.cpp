#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/ConcurrentRun.h"

#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Models/VelotrineProject.h"

#include "Core/Persistence/LegacyProjectImporter.h"
#include "Core/Persistence/ProjectMigrator.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/MainThread.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace velotrine {

namespace {

constexpr int kMaxPackageNumber = 10000;

SystemError fileSystemError(int errorNumber, const QString& action, const QString& path)
{
    const SystemError cause = SystemError::posix(errorNumber);
    return SystemError(cause.domain(), cause.code(),
        QStringLiteral("Could not %1 “%2”: %3.").arg(action, QDir::toNativeSeparators(path), cause.description()));
}

// Present, also as a dangling symbolic link.
bool existsOnDisk(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// True when this call made the folder, false when something exists at the path.
bool makeFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw fileSystemError(errno, QStringLiteral("create the folder"), path);
}

void makeFolderWithParents(const QString& path)
{
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path))
        throw fileSystemError(errno ? errno : EIO, QStringLiteral("create the folder"), path);
}

SystemError unreadableProjectFile(const QString& path, const QString& reason)
{
    return SystemError(QString::fromLatin1(SystemError::generalDomain), 0,
        QStringLiteral("Could not read “%1”: %2.").arg(QDir::toNativeSeparators(path), reason));
}

// project.json as a regular file of the package of at most the stated size: a FIFO, a device
// or a link out of the package is refused before anything is read, so no such file can
// block the worker or fill the memory.
QByteArray readProjectFile(const QString& packageURL)
{
    const QString path = QDir(packageURL).filePath(QLatin1String(ProjectPackageStore::projectFileName));
    QByteArray target = QFile::encodeName(path);
    struct stat linkInfo { };
    if (::lstat(target.constData(), &linkInfo) != 0)
        throw fileSystemError(errno, QStringLiteral("read"), path);
    if (S_ISLNK(linkInfo.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(target.constData(), nullptr), &std::free);
        if (!resolved)
            throw fileSystemError(errno, QStringLiteral("read"), path);
        const QString package = QFileInfo(packageURL).canonicalFilePath();
        const QString resolvedPath = QFile::decodeName(resolved.get());
        if (package.isEmpty() || !resolvedPath.startsWith(package + u'/'))
            throw unreadableProjectFile(path, QStringLiteral("it links to a file outside the project package"));
        target = resolved.get();
    }
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } file { ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY) };
    if (file.fd < 0)
        throw fileSystemError(errno, QStringLiteral("read"), path);
    struct stat info { };
    if (::fstat(file.fd, &info) != 0)
        throw fileSystemError(errno, QStringLiteral("read"), path);
    if (S_ISDIR(info.st_mode))
        throw fileSystemError(EISDIR, QStringLiteral("read"), path);
    if (!S_ISREG(info.st_mode))
        throw unreadableProjectFile(path, QStringLiteral("it is not a regular file"));
    const auto tooLarge = [&] {
        return unreadableProjectFile(
            path, QStringLiteral("it is larger than %1 MiB").arg(ProjectPackageStore::maxProjectFileBytes >> 20));
    };
    if (info.st_size > ProjectPackageStore::maxProjectFileBytes)
        throw tooLarge();
    QByteArray data = ParsedJson::paddedForParsing(qsizetype(info.st_size));
    qsizetype filled = 0;
    const auto readSome = [&](char* into, qsizetype room) {
        for (;;) {
            const ssize_t count = ::read(file.fd, into, std::size_t(room));
            if (count >= 0)
                return qsizetype(count);
            if (errno != EINTR)
                throw fileSystemError(errno, QStringLiteral("read"), path);
        }
    };
    for (;;) {
        if (filled == data.size()) {
            // Full as the file's size said: one byte more tells the end from a file that grew
            // while being read, without growing (and copying) the buffer for nothing.
            char probe = 0;
            if (readSome(&probe, 1) == 0)
                break;
            if (data.size() >= ProjectPackageStore::maxProjectFileBytes)
                throw tooLarge();
            data.resize(std::min<qsizetype>(
                ProjectPackageStore::maxProjectFileBytes, std::max<qsizetype>(data.size() * 2, 1 << 16)));
            data[filled++] = probe;
            continue;
        }
        const qsizetype count = readSome(data.data() + filled, data.size() - filled);
        if (count == 0)
            break;
        filled += count;
    }
    data.resize(filled);
    return data;
}

// A package this store made that nobody has filled yet: project.json and the six folders,
// each empty, and nothing else.
bool holdsOnlyUntouchedLayout(const QString& packageURL)
{
    const QFileInfoList entries
        = QDir(packageURL).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            return false;
        if (entry.fileName() == QLatin1String(ProjectPackageStore::projectFileName) && entry.isFile())
            continue;
        if (!entry.isDir() || !ProjectPackageStore::packageFolders().contains(entry.fileName()))
            return false;
        if (!QDir(entry.filePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            return false;
    }
    return true;
}

QString numberedPackagePath(const QString& path, int number)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    QString name = base + u' ' + QString::number(number);
    if (!suffix.isEmpty())
        name += u'.' + suffix;
    return QDir(info.path()).filePath(name);
}

QString descriptionOf(const std::exception& error)
{
    if (const auto* json = dynamic_cast<const JsonError*>(&error))
        return json->description();
    if (const auto* system = dynamic_cast<const SystemError*>(&error))
        return system->description();
    return QString::fromLocal8Bit(error.what());
}

// The future carries the VelotrineError or SystemError as thrown, for the caller to catch.
template <typename T, typename Work> QFuture<T> runOn(QThreadPool& pool, Work work)
{
    return runKeepingErrors(&pool, std::move(work));
}

} // namespace

const QStringList& ProjectPackageStore::packageFolders()
{
    static const QStringList folders { QStringLiteral("Media"), QStringLiteral("Audio"), QStringLiteral("Assets"),
        QStringLiteral("Proxies"), QStringLiteral("Cache"), QStringLiteral("Thumbnails") };
    return folders;
}

ProjectPackageStore::ProjectPackageStore()
    : ProjectPackageStore(Services {})
{
}

ProjectPackageStore::ProjectPackageStore(Services services)
    : m_services(std::move(services))
{
    m_worker.setMaxThreadCount(1);
}

ProjectPackageStore::~ProjectPackageStore() { m_worker.waitForDone(); }

struct ProjectPackageStore::PendingSave {
    QString path;
    VelotrineProject project;
    QList<std::shared_ptr<QPromise<void>>> waiters;
};

void ProjectPackageStore::closeSaveQueue()
{
    const std::lock_guard lock(m_queueMutex);
    m_lastQueuedSave.reset();
}

QFuture<QString> ProjectPackageStore::createPackage(const QString& packageURL, VelotrineProject project)
{
    closeSaveQueue();
    return runOn<QString>(
        m_worker, [this, packageURL, project = std::move(project)] { return createPackageNow(packageURL, project); });
}

QFuture<VelotrineProject> ProjectPackageStore::load(const QString& packageURL)
{
    closeSaveQueue();
    return runOn<VelotrineProject>(
        m_worker, [media = m_services.media, packageURL] { return loadPackage(packageURL, media); });
}

QFuture<void> ProjectPackageStore::save(VelotrineProject project, const QString& path)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    const std::lock_guard lock(m_queueMutex);
    if (m_lastQueuedSave && m_lastQueuedSave->path == path) {
        m_lastQueuedSave->project = std::move(project);
        m_lastQueuedSave->waiters.append(std::move(promise));
        return future;
    }
    auto pending = std::make_shared<PendingSave>(PendingSave { path, std::move(project), { std::move(promise) } });
    m_lastQueuedSave = pending;
    m_worker.start([this, pending] { runSave(pending); });
    return future;
}

void ProjectPackageStore::runSave(const std::shared_ptr<PendingSave>& pending)
{
    VelotrineProject project;
    QList<std::shared_ptr<QPromise<void>>> waiters;
    {
        const std::lock_guard lock(m_queueMutex);
        if (m_lastQueuedSave == pending)
            m_lastQueuedSave.reset();
        project = std::move(pending->project);
        waiters = std::move(pending->waiters);
    }
    std::exception_ptr failure;
    try {
        if (m_services.beforeSaveWrite)
            m_services.beforeSaveWrite(pending->path);
        writeProjectAtomically(project, pending->path);
        ++m_writeCount;
    } catch (...) {
        failure = std::current_exception();
    }
    for (const auto& waiter : waiters) {
        if (failure)
            waiter->setException(failure);
        waiter->finish();
    }
}

QFuture<void> ProjectPackageStore::removePackage(const QString& path)
{
    closeSaveQueue();
    return runOn<void>(m_worker, [path] { removePackageNow(path); });
}

void ProjectPackageStore::removePackageNow(const QString& path)
{
    const QFileInfo given(path);
    const QString folder = given.fileName().toLower() == QLatin1String(projectFileName) ? given.path() : path;
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat info { };
    if (::lstat(encoded.constData(), &info) != 0)
        throw fileSystemError(errno, QStringLiteral("delete"), folder);
    if (!S_ISDIR(info.st_mode)) {
        if (::unlink(encoded.constData()) != 0)
            throw fileSystemError(errno, QStringLiteral("delete"), folder);
        return;
    }
    // removeRecursively removes links inside as links, never their targets; it returns no
    // reason, but the last failing system call leaves its errno.
    errno = 0;
    if (!QDir(folder).removeRecursively())
        throw fileSystemError(errno ? errno : EIO, QStringLiteral("delete"), folder);
}

QFuture<QString> ProjectPackageStore::defaultProjectsDirectory()
{
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    auto resolveNow = [promise, resolve = m_services.projectsDirectory] {
        try {
            if (!resolve)
                throw VelotrineError::projectCorrupt(QStringLiteral("The projects folder is not available."));
            promise->addResult(resolve());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
    // On the main thread already, the folder is resolved at once: a caller there that waits
    // for the future must not wait for its own event loop.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        resolveNow();
    else
        postToMainThread(std::move(resolveNow));
    return future;
}

QString ProjectPackageStore::createPackageNow(const QString& packageURL, const VelotrineProject& project)
{
    const QString requested = QDir::cleanPath(QFileInfo(packageURL).absoluteFilePath());
    makeFolderWithParents(QFileInfo(requested).path());
    // mkdir claims a name atomically, so two stores making packages at once never share one.
    QString target;
    bool madeNow = false;
    for (int number = 1; number <= kMaxPackageNumber && target.isEmpty(); ++number) {
        const QString candidate = number == 1 ? requested : numberedPackagePath(requested, number);
        madeNow = makeFolder(candidate);
        if (madeNow
            || (m_createdPackages.contains(candidate) && QFileInfo(candidate).isDir()
                && !QFileInfo(candidate).isSymLink() && holdsOnlyUntouchedLayout(candidate)))
            target = candidate;
    }
    if (target.isEmpty())
        throw VelotrineError::projectCorrupt(
            QStringLiteral("No free package name is left next to “%1”.").arg(QDir::toNativeSeparators(requested)));
    try {
        for (const QString& folder : packageFolders())
            makeFolderWithParents(QDir(target).filePath(folder));
        writeProjectAtomically(project, target);
    } catch (...) {
        // A folder without its project (a full disk) is no package: the library would list it
        // as a failure. Only what this call made, and nothing added to it, goes.
        if (madeNow && holdsOnlyUntouchedLayout(target))
            QDir(target).removeRecursively();
        throw;
    }
    ++m_writeCount;
    m_createdPackages.insert(target);
    return target;
}

void ProjectPackageStore::writeProjectAtomically(const VelotrineProject& project, const QString& path)
{
    const QByteArray data = project.toDocumentData();
    const QFileInfo given(path);
    const QString folder = given.fileName().toLower() == QLatin1String(projectFileName) ? given.path() : path;
    if (!existsOnDisk(folder))
        throw VelotrineError::projectCorrupt(QStringLiteral("Project package is missing on disk."));
    const QString filePath = QDir(folder).filePath(QLatin1String(projectFileName));
    const std::error_code error = writeFileAtomicallyReportingError(filePath, data.constData(), data.size());
    if (!error)
        return;
    if (isDiskFullError(error))
        throw VelotrineError::diskFull();
    throw SystemError(QString::fromLatin1(SystemError::posixDomain), error.value(),
        QStringLiteral("Could not write “%1”: %2.")
            .arg(QDir::toNativeSeparators(filePath), QString::fromLocal8Bit(std::strerror(error.value()))));
}

VelotrineProject ProjectPackageStore::loadPackage(const QString& packageURL, const PackageMediaServices& media)
{
    const QByteArray data = readProjectFile(packageURL);
    try {
        std::shared_ptr<const ParsedJson> document;
        try {
            document = ParsedJson::parse(data);
        } catch (const JsonError&) {
            // The importer names the failure.
            return LegacyProjectImporter::importProject(data, packageURL, media);
        }
        if (!document->rootIsObject())
            return LegacyProjectImporter::importProject(data, packageURL, media);
        const JsonReader root = JsonReader::rootOf(document);
        if (!LegacyProjectImporter::isLegacyRoot(root)) {
            std::optional<VelotrineProject> project;
            try {
                project = VelotrineProject::fromJson(root);
            } catch (const JsonError&) {
                // Not a current document: the importer decides what it is.
            }
            if (project) {
                ProjectMigrator::migrate(*project);
                if (media.repairMedia)
                    media.repairMedia(*project, packageURL);
                return std::move(*project);
            }
        }
        return LegacyProjectImporter::importProject(document->rootTree().toObject(), packageURL, media);
    } catch (const VelotrineError&) {
        throw;
    } catch (const std::exception& error) {
        throw VelotrineError::projectCorrupt(descriptionOf(error));
    }
}

QString nextFreePackagePath(const QString& path)
{
    if (!existsOnDisk(path))
        return path;
    for (int number = 2; number <= kMaxPackageNumber; ++number) {
        const QString candidate = numberedPackagePath(path, number);
        if (!existsOnDisk(candidate))
            return candidate;
    }
    return numberedPackagePath(path, kMaxPackageNumber + 1);
}

} // namespace velotrine
