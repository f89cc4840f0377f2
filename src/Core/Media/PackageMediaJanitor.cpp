#include "Core/Media/PackageMediaJanitor.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velotrine::PackageMediaJanitor {

namespace {

const QString kFreezePrefix = QStringLiteral("Media/Freeze/");
const QString kTrashFolder = QStringLiteral("Media/.trash");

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
        if (media.relativePath.startsWith(kFreezePrefix) && !used.contains(media.id))
            unused.append(media);
    }
    return unused;
}

FreezeSweep sweepUnusedFreeze(VelotrineProject& project, const std::optional<QString>& packagePath)
{
    FreezeSweep sweep;
    sweep.media = unusedFreezeMedia(project);
    if (sweep.media.isEmpty())
        return sweep;
    QSet<QUuid> removed;
    for (const MediaReference& media : std::as_const(sweep.media))
        removed.insert(media.id);
    project.media.removeIf([&](const MediaReference& media) { return removed.contains(media.id); });
    if (!packagePath)
        return sweep;

    const std::optional<QString> trash = resolvePackagePath(*packagePath, kTrashFolder);
    if (!trash || !QDir().mkpath(*trash))
        return sweep;
    for (const MediaReference& media : std::as_const(sweep.media)) {
        const std::optional<QString> file = resolvePackagePath(*packagePath, media.relativePath);
        if (!file || !QFileInfo(*file).isFile())
            continue;
        const QString target
            = QDir(*trash).filePath(uuidString(media.id) + QLatin1Char('_') + QFileInfo(*file).fileName());
        QFile::remove(target);
        if (QFile::rename(*file, target))
            sweep.trashed.insert(media.id, target);
    }
    return sweep;
}

void restore(const FreezeSweep& sweep, VelotrineProject& project, const std::optional<QString>& packagePath)
{
    if (sweep.isEmpty())
        return;
    for (const MediaReference& media : sweep.media) {
        const auto trashed = sweep.trashed.constFind(media.id);
        if (packagePath && trashed != sweep.trashed.constEnd()) {
            const std::optional<QString> original = resolvePackagePath(*packagePath, media.relativePath);
            if (original && QDir().mkpath(QFileInfo(*original).absolutePath()))
                QFile::rename(*trashed, *original);
        }
        const bool listed = std::any_of(project.media.cbegin(), project.media.cend(),
            [&](const MediaReference& entry) { return entry.id == media.id; });
        if (!listed)
            project.media.append(media);
    }
    QCollator natural;
    natural.setNumericMode(true);
    std::stable_sort(project.media.begin(), project.media.end(), [&](const MediaReference& a, const MediaReference& b) {
        return natural.compare(a.relativePath, b.relativePath) < 0;
    });
}

} // namespace velotrine::PackageMediaJanitor
