#include "Services/AssetLibraryStore.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/ConcurrentRun.h"

#include "Core/Media/AssetLibraryCatalog.h"
#include "Core/Media/MediaImportCollection.h"
#include "Core/Utilities/FileCopy.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Platform/Desktop/DirectoryChangeWatcher.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Services/ProjectsLocationStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>

#include <cerrno>

namespace velotrine {

namespace {

Q_LOGGING_CATEGORY(lcAssetLibrary, "com.quillhaven.Velotrine.AssetLibrary")

const QString kFilesFolder = QStringLiteral("Files");

std::optional<QString> resolveInside(const QString& root, const QString& relativePath)
{
    const QString prefix = kFilesFolder + u'/';
    if (!relativePath.startsWith(prefix))
        return std::nullopt;
    return resolvePackagePath(root + u'/' + kFilesFolder, QStringView(relativePath).sliced(prefix.size()));
}

// The entry's own path inside Files/, its last component not followed, so that a link is
// moved or removed as the link.
std::optional<QString> entryPathInside(const QString& root, const QString& relativePath)
{
    const QString prefix = kFilesFolder + u'/';
    if (!relativePath.startsWith(prefix) || !resolveInside(root, relativePath))
        return std::nullopt;
    return resolvePackageEntryPath(root + u'/' + kFilesFolder, QStringView(relativePath).sliced(prefix.size()));
}

QString folderOf(const QString& root, AssetLibraryCategory category)
{
    return root + u'/' + kFilesFolder + u'/' + AssetLibraryCategories::folderName(category);
}

void ensureFoldersAt(const QString& root)
{
    createFolderIfMissing(root);
    for (AssetLibraryCategory category : kAssetLibraryCategories)
        createFolderIfMissing(folderOf(root, category));
}

// Whether entries' files exist inside Files/, the same answer as resolveInside and an
// existence test, with the canonical folder found once for a whole catalogue.
class ExistingFiles {
public:
    explicit ExistingFiles(const QString& root)
        : m_folder(QFileInfo(root + u'/' + kFilesFolder).canonicalFilePath())
    {
    }

    bool contains(const QString& relativePath) const
    {
        const QString prefix = kFilesFolder + u'/';
        if (m_folder.isEmpty() || !relativePath.startsWith(prefix))
            return false;
        const QStringView rest = QStringView(relativePath).sliced(prefix.size());
        if (!isSafeRelativePath(rest))
            return false;
        // Each folder is made canonical once; only a file that is itself a link needs its
        // own look at where it leads.
        const qsizetype slash = rest.lastIndexOf(u'/');
        const QString folder = slash < 0 ? QString() : rest.first(slash).toString();
        auto found = m_folders.constFind(folder);
        if (found == m_folders.constEnd()) {
            QString canonical = folder.isEmpty() ? m_folder : QFileInfo(m_folder + u'/' + folder).canonicalFilePath();
            if (canonical != m_folder && !canonical.startsWith(m_folder + u'/'))
                canonical.clear();
            found = m_folders.insert(folder, canonical);
        }
        if (found->isEmpty())
            return false;
        const QFileInfo file(*found + u'/' + rest.sliced(slash + 1).toString());
        if (file.isSymLink()) {
            const QString target = file.canonicalFilePath();
            return !target.isEmpty() && target.startsWith(m_folder + u'/');
        }
        return file.exists();
    }

private:
    QString m_folder;
    mutable QHash<QString, QString> m_folders; // folder below Files/ -> canonical, empty when outside
};

QString nfc(const QString& path) { return path.normalized(QString::NormalizationForm_C); }

std::int64_t sizeOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? std::int64_t(info.size()) : 0;
}

QString stemOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

QString extensionOf(const QString& path) { return QFileInfo(path).suffix(); }

std::optional<MediaTime> durationFor(
    const MediaImportService::MediaMeasurement& measured, MediaImportService::Kind kind, bool imageDefault)
{
    if (measured.duration)
        return MediaTime(*measured.duration);
    if (imageDefault && kind == MediaImportService::Kind::image)
        return MediaTime(AssetLibraryStore::kImageDurationSeconds);
    return std::nullopt;
}

QDateTime now() { return QDateTime::currentDateTimeUtc(); }

// Runs `work` on the global pool; the future carries its exception as it was thrown.
template <typename Work> auto runOnPool(Work work) { return runKeepingErrors(nullptr, std::move(work)); }

[[noreturn]] void throwRefusal(const QString& message) { throw VelotrineError::commandValidation(message); }

[[noreturn]] void throwFileFailure(const QString& path, const QString& reason)
{
    throw SystemError(QString::fromLatin1(SystemError::generalDomain), 1, path + QStringLiteral(": ") + reason);
}

[[noreturn]] void throwAssetWriteFailure(const QString& path, std::error_code error)
{
    if (isDiskFullError(error))
        throw VelotrineError::diskFull();
    throw SystemError(QString::fromLatin1(SystemError::posixDomain), error.value(), fileWriteFailureText(path, error));
}

} // namespace

