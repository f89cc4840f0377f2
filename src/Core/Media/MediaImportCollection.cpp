#include "Core/Media/MediaImportCollection.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Utilities/NaturalOrder.h"
#include "Core/Utilities/Uuid.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

namespace velotrine::MediaImportService {

namespace {

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool isPackageFolder(const QFileInfo& folder)
{
    return folder.suffix().compare(u"zephyrcut", Qt::CaseInsensitive) == 0;
}

// Depth-first over a folder: hidden entries are left out by QDir's default filter, links to
// folders are not entered and packages are not opened.
void walkFolder(const QString& folder, const std::function<void(const QString& file)>& visit)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name | QDir::DirsLast);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink() && !isPackageFolder(entry))
                walkFolder(entry.absoluteFilePath(), visit);
        } else if (entry.isFile() && classify(entry.fileName())) {
            visit(QDir::cleanPath(entry.absoluteFilePath()));
        }
    }
}

QString folderDisplayName(const QString& folder)
{
    QString name = QFileInfo(folder).fileName().trimmed();
    name.replace(u'/', u'-');
    return name.isEmpty() ? QStringLiteral("Folder") : name;
}

} // namespace

void forEachMediaFile(const QString& folder, const std::function<void(const QString& file)>& visit)
{
    walkFolder(folder, visit);
}

QList<ImportEntry> collectImportEntries(const QStringList& paths)
{
    QSet<QString> seen;
    QList<ImportEntry> entries;
    const auto add = [&](const QString& path, std::optional<QString> subpath) {
        if (seen.contains(path))
            return;
        seen.insert(path);
        entries.append(ImportEntry { path, std::move(subpath) });
    };
    for (const QString& given : paths) {
        const QString path = cleanAbsolute(given);
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (!info.isDir()) {
            if (classify(path))
                add(path, std::nullopt);
            continue;
        }
        const QString name = folderDisplayName(path);
        const QString root = path.endsWith(u'/') ? path : path + u'/';
        walkFolder(path, [&](const QString& file) {
            QString inside = file;
            inside.replace(root, QString());
            add(file, name + u'/' + inside);
        });
    }
    const auto key = [](const ImportEntry& entry) {
        return entry.relativeSubpath ? *entry.relativeSubpath : QFileInfo(entry.path).fileName();
    };
    std::stable_sort(entries.begin(), entries.end(),
        [&](const ImportEntry& a, const ImportEntry& b) { return naturalLess(key(a), key(b)); });
    return entries;
}

QStringList collectMediaFiles(const QStringList& paths)
{
    QList<ImportEntry> entries = collectImportEntries(paths);
    std::stable_sort(entries.begin(), entries.end(), [](const ImportEntry& a, const ImportEntry& b) {
        return naturalLess(QFileInfo(a.path).fileName(), QFileInfo(b.path).fileName());
    });
    QStringList files;
    files.reserve(entries.size());
    for (const ImportEntry& entry : std::as_const(entries))
        files.append(entry.path);
    return files;
}

namespace {

// The first of `base`.ext, `base`-2.ext, `base`-3.ext... that nothing lies at in `folder`.
QString firstFreeNumberedName(const QString& base, const QString& extension, const QString& folder)
{
    const QDir directory(folder);
    const auto named = [&](const QString& stem) { return extension.isEmpty() ? stem : stem + u'.' + extension; };
    const auto taken = [&](const QString& name) {
        const QFileInfo candidate(directory.filePath(name));
        return candidate.exists() || candidate.isSymLink();
    };
    QString candidate = named(base);
    for (int n = 2; taken(candidate); ++n)
        candidate = named(base + u'-' + QString::number(n));
    return candidate;
}

} // namespace

QString uniqueFileName(const QString& source, const QString& folder, const QString& fallbackStem)
{
    const QFileInfo info(source);
    QString stem = info.completeBaseName();
    stem.replace(u'/', u'-');
    stem = stem.trimmed();
    stem = stem.isEmpty() ? fallbackStem : stem.left(48);
    const QString tag = uuidString(makeUuid()).left(8);
    return firstFreeNumberedName(stem + u'-' + tag, info.suffix(), folder);
}

QString freeFileName(const QString& name, const QString& folder)
{
    const QFileInfo info(name);
    return firstFreeNumberedName(info.completeBaseName(), info.suffix(), folder);
}

} // namespace velotrine::MediaImportService
