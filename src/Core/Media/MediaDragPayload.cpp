#include "Core/Media/MediaDragPayload.h"

#include "Core/Utilities/Uuid.h"

#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

namespace velotrine::MediaImportService {

namespace {

constexpr QStringView kPrefix = u"velotrine-media:";

QStringView trimmedOfSpacesAndTabs(QStringView piece)
{
    while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
        piece = piece.sliced(1);
    while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
        piece.chop(1);
    return piece;
}

} // namespace

QString mediaDragPayload(const QList<QUuid>& ids)
{
    QSet<QUuid> seen;
    QStringList parts;
    for (const QUuid& id : ids) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        parts.append(uuidString(id));
    }
    return kPrefix.toString() + parts.join(u',');
}

QList<QUuid> mediaIDs(const QString& text)
{
    QList<QUuid> ids;
    if (!text.startsWith(kPrefix))
        return ids;
    const QStringView rest = QStringView(text).sliced(kPrefix.size());
    for (const QStringView piece : rest.split(u',', Qt::SkipEmptyParts)) {
        if (const std::optional<QUuid> id = uuidFromString(trimmedOfSpacesAndTabs(piece)))
            ids.append(*id);
    }
    return ids;
}

QStringList loadFileURLs(const QMimeData& data)
{
    QStringList files;
    if (!data.hasUrls())
        return files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo::exists(path))
            files.append(path);
    }
    return files;
}

QList<QUuid> loadMediaIDs(const QMimeData& data)
{
    QList<QUuid> ids;
    if (!data.hasText())
        return ids;
    QSet<QUuid> seen;
    for (const QUuid& id : mediaIDs(data.text())) {
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

} // namespace velotrine::MediaImportService