// What a sync found on a worker: entries whose file is gone (with the path then checked)
// and entries for files not catalogued yet.
struct AssetLibraryStore::SyncResult {
    QList<QPair<QUuid, QString>> missing;
    QList<AssetLibraryItem> discovered;
};

AssetLibraryStore& AssetLibraryStore::shared()
{
    static AssetLibraryStore* store = new AssetLibraryStore();
    return *store;
}

std::optional<QString> AssetLibraryStore::defaultRoot()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(data + QStringLiteral("/Velotrine/AssetLibrary"));
}

QString AssetLibraryStore::fallbackRoot()
{
    return QDir::cleanPath(QDir::tempPath() + QStringLiteral("/VelotrineAssetLibrary"));
}

AssetLibraryStore::Probe AssetLibraryStore::defaultProbe()
{
    auto probe = std::make_shared<FFmpegMediaProbe>();
    return [probe](const QString& path, MediaImportService::Kind kind) {
        return MediaImportService::probe(path, kind, *probe);
    };
}

AssetLibraryStore::AssetLibraryStore(std::optional<QString> root, Probe probe, QObject* parent)
    : QObject(parent)
    , m_root(QDir::cleanPath(QFileInfo(root ? *root : defaultRoot().value_or(fallbackRoot())).absoluteFilePath()))
    , m_probe(std::move(probe))
    , m_watcher(std::make_unique<DirectoryChangeWatcher>())
{
    try {
        ensureFolders();
    } catch (const std::exception& error) {
        qCWarning(lcAssetLibrary) << "asset library folders:" << error.what();
    }
    load();
}

AssetLibraryStore::~AssetLibraryStore() = default;

const AssetLibraryItem* AssetLibraryStore::item(const QUuid& id) const
{
    for (const AssetLibraryItem& entry : m_items) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

std::optional<QString> AssetLibraryStore::resolvedFile(const QString& relativePath) const
{
    return resolveInside(m_root, relativePath);
}

QString AssetLibraryStore::categoryFolder(AssetLibraryCategory category) const { return folderOf(m_root, category); }

QString AssetLibraryStore::catalogPath() const { return m_root + u'/' + QLatin1String(kCatalogName); }

void AssetLibraryStore::ensureFolders() const { ensureFoldersAt(m_root); }

void AssetLibraryStore::load()
{
    QFile file(catalogPath());
    if (!file.exists()) {
        setItems({});
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAssetLibrary) << "asset catalogue unreadable:" << file.errorString();
        setItems({});
        return;
    }
    QList<AssetLibraryItem> loaded;
    try {
        loaded = AssetLibraryCatalog::decode(file.readAll());
        m_rejectedCatalog = false;
    } catch (const std::exception& error) {
        // The next save would replace the only copy of every name and date: keep it aside.
        qCWarning(lcAssetLibrary) << "asset catalogue rejected, kept as" << kRejectedCatalogName
                                  << "at the next save:" << error.what();
        m_rejectedCatalog = true;
        setItems({});
        return;
    }
    AssetLibraryCatalog::sortNewestFirst(loaded);
    setItems(std::move(loaded));
    dropMissingFiles();
}

void AssetLibraryStore::save()
{
    ensureFolders();
    const QString path = catalogPath();
    if (m_rejectedCatalog && QFile::exists(path)) {
        const QString backup = m_root + u'/' + QLatin1String(kRejectedCatalogName);
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            throwFileFailure(backup, QStringLiteral("Could not keep the unreadable asset catalogue."));
        qCWarning(lcAssetLibrary) << "the rejected asset catalogue was kept as" << kRejectedCatalogName;
    }
    m_rejectedCatalog = false;
    const QByteArray text = AssetLibraryCatalog::encode(m_items);
    if (const std::error_code error = writeFileAtomicallyReportingError(path, text.constData(), text.size()))
        throwAssetWriteFailure(path, error);
}

