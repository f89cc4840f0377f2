#include "Features/Editor/MediaBin/MediaBinBrowsing.h"

#include "Core/Media/MediaLibraryPath.h"
#include "Core/Utilities/NaturalOrder.h"

#include <algorithm>

namespace velotrine::MediaBinBrowsing {

namespace {

bool binFolderIsInside(const QString& folder, const QString& path)
{
    return folder == path || (folder.size() > path.size() && folder.startsWith(path) && folder[path.size()] == u'/');
}

QString binFirstPiece(const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    return slash < 0 ? path : path.left(slash);
}

void sortBinNamesNaturally(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = naturalCompare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

} // namespace

QString query(const QString& search) { return search.trimmed().toLower(); }

bool isSearching(const QString& search) { return !search.trimmed().isEmpty(); }

bool isHiddenPath(const QString& relativePath)
{
    for (const char16_t* prefix : { u"Media/Cursors/", u"Media/.trash/", u"Proxies/", u"Thumbnails/" }) {
        if (relativePath.startsWith(QStringView(prefix)))
            return true;
    }
    return false;
}

bool passesFilter(Filter filter, std::optional<MediaImportService::Kind> kind)
{
    using Kind = MediaImportService::Kind;
    switch (filter) {
    case Filter::all:
        return true;
    case Filter::video:
        return kind == Kind::video;
    case Filter::audio:
        return kind == Kind::audio;
    case Filter::image:
        return kind == Kind::image;
    }
    return false;
}

QString collapsed(const QString& folder)
{
    if (folder == u"Generated" || folder.startsWith(u"Generated/"))
        return QStringLiteral("Generated");
    return folder;
}

std::optional<QString> collapsedFolder(const MediaReference& media)
{
    std::optional<QString> folder = MediaLibraryPath::libraryFolder(media.relativePath);
    if (folder)
        *folder = collapsed(*folder);
    return folder;
}

QList<MediaReference> visibleMedia(const QList<MediaReference>& media, const State& state)
{
    const QString needle = query(state.search);
    QList<MediaReference> kept;
    for (const MediaReference& item : media) {
        if (isHiddenPath(item.relativePath))
            continue;
        if (!passesFilter(state.filter, MediaImportService::classify(item.relativePath)))
            continue;
        // The name is part of the path, so the path decides alone.
        if (!needle.isEmpty() && !item.relativePath.contains(needle, Qt::CaseInsensitive))
            continue;
        kept.append(item);
    }
    return kept;
}

namespace {

// The child of `current` that holds `folder`, or nothing.
std::optional<QString> binChildName(const QString& folder, const QString& current)
{
    if (current.isEmpty())
        return binFirstPiece(folder);
    if (folder.size() <= current.size() + 1 || !folder.startsWith(current) || folder[current.size()] != u'/')
        return std::nullopt;
    return binFirstPiece(folder.mid(current.size() + 1));
}

QStringList binChildFoldersOf(const QList<std::optional<QString>>& folders, const State& state)
{
    QSet<QString> names;
    const QString current = state.folder.value_or(QString());
    for (const std::optional<QString>& folder : folders) {
        if (folder) {
            if (std::optional<QString> name = binChildName(*folder, current))
                names.insert(*name);
        }
    }
    for (const QString& extra : state.extraFolders) {
        const QString path = collapsed(extra);
        if (path.isEmpty() || path == current)
            continue;
        if (std::optional<QString> name = binChildName(path, current); name && !name->isEmpty())
            names.insert(*name);
    }
    QStringList sorted(names.cbegin(), names.cend());
    sortBinNamesNaturally(sorted);
    if (state.filter == Filter::all)
        return sorted;
    QStringList kept;
    for (const QString& name : sorted) {
        const QString full = absoluteFolder(state.folder, name);
        if (std::any_of(folders.cbegin(), folders.cend(),
                [&](const std::optional<QString>& folder) { return folder && binFolderIsInside(*folder, full); }))
            kept.append(name);
    }
    return kept;
}

QList<MediaReference> binFilesIn(
    const QList<MediaReference>& visible, const QList<std::optional<QString>>& folders, const State& state)
{
    const bool atRoot = !state.folder || state.folder->isEmpty();
    QList<MediaReference> files;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        if (atRoot ? !folders[i] : folders[i] == *state.folder)
            files.append(visible[i]);
    }
    return files;
}

} // namespace

QList<std::optional<QString>> collapsedFolders(const QList<MediaReference>& visible)
{
    QList<std::optional<QString>> folders;
    folders.reserve(visible.size());
    for (const MediaReference& item : visible)
        folders.append(collapsedFolder(item));
    return folders;
}

QStringList childFolders(const QList<MediaReference>& visible, const State& state)
{
    return binChildFoldersOf(collapsedFolders(visible), state);
}

QList<MediaReference> filesInCurrentFolder(const QList<MediaReference>& visible, const State& state)
{
    return binFilesIn(visible, collapsedFolders(visible), state);
}

Browse browse(const QList<MediaReference>& visible, const State& state)
{
    if (isSearching(state.search))
        return { {}, visible };
    return browse(visible, collapsedFolders(visible), state);
}

Browse browse(const QList<MediaReference>& visible, const QList<std::optional<QString>>& folders, const State& state)
{
    if (isSearching(state.search))
        return { {}, visible };
    return { binChildFoldersOf(folders, state), binFilesIn(visible, folders, state) };
}

QString absoluteFolder(const std::optional<QString>& current, const QString& name)
{
    if (!current || current->isEmpty())
        return name;
    return *current + u'/' + name;
}

int count(const QList<MediaReference>& visible, const QString& folder)
{
    int total = 0;
    for (const MediaReference& item : visible) {
        if (const std::optional<QString> own = collapsedFolder(item); own && binFolderIsInside(*own, folder))
            ++total;
    }
    return total;
}

QHash<QString, int> folderCounts(const QList<MediaReference>& visible)
{
    return folderCounts(collapsedFolders(visible));
}

QHash<QString, int> folderCounts(const QList<std::optional<QString>>& folders)
{
    QHash<QString, int> counts;
    for (const std::optional<QString>& own : folders) {
        if (!own)
            continue;
        for (qsizetype end = own->indexOf(u'/'); end >= 0; end = own->indexOf(u'/', end + 1))
            ++counts[own->left(end)];
        ++counts[*own];
    }
    return counts;
}

QString countText(int count)
{
    return count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items");
}

QStringList breadcrumb(const std::optional<QString>& folder)
{
    if (!folder)
        return {};
    return folder->split(u'/', Qt::SkipEmptyParts);
}

std::optional<QString> parentFolder(const std::optional<QString>& folder)
{
    QStringList pieces = breadcrumb(folder);
    if (pieces.isEmpty())
        return std::nullopt;
    pieces.removeLast();
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(u'/');
}

Lucide::Icon folderIcon(const QString& folder)
{
    if (folder == u"Recording")
        return Lucide::Icon::video;
    if (folder == u"Generated" || folder.startsWith(u"Generated/"))
        return Lucide::Icon::snowflake;
    return Lucide::Icon::folder;
}

bool canCreateFolder(const std::optional<QString>& folder)
{
    return !folder || folder->isEmpty() || *folder == u"Imported" || folder->startsWith(u"Imported/");
}

std::optional<QString> cleanedFolderName(const QString& name)
{
    QString cleaned = name.trimmed();
    cleaned.replace(u'/', u'-');
    if (cleaned.isEmpty() || cleaned == u"." || cleaned == u"..")
        return std::nullopt;
    return cleaned;
}

std::optional<QString> newFolderPath(const std::optional<QString>& folder, const QString& name)
{
    const std::optional<QString> cleaned = cleanedFolderName(name);
    if (!cleaned || !canCreateFolder(folder))
        return std::nullopt;
    if (!folder || folder->isEmpty())
        return QStringLiteral("Imported/") + *cleaned;
    return absoluteFolder(folder, *cleaned);
}

QString newFolderDiskPath(const QString& binFolder)
{
    QString rest = binFolder.startsWith(u"Imported") ? binFolder.mid(8) : binFolder;
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    while (rest.endsWith(u'/'))
        rest.chop(1);
    return rest.isEmpty() ? QStringLiteral("Media/Imported") : QStringLiteral("Media/Imported/") + rest;
}

QSet<QString> foldersFromMedia(const QList<MediaReference>& media)
{
    QSet<QString> folders;
    for (const MediaReference& item : media) {
        const std::optional<QString> own = collapsedFolder(item);
        if (!own)
            continue;
        for (qsizetype end = own->indexOf(u'/'); end >= 0; end = own->indexOf(u'/', end + 1))
            folders.insert(own->left(end));
        folders.insert(*own);
    }
    return folders;
}

QStringList moveDestinations(
    const QList<MediaReference>& media, const QSet<QString>& extraFolders, const std::optional<QString>& excluding)
{
    auto isImported = [](const QString& path) { return path == u"Imported" || path.startsWith(u"Imported/"); };
    QSet<QString> found;
    for (const QString& path : extraFolders) {
        if (isImported(path))
            found.insert(path);
    }
    for (const MediaReference& item : media) {
        if (const std::optional<QString> folder = MediaLibraryPath::libraryFolder(item.relativePath);
            folder && isImported(*folder))
            found.insert(*folder);
    }
    if (excluding)
        found.remove(*excluding);
    found.remove(QStringLiteral("Imported"));
    QStringList sorted(found.cbegin(), found.cend());
    sortBinNamesNaturally(sorted);
    return sorted;
}

bool isMovable(const MediaReference& media)
{
    return media.relativePath.startsWith(u"Media/Imported/") || media.relativePath.startsWith(u"Audio/Imported/");
}

QList<QUuid> actionSet(const QUuid& item, const QSet<QUuid>& selected, const QList<MediaReference>& listed)
{
    if (!selected.contains(item) || selected.size() < 2)
        return { item };
    QList<QUuid> ids;
    for (const MediaReference& media : listed) {
        if (selected.contains(media.id) && !ids.contains(media.id))
            ids.append(media.id);
    }
    if (ids.isEmpty())
        return { item };
    return ids;
}

Selection click(
    const Selection& current, const QUuid& item, const QList<MediaReference>& listed, Qt::KeyboardModifiers modifiers)
{
    auto indexOf = [&](const QUuid& id) -> qsizetype {
        for (qsizetype i = 0; i < listed.size(); ++i) {
            if (listed[i].id == id)
                return i;
        }
        return -1;
    };
    Selection next = current;
    if (modifiers & Qt::ControlModifier) {
        if (next.selected.contains(item))
            next.selected.remove(item);
        else
            next.selected.insert(item);
        next.anchor = item;
        return next;
    }
    if (modifiers & Qt::ShiftModifier && current.anchor) {
        const qsizetype from = indexOf(*current.anchor);
        const qsizetype to = indexOf(item);
        if (from >= 0 && to >= 0) {
            next.selected.clear();
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                next.selected.insert(listed[i].id);
            return next;
        }
    }
    next.selected = { item };
    next.anchor = item;
    return next;
}

Focus focus(const Focus& current, const QUuid& item)
{
    if (current.id == item)
        return current;
    return { item, 0 };
}

void syncFocus(const QList<MediaReference>& listed, QSet<QUuid>& selected, Focus& focused)
{
    QSet<QUuid> listedIDs;
    listedIDs.reserve(listed.size());
    for (const MediaReference& item : listed)
        listedIDs.insert(item.id);
    for (auto it = selected.begin(); it != selected.end();) {
        if (listedIDs.contains(*it))
            ++it;
        else
            it = selected.erase(it);
    }
    if (focused.id && listedIDs.contains(*focused.id))
        return;
    if (!listed.isEmpty()) {
        focused = focus(focused, listed.first().id);
        return;
    }
    focused = {};
}

} // namespace velotrine::MediaBinBrowsing
