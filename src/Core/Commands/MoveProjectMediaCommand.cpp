#include "Core/Commands/MoveProjectMediaCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/PackageFileMoves.h"
#include "Core/Commands/PackageMediaReturn.h"
#include "Core/Media/MediaOrder.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"

#include <algorithm>

namespace velotrine {

namespace {

const QString kMediaImported = QStringLiteral("Media/Imported");
const QString kAudioImported = QStringLiteral("Audio/Imported");
const QString kBinRoot = QStringLiteral("Imported");

[[noreturn]] void failMissingFile() { CommandSupport::fail(QStringLiteral("Media file missing on disk")); }

MediaReference* findMedia(QList<MediaReference>& media, const QUuid& id)
{
    const auto found = std::find_if(media.begin(), media.end(), [&](const MediaReference& e) { return e.id == id; });
    return found == media.end() ? nullptr : &*found;
}

// The entry's own file, which must stand there.
QString existingFile(PackageFileOperations& files, const QString& packageURL, const QString& relativePath)
{
    const std::optional<QString> place = resolvePackageEntryPath(packageURL, relativePath);
    if (!place || !files.isRegularFile(*place))
        failMissingFile();
    return *place;
}

} // namespace

MoveProjectMediaCommand::MoveProjectMediaCommand(
    QString packageURL, const QUuid& mediaID, std::optional<QString> destinationFolder)
    : MoveProjectMediaCommand(
        std::move(packageURL), mediaID, std::move(destinationFolder), PackageFileOperations::system())
{
}

MoveProjectMediaCommand::MoveProjectMediaCommand(
    QString packageURL, const QUuid& mediaID, std::optional<QString> destinationFolder, PackageFileOperations& files)
    : m_packageURL(std::move(packageURL))
    , m_mediaID(mediaID)
    , m_destinationFolder(std::move(destinationFolder))
    , m_files(files)
{
}

void MoveProjectMediaCommand::validate(const VelotrineProject& project) const
{
    if (std::none_of(
            project.media.cbegin(), project.media.cend(), [&](const MediaReference& e) { return e.id == m_mediaID; }))
        CommandSupport::fail(QStringLiteral("Media not found"));
}

std::optional<QString> MoveProjectMediaCommand::sanitizedFolder(const std::optional<QString>& folder)
{
    if (!folder)
        return std::nullopt;
    QStringList pieces;
    for (const QString& piece : folder->split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty() && trimmed != QLatin1String(".") && trimmed != QLatin1String(".."))
            pieces.append(trimmed);
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QLatin1Char('/'));
}

QString MoveProjectMediaCommand::relocatedRelativePath(
    const MediaReference& entry, const std::optional<QString>& folder) const
{
    const QString& path = entry.relativePath;
    if (!isSafeRelativePath(path))
        failMissingFile();
    if (!path.startsWith(kMediaImported + QLatin1Char('/')) && !path.startsWith(kAudioImported + QLatin1Char('/')))
        CommandSupport::fail(QStringLiteral("Generated files stay in the Generated folder"));
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString base = path.startsWith(QLatin1String("Audio/")) ? kAudioImported : kMediaImported;
    if (folder && *folder != kBinRoot) {
        const QString sub
            = folder->startsWith(kBinRoot + QLatin1Char('/')) ? folder->mid(kBinRoot.size() + 1) : *folder;
        if (!sub.isEmpty())
            base += QLatin1Char('/') + sub;
    }
    const std::optional<QString> baseFolder = resolvePackagePath(m_packageURL, base);
    if (!baseFolder)
        failMissingFile();
    m_files.makeFolder(*baseFolder);
    return base + QLatin1Char('/') + PackageFileMoves::freeName(m_files, *baseFolder, fileName);
}

void MoveProjectMediaCommand::execute(VelotrineProject& project)
{
    MediaReference* entry = findMedia(project.media, m_mediaID);
    if (!entry)
        CommandSupport::fail(QStringLiteral("Media not found"));
    m_previousRelativePath = entry->relativePath;
    const QString target = relocatedRelativePath(*entry, sanitizedFolder(m_destinationFolder));
    if (target == entry->relativePath)
        return;
    const QString from = existingFile(m_files, m_packageURL, entry->relativePath);
    const std::optional<QString> to = resolvePackageEntryPath(m_packageURL, target);
    if (!to)
        failMissingFile();
    PackageFileMoves moves(m_files);
    moves.makeParentFolder(*to);
    moves.move(from, *to);
    moves.commit();
    entry->relativePath = target;
    MediaOrder::sort(project.media);
}

void MoveProjectMediaCommand::undo(VelotrineProject& project)
{
    if (!m_previousRelativePath)
        return;
    MediaReference* entry = findMedia(project.media, m_mediaID);
    if (!entry || entry->relativePath == *m_previousRelativePath)
        return;
    const QString from = existingFile(m_files, m_packageURL, entry->relativePath);
    MediaReference restored = *entry;
    restored.relativePath = *m_previousRelativePath;
    if (!resolvePackageEntryPath(m_packageURL, restored.relativePath))
        failMissingFile();
    PackageFileMoves moves(m_files);
    PackageMediaReturn::moveBack(moves, m_packageURL, from, restored, project.media);
    moves.commit();
    *entry = restored;
    MediaOrder::sort(project.media);
}

} // namespace velotrine