void AssetLibraryStore::dropMissingFiles()
{
    QList<AssetLibraryItem> kept;
    kept.reserve(m_items.size());
    const ExistingFiles files(m_root);
    for (const AssetLibraryItem& entry : m_items) {
        if (files.contains(entry.relativePath))
            kept.append(entry);
    }
    if (kept.size() == m_items.size())
        return;
    setItems(std::move(kept));
    try {
        save();
    } catch (const std::exception& error) {
        qCWarning(lcAssetLibrary) << "asset catalogue not saved:" << error.what();
    }
}

void AssetLibraryStore::setItems(QList<AssetLibraryItem> items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    emit itemsChanged();
}

void AssetLibraryStore::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

void AssetLibraryStore::beginImport()
{
    if (m_runningImports++ == 0)
        emit isImportingChanged();
}

void AssetLibraryStore::endImport()
{
    if (--m_runningImports > 0)
        return;
    emit isImportingChanged();
    if (std::exchange(m_syncSkipped, false))
        syncFromDisk();
}

bool AssetLibraryStore::appendUncatalogued(const QList<AssetLibraryItem>& entries)
{
    QSet<QString> catalogued;
    for (const AssetLibraryItem& entry : m_items)
        catalogued.insert(nfc(entry.relativePath));
    QList<AssetLibraryItem> items = m_items;
    bool added = false;
    for (const AssetLibraryItem& entry : entries) {
        if (catalogued.contains(nfc(entry.relativePath)))
            continue;
        catalogued.insert(nfc(entry.relativePath));
        items.append(entry);
        added = true;
    }
    if (added) {
        AssetLibraryCatalog::sortNewestFirst(items);
        setItems(std::move(items));
    }
    return added;
}

void AssetLibraryStore::refresh()
{
    load();
    startWatching();
    bumpRevision();
}

void AssetLibraryStore::startWatching()
{
    if (std::exchange(m_didStartWatching, true))
        return;
    const QString files = m_root + u'/' + kFilesFolder;
    try {
        createFolderIfMissing(files);
    } catch (const std::exception&) {
    }
    QPointer<AssetLibraryStore> self(this);
    m_watcher->setOnChange([self] {
        if (self)
            self->syncFromDisk();
    });
    m_watcher->start({ files }, 0.25);
}

QFuture<void> AssetLibraryStore::syncFromDisk()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    if (m_syncRunning) {
        m_syncQueued = true;
        m_queuedSyncWaiters.append(promise);
        return future;
    }
    m_syncWaiters.append(promise);
    startSync();
    return future;
}

void AssetLibraryStore::startSync()
{
    if (m_runningImports > 0) {
        m_syncSkipped = true;
        finishSync();
        return;
    }
    m_syncRunning = true;
    QList<QPair<QUuid, QString>> catalogued;
    catalogued.reserve(m_items.size());
    for (const AssetLibraryItem& entry : m_items)
        catalogued.append({ entry.id, entry.relativePath });
    const QString root = m_root;
    const Probe probe = m_probe;
    runOnPool([root, probe, catalogued] {
        SyncResult result;
        QSet<QString> present;
        const ExistingFiles files(root);
        for (const auto& [id, path] : catalogued) {
            if (files.contains(path))
                present.insert(nfc(path));
            else
                result.missing.append({ id, path });
        }
        const QString prefix = root + u'/';
        MediaImportService::forEachMediaFile(root + u'/' + kFilesFolder, [&](const QString& file) {
            if (!file.startsWith(prefix))
                return;
            const QString relative = file.sliced(prefix.size());
            if (present.contains(nfc(relative)) || !files.contains(relative))
                return; // known already, or a link that leads out of Files/
            const auto kind = MediaImportService::classify(relative);
            if (!kind)
                return;
            present.insert(nfc(relative));
            const auto measured = probe ? probe(file, *kind) : MediaImportService::MediaMeasurement {};
            AssetLibraryItem entry;
            entry.id = makeUuid();
            entry.displayName = stemOf(file);
            entry.category = AssetLibraryCategories::forDiskPath(relative, *kind);
            entry.relativePath = relative;
            entry.duration = durationFor(measured, *kind, true);
            entry.width = measured.width;
            entry.height = measured.height;
            entry.byteCount = sizeOf(file);
            entry.createdAt = now();
            result.discovered.append(entry);
        });
        return result;
    }).then(this, [this](QFuture<SyncResult> done) {
        try {
            applySync(done.result());
        } catch (const std::exception& error) {
            qCWarning(lcAssetLibrary) << "asset library sync failed:" << error.what();
        }
        finishSync();
    });
}

