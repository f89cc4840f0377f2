#include "Core/Media/PackageMediaJanitor.h"

#include "Core/Media/MediaOrder.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"

#include <QFileInfo>

#include <algorithm>

namespace velotrine::PackageMediaJanitor {

namespace {

const QString kJanitorFreezePrefix = QStringLiteral("Media/Freeze/");

} // namespace

QSet<QUuid> referencedMediaIDs(const VelotrineProject& project)
{
    QSet<QUuid> ids;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.mediaID)
            ids.insert(*clip.mediaID);
    }
    if (project.canvas.backgroundMediaID)
        ids.insert(*project.canvas.backgroundMediaID);
    return ids;
}

QList<MediaReference> unusedFreezeMedia(const VelotrineProject& project)
{
    const QSet<QUuid> used = referencedMediaIDs(project);
    QList<MediaReference> unused;
    for (const MediaReference& media : project.media) {
        if (media.relativePath.startsWith(kJanitorFreezePrefix) && !used.contains(media.id))
            unused.append(media);
    }
    return unused;
}

FreezeSweep sweepUnusedFreeze(
    VelotrineProject& project, const std::optional<QString>& packageURL, PackageFileOperations& files)
{
    FreezeSweep sweep;
    sweep.media = unusedFreezeMedia(project);
    if (sweep.media.isEmpty())
        return sweep;
    QSet<QUuid> removed;
    for (const MediaReference& media : std::as_const(sweep.media))
        removed.insert(media.id);
    project.media.removeIf([&](const MediaReference& media) { return removed.contains(media.id); });
    if (!packageURL)
        return sweep;

    const std::optional<QString> trash = resolvePackagePath(*packageURL, QString(PackageTrash::kFolder));
    if (!trash)
        return sweep;
    try {
        files.makeFolder(*trash);
    } catch (const SystemError&) {
        return sweep;
    }
    for (const MediaReference& media : std::as_const(sweep.media)) {
        const std::optional<QString> file = resolvePackageEntryPath(*packageURL, media.relativePath);
        if (!file || !files.isRegularFile(*file))
            continue;
        const std::optional<QString> target
            = resolvePackageEntryPath(*packageURL, PackageTrash::relativePath(media.id, media.relativePath));
        if (!target)
            continue;
        try {
            if (files.exists(*target))
                files.removeFile(*target);
            files.moveWithoutReplacing(*file, *target);
            sweep.trashed.insert(media.id, *target);
        } catch (const SystemError&) {
            // The still stays where it is; forgetting the entry is enough.
        }
    }
    return sweep;
}

FreezeSweep sweepUnusedFreeze(VelotrineProject& project, const std::optional<QString>& packageURL)
{
    return sweepUnusedFreeze(project, packageURL, PackageFileOperations::system());
}

void restore(const FreezeSweep& sweep, VelotrineProject& project, const std::optional<QString>& packageURL,
    PackageFileOperations& files)
{
    if (sweep.isEmpty())
        return;
    for (const MediaReference& media : sweep.media) {
        const auto trashed = sweep.trashed.constFind(media.id);
        if (packageURL && trashed != sweep.trashed.constEnd()) {
            const std::optional<QString> original = resolvePackageEntryPath(*packageURL, media.relativePath);
            try {
                if (original) {
                    files.makeFolder(QFileInfo(*original).absolutePath());
                    files.moveWithoutReplacing(*trashed, *original);
                }
            } catch (const SystemError&) {
                // Left in the trash; the entry comes back and shows its file as missing.
            }
        }
        const bool listed = std::any_of(project.media.cbegin(), project.media.cend(),
            [&](const MediaReference& entry) { return entry.id == media.id; });
        if (!listed)
            project.media.append(media);
    }
    MediaOrder::sort(project.media);
}

void restore(const FreezeSweep& sweep, VelotrineProject& project, const std::optional<QString>& packageURL)
{
    restore(sweep, project, packageURL, PackageFileOperations::system());
}

} // namespace velotrine::PackageMediaJanitor
