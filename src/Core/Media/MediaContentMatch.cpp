#include "Core/Media/MediaContentMatch.h"

#include "Core/Utilities/PackagePath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace velotrine::MediaContentMatch {

namespace {

std::optional<QByteArray> digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

} // namespace

std::optional<QUuid> entryWithSameContent(
    const QList<MediaReference>& media, const QString& packageURL, const QString& file)
{
    const QFileInfo wanted(file);
    if (!wanted.isFile())
        return std::nullopt;
    std::optional<QByteArray> wantedDigest;
    for (const MediaReference& entry : media) {
        const std::optional<QString> path = resolvePackagePath(packageURL, entry.relativePath);
        if (!path)
            continue;
        const QFileInfo candidate(*path);
        // Sizes first: only a file of the same length is read.
        if (!candidate.isFile() || candidate.size() != wanted.size())
            continue;
        if (!wantedDigest) {
            wantedDigest = digestOf(file);
            if (!wantedDigest)
                return std::nullopt;
        }
        if (digestOf(*path) == wantedDigest)
            return entry.id;
    }
    return std::nullopt;
}

} // namespace velotrine::MediaContentMatch