void AssetLibraryStore::applySync(const SyncResult& result)
{
    // An import that began while the walk ran may have placed files it catalogues itself.
    if (m_runningImports > 0) {
        m_syncSkipped = true;
        return;
    }
    const QList<AssetLibraryItem> before = m_items;
    QList<AssetLibraryItem> items;
    items.reserve(m_items.size());
    for (const AssetLibraryItem& entry : m_items) {
        const bool gone = std::any_of(result.missing.begin(), result.missing.end(),
            [&](const auto& missing) { return missing.first == entry.id && missing.second == entry.relativePath; });
        if (!gone)
            items.append(entry);
    }
    setItems(std::move(items));
    appendUncatalogued(result.discovered);
    if (m_items == before)
        return;
    try {
        save();
    } catch (const std::exception& error) {
        qCWarning(lcAssetLibrary) << "asset catalogue not saved after a sync:" << error.what();
    }
    bumpRevision();
}

void AssetLibraryStore::finishSync()
{
    m_syncRunning = false;
    const auto waiters = std::exchange(m_syncWaiters, {});
    for (const auto& promise : waiters)
        promise->finish();
    if (std::exchange(m_syncQueued, false)) {
        m_syncWaiters = std::exchange(m_queuedSyncWaiters, {});
        startSync();
    }
}

QFuture<void> AssetLibraryStore::importFiles(const QStringList& paths, std::optional<AssetLibraryCategory> preferred)
{
    beginImport();
    const QString root = m_root;
    const Probe probe = m_probe;
    return runOnPool([root, probe, paths, preferred] {
        const QStringList files = MediaImportService::collectMediaFiles(paths);
        if (files.isEmpty())
            throwRefusal(QStringLiteral("No supported media files found"));
        ensureFoldersAt(root);
        QList<AssetLibraryItem> entries;
        for (const QString& source : files) {
            const auto kind = MediaImportService::classify(source);
            if (!kind)
                continue;
            const auto measured = probe ? probe(source, *kind) : MediaImportService::MediaMeasurement {};
            const AssetLibraryCategory category
                = AssetLibraryCategories::inferred(*kind, preferred, extensionOf(source));
            const QString folder = folderOf(root, category);
            createFolderIfMissing(folder);
            const QString name = MediaImportService::uniqueFileName(source, folder, QStringLiteral("asset"));
            const QString destination = folder + u'/' + name;
            if (QFileInfo::exists(destination) && !QFile::remove(destination))
                throwFileFailure(destination, QStringLiteral("Could not replace the file."));
            copyFileReplacing(source, destination);
            AssetLibraryItem entry;
            entry.id = makeUuid();
            entry.displayName = stemOf(source);
            entry.category = category;
            entry.relativePath = kFilesFolder + u'/' + AssetLibraryCategories::folderName(category) + u'/' + name;
            entry.duration = durationFor(measured, *kind, true);
            entry.width = measured.width;
            entry.height = measured.height;
            entry.byteCount = sizeOf(destination);
            entry.createdAt = now();
            entries.append(entry);
        }
        if (entries.isEmpty())
            throwRefusal(QStringLiteral("Could not add files to the asset library"));
        return entries;
    }).then(this, [this](QFuture<QList<AssetLibraryItem>> done) {
        struct ImportScope {
            AssetLibraryStore* store;
            ~ImportScope() { store->endImport(); }
        } scope { this };
        const QList<AssetLibraryItem> entries = done.result(); // rethrows the worker's failure
        appendUncatalogued(entries);
        save();
        bumpRevision();
    });
}

