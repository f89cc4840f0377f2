#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/MediaReference.h"
#include "Core/UI/Lucide.h"
#include "Features/EditorSession/EditorState.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace velotrine {

// What the media bin lists and how its folders map to the package, as pure functions of the
// project's media list and the bin's state. Bin folder paths are "/"-joined pieces such as
// "Imported/Clips"; none is the root. No widgets and no disk; main thread or any.
namespace MediaBinBrowsing {

using Filter = EditorState::MediaBinFilter;

struct State {
    QString search;
    Filter filter = Filter::all;
    std::optional<QString> folder;
    QSet<QString> extraFolders;
    bool operator==(const State&) const = default;
};

// What the open folder lists: child folder names in display order, files in project order.
struct Browse {
    QStringList folders;
    QList<MediaReference> files;
    bool operator==(const Browse&) const = default;
};

// The search trimmed of white space and lower-cased; empty means no search.
QString query(const QString& search);
bool isSearching(const QString& search);
// Cursors, trash, proxies and thumbnails: never listed.
bool isHiddenPath(const QString& relativePath);
bool passesFilter(Filter filter, std::optional<MediaImportService::Kind> kind);

// "Generated" for "Generated" and everything below it; other paths unchanged.
QString collapsed(const QString& folder);
// The item's bin folder after the Generated collapse, or none (root-level items).
std::optional<QString> collapsedFolder(const MediaReference& media);

// The visible media: not hidden, kept by the filter and matching the search, in project order.
QList<MediaReference> visibleMedia(const QList<MediaReference>& media, const State& state);
// Child folder names of the open folder, sorted naturally; with a filter other than `all`
// only those that hold a visible item somewhere below.
QStringList childFolders(const QList<MediaReference>& visible, const State& state);
// The visible items whose collapsed bin folder is the open folder (none at the root).
QList<MediaReference> filesInCurrentFolder(const QList<MediaReference>& visible, const State& state);
// Flat during a search, else the two halves above.
Browse browse(const QList<MediaReference>& visible, const State& state);
// The collapsed bin folder of each item, in order: computed once, it serves browse and counts.
QList<std::optional<QString>> collapsedFolders(const QList<MediaReference>& visible);
// browse() over the items' collapsed folders.
Browse browse(const QList<MediaReference>& visible, const QList<std::optional<QString>>& folders, const State& state);

// The open folder, "/" and the name; the name alone at the root.
QString absoluteFolder(const std::optional<QString>& current, const QString& name);
// Items in the folder and below it.
int count(const QList<MediaReference>& visible, const QString& folder);
// count() of every folder that holds a visible item, in one pass.
QHash<QString, int> folderCounts(const QList<MediaReference>& visible);
QHash<QString, int> folderCounts(const QList<std::optional<QString>>& folders);
// "1 item" or "N items".
QString countText(int count);

QStringList breadcrumb(const std::optional<QString>& folder);
// The folder above, or none (the root) from a top-level folder or the root.
std::optional<QString> parentFolder(const std::optional<QString>& folder);
Lucide::Icon folderIcon(const QString& folder);

// New folders only at the root and inside Imported.
bool canCreateFolder(const std::optional<QString>& folder);
// The name trimmed with "/" turned into "-"; none for an empty name, "." and "..".
std::optional<QString> cleanedFolderName(const QString& name);
// The bin folder a new folder of the name gets, or none when it cannot be made.
std::optional<QString> newFolderPath(const std::optional<QString>& folder, const QString& name);
// The package-relative folder behind a bin folder under Imported ("Media/Imported/...").
QString newFolderDiskPath(const QString& binFolder);

// The collapsed bin folders of the media and all their ancestors.
QSet<QString> foldersFromMedia(const QList<MediaReference>& media);
// Imported sub-folders known from the extra folders and the media, less `excluding` and
// "Imported", sorted naturally.
QStringList moveDestinations(
    const QList<MediaReference>& media, const QSet<QString>& extraFolders, const std::optional<QString>& excluding);
// Whether the item can be moved between Imported folders.
bool isMovable(const MediaReference& media);

// The ids an action started on the item applies to: the selected listed items in listed
// order when the item is selected with at least one other (the item alone when none is
// listed), else the item alone.
QList<QUuid> actionSet(const QUuid& item, const QSet<QUuid>& selected, const QList<MediaReference>& listed);

struct Selection {
    QSet<QUuid> selected;
    std::optional<QUuid> anchor;
    bool operator==(const Selection&) const = default;
};
// A click on the item: Ctrl (tested first, with or without Shift) toggles it and makes it
// the anchor; Shift selects the listed range from a listed anchor; otherwise it alone.
Selection click(
    const Selection& current, const QUuid& item, const QList<MediaReference>& listed, Qt::KeyboardModifiers modifiers);

struct Focus {
    std::optional<QUuid> id;
    double scrubTime = 0;
    bool operator==(const Focus&) const = default;
};
// Focusing another item starts its scrub at 0; the focused one keeps its time.
Focus focus(const Focus& current, const QUuid& item);
// Keeps the focus on a listed item, else the first listed file, else none at 0; prunes the
// selection to the listed files.
void syncFocus(const QList<MediaReference>& listed, QSet<QUuid>& selected, Focus& focus);

} // namespace MediaBinBrowsing

} // namespace velotrine
