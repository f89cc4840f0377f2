#include "Core/Models/MediaReference.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <algorithm>

namespace velotrine {

bool MediaReference::isVideoFile() const
{
    const qsizetype dot = relativePath.lastIndexOf(u'.');
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    if (dot < 0 || dot < slash)
        return false;
    const QStringView extension = QStringView(relativePath).sliced(dot + 1);
    for (QStringView video : { QStringView(u"mov"), QStringView(u"mp4"), QStringView(u"m4v"), QStringView(u"webm") }) {
        if (extension.compare(video, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

MediaReference MediaReference::fromJson(const JsonReader& reader)
{
    MediaReference media;
    media.id = reader.requireUuid("id");
    media.relativePath = reader.requireString("relativePath");
    media.isExternal = reader.requireBool("isExternal");
    if (const auto bookmark = reader.optionalString("bookmarkData")) {
        const auto decoded
            = QByteArray::fromBase64Encoding(bookmark->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            reader.failCorrupted("bookmarkData", QStringLiteral("Encountered Data is not valid Base64."));
        media.bookmarkData = *decoded;
    }
    media.duration = reader.optional<MediaTime>("duration");
    media.width = reader.optionalInt<std::int64_t>("width");
    media.height = reader.optionalInt<std::int64_t>("height");
    return media;
}

void MediaReference::writeJson(JsonWriter& writer) const
{
    if (bookmarkData)
        writer.set("bookmarkData", QString::fromLatin1(bookmarkData->toBase64()));
    writer.setOptional("duration", duration);
    writer.setOptional("height", height);
    writer.set("id", id);
    writer.set("isExternal", isExternal);
    writer.set("relativePath", relativePath);
    writer.setOptional("width", width);
}

QJsonObject MediaReference::toJson() const { return jsonObjectOf(*this); }

const MediaReference* findMedia(const QList<MediaReference>& media, const std::optional<QUuid>& id)
{
    if (!id)
        return nullptr;
    const auto found
        = std::find_if(media.begin(), media.end(), [&](const MediaReference& entry) { return entry.id == *id; });
    return found == media.end() ? nullptr : &*found;
}

} // namespace velotrine