QFuture<AssetLibraryItem> AssetLibraryStore::importGeneratedAudio(
    const QByteArray& data, const QString& displayName, AssetLibraryCategory category, const QString& fileExtension)
{
    if (category != AssetLibraryCategory::music && category != AssetLibraryCategory::sfx)
        return QtFuture::makeExceptionalFuture<AssetLibraryItem>(std::make_exception_ptr(
            VelotrineError::commandValidation(QStringLiteral("Generated audio belongs in Music or SFX."))));
    if (data.isEmpty())
        return QtFuture::makeExceptionalFuture<AssetLibraryItem>(
            std::make_exception_ptr(VelotrineError::commandValidation(QStringLiteral("Generated audio was empty."))));
    beginImport();
    const QString root = m_root;
    const Probe probe = m_probe;
    return runOnPool([root, probe, data, displayName, category, fileExtension] {
        ensureFoldersAt(root);
        const QString folder = folderOf(root, category);
        createFolderIfMissing(folder);
        const QString name = AssetLibraryCatalog::uniqueGeneratedName(
            AssetLibraryCatalog::sanitizedFileBase(displayName), fileExtension, folder);
        const QString path = folder + u'/' + name;
        if (const std::error_code error = writeFileAtomicallyReportingError(path, data.constData(), data.size()))
            throwAssetWriteFailure(path, error);
        MediaImportService::MediaMeasurement measured;
        if (const auto kind = MediaImportService::classify(path); kind && probe)
            measured = probe(path, *kind);
        AssetLibraryItem entry;
        entry.id = makeUuid();
        const QString trimmed = displayName.trimmed();
        entry.displayName = trimmed.isEmpty() ? stemOf(path) : trimmed;
        entry.category = category;
        entry.relativePath = kFilesFolder + u'/' + AssetLibraryCategories::folderName(category) + u'/' + name;
        entry.duration = durationFor(measured, MediaImportService::Kind::audio, false);
        entry.width = measured.width;
        entry.height = measured.height;
        entry.byteCount = data.size();
        entry.createdAt = now();
        return entry;
    }).then(this, [this](QFuture<AssetLibraryItem> done) {
        struct ImportScope {
            AssetLibraryStore* store;
            ~ImportScope() { store->endImport(); }
        } scope { this };
        AssetLibraryItem entry = done.result();
        QList<AssetLibraryItem> items = m_items;
        items.prepend(entry);
        setItems(std::move(items));
        save();
        bumpRevision();
        return entry;
    });
}

void AssetLibraryStore::rename(const QUuid& id, const QString& name)
{
    const QString cleaned = name.trimmed();
    if (cleaned.isEmpty())
        return;
    QList<AssetLibraryItem> items = m_items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.id == id; });
    if (found == items.end())
        return;
    found->displayName = cleaned;
    const QList<AssetLibraryItem> before = m_items;
    setItems(std::move(items));
    try {
        save();
    } catch (...) {
        // The catalogue on disk keeps the old name: so does the list.
        setItems(before);
        throw;
    }
    bumpRevision();
}

void AssetLibraryStore::setCategory(const QUuid& id, AssetLibraryCategory target)
{
    QList<AssetLibraryItem> items = m_items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.id == id; });
    if (found == items.end() || found->category == target)
        return;
    if (AssetLibraryCategories::mediaKind(target) != AssetLibraryCategories::mediaKind(found->category))
        throwRefusal(QStringLiteral("That file type doesn\u2019t belong in ") + AssetLibraryCategories::title(target));
    const QString folder = categoryFolder(target);
    createFolderIfMissing(folder);
    const auto source = entryPathInside(m_root, found->relativePath);
    // A refused path names no file of ours: nothing is moved, as for a missing file.
    const QString sourceName = source ? QFileInfo(*source).fileName() : QFileInfo(found->relativePath).fileName();
    const QString name = MediaImportService::uniqueFileName(sourceName, folder, QStringLiteral("asset"));
    const QString destination = folder + u'/' + name;
    if (source && QFileInfo(*source).exists() && !QFile::rename(*source, destination))
        throwFileFailure(*source, QStringLiteral("Could not move the file to %1.").arg(destination));
    found->category = target;
    found->relativePath = kFilesFolder + u'/' + AssetLibraryCategories::folderName(target) + u'/' + name;
    setItems(std::move(items));
    save();
    bumpRevision();
}

void AssetLibraryStore::deleteItem(const QUuid& id)
{
    QList<AssetLibraryItem> items = m_items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.id == id; });
    if (found == items.end())
        return;
    const auto file = entryPathInside(m_root, found->relativePath);
    items.erase(found);
    setItems(std::move(items));
    if (file && (QFileInfo(*file).exists() || QFileInfo(*file).isSymLink()) && !QFile::remove(*file))
        throwFileFailure(*file, QStringLiteral("Could not remove the file."));
    save();
    bumpRevision();
}

void AssetLibraryStore::reveal(const QUuid& id) const
{
    const AssetLibraryItem* entry = item(id);
    if (!entry)
        return;
    if (const auto file = resolvedFile(*entry))
        DesktopActions::instance().revealItem(*file);
}

} // namespace velotrine

#include "moc_AssetLibraryStore.cpp"
